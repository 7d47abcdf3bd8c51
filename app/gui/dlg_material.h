#pragma once
// TDlgMaterial: the modal dialog in which the user edits the document's
// materials on private copies: name, colour, six shading coefficients, the
// three map files and the mapping projection, with a lit preview ball drawn
// on a worker thread and image files dropped on the map fields. Edits go to
// every selected material; the name belongs to the one shown. The opener
// calls SetDocument, ShowModal and then ApplyToDocument with the outcome.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QDialog>

#include "app/ball_draw_thread.h"
#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"

class DibStream;
class MBallPreview;
class MDocument;
class MMaterial;
class QComboBox;
class QCheckBox;
class QGroupBox;
class TButton;
class TLabel;
class TMaxColorPanel;
class TMaxEdit;
class TMaxListBox;
class TMaxNumberEdit;
class TMaxTrack;
class TPaintPanel;
class TPanel;
class TTextureDropTarget;

class TDlgMaterial : public QDialog, public TVclComponent, private MBallImageSink {
    Q_OBJECT
public:
    explicit TDlgMaterial(QObject* owner);
    ~TDlgMaterial() override;

    TModalResult ShowModal() { return exec(); }

    // Copies every material of the document and lists them, the current one
    // shown.
    void SetDocument(MDocument* document);
    // With ok the copies go back into the document's materials; either way
    // the document's maps are counted again, so that the images loaded
    // only for the preview are released.
    void ApplyToDocument(bool ok);
    void FillList(int slot);
    // Stores the controls into the shown material (false, with a warning,
    // when its name is not valid) and shows the focused item's material.
    bool StoreAndShow();
    // The slots of the selected items and the focused one.
    std::vector<int> GetEditedIndices() const;
    // The slot of the focused item; -1 for none.
    int FocusedSlot() const;
    // The copy of a slot; null for an empty slot.
    MMaterial* GetCopy(int slot) const;
    // Starts the preview of the focused item's material afresh.
    void PaintBallPaint();
    void StopPreview();
    // A chosen or dropped file as the name a material stores for it.
    std::wstring MakeMappingName(const wchar_t* folder, const std::wstring& path) const;

    // The latest preview image (finished or cut short); null before one.
    std::shared_ptr<DibStream> BallImage;

    // --- Controls (component names) ---
    TMaxListBox* ListBoxPalette;
    QGroupBox* GroupName;
    TPaintPanel* PaintBall;
    TMaxEdit* EditName;
    TLabel* LabelShader;
    QComboBox* ComboShader;
    QCheckBox* CheckVertexColor;
    QGroupBox* GroupMisc;
    // alpha, diffuse, emissive, specular, power, ambient
    TLabel* LabelCoefficient[6];
    TMaxTrack* TrackAlpha;
    TMaxTrack* TrackDif;
    TMaxTrack* TrackEmi;
    TMaxTrack* TrackSpc;
    TMaxTrack* TrackSpcPower;
    TMaxTrack* TrackAmb;
    TMaxNumberEdit* EditAlpha;
    TMaxNumberEdit* EditDif;
    TMaxNumberEdit* EditEmi;
    TMaxNumberEdit* EditSpc;
    TMaxNumberEdit* EditSpcPower;
    TMaxNumberEdit* EditAmb;
    QGroupBox* GroupColor;
    TButton* BtnColorLibrary;
    TMaxColorPanel* ColorPanel;
    QGroupBox* GroupMapping;
    QComboBox* ComboMapProj;
    TLabel* LabelTexture;
    TLabel* LabelAlphaPlane;
    TLabel* LabelBump;
    TMaxEdit* EditTexture;
    TMaxEdit* EditAlphaPlane;
    TMaxEdit* EditBump;
    TButton* BtnLoadTexture;
    TButton* BtnLoadAlphaPlane;
    TButton* BtnLoadBump;
    TButton* BtnViewTexture;
    TButton* BtnViewAlphaPlane;
    TButton* BtnViewBump;
    TPanel* PanelButton;
    TButton* BtnOk;
    TButton* BtnCancel;
    TButton* BtnHelp;

    // --- Handlers ---
    void ListBoxPaletteClick();
    void ListBoxPaletteDrawItem(int index, TRect rect, unsigned state);
    // kind 1 texture, 2 alpha plane, 3 bump.
    void BtnLoadMappingClick(int kind);
    void BtnViewMappingClick(int kind);
    void BtnColorLibraryClick();
    void BtnHelpClick();
    void BtnOkClick();
    void ColorPanelChange();
    void ComboMapProjChange();
    void EditMappingChange(int kind);
    // pair 0 to 5 in the order of LabelCoefficient.
    void TrackChange(int pair);
    void EditCoefficientChange(int pair);

    // The map edit of a kind and its configured folder.
    TMaxEdit* MappingEdit(int kind) const;
    static const wchar_t* MappingFolder(int kind);
    // The preview thread's image, handed over on this thread: shown at once.
    void ShowBallImage(std::shared_ptr<DibStream> image);

protected:
    void done(int result) override;
    void reject() override { done(mrCancel); }

private:
    void BallImageReady(std::unique_ptr<DibStream> image, bool finished) override;
    void DrawBallImage();
    void RedrawSwatches();
    TMaxTrack* Track(int pair) const;
    TMaxNumberEdit* NumberEdit(int pair) const;
    // The image of a loaded map, copied once per file and load, read-only
    // for the preview threads.
    std::shared_ptr<const DibStream> PreviewMap(int kind, int mappingIndex);

    MDocument* document = nullptr;
    std::wstring documentFolder;
    std::vector<std::unique_ptr<MMaterial>> copies;
    int shownMaterialIndex = -1;
    int shownListIndex = -1;
    float ambient[3] = {0.25f, 0.25f, 0.25f};
    float lightDirection[3] = {1.0f, 1.0f, 1.0f};
    float lightColor[3] = {1.0f, 1.0f, 1.0f};
    std::map<std::tuple<int, std::wstring, uint64_t>, std::shared_ptr<const DibStream>> previewMaps;
    std::unique_ptr<MBallPreview> preview;
    TTextureDropTarget* dropTarget = nullptr;
};
