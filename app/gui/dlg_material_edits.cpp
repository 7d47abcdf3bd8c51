// The material dialog's work: the copies, the list, storing and showing a
// material, the live edits of the selected materials, the map files and
// the preview.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>

#include "app/ball_preview.h"
#include "app/gui/dlg_material.h"
#include "app/mapping_name.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "image/dib_stream.h"
#include "image/gui/dlg_bmp_view.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "platform/files.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/help_launcher.h"

namespace {

// The coefficient of a pair, in the order of the dialog's rows.
float& Field(MMaterial& m, int pair)
{
    // Track and NumberEdit list their controls in this same order, so a change to one table must
    // be made in all three. A pair outside 0 to 5 reads past the table; callers pass only row
    // numbers.
    float* const fields[6] = {&m.alpha, &m.diffuse, &m.emissive, &m.specular, &m.power, &m.ambient};
    return *fields[pair];
}

int ColorByte(float c)
{
    return std::clamp(int(std::lround(c * 255.0f)), 0, 255);
}

TColor ColorOf(const MMaterial& m)
{
    return RGB(ColorByte(m.color[0]), ColorByte(m.color[1]), ColorByte(m.color[2]));
}

// Returns a reference, so the same helper reads and stores a name. A kind other than 1 or 2 means
// the bump map.
std::wstring& FileName(MMaterial& m, int kind)
{
    return kind == 1 ? m.textureName : kind == 2 ? m.alphaName : m.bumpName;
}

// Runs change with the event's handler detached, so that loading a value
// into a control counts as no edit.
template <class Event, class Change>
void Detached(Event& event, Change change)
{
    const Event saved = event;
    event = nullptr;
    change();
    event = saved;
}

} // namespace

// Callers may pass any number: -1 from FocusedSlot and slots past the end give null just like an
// empty slot, so testing the pointer is enough.
MMaterial* TDlgMaterial::GetCopy(int slot) const
{
    return slot >= 0 && slot < int(copies.size()) ? copies[size_t(slot)].get() : nullptr;
}

TMaxTrack* TDlgMaterial::Track(int pair) const
{
    TMaxTrack* const tracks[6] = {TrackAlpha, TrackDif, TrackEmi, TrackSpc, TrackSpcPower, TrackAmb};
    return tracks[pair];
}

TMaxNumberEdit* TDlgMaterial::NumberEdit(int pair) const
{
    TMaxNumberEdit* const edits[6] = {EditAlpha, EditDif, EditEmi, EditSpc, EditSpcPower, EditAmb};
    return edits[pair];
}

TMaxEdit* TDlgMaterial::MappingEdit(int kind) const
{
    // An unknown kind gives null here, whereas MappingFolder below falls back to the bump folder.
    return kind == 1 ? EditTexture : kind == 2 ? EditAlphaPlane : kind == 3 ? EditBump : nullptr;
}

const wchar_t* TDlgMaterial::MappingFolder(int kind)
{
    return kind == 1 ? gIniInfo.TextureDir : kind == 2 ? gIniInfo.AlphaDir : gIniInfo.BumpDir;
}

std::wstring TDlgMaterial::MakeMappingName(const wchar_t* folder, const std::wstring& path) const
{
    // The leading :: picks the free function; without it the member of the same name would be
    // found. The document folder is empty for a document without a file name.
    return ::MakeMappingName(folder ? folder : L"", documentFolder, path);
}

// Takes a new document, which is not owned and must stay alive until ApplyToDocument. The preview
// is stopped first, before the copies and images it was started from are dropped.
void TDlgMaterial::SetDocument(MDocument* newDocument)
{
    StopPreview();
    copies.clear();
    previewMaps.clear();
    document = newDocument;
    documentFolder.clear();
    if (!document)
        return;
    if (!document->fileName.empty())
        GetFileDirectoryW(documentFolder, document->fileName.c_str());
    std::copy(document->ambientColor, document->ambientColor + 3, ambient);
    // Copies keep the document's slot numbers, with null for an empty slot: materials A, none, C
    // give copies 0 and 2. ApplyToDocument relies on this to match them by index.
    copies.resize(size_t(std::max(document->materialCount, 0)));
    for (int i = 0; i < document->materialCount; ++i)
        if (document->materials[i])
            copies[size_t(i)].reset(MMaterial::Clone(document->materials[i]));
    FillList(document->currentMaterial);
}

// Overwrites the contents of the document's materials and keeps the material objects themselves in
// place. Slots that are no longer valid, or had no material when the copies were made, are passed
// over.
void TDlgMaterial::ApplyToDocument(bool ok)
{
    StopPreview();
    previewMaps.clear();
    if (!document)
        return;
    if (ok)
        for (int i = 0; i < document->materialCount && i < int(copies.size()); ++i)
            if (document->isValidMaterial(i) && copies[size_t(i)])
                document->materials[i]->Copy(copies[size_t(i)].get());
    // Comes after the copying, so that the file names just stored are the ones counted.
    document->updateMapping();
    document->reloadChangedMapping();
}

void TDlgMaterial::FillList(int slot)
{
    ListBoxPalette->clear();
    int focus = -1;
    for (size_t i = 0; i < copies.size(); ++i) {
        if (!copies[i])
            continue;
        QStandardItem* item = ListBoxPalette->addItem(QString::fromStdWString(AnsiToWide(copies[i]->name)));
        // Rows and slots differ once an empty slot is skipped, so each item carries its slot: with
        // slots 0 and 2 filled, row 1 holds 2.
        item->setData(int(i), Qt::UserRole);
        if (int(i) == slot)
            focus = ListBoxPalette->count() - 1;
    }
    ListBoxPalette->setCurrentRow(focus);
    // Makes StoreAndShow skip its storing half; otherwise the controls, still holding the values
    // of an earlier material, would be written into one of the copies.
    shownMaterialIndex = -1;
    StoreAndShow();
}

int TDlgMaterial::FocusedSlot() const
{
    const QStandardItem* item = ListBoxPalette->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// The focused item counts as edited even when it is not selected. It is usually in both groups, so
// duplicates are removed: selected 4 and 2 with 2 focused gives 4, 2, 2 and then 2, 4.
std::vector<int> TDlgMaterial::GetEditedIndices() const
{
    std::vector<int> edited;
    for (const QStandardItem* item : ListBoxPalette->selectedItems())
        edited.push_back(item->data(Qt::UserRole).toInt());
    if (FocusedSlot() >= 0)
        edited.push_back(FocusedSlot());
    std::sort(edited.begin(), edited.end());
    edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
    return edited;
}

// Works in two halves. The first stores into shownMaterialIndex, not into the focused slot,
// because a click has already moved the focus by the time this runs. The second moves on to the
// focused item. A refused name returns before anything is stored.
bool TDlgMaterial::StoreAndShow()
{
    if (MMaterial* m = GetCopy(shownMaterialIndex)) {
        const std::wstring name = EditName->text().toStdWString();
        const char* key = nullptr;
        const wchar_t* text = nullptr;
        if (name.empty()) {
            key = LangKey("MatNoName");
            text = L"名前をつけてください";
        } else if (name.find(L'"') != std::wstring::npos) {
            key = LangKey("MatDblQuotName");
            text = L"名前に \" を含めることはできません";
        } else {
            // Names must differ by more than case, so "Wood" clashes with "wood". The shown slot
            // is left out, or an unchanged name would clash with itself.
            for (size_t i = 0; i < copies.size(); ++i)
                if (int(i) != shownMaterialIndex && copies[i] &&
                    CompareWideNoCase(AnsiToWide(copies[i]->name).c_str(), name.c_str()) == 0) {
                    key = LangKey("MatSameName");
                    text = L"同名の材質が存在します";
                    break;
                }
        }
        if (key) {
            ShowMessageBox(GetLangText(key, text), GetLangText("Material", L"材質名エラー"), MBoxIcon::Warning);
            // The click that asked for the check is undone.
            ListBoxPalette->setCurrentRow(shownListIndex);
            // The refused text is replaced by the name the copy still has; the other controls keep
            // what the user entered.
            EditName->SetText(AnsiToWide(m->name));
            return false;
        }
        // Colours pass through bytes, so a component of 0.5 is shown as 128 and stored back as 128
        // / 255, about 0.502.
        const TColor color = ColorPanel->GetColor();
        m->color[0] = float(GetRValue(color)) / 255.0f;
        m->color[1] = float(GetGValue(color)) / 255.0f;
        m->color[2] = float(GetBValue(color)) / 255.0f;
        for (int pair = 0; pair < 6; ++pair)
            Field(*m, pair) = Track(pair)->GetPosition();
        m->SetName(WideToAnsi(name.c_str()).c_str());
        for (int kind = 1; kind <= 3; ++kind)
            FileName(*m, kind) = MappingEdit(kind)->text().toStdWString();
        m->changed = true;
        m->projectionType = ComboMapProj->currentIndex();
        // Has to follow the assignment of projectionType, as in ComboMapProjChange.
        m->UpdateTransforms();
        // Uses the row of the material just stored, since the current row may already be another
        // one.
        if (QStandardItem* item = ListBoxPalette->item(shownListIndex))
            if (item->text().toStdWString() != name)
                item->setText(QString::fromStdWString(name));
    }

    // From here on the controls belong to the focused item. Moving these two indices before the
    // store above would write the old values into the new material.
    shownListIndex = ListBoxPalette->currentRow();
    shownMaterialIndex = FocusedSlot();
    MMaterial* m = GetCopy(shownMaterialIndex);
    if (!m)
        return true;
    // With its handler attached, the panel could run ColorPanelChange and give this colour to
    // every selected material.
    Detached(ColorPanel->OnChange, [&] { ColorPanel->SetColor(ColorOf(*m)); });
    // Only the number edit's handler is detached, not the track's: TrackChange copies the position
    // into the number edit, whose own handler would write it into all selected materials.
    for (int pair = 0; pair < 6; ++pair)
        Detached(NumberEdit(pair)->OnChange, [&] { Track(pair)->FSetPosition(Field(*m, pair)); });
    EditName->SetText(AnsiToWide(m->name));
    // EditMappingChange would otherwise store this material's file names in the whole selection
    // and mark it as changed.
    for (int kind = 1; kind <= 3; ++kind)
        Detached(MappingEdit(kind)->OnChange, [&] { MappingEdit(kind)->SetText(FileName(*m, kind)); });
    ComboMapProj->setCurrentIndex(m->projectionType);
    // Comes last because the preview takes the map names from the edits, not from the material.
    PaintBallPaint();
    return true;
}

void TDlgMaterial::ListBoxPaletteClick()
{
    StoreAndShow();
}

void TDlgMaterial::ListBoxPaletteDrawItem(int index, TRect rect, unsigned)
{
    TCanvas* canvas = ListBoxPalette->Canvas();
    const QStandardItem* item = ListBoxPalette->item(index);
    const MMaterial* m = item ? GetCopy(item->data(Qt::UserRole).toInt()) : nullptr;
    if (!canvas || !m)
        return;
    // The background is filled with the brush the list has set for the item, so this must come
    // before the brush takes the material's colour.
    canvas->FillRect(rect);
    const TColor pen = canvas->Pen.Color;
    const TColor brush = canvas->Brush.Color;
    const int height = ListBoxPalette->GetItemHeight();
    canvas->Pen.Color = clBlack;
    canvas->Brush.Color = ColorOf(*m);
    // A swatch about as wide as the row is high, with a margin of 2: for a row height of 20
    // starting at 0 it spans 2 to 18, and the text begins at 24.
    canvas->Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + height - 2, rect.Bottom - 2);
    canvas->Pen.Color = pen;
    canvas->Brush.Color = brush;
    TRect text = rect;
    text.Left = rect.Left + height + 4;
    canvas->DrawText(item->text().toStdWString(), text, DT_SINGLELINE | DT_VCENTER);
}

// Asks for a repaint, in which ListBoxPaletteDrawItem reads the colours from the copies again. The
// item texts do not change with a colour, so the list would not notice by itself.
void TDlgMaterial::RedrawSwatches()
{
    ListBoxPalette->viewport()->update();
}

// Only passes the position on; EditCoefficientChange does the storing, so both controls of a row
// share one path.
void TDlgMaterial::TrackChange(int pair)
{
    NumberEdit(pair)->FSetPosition(Track(pair)->GetPosition());
}

void TDlgMaterial::EditCoefficientChange(int pair)
{
    MMaterial* focused = GetCopy(FocusedSlot());
    if (!focused)
        return;
    const float value = float(NumberEdit(pair)->GetPosition());
    Field(*focused, pair) = value;
    Track(pair)->SetPosition(value);
    // Stores the value as the track holds it, so the focused material ends up with the same number
    // as the others. The copies need no null check: list items exist only for filled slots.
    for (int slot : GetEditedIndices())
        Field(*GetCopy(slot), pair) = Track(pair)->GetPosition();
    PaintBallPaint();
}

void TDlgMaterial::ColorPanelChange()
{
    if (!GetCopy(FocusedSlot()))
        return;
    const TColor color = ColorPanel->GetColor();
    // The whole colour replaces that of each edited material, so differences within the selection
    // are lost.
    for (int slot : GetEditedIndices()) {
        MMaterial* m = GetCopy(slot);
        m->color[0] = float(GetRValue(color)) / 255.0f;
        m->color[1] = float(GetGValue(color)) / 255.0f;
        m->color[2] = float(GetBValue(color)) / 255.0f;
    }
    RedrawSwatches();
    PaintBallPaint();
}

void TDlgMaterial::ComboMapProjChange()
{
    for (int slot : GetEditedIndices()) {
        MMaterial* m = GetCopy(slot);
        m->projectionType = ComboMapProj->currentIndex();
        m->UpdateTransforms();
    }
    PaintBallPaint();
}

// Typing only stores the name. The preview picks it up at the next PaintBallPaint, which reads the
// edit.
void TDlgMaterial::EditMappingChange(int kind)
{
    const std::wstring text = MappingEdit(kind)->text().toStdWString();
    for (int slot : GetEditedIndices()) {
        MMaterial* m = GetCopy(slot);
        FileName(*m, kind) = text;
        m->changed = true;
    }
}

void TDlgMaterial::BtnLoadMappingClick(int kind)
{
    TMaxOpenDialog* dialog = ImageOpenDialog();
    dialog->InitialDir = MappingFolder(kind);
    const std::wstring text = MappingEdit(kind)->text().toStdWString();
    std::wstring resolved, folder;
    // Starts in the folder of the current file when its name can be resolved, else in the
    // configured folder set above.
    if (!text.empty() && document && document->FileMappingFile(resolved, text.c_str(), kind) &&
        GetFileDirectoryW(folder, resolved.c_str()))
        dialog->InitialDir = folder;
    dialog->FileName.clear();
    if (!dialog->Execute())
        return;
    // The handler stays attached here, unlike in StoreAndShow, so that the chosen name reaches all
    // selected materials.
    MappingEdit(kind)->SetText(MakeMappingName(MappingFolder(kind), dialog->FileName));
    PaintBallPaint();
}

void TDlgMaterial::BtnViewMappingClick(int kind)
{
    const std::wstring text = MappingEdit(kind)->text().toStdWString();
    if (text.empty())
        return;
    std::wstring path;
    // Resolving a name is not enough, the file must exist too; both failures end in the same
    // warning.
    if (document && document->FileMappingFile(path, text.c_str(), kind) && FileExists(path)) {
        TDlgBmpView view(qApp);
        SetFormFont(&view);
        view.LoadImageFile(path);
        view.ShowModal();
        return;
    }
    ShowMessageBox(GetLangText("MatNotFound", L"ファイルが見つかりません"), GetLangText("Material", L"読み込みエラー"),
                   MBoxIcon::Warning);
}

void TDlgMaterial::BtnColorLibraryClick()
{
    TDlgColorTemplete library(qApp);
    SetFormFont(&library);
    // Setting the panel with its handler attached lets the chosen colour go the same way as one
    // picked in the panel.
    if (library.ShowModal() == mrOk)
        ColorPanel->SetColor(library.SelectedColor);
}

void TDlgMaterial::BtnHelpClick()
{
    OpenHelpPage(L"matpanel.htm", nullptr);
}

void TDlgMaterial::BtnOkClick()
{
    // Stores the last shown material, which no list click has stored yet. A refused name keeps the
    // dialog open.
    if (StoreAndShow())
        done(mrOk);
}

// Expects a document, which PaintBallPaint has checked. Null means that the map has no usable
// image.
std::shared_ptr<const DibStream> TDlgMaterial::PreviewMap(int kind, int mappingIndex)
{
    const MMapping* mapping = document->getMapping(mappingIndex);
    if (!mapping || !mapping->dib || !mapping->dib->HasBits())
        return nullptr;
    // The file time is part of the key, so a file loaded again after a change gets a new copy
    // instead of the old image. The kind keeps a file used as both texture and bump map apart.
    auto key = std::make_tuple(kind, mapping->fileName, mapping->fileTime);
    auto found = previewMaps.find(key);
    if (found != previewMaps.end())
        return found->second;
    DibStream* copy = mapping->dib->Clone();
    if (!copy)
        return nullptr;
    std::shared_ptr<const DibStream> shared(copy, [](const DibStream* dib) { delete dib; });
    previewMaps.emplace(std::move(key), shared);
    return shared;
}

// Restarts the preview from the focused copy and the map names in the edits. Without a focused
// material or a document, a running preview is left alone.
void TDlgMaterial::PaintBallPaint()
{
    MMaterial* m = GetCopy(FocusedSlot());
    if (!m || !document)
        return;
    StopPreview();
    MBallMapSet maps;
    std::shared_ptr<const DibStream>* const targets[3] = {&maps.texture, &maps.alpha, &maps.bump};
    for (int kind = 1; kind <= 3; ++kind) {
        const std::wstring text = MappingEdit(kind)->text().toStdWString();
        if (text.empty())
            continue;
        // Loads the image into the document itself, which is why ApplyToDocument counts the maps
        // again even after Cancel. A negative index leaves this map out of the preview.
        const int index = document->loadMapping(text.c_str(), kind);
        if (index >= 0)
            *targets[kind - 1] = PreviewMap(kind, index);
    }
    preview->Start(PaintBall->width(), *m, lightDirection, lightColor, ambient, std::move(maps));
}

void TDlgMaterial::StopPreview()
{
    if (preview)
        preview->Stop();
}
