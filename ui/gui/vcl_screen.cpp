/*
 * Keeps one application-wide cursor on Qt's stack of override cursors. gScreenCursor remembers the
 * current value, and SetScreenCursor compares it with the new one to choose between pushing,
 * changing and popping.
 */
#include "ui/gui/vcl_screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TCursor gScreenCursor = crDefault;

Qt::CursorShape ShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TCursor GetScreenCursor()
{
    return gScreenCursor;
}

void SetScreenCursor(TCursor cursor)
{
    // Going from crDefault to crHourGlass pushes, on to crCross changes the same entry, and back
    // to crDefault pops it. Returning early on an equal value keeps pushes and pops paired.
    if (cursor == gScreenCursor)
        return;
    // One override of the application's stays pushed while the cursor is set.
    if (cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (gScreenCursor == crDefault)
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
    // Stored last, as the branches above need the old value.
    gScreenCursor = cursor;
}
