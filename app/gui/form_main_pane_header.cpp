// The view icons of the pane headers: a left drag on zoom, move or rotate
// turns the pane's view through the canvas mouse handlers. With
// [Mouse] ViewIconType 0 the cursor hides and parks at the screen centre
// during the drag, so the drag never runs into the screen's edge, and comes
// back beside the icon afterwards.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "app/gui/form_main.h"
#include "app/gui/pane_header_icons.h"
#include "app/pane_header.h"
#include "settings/settings_record.h"
#include "ui/gui/vcl_panel.h"

namespace {

// Where the pointer cannot be warped the cursor stays where it was pressed.
bool ParksCursor()
{
    return gIniInfo.ViewIconType == 0 && !QGuiApplication::platformName().startsWith("wayland");
}

} // namespace

void TFormMain::ConnectPaneHeaderIcons()
{
    for (int i = 0; i < kPaneCount; ++i) {
        TPanel* frame = panes[i].basePanel;
        frame->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
            PanelBaseMouseDown(static_cast<TPanel*>(sender), button, shift, x, y);
        };
        frame->OnMouseMove = [this](QObject* sender, TShiftState shift, int x, int y) {
            PanelBaseMouseMove(static_cast<TPanel*>(sender), shift, x, y);
        };
        frame->OnMouseUp = [this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
            PanelBaseMouseUp(static_cast<TPanel*>(sender), button, shift, x, y);
        };
    }
}

void TFormMain::PanelBaseMouseDown(TPanel* frame, TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
        return;
    const int pane = int(frame->Tag);
    // A zoom action of 0 starts nothing: the icon then acts as no icon, and
    // the cursor is never hidden without a release to show it again.
    const int action = HeaderIconAction(HeaderIconAt(pane, frame->width(), x, y), gIniInfo.ZoomIconAction);
    SetHeaderViewAction(action);
    if (action == 0)
        return;
    DrawHeaderIconFrame(frame, false);
    headerHotPane = -1;
    headerHotIcon = -1;
    QPoint point(x, y);
    if (ParksCursor()) {
        const QRect screen = frame->screen()->geometry();
        const QPoint centre(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2);
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        QCursor::setPos(centre);
        point = frame->mapFromGlobal(centre);
    }
    CanvasMouseDown(frame, button, shift, point.x(), point.y());
}

void TFormMain::PanelBaseMouseMove(TPanel* frame, TShiftState shift, int x, int y)
{
    // A button held: the frame has the pointer since the press.
    if (shift & (ssLeft | ssRight | ssMiddle)) {
        // Only the left press of an icon starts a view action.
        if ((shift & ssLeft) && GetHeaderViewAction() != 0)
            CanvasMouseMove(frame, shift, x, y);
        return;
    }
    const int pane = int(frame->Tag);
    const int code = HeaderIconAt(pane, frame->width(), x, y);
    if (pane == headerHotPane && code == headerHotIcon)
        return;
    if (headerHotPane >= 0 && headerHotPane < kPaneCount)
        DrawHeaderIconFrame(panes[headerHotPane].basePanel, false);
    headerHotPane = pane;
    headerHotIcon = code;
    DrawHeaderIconFrame(frame, true);
}

void TFormMain::DrawHeaderIconFrame(TPanel* frame, bool raised)
{
    const int pane = int(frame->Tag);
    if (pane != headerHotPane || headerHotIcon == -1 || pane < 0 || pane >= kPaneCount)
        return;
    panes[pane].headerIcons->SetHotIcon(raised ? headerHotIcon : -1);
}

void TFormMain::PanelBaseMouseUp(TPanel* frame, TMouseButton button, TShiftState shift, int x, int y)
{
    const int action = GetHeaderViewAction();
    if (button != mbLeft || action == 0)
        return;
    const QPoint corner = frame->mapToGlobal(QPoint(frame->width(), 0));
    CanvasMouseUp(frame, button, shift, x, y);
    int returnX = 0, returnY = 0;
    if (ParksCursor()) {
        if (HeaderCursorReturn(action, corner.x(), corner.y(), &returnX, &returnY))
            QCursor::setPos(returnX, returnY);
        QGuiApplication::restoreOverrideCursor();
    }
}
