// The main window's tool windows: the option panel the tools fill and the
// floating edit panel, made with the window, placed from the settings and
// stored back; and the files dropped on the window or on them.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/dropped_files.h"
#include "app/gui/form_main.h"
#include "app/gui/form_option_panel.h"
#include "settings/settings_record.h"
#include "tools/option_panel_layout.h"
#include "ui/gui/dlg_drop_file.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/ui_font.h"

// Creates the edit and option panels and then carries their places between gIniInfo and the
// screen. The other panel methods use both pointers directly, so this has to run before them.
// PlaceToolPanels and ShowToolPanels read the settings, and StoreToolPanelPlaces writes them back.
// A resize goes through FormResize, which fits the embedded forms into the client area again.
// Dropped files take a separate path: dropEvent collects local paths, and WMDropFiles passes them
// to the current drop target, if there is one.
void TFormMain::CreateToolPanels()
{
    FormEditPanel = new TFormEditPanel(this);
    FormEditPanel->OnKeyDown = [this](QObject*, uint16_t& key, TShiftState shift) {
        if (DispatchShortcut(key, shift))
            key = 0;
    };
    FormOptionPanel = new TFormOptionPanel(this);
    FormOptionPanel->SetKeyTarget(this);
}

// With a null parent the panels are windows of their own, and the places are screen positions;
// otherwise they count from the corner of PanelClient. The parent is therefore set before the
// move.
void TFormMain::PlaceToolPanels()
{
    QWidget* parent = gIniInfo.PanelsInMainWindow ? PanelClient : nullptr;
    FormEditPanel->SetParentWindow(parent);
    FormEditPanel->move(gIniInfo.EditPanelLeft, gIniInfo.EditPanelTop);
    FormOptionPanel->SetParentWindow(parent);
    FormOptionPanel->move(gIniInfo.OptionPanelLeft, gIniInfo.OptionPanelTop);
}

// PlaceToolPanelsFirst has to come before the moves, which read their places from gIniInfo.
void TFormMain::ShowToolPanels()
{
    if (!placesStored)
        PlaceToolPanelsFirst();
    FormOptionPanel->move(gIniInfo.OptionPanelLeft, gIniInfo.OptionPanelTop);
    FormOptionPanel->EnableShow();
    FormEditPanel->setVisible(gIniInfo.EditPanelVisible);
    FormEditPanel->move(gIniInfo.EditPanelLeft, gIniInfo.EditPanelTop);
    if (QAction* item = FindAction("MenuEditPanel"))
        item->setChecked(gIniInfo.EditPanelVisible);
}

void TFormMain::StoreToolPanelPlaces()
{
    gIniInfo.EditPanelVisible = !FormEditPanel->isHidden();
    gIniInfo.EditPanelLeft = FormEditPanel->GetLeft();
    gIniInfo.EditPanelTop = FormEditPanel->GetTop();
    gIniInfo.OptionPanelLeft = FormOptionPanel->GetLeft();
    gIniInfo.OptionPanelTop = FormOptionPanel->GetTop();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFormMain::FormResize()
{
    // A window without any area gives nothing to fit the forms into, so they keep their places.
    if (width() < 1 || height() < 1)
        return;
    for (QObject* child : PanelClient->children()) {
        auto* form = qobject_cast<TFormSnap*>(child);
        // Forms that are windows of their own are not bound to the client area.
        if (!form || form->isWindow())
            continue;
        const MPlace place = ClampIntoArea(form->x(), form->y(), form->width(), form->height(), 0, 0,
                                           PanelClient->width(), PanelClient->height());
        form->move(place.left, place.top);
    }
}

MDropChoice TFormMain::AskDropFile()
{
    if (FormMain)
        FormMain->activateWindow();
    TDlgDropFile dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    switch (dialog.ShowModal()) {
    case mrYes:
        return MDropChoice::Open;
    case mrOk:
        return MDropChoice::Insert;
    default:
        return MDropChoice::Skip;
    }
}

// Hands back the previous target so that the caller can restore it. A null target turns drops off.
MDropTarget* TFormMain::SetDropTarget(MDropTarget* target)
{
    MDropTarget* previous = dropTarget;
    dropTarget = target;
    return previous;
}

void TFormMain::WMDropFiles(const std::vector<std::wstring>& paths)
{
    if (dropTarget)
        ProcessDroppedFiles(paths, gIniInfo.DropFile, *dropTarget);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Files only, and only once there is somewhere for them to go.
    if (dropTarget && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    std::vector<std::wstring> paths;
    // Addresses that are not local files are left out, so the list can end up empty.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdWString());
    event->acceptProposedAction();
    WMDropFiles(paths);
}
