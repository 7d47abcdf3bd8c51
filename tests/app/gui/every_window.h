/*
 * Pairs a table of named openers with a walker that collects strings. A test loops over
 * EveryWindow, calls an entry's open with a live TFormMain, and hands the window to WindowTexts or
 * grabs a picture of it. Openers end in Kept for windows that belong to the program and in Made
 * for fresh ones, whose MOpenedWindow must be held for as long as the window is looked at.
 * WindowTexts descends from one root widget, and the Add functions append captions, model items,
 * actions and menus to one vector while sharing one list of visited menus. Some openers read
 * program globals such as gIniInfo and gProgramFolder, so those have to be set up first.
 */
#pragma once
// Every window, dialog and panel of the program, made as the program makes
// it beside a real main window, for the tests that look at all of them at
// once; and the texts a window shows, control by control.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include "app/gui/dlg_grid.h"
#include "app/gui/dlg_mat_overwrite.h"
#include "app/gui/dlg_material.h"
#include "app/gui/dlg_object.h"
#include "app/gui/dlg_object_clone.h"
#include "app/gui/dlg_overwrite_obj.h"
#include "app/gui/dlg_set_view.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/gui/form_option_panel.h"
#include "app/gui/program_images.h"
#include "formats/export/export_dialog.h"
#include "formats/gui/dlg_doga_config.h"
#include "formats/gui/dlg_doga_new_folder.h"
#include "formats/gui/dlg_exp_doga.h"
#include "formats/gui/export_dlg.h"
#include "formats/gui/import_dlg.h"
#include "formats/import/import_dialog.h"
#include "image/gui/dlg_bmp_view.h"
#include "model/document.h"
#include "operations/gui/dlg_flatten.h"
#include "operations/gui/dlg_freeze.h"
#include "operations/gui/dlg_join_near_vertex.h"
#include "operations/gui/dlg_landscape.h"
#include "operations/gui/dlg_mesh_smooth.h"
#include "operations/gui/dlg_mirror.h"
#include "operations/gui/dlg_primitive.h"
#include "operations/gui/dlg_reduce_polygon.h"
#include "operations/gui/dlg_round.h"
#include "operations/gui/dlg_shift_pos.h"
#include "paint/gui/dlg_effect.h"
#include "paint/gui/dlg_map_property.h"
#include "paint/gui/dlg_set_bk_image.h"
#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "render/direct3d/gui/dlg_d3d_info.h"
#include "settings/gui/dlg_config.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "slrender/gui/dlg_render.h"
#include "tools/modelling/gui/dlg_blob_grid.h"
#include "tools/modelling/gui/dlg_blob_property.h"
#include "tools/modelling/gui/dlg_extrude_face.h"
#include "tools/modelling/gui/dlg_rotate.h"
#include "tools/modelling/gui/dlg_scale.h"
#include "tools/modelling/gui/dlg_twist.h"
#include "ui/gui/dlg_about.h"
#include "ui/gui/dlg_align_vertex.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/dlg_drop_file.h"
#include "ui/gui/dlg_scroll.h"
#include "ui/gui/dlg_shortcut_editor.h"
#include "ui/gui/dlg_tex_size.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/form_progress.h"
#include "ui/gui/form_snap.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_panel.h"

// A window opened for a look: the window, and what the table made for it
// (null for the main window's own windows, which it keeps).
struct MOpenedWindow {
    // Borrowed pointer. When owned is set, both point to the same widget, and this one dangles
    // once the last copy of owned is gone.
    QWidget* window = nullptr;
    // Being shared, it lets the struct be copied; the last copy deletes the dialog through
    // QWidget's virtual destructor.
    std::shared_ptr<QWidget> owned;
};

// One row of the table. Nothing is created until open is called, so a loop that drops each result
// before its next round has one made dialog alive at a time.
struct MEveryWindow {
    // Goes into failure messages and becomes the picture's file name, so two rows with the same
    // name would overwrite each other's picture.
    const char* name;
    std::function<MOpenedWindow(TFormMain&)> open;
};

namespace every_window {

// Takes ownership of a window made with new. The window may have a Qt parent as well, so the
// result has to be dropped before that parent dies, or the dialog would be deleted twice. Deleting
// the child first is fine in Qt, as its destructor takes it out of the parent's list.
template <class W>
MOpenedWindow Made(W* window)
{
    // Set here so that each made window gets the form font, whichever opener built it; kept
    // windows are handed out with the font they already have.
    SetFormFont(window);
    return {window, std::shared_ptr<QWidget>(window)};
}

// Hands out a window that somebody else owns. With owned null, dropping the result deletes
// nothing; using Made instead would destroy a panel that the main window still points to.
template <class W>
MOpenedWindow Kept(W* window)
{
    return {window, nullptr};
}

// The same kind goes to both calls, so the values given to the dialog are the ones made for its
// format. They are set before the dialog is handed out, so the caller looks at a filled dialog.
inline MOpenedWindow Export(TFormMain& form, MExportDialogKind kind)
{
    TExportDlg* dialog = CreateExportDialog(kind, &form);
    dialog->SetExportValues(MakeExportOptionValues(kind));
    return Made(dialog);
}

// The steps of Export with the import kinds. Here too the main window is the parent, so the result
// must be dropped before that window goes.
inline MOpenedWindow Import(TFormMain& form, MImportDialogKind kind)
{
    TImportDlg* dialog = CreateImportDialog(kind, &form);
    dialog->SetImportValues(MakeImportOptionValues(kind));
    return Made(dialog);
}

} // namespace every_window

// The language question of the first start is left out: it comes before any
// language is chosen, and offers Japanese by its own name.
inline std::vector<MEveryWindow> EveryWindow()
{
    using namespace every_window;
    // The lambdas take the main window as a parameter and capture nothing, so the table can be
    // built before a window exists. Tests visit the rows in this order, the kept windows first and
    // then the made ones. Rows that pass nullptr as the parent rely on owned alone for the
    // deletion.
    return {
        {"TFormMain", [](TFormMain& f) { return Kept(&f); }},
        {"TFormDebug", [](TFormMain&) { return Kept(FormDebug); }},
        {"TFormEditPanel", [](TFormMain& f) { return Kept(f.FormEditPanel); }},
        {"TFormOptionPanel", [](TFormMain& f) { return Kept(f.FormOptionPanel); }},
        {"TFormObjPanel", [](TFormMain& f) { return Kept(f.FormObjPanel); }},
        {"TFormMatPanel", [](TFormMain& f) { return Kept(f.FormMatPanel); }},
        {"TFormPaint", [](TFormMain& f) { return Kept(f.FormPaint); }},
        {"TFormBrush", [](TFormMain& f) { return Kept(&f.FormPaint->GetFormBrush()); }},
        {"TFormColorPalette", [](TFormMain& f) { return Kept(&f.FormPaint->GetFormColorPalette()); }},
        {"TFormColor",
         [](TFormMain& f) {
             // Every part, as while a material's bump map is painted.
             f.FormPaint->GetFormColor().SetVisibleParts(true, true, true);
             // Nothing here switches the parts back, and the form is a kept one, so it stays in
             // this state after the entry.
             return Kept(&f.FormPaint->GetFormColor());
         }},
        {"TFormProgress", [](TFormMain& f) { return Made(new TFormProgress(&f)); }},
        {"TDlgAbout", [](TFormMain&) { return Made(new TDlgAbout(nullptr, ProgramIcon())); }},
        {"TDlgAlignVertex", [](TFormMain& f) { return Made(new TDlgAlignVertex(&f)); }},
        {"TDlgBlobConfig", [](TFormMain& f) { return Made(new TDlgBlobConfig(&f)); }},
        {"TDlgBlobPolygonise", [](TFormMain& f) { return Made(new TDlgBlobPolygonise(&f)); }},
        {"TDlgBlobProperty", [](TFormMain& f) { return Made(new TDlgBlobProperty(&f)); }},
        {"TDlgBmpView",
         [](TFormMain&) {
             auto* dialog = new TDlgBmpView(nullptr);
             // Gives the view a real picture; gProgramFolder must name the folder that holds Data.
             dialog->LoadImageFile(gProgramFolder + L"/Data/primitive.png");
             return Made(dialog);
         }},
        {"TDlgColor", [](TFormMain& f) { return Made(new TDlgColor(&f)); }},
        {"TDlgColorTemplete", [](TFormMain&) { return Made(new TDlgColorTemplete(nullptr)); }},
        {"TDlgConfig",
         [](TFormMain& f) {
             auto* dialog = new TDlgConfig(nullptr);
             // This call and the next pass addresses of live program state, the global settings
             // and the main window's KeyInfo, so both have to be alive while the dialog is looked
             // at.
             dialog->SettingsToControls(&gIniInfo, false);
             dialog->SetKeyInfo(&f.KeyInfo);
             return Made(dialog);
         }},
        {"TDlgD3DInfo", [](TFormMain& f) { return Made(new TDlgD3DInfo(&f)); }},
        {"TDlgDocInfo",
         [](TFormMain& f) {
             auto* dialog = new TDlgDocInfo(nullptr);
             // Handed over after construction, so the dialog is seen with a real document and not
             // in the state its constructor leaves.
             dialog->SetDocument(f.GetCurrentDocument());
             return Made(dialog);
         }},
        {"TDlgDogaConfig", [](TFormMain&) { return Made(new TDlgDogaConfig(nullptr)); }},
        {"TDlgDogaNewFolder", [](TFormMain&) { return Made(new TDlgDogaNewFolder(nullptr)); }},
        {"TDlgDropFile", [](TFormMain&) { return Made(new TDlgDropFile(nullptr)); }},
        {"TDlgEffect", [](TFormMain& f) { return Made(new TDlgEffect(f.FormPaint)); }},
        {"TDlgExpDoga",
         [](TFormMain& f) {
             auto* dialog = new TDlgExpDoga(nullptr);
             dialog->SetDocument(f.GetCurrentDocument());
             return Made(dialog);
         }},
        {"TDlgExtrudeFace", [](TFormMain& f) { return Made(new TDlgExtrudeFace(&f)); }},
        {"TDlgFlatten", [](TFormMain& f) { return Made(new TDlgFlatten(&f, nullptr, 1.0f)); }},
        {"TDlgFreeze", [](TFormMain& f) { return Made(new TDlgFreeze(&f, 7, false)); }},
        {"TDlgGrid",
         [](TFormMain& f) {
             auto* dialog = new TDlgGrid(&f);
             // The values come from the settings in force; the size is converted to the float that
             // SetGrid is given here.
             dialog->SetGrid(float(gIniInfo.GridSize), gIniInfo.GridAxis);
             dialog->SetMesh(gIniInfo.MeshSize2, gIniInfo.MeshInterval, gIniInfo.MeshAuto);
             return Made(dialog);
         }},
        {"TDlgJoinNearVertex", [](TFormMain& f) { return Made(new TDlgJoinNearVertex(&f)); }},
        {"TDlgLandscape", [](TFormMain& f) { return Made(new TDlgLandscape(&f)); }},
        {"TDlgMapProperty", [](TFormMain& f) { return Made(new TDlgMapProperty(&f)); }},
        {"TDlgMatOverwrite", [](TFormMain& f) { return Made(new TDlgMatOverwrite(&f)); }},
        {"TDlgMaterial",
         [](TFormMain& f) {
             auto* dialog = new TDlgMaterial(&f);
             dialog->SetDocument(f.GetCurrentDocument());
             return Made(dialog);
         }},
        {"TDlgMeshSmooth", [](TFormMain& f) { return Made(new TDlgMeshSmooth(&f)); }},
        {"TDlgMirror", [](TFormMain& f) { return Made(new TDlgMirror(&f, 0)); }},
        {"TDlgObject",
         [](TFormMain& f) {
             auto* dialog = new TDlgObject(&f);
             MDocument* document = f.GetCurrentDocument();
             // Array and length go in together; the last argument is the index of the object shown
             // first, so the document needs at least one object.
             dialog->LoadObjects(document->objects, document->objectCount, 0);
             return Made(dialog);
         }},
        {"TDlgObjectClone", [](TFormMain& f) { return Made(new TDlgObjectClone(&f)); }},
        {"TDlgOverwriteObj",
         [](TFormMain& f) {
             auto* dialog = new TDlgOverwriteObj(&f);
             // A sample name in plain ASCII, so that a Japanese character found in this dialog can
             // only come from the dialog's own texts.
             dialog->SetObjectName("obj1");
             return Made(dialog);
         }},
        {"TDlgPrimitive", [](TFormMain&) { return Made(new TDlgPrimitive(nullptr)); }},
        {"TDlgReducePolygon", [](TFormMain& f) { return Made(new TDlgReducePolygon(&f)); }},
        {"TDlgRender",
         [](TFormMain& f) {
             auto* dialog = new TDlgRender(nullptr);
             dialog->SetDocument(f.GetCurrentDocument(), 0);
             return Made(dialog);
         }},
        {"TDlgRotate", [](TFormMain& f) { return Made(new TDlgRotate(&f)); }},
        {"TDlgRound", [](TFormMain& f) { return Made(new TDlgRound(&f, nullptr, 10.0f)); }},
        {"TDlgScale", [](TFormMain& f) { return Made(new TDlgScale(&f, [](MScaleWindowButton) {})); }},
        {"TDlgScroll", [](TFormMain& f) { return Made(new TDlgScroll(f.FormPaint)); }},
        {"TDlgSetBkImage",
         [](TFormMain& f) {
             auto* dialog = new TDlgSetBkImage(&f);
             MDocument* document = f.GetCurrentDocument();
             // Reads scenes[view] without a check, so the document must have at least kViewCount
             // scenes.
             for (int view = 0; view < TDlgSetBkImage::kViewCount; ++view) {
                 dialog->SetFileText(view, L"");
                 dialog->SetViewLabel(view, document->scenes[view]->GetSceneType());
             }
             return Made(dialog);
         }},
        {"TDlgSetView",
         [](TFormMain& f) {
             auto* dialog = new TDlgSetView(&f);
             // Scene 0 has to exist, as its pointer is passed on unchecked.
             dialog->SetScene(f.GetCurrentDocument()->scenes[0]);
             return Made(dialog);
         }},
        {"TDlgShiftPos", [](TFormMain& f) { return Made(new TDlgShiftPos(&f, {-1, -2, -3}, {1, 2, 3})); }},
        {"TDlgShortcutEditor",
         [](TFormMain& f) {
             auto* dialog = new TDlgShortcutEditor(&f);
             dialog->SetKeyInfo(&f.KeyInfo);
             return Made(dialog);
         }},
        {"TDlgTexSize", [](TFormMain& f) { return Made(new TDlgTexSize(f.FormPaint)); }},
        {"TDlgTwist", [](TFormMain& f) { return Made(new TDlgTwist(&f)); }},
        {"TExpCobDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Cob); }},
        {"TExpDxfDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Dxf); }},
        {"TExpPovDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Pov); }},
        {"TExpRdsDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Rds); }},
        {"TExpSceDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Sce); }},
        {"TExpSufDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::Suf); }},
        {"TExpXDlg", [](TFormMain& f) { return Export(f, MExportDialogKind::X); }},
        {"TImpCobDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Cob); }},
        {"TImpDxfDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Dxf); }},
        {"TImpLwoDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Lwo); }},
        {"TImpObjDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Obj); }},
        {"TImpRokDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Rok); }},
        {"TImpSufDlg", [](TFormMain& f) { return Import(f, MImportDialogKind::Suf); }},
    };
}

// One text a window shows, and where: the control's name and the kind of
// text.
struct MShownText {
    // Borrowed: it dangles once a made window is dropped, while where and text are copies and stay
    // good.
    QWidget* control;
    // The object name, a blank and the kind. For an action the kind carries the action's own name,
    // so MenuCatmull16 reads as the menu's name followed by "item MenuCatmull16". A control
    // without an object name leaves a leading blank.
    std::string where;
    QString text;
};

namespace every_window {

// Drops empty texts, so callers can pass on a hint or model role without asking whether it is set:
// an invalid QVariant turns into an empty string. A window without any words thus gives an empty
// vector, which a test can check for.
inline void AddText(std::vector<MShownText>& texts, QWidget* control, const char* kind, const QString& text)
{
    if (!text.isEmpty())
        texts.push_back({control, (control->objectName() + " " + kind).toStdString(), text});
}

// Walks the model depth first: headers once, then the cells row by row, and under a row with
// children the same again with that row as parent. It reads the model and not the painted view, so
// rows scrolled away and collapsed branches count too.
inline void AddModelTexts(std::vector<MShownText>& texts, QWidget* control, const QAbstractItemModel* model,
                          const QModelIndex& parent = {})
{
    // A view without a model set answers with null.
    if (!model)
        return;
    // An invalid index is the root in Qt's models. Without this test each nested level would add
    // the headers again.
    if (!parent.isValid()) {
        // A model without header names of its own answers with the section number, 1 for column 0,
        // so such digits can turn up among the texts.
        for (int c = 0; c < model->columnCount(); ++c)
            AddText(texts, control, "header", model->headerData(c, Qt::Horizontal).toString());
    }
    for (int r = 0; r < model->rowCount(parent); ++r)
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex index = model->index(r, c, parent);
            AddText(texts, control, "item", model->data(index, Qt::DisplayRole).toString());
            AddText(texts, control, "item hint", model->data(index, Qt::ToolTipRole).toString());
            // By Qt's convention children hang under column 0. Asking the other columns too could
            // add the same branch several times, if a model answers alike for each column.
            if (c == 0 && model->hasChildren(index))
                AddModelTexts(texts, control, model, index);
        }
}

// The menus already read, so that a menu shown from several places counts
// once.
using MenuSet = std::vector<const QMenu*>;

// Declared ahead because the two functions call each other: a menu holds actions, and an action
// can open a menu.
inline void AddMenuTexts(std::vector<MShownText>& texts, QMenu* menu, MenuSet& seen);

// Reads one action for the widget it hangs on. A separator gives nothing; an action with a submenu
// is left to that menu, whose title is read in place of the action's text and hint.
inline void AddActionTexts(std::vector<MShownText>& texts, QWidget* control, QAction* action, MenuSet& seen)
{
    if (action->isSeparator())
        return;
    if (QMenu* menu = action->menu()) {
        AddMenuTexts(texts, menu, seen);
        return;
    }
    const std::string name = action->objectName().toStdString();
    // The temporary string behind c_str() lives to the end of the statement, which is long enough,
    // as AddText copies it into where.
    AddText(texts, control, ("item " + name).c_str(), action->text());
    // An action without a tool tip of its own answers with its text less the ampersand, so the
    // caption can appear twice.
    AddText(texts, control, ("item hint " + name).c_str(), action->toolTip());
}

// The menu itself becomes the control of its records, so where begins with the menu's name and not
// with that of the bar or button that opens it.
inline void AddMenuTexts(std::vector<MShownText>& texts, QMenu* menu, MenuSet& seen)
{
    if (std::find(seen.begin(), seen.end(), menu) != seen.end())
        return;
    // Noted before the items are read, so that a chain of submenus leading back here would still
    // end.
    seen.push_back(menu);
    AddText(texts, menu, "title", menu->title());
    for (QAction* item : menu->actions())
        AddActionTexts(texts, menu, item, seen);
}

// Collects what one widget shows itself, without its children. Hint and actions are asked of any
// widget; in between, at most one branch of the chain runs. The program's own classes are tested
// before the Qt ones, so that one derived from a Qt control is still read through GetCaption.
inline void AddControlTexts(std::vector<MShownText>& texts, QWidget* w, MenuSet& seen)
{
    // Other child widgets can have a window title set too, but Qt shows it nowhere.
    if (w->isWindow() || qobject_cast<QDockWidget*>(w))
        AddText(texts, w, "title", w->windowTitle());
    AddText(texts, w, "hint", w->toolTip());
    // dynamic_cast works for a class without the Q_OBJECT macro, which qobject_cast needs to tell
    // a class from its base.
    if (auto* button = dynamic_cast<TMaxButton*>(w)) {
        AddText(texts, w, "caption", QString::fromStdWString(button->GetCaption()));
        AddText(texts, w, "caption 2", QString::fromStdWString(button->GetCaption2()));
    } else if (auto* group = dynamic_cast<TMaxGroupBox*>(w)) {
        AddText(texts, w, "caption", QString::fromStdWString(group->GetCaption()));
    } else if (auto* check = dynamic_cast<TMaxCheck*>(w)) {
        AddText(texts, w, "caption", QString::fromStdWString(check->GetCaption()));
    } else if (auto* panel = dynamic_cast<TPanel*>(w)) {
        AddText(texts, w, "caption", QString::fromStdWString(panel->GetCaption()));
    } else if (auto* textPanel = dynamic_cast<TTextPanel*>(w)) {
        AddText(texts, w, "caption", QString::fromStdWString(textPanel->GetCaption()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        AddText(texts, w, "caption", label->text());
    } else if (auto* qbutton = qobject_cast<QAbstractButton*>(w)) {
        AddText(texts, w, "caption", qbutton->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        AddText(texts, w, "caption", box->title());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Takes the whole list and not just the chosen entry, since the others show when the box
        // drops down.
        for (int i = 0; i < combo->count(); ++i)
            AddText(texts, w, "item", combo->itemText(i));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            AddText(texts, w, "tab", tabs->tabText(i));
            AddText(texts, w, "tab hint", tabs->tabToolTip(i));
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // A header is an item view as well and shares the model of its table or tree. Without this
        // test the whole model would be gathered again for each header.
        if (!qobject_cast<QHeaderView*>(w))
            AddModelTexts(texts, w, view->model());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        AddText(texts, w, "text", memo->toPlainText());
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        AddText(texts, w, "text", rich->toPlainText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An editable combo box holds a line edit as a child, so its current text can be listed a
        // second time beside the combo's items.
        AddText(texts, w, "text", edit->text());
        AddText(texts, w, "placeholder", edit->placeholderText());
    }
    // A menu bar holds its menus as actions, so this is also the way into the main menu.
    for (QAction* action : w->actions())
        AddActionTexts(texts, w, action, seen);
}

} // namespace every_window

// The texts of a window and of every control and menu in it (hidden ones
// too: they show in another state of the window). Tool windows lying inside
// it are windows of their own and are left to their own entries.
inline std::vector<MShownText> WindowTexts(QWidget* window)
{
    std::vector<MShownText> texts;
    // Lives for one call, so a menu shared by two windows is reported for both.
    every_window::MenuSet seen;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QWidget*)> visit = [&](QWidget* w) {
        // Keeps a menu that was already reached through an action from being read again. Its child
        // widgets are not visited; submenus come in through the menu's actions.
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            every_window::AddMenuTexts(texts, menu, seen);
            return;
        }
        every_window::AddControlTexts(texts, w, seen);
        // The direct children include layouts, actions and other objects that are no widgets; the
        // cast turns those into null.
        for (QObject* child : w->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // To Qt a menu is a window too, so menus are let through by type. Snap forms and docks
            // are skipped even while they are embedded and isWindow says false.
            if (!widget || (widget->isWindow() && !qobject_cast<QMenu*>(widget)) ||
                qobject_cast<TFormSnap*>(widget) || qobject_cast<QDockWidget*>(widget))
                continue;
            visit(widget);
        }
    };
    // The root does not pass the test for children, so a dock or snap form can be read when it is
    // the window asked for.
    visit(window);
    return texts;
}
