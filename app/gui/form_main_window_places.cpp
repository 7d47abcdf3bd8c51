// Where the main window and its windows open while nothing stored says
// otherwise: the main window sized for its screen, the tool windows lying in
// it in the free corners of the view area, the floating windows beside it
// or in the view area, clear of each other (app/window_places.h).
#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "app/gui/form_main.h"
#include "app/gui/form_option_panel.h"
#include "app/window_places.h"
#include "settings/settings_record.h"
#include "tools/option_panel_layout.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/vcl_panel.h"

namespace {

// The largest a tool's option panel grows to (the primitive and sculpt
// tools' panels).
constexpr int kOptionPanelRoomWidth = 150;
constexpr int kOptionPanelRoomHeight = 290;

MRect RectOf(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A tool panel's rectangle on the screen, in the window or floating.
MRect ScreenRectOf(const QWidget& panel)
{
    return RectOf(panel.isWindow() ? panel.frameGeometry() : QRect(panel.mapToGlobal(QPoint(0, 0)), panel.size()));
}

} // namespace

MRect TFormMain::OptionPanelRoom() const
{
    const QWidget& panel = *FormOptionPanel;
    const int width = std::max(panel.width(), kOptionPanelRoomWidth);
    const int height = std::max(panel.height(), kOptionPanelRoomHeight);
    const MRect now = ScreenRectOf(panel);
    if (panel.isWindow())
        return {now.left, now.top, now.left + width, now.top + height};
    // Inside the window it grows back inside the client area.
    const QWidget* parent = panel.parentWidget();
    const MPlace place = ClampIntoArea(panel.x(), panel.y(), width, height, 0, 0, parent->width(), parent->height());
    const QPoint origin = parent->mapToGlobal(QPoint(place.left, place.top));
    return {origin.x(), origin.y(), origin.x() + width, origin.y() + height};
}

MRect TFormMain::WorkArea() const
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? RectOf(shown->availableGeometry()) : MRect{0, 0, width(), height()};
}

void TFormMain::PlaceWindowFirst()
{
    const MRect r = FirstWindowRect(WorkArea(), minimumWidth(), minimumHeight());
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

MRect TFormMain::FreeArea() const
{
    // The view pane's client panel: beside the command panel, below the
    // pane's header and above the status bar.
    const QWidget* pane = panes[0].clientPanel;
    return RectOf(QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()));
}

void TFormMain::PlaceToolPanelsFirst()
{
    MRect option, edit;
    if (FormOptionPanel->GetParentWindow()) {
        const QPoint origin = mapToGlobal(PanelClient->mapTo(this, QPoint(0, 0)));
        MRect free = FreeArea();
        free = {free.left - origin.x(), free.top - origin.y(), free.right - origin.x(), free.bottom - origin.y()};
        option = PlaceInFreeCorner(free, FormOptionPanel->width(), FormOptionPanel->height(), false);
        edit = PlaceInFreeCorner(free, FormEditPanel->width(), FormEditPanel->height(), true);
    } else {
        const MRect owner = RectOf(frameGeometry());
        const bool right = gIniInfo.CommandPanel != 2;
        const QSize optionSize = FormOptionPanel->frameGeometry().size();
        const QSize editSize = FormEditPanel->frameGeometry().size();
        option = PlaceFloating(owner, FreeArea(), WorkArea(), {}, optionSize.width(), optionSize.height(), right);
        edit = PlaceFloating(owner, FreeArea(), WorkArea(), {option}, editSize.width(), editSize.height(), right);
    }
    gIniInfo.OptionPanelLeft = option.left;
    gIniInfo.OptionPanelTop = option.top;
    gIniInfo.EditPanelLeft = edit.left;
    gIniInfo.EditPanelTop = edit.top;
}

bool TFormMain::PlacedBefore(const QWidget& window, bool keepsRoom)
{
    const auto same = [&window](const MPlacedWindow& placed) { return placed.window == &window; };
    if (std::any_of(placedWindows.begin(), placedWindows.end(), same))
        return true;
    placedWindows.push_back({&window, keepsRoom});
    return false;
}

void TFormMain::PlaceOnceBeside(QWidget& window)
{
    if (PlacedBefore(window, true))
        return;
    // Clear of the tool panels, in the window or floating, the option panel
    // at its largest; of every window placed beside before, hidden or not,
    // as each comes back where it was; and of a centred one while it shows.
    std::vector<MRect> taken = {OptionPanelRoom(), ScreenRectOf(*FormEditPanel)};
    for (const MPlacedWindow& placed : placedWindows)
        if (placed.window != &window && (placed.keepsRoom || placed.window->isVisible()))
            taken.push_back(RectOf(placed.window->frameGeometry()));
    const QSize size = window.frameGeometry().size();
    const MRect r = PlaceFloating(RectOf(frameGeometry()), FreeArea(), WorkArea(), taken, size.width(), size.height(),
                                  gIniInfo.CommandPanel != 2);
    window.move(r.left, r.top);
}

void TFormMain::PlaceOnceCentred(QWidget& window)
{
    if (PlacedBefore(window, false))
        return;
    const QRect owner = frameGeometry();
    const QSize size = window.frameGeometry().size();
    const MRect area = WorkArea();
    const int left = owner.left() + (owner.width() - size.width()) / 2;
    const int top = owner.top() + (owner.height() - size.height()) / 2;
    window.move(std::max(area.left, std::min(left, area.right - size.width())),
                std::max(area.top, std::min(top, area.bottom - size.height())));
}
