/*
 * Turns Qt's input flags into the VCL's and ties a component's life to its owner's.
 */
#include "ui/gui/vcl_events.h"

#include <QObject>

// Ctrl with the left button held gives 4 | 8 = 12.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ssShift;
    if (modifiers & Qt::AltModifier)
        state |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        state |= ssCtrl;
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    return state;
}

TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TVclComponent::TVclComponent(QObject* self, QObject* owner_) : owner(owner_)
{
    // A Qt parent deletes its children itself, so only another owner needs the link; self must
    // already have its parent when this runs.
    if (!owner_ || owner_ == self->parent())
        return;
    // Connected with self as context: the link goes when self goes first.
    QObject::connect(owner_, &QObject::destroyed, self, [self] { delete self; });
}
