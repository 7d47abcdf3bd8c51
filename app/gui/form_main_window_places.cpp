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
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/vcl_panel.h"

namespace {

MRect RectOf(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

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

bool TFormMain::PlacedBefore(const QWidget& window)
{
    if (std::find(placedWindows.begin(), placedWindows.end(), &window) != placedWindows.end())
        return true;
    placedWindows.push_back(&window);
    return false;
}

void TFormMain::PlaceOnceBeside(QWidget& window)
{
    if (PlacedBefore(window))
        return;
    // Clear of the tool panels while they float and of every window placed
    // before, shown or not: a hidden one comes back where it was.
    std::vector<MRect> taken;
    for (const QWidget* panel : {static_cast<const QWidget*>(FormOptionPanel), static_cast<const QWidget*>(FormEditPanel)})
        if (!panel->parentWidget())
            taken.push_back(RectOf(panel->frameGeometry()));
    for (const QWidget* placed : placedWindows)
        if (placed != &window)
            taken.push_back(RectOf(placed->frameGeometry()));
    const QSize size = window.frameGeometry().size();
    const MRect r = PlaceFloating(RectOf(frameGeometry()), FreeArea(), WorkArea(), taken, size.width(), size.height(),
                                  gIniInfo.CommandPanel != 2);
    window.move(r.left, r.top);
}

void TFormMain::PlaceOnceCentred(QWidget& window)
{
    if (PlacedBefore(window))
        return;
    const QRect owner = frameGeometry();
    const QSize size = window.frameGeometry().size();
    const MRect area = WorkArea();
    const int left = owner.left() + (owner.width() - size.width()) / 2;
    const int top = owner.top() + (owner.height() - size.height()) / 2;
    window.move(std::max(area.left, std::min(left, area.right - size.width())),
                std::max(area.top, std::min(top, area.bottom - size.height())));
}
