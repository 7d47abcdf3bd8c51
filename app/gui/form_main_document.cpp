// The document commands of the main window: New, Open (dialog, recent
// files, drops), Insert, Save, Save As and export, the save question, the
// caption, the recent-file menu, and recording undo steps with the state of
// Undo, Redo and Save.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "app/document_dialogs.h"
#include "app/document_insert.h"
#include "app/document_open.h"
#include "app/document_save.h"
#include "app/file_kind.h"
#include "app/gui/dlg_overwrite_obj.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/recent_files.h"
#include "app/tool_protocol.h"
#include "formats/export/export_entries.h"
#include "formats/gui/dlg_exp_doga.h"
#include "formats/gui/export_dialog_host.h"
#include "formats/gui/import_dialog_host.h"
#include "model/document.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "ui/file_filters.h"
#include "ui/file_message.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/max_button.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_screen.h"

namespace {

// The window's file dialogs and the same-name dialog.
class TFormDocumentDialogs : public MDocumentDialogs {
public:
    // The form owns this object through documentDialogs, so the reference stays valid while the
    // object is registered.
    explicit TFormDocumentDialogs(TFormMain& form) : form(form) {}

    MFileChoice ChooseOpenFile(const std::wstring& title) override
    {
        form.OpenDlg->Title = title;
        MFileChoice choice;
        choice.chosen = form.OpenDlg->Execute();
        // The title holds for this one call. The dialog is shared by Open and Insert, and without
        // the clearing a later use could show the wrong one.
        form.OpenDlg->Title.clear();
        // Path and filter are filled in even after a cancel, so callers have to test chosen first.
        choice.path = form.OpenDlg->FileName;
        choice.filterIndex = form.OpenDlg->FilterIndex;
        return choice;
    }
    MFileChoice ChooseSaveFile(const std::wstring& folder) override
    {
        // No earlier name is offered. The starting folder changes only when the caller gives one,
        // so for an untitled document the dialog keeps the folder it had.
        form.SaveDlg->FileName.clear();
        if (!folder.empty())
            form.SaveDlg->InitialDir = folder;
        MFileChoice choice;
        choice.chosen = form.SaveDlg->Execute();
        choice.path = form.SaveDlg->FileName;
        choice.filterIndex = form.SaveDlg->FilterIndex;
        return choice;
    }
    int AskSameNameObject(const std::string& name) override
    {
        TDlgOverwriteObj dialog(QCoreApplication::instance());
        SetFormFont(&dialog);
        dialog.SetObjectName(name.c_str());
        // Cancel does not stop the insertion: it keeps this and the remaining same-named objects
        // as new ones. Any other way of leaving the dialog decides for this object only.
        switch (dialog.ShowModal()) {
        case mrYes:
            return kInsertMergeThis;
        case mrOk:
            return kInsertMergeAll;
        case mrCancel:
            return kInsertNewAll;
        default:
            return kInsertNewThis;
        }
    }

private:
    TFormMain& form;
};

// Dropped files open and insert with the kind their extension gives.
class TFormDropTarget : public MDropTarget {
public:
    explicit TFormDropTarget(TFormMain& form) : form(form) {}

    bool ConfirmSaveModified() override { return form.ConfirmSaveModified(); }
    bool OpenFile(const std::wstring& path) override
    {
        int kind = kFileKindBySuffix;
        if (!form.OpenFile(path, kind))
            return false;
        form.InvalidatePanes();
        return true;
    }
    bool InsertFile(const std::wstring& path) override
    {
        int kind = kFileKindBySuffix;
        if (!form.InsertFile(path, kind))
            return false;
        form.InvalidatePanes();
        return true;
    }
    MDropChoice AskDrop(const std::wstring&) override { return TFormMain::AskDropFile(); }

private:
    TFormMain& form;
};

// Shows the hourglass for as long as the object lives and puts back the cursor found at the start,
// on every way out of the scope. Nested uses unwind correctly because each restores what it found.
class TBusyCursor {
public:
    TBusyCursor() : previous(GetScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~TBusyCursor() { SetScreenCursor(previous); }
    // A copy would restore the cursor a second time, at the wrong moment.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor previous;
};

using Exporter = bool (*)(const wchar_t*, MDocument*, bool*);

// By the Save dialog's file type; null for the types without a writer.
Exporter ExporterOf(int filterIndex)
{
    // The numbers are positions in the Save dialog's list, counted from 1, so type 6 is the .x
    // format. SaveFileAs deals with types 1 and 2 before it asks here.
    switch (filterIndex) {
    case 3:
        return ExportSUFFile;
    case 4:
        return ExportDXFFile;
    case 5:
        return ExportCOBFile;
    case 6:
        return ExportXFile;
    case 7:
        return ExportSCEFile;
    case 8:
        return ExportRDSFile;
    case 9:
        return ExportPOVFile;
    default:
        return nullptr;
    }
}

void ShowSaveError(const std::wstring& path)
{
    ShowMessageBox(FileMessageText(GetLangText("SaveFileErr", L"ファイルの保存に失敗しました"), path),
                   GetLangText("Save", L"保存エラー"), MBoxIcon::Warning);
}

void ShowInsertError(const std::wstring& text)
{
    ShowMessageBox(text, GetLangText("InsertErr", L"挿入エラー"), MBoxIcon::Warning);
}

std::wstring ReadErrorText(const std::wstring& path, const std::wstring& why)
{
    return FileMessageText(GetLangText("LoadFileErr", L"ファイルの読み込みに失敗しました"), path, why);
}

} // namespace

void TFormMain::InitDocumentCommands()
{
    // The registration functions get plain pointers while the window keeps the objects, so these
    // members have to live as long as they are registered.
    documentDialogs = std::make_unique<TFormDocumentDialogs>(*this);
    SetDocumentDialogs(documentDialogs.get());
    documentDropTarget = std::make_unique<TFormDropTarget>(*this);
    SetDropTarget(documentDropTarget.get());
    importDialogHost = std::make_unique<TImportDialogHost>(QCoreApplication::instance());
    SetImportDialogHost(importDialogHost.get());
    exportDialogHost = std::make_unique<TExportDialogHost>(QCoreApplication::instance());
    SetExportDialogHost(exportDialogHost.get());

    // Ties a menu item, and a button when one is named, to the same handler and enables both. The
    // results of the lookups are used without a test, so the names must exist by now.
    const auto bind = [this](const char* menuItem, const char* button, void (TFormMain::*handler)()) {
        QAction* action = FindAction(menuItem);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        if (button) {
            TMaxButton* b = FindButton(button);
            b->setEnabled(true);
            b->OnClick = [this, handler](QObject*) { (this->*handler)(); };
        }
    };
    bind("MenuNew", "BtnNew", &TFormMain::MenuNewClick);
    bind("MenuOpen", "BtnOpen", &TFormMain::MenuOpenClick);
    bind("MenuInsert", "BtnInsert", &TFormMain::MenuInsertClick);
    bind("MenuSave", "BtnSave", &TFormMain::MenuSaveClick);
    bind("MenuSaveIncerment", nullptr, &TFormMain::MenuSaveIncermentClick);
    bind("MenuSaveAs", "BtnSaveAs", &TFormMain::MenuSaveAsClick);
    bind("MenuExportDoga", nullptr, &TFormMain::MenuExportDogaClick);
    bind("MenuUndo", "BtnUndo", &TFormMain::MenuUndoClick);
    bind("MenuRedo", "BtnRedo", &TFormMain::MenuRedoClick);
}

MDocument* TFormMain::LoadModelFile(const std::wstring& path, int& kind, std::wstring* includeXml,
                                     std::wstring* failure)
{
    TBusyCursor busy;
    // The leading :: selects the free function; without it the method would call itself.
    return ::LoadModelFile(path, kind, includeXml, failure);
}

// Returns false with the current document untouched if the file can't be read, since nothing is
// exchanged before loading has succeeded. The kind is passed by reference and is read again after
// loading to tell native files from imported ones.
bool TFormMain::OpenFile(const std::wstring& path, int& kind)
{
    std::wstring includeXml, failure;
    MDocument* opened = LoadModelFile(path, kind, &includeXml, &failure);
    if (!opened) {
        ShowMessageBox(ReadErrorText(path, failure), GetLangText("ReadErr", L"読み込みエラー"), MBoxIcon::Warning);
        return false;
    }
    // Imported files get the standard views, while native ones keep the cameras they were saved
    // with. This comes before SetDocument, which reads the projection of scene 0.
    if (kind != kFileKindNative)
        ResetDocumentViews(opened);
    // The paint window holds images of the old document, which SetDocument is about to delete, so
    // it has to let go first. UpdateMaterialTextures binds it to the new one.
    SyncPaintWindow(false);
    SetDocument(opened);
    // The XML read with a native file is kept, because SaveFile passes it on to the writer. For
    // other files it is emptied, so that text from an earlier document isn't carried along.
    documentIncludeXml = kind == kFileKindNative ? includeXml : std::wstring();
    if (kind == kFileKindNative)
        SetDocumentFileName(opened, path);
    else
        opened->setImportFileName(path);
    UpdateCaption();
    PrepareOpenedDocument(*opened);
    // PrepareOpenedDocument ran after SetDocument had marked the save point, so it is marked
    // again: the preparation must not count as an edit.
    savePoint.Mark(*opened);
    ApplyUndoSettings();
    RecordUndo(1, L"", false);
    UpdateMaterialTextures(1);
    // RecentFileClick opens every entry as a native document, so only native paths may enter the
    // list.
    if (kind == kFileKindNative)
        AddRecentFile(path);
    InvalidatePanes();
    return true;
}

bool TFormMain::InsertFile(const std::wstring& path, int& kind)
{
    std::wstring failure;
    // The loaded document is only a source for the insertion; the pointer frees it on the early
    // returns too.
    std::unique_ptr<MDocument> loaded(LoadModelFile(path, kind, nullptr, &failure));
    if (!loaded) {
        ShowInsertError(ReadErrorText(path, failure));
        return false;
    }
    // UpdateCurrentUndo can make the document look changed, although the user did nothing. The
    // state is noted first, and an unmodified document gets its save point moved along.
    const bool wasModified = IsDocumentModified();
    document->UpdateCurrentUndo(false);
    if (!wasModified)
        savePoint.Mark(*document);
    const MInsertResult result = InsertDocument(*document, *loaded, [](const char* name) {
        return GetDocumentDialogs().AskSameNameObject(name);
    });
    loaded.reset();
    if (!result.inserted && !result.outOfMemory) {
        // A file without objects adds nothing, its materials neither.
        ShowInsertError(
            FileMessageText(GetLangText("NoObjInFile", L"ファイルには有効なオブジェクトがありません。"), path));
        return false;
    }
    // Recorded with force, so the insertion becomes an undo step of its own whether or not an edit
    // was flagged.
    RecordUndo(1, L"Insert", true);
    UpdateMaterialTextures(1);
    // Running out of memory does not discard what was already inserted: the step above stands, the
    // user is told, and the method still returns true.
    if (result.outOfMemory)
        ShowInsertError(GetLangText("MemoryErr", L"メモリが不足しています。"));
    InvalidatePanes();
    return true;
}

bool TFormMain::IsDocumentModified() const
{
    return document && savePoint.IsModified(*document);
}

bool TFormMain::ConfirmSaveModified()
{
    if (!IsDocumentModified())
        return true;
    switch (AskQuestion(GetLangText("NeedSave", L"ドキュメントは変更されています。保存しますか？"),
                        GetLangText("Save", L"確認"), MBoxButtons::YesNoCancel)) {
    case MBoxAnswer::Yes:
        // Answers whether the document was really saved. A failed write or a cancelled Save As
        // gives false, and the caller then drops its own command.
        return SaveFile(document->fileName, false, false);
    case MBoxAnswer::No:
        return true;
    default:
        return false;
    }
}

// An empty path leads to Save As, which comes back here with the chosen path for the two native
// types. The result is true only if the file was written.
bool TFormMain::SaveFile(const std::wstring& path, bool allowBackup, bool compatible)
{
    if (path.empty())
        return SaveFileAs(path);
    // Readying the document for writing takes a new current level; it
    // changes nothing the user made.
    const bool wasModified = IsDocumentModified();
    bool written;
    {
        // The inner block ends before the error message, so the hourglass is gone by the time the
        // box opens.
        TBusyCursor busy;
        written = WriteNativeDocument(*document, path, allowBackup, compatible, documentIncludeXml);
    }
    if (!written)
        ShowSaveError(path);
    // A compatible save does not count as saving the document, so a modified one still brings up
    // the save question.
    if (written && !compatible)
        document->editCount = 0;
    // Marked after a full save, or when there was nothing to save before. An unmodified document
    // thus stays unmodified even if the write fails, and a modified one stays modified after a
    // compatible save.
    if ((written && !compatible) || !wasModified)
        savePoint.Mark(*document);
    RecordUndo(1, L"", false);
    UpdateMaterialTextures(1);
    return written;
}

bool TFormMain::SaveFileAs(const std::wstring& path)
{
    // The folder of the path, when it names one.
    std::wstring folder;
    const size_t separator = path.find_last_of(L"/\\");
    // "C:\work\cup.zro" gives "C:\work". A separator at position 0 is kept, so "/cup.zro" gives
    // "/" and not an empty folder; a bare name gives none.
    if (separator != std::wstring::npos)
        folder = path.substr(0, separator == 0 ? 1 : separator);
    const MFileChoice choice = GetDocumentDialogs().ChooseSaveFile(folder);
    if (!choice.chosen)
        return false;
    const MSaveName target = ResolveSaveName(choice.path, choice.filterIndex, SaveDlg->GetFilters());
    // The compatible form is written beside the document: its file name and the recent files stay
    // as they are.
    if (target.filterIndex == 2)
        return SaveFile(target.path, true, true);
    if (target.filterIndex == 1) {
        SetDocumentFileName(document.get(), target.path);
        AddRecentFile(target.path);
        return SaveFile(document->fileName, true, false);
    }
    // The preparation can make an untouched document look changed, so its save point is moved
    // along, as in SaveFile. Edits that were there before remain unsaved.
    const bool wasModified = IsDocumentModified();
    PrepareDocumentForSave(*document);
    if (!wasModified)
        savePoint.Mark(*document);
    const Exporter exporter = ExporterOf(target.filterIndex);
    bool cancelled = false;
    // A type without an exporter leaves both flags false and so ends in the error message. A
    // cancelled export returns false without one.
    const bool exported = exporter && exporter(target.path.c_str(), document.get(), &cancelled);
    if (!exported && !cancelled)
        ShowSaveError(target.path);
    RecordUndo(1, L"", false);
    UpdateMaterialTextures(1);
    // The document itself is not saved by an export: a failed one must not
    // let the save question drop it.
    return exported;
}

void TFormMain::SetDocumentFileName(MDocument* target, const std::wstring& path)
{
    target->setFileName(path);
    UpdateCaption();
}

// The free function of the same name changes the list in the settings record, and the menu is then
// built again from that list.
void TFormMain::AddRecentFile(const std::wstring& path)
{
    ::AddRecentFile(gIniInfo.LatestFile, path);
    RebuildRecentFileMenu();
}

void TFormMain::ClearRecentFileMenu()
{
    const QList<QAction*> items = MenuLoadLatest->actions();
    for (qsizetype i = items.size(); i-- > 0;) {
        MenuLoadLatest->removeAction(items[i]);
        delete items[i];
    }
}

void TFormMain::RebuildRecentFileMenu()
{
    ClearRecentFileMenu();
    const std::vector<std::wstring> entries = RecentFileEntries(gIniInfo.LatestFile);
    for (size_t i = 0; i < entries.size(); ++i) {
        // RecentFileClick takes the path from the item's text, so the text has to be the bare
        // path, with no number or shortened form.
        QAction* item = MenuLoadLatest->addAction(QString::fromStdWString(entries[i]));
        item->setObjectName(QString("MenuLoadLatest%1").arg(i));
        connect(item, &QAction::triggered, this, [this, item] { RecentFileClick(item); });
    }
    MenuLoadLatest->menuAction()->setEnabled(!entries.empty());
}

void TFormMain::RecentFileClick(QAction* item)
{
    if (!ConfirmSaveModified())
        return;
    // A recent entry is always a native document.
    int kind = kFileKindNative;
    if (OpenFile(item->text().toStdWString(), kind))
        InvalidatePanes();
}

// Records a step if an edit is pending or force is set, then brings the enabled state of Undo,
// Redo and Save up to date. Bit 1 of flags also refreshes the object list and bit 2 redraws. Many
// callers pass (1, L"", false) mainly for the refresh.
void TFormMain::RecordUndo(int flags, const std::wstring& name, bool force)
{
    if (GetEditsSinceLastUndo() || force) {
        document->UpdateUndo(name);
        SetEditsSinceLastUndo(false);
    }
    const MUndoBuffer* undo = document->undoBuffer;
    for (const char* item : {"MenuUndo", "BtnUndo"})
        SetNamedEnabled(item, undo->HasUndo());
    for (const char* item : {"MenuRedo", "BtnRedo"})
        SetNamedEnabled(item, undo->HasRedo());
    // An untitled document is saved through Save As.
    const bool savable = IsDocumentModified() && !document->fileName.empty();
    for (const char* item : {"MenuSave", "BtnSave"})
        SetNamedEnabled(item, savable);
    if ((flags & 1) && FormObjPanel)
        FormObjPanel->RefreshList();
    if (flags & 2)
        RedrawView(0);
}

// Bit 1 of flags refreshes the material list. The mappings are updated and the paint window is
// bound again in either case, which makes this the counterpart of SyncPaintWindow(false).
void TFormMain::UpdateMaterialTextures(int flags)
{
    if ((flags & 1) && FormMatPanel)
        FormMatPanel->RefreshList();
    document->updateMapping();
    SyncPaintWindow(true);
}

void TFormMain::MenuNewClick()
{
    if (!ConfirmSaveModified())
        return;
    // Same order as in OpenFile: the paint window lets go before SetDocument deletes the document
    // whose images it holds.
    SyncPaintWindow(false);
    auto* created = new MDocument();
    SetDocument(created);
    // Otherwise the XML of the previous file would be written into the new document when it is
    // saved.
    documentIncludeXml.clear();
    ResetDocumentViews(created);
    ApplyUndoSettings();
    RecordUndo(1, L"", false);
    UpdateMaterialTextures(1);
    InvalidatePanes();
}

void TFormMain::MenuOpenClick()
{
    if (!ConfirmSaveModified())
        return;
    const MFileChoice choice = GetDocumentDialogs().ChooseOpenFile(L"");
    if (!choice.chosen)
        return;
    // The filter number serves as the file kind, so the filter order in BuildFileFilters has to
    // agree with the kFileKind values.
    int kind = choice.filterIndex;
    if (OpenFile(choice.path, kind))
        InvalidatePanes();
}

void TFormMain::MenuInsertClick()
{
    const MFileChoice choice = GetDocumentDialogs().ChooseOpenFile(GetLangText("Insert", L"オブジェクトの挿入"));
    if (!choice.chosen)
        return;
    int kind = choice.filterIndex;
    if (InsertFile(choice.path, kind))
        InvalidatePanes();
}

void TFormMain::MenuSaveClick()
{
    // Differs from MenuSaveIncermentClick only in not allowing a backup. A document without a name
    // ends up in Save As either way.
    SaveFile(document->fileName, false, false);
}

void TFormMain::MenuSaveIncermentClick()
{
    SaveFile(document->fileName, true, false);
}

void TFormMain::MenuSaveAsClick()
{
    // The current name serves only to find the folder the dialog starts in.
    SaveFileAs(document->fileName);
}

void TFormMain::MenuExportDogaClick()
{
    TDlgExpDoga dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetDocument(GetCurrentDocument());
    dialog.ShowModal();
}
