// The material dialog's form: its controls, texts and life; the edits are in
// dlg_material_edits.cpp.
#include "app/gui/dlg_material.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

#include "app/ball_preview.h"
#include "app/gui/texture_drop_target.h"
#include "image/dib_stream.h"
#include "model/material.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_panel.h"

namespace {

// The controls are placed at fixed coordinates within this area: the groups at x 200 with a width
// of 416 end at 616, 8 short of the right edge.
constexpr int kClientWidth = 624;
constexpr int kClientHeight = 451;
constexpr int kBallSize = 80;

// One line of the coefficient group: the object names of its label, track and edit, the caption,
// the upper limit shared by track and edit, and the step of the edit alone.
struct CoefficientRow {
    const char* label;
    const wchar_t* caption;
    const char* track;
    const char* edit;
    float maximum;
    double increment;
};

// The position in this table is the pair number given to TrackChange and EditCoefficientChange. It
// must match the order of the tracks and edits arrays in the constructor; row 4, for example, is
// the specular power, the only one that reaches 100.
const CoefficientRow kCoefficients[6] = {
    {"LabelAlpha", L"不透明度", "TrackAlpha", "EditAlpha", 1.0f, 0.01},
    {"LabelDif", L"拡散光", "TrackDif", "EditDif", 1.0f, 0.01},
    {"LabelEmi", L"自己照明", "TrackEmi", "EditEmi", 1.0f, 0.01},
    {"LabelSpc", L"反射光", "TrackSpc", "EditSpc", 1.0f, 0.1},
    {"LabelSpcPower", L"反射の強さ", "TrackSpcPower", "EditSpcPower", 100.0f, 0.1},
    {"LabelAmb", L"周囲光", "TrackAmb", "EditAmb", 1.0f, 0.01},
};

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Controls placed in the group use coordinates relative to its corner, not to the dialog.
QGroupBox* Group(QWidget* parent, const char* name, const wchar_t* caption, int x, int y, int w, int h)
{
    auto* group = Named(new QGroupBox(QString::fromWCharArray(caption), parent), name);
    group->setGeometry(x, y, w, h);
    return group;
}

} // namespace

// The preview receives this object as its image sink before any control exists. That works because
// BallImageReady only queues the image, and the queue is not served until the constructor has
// returned to the event loop.
TDlgMaterial::TDlgMaterial(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      TVclComponent(this, owner), preview(std::make_unique<MBallPreview>(static_cast<MBallImageSink*>(this)))
{
    setObjectName("DlgMaterial");
    setWindowTitle(QString::fromWCharArray(L"材質設定"));
    SetFont(*this, TFont{});
    setFixedSize(kClientWidth, kClientHeight);

    ListBoxPalette = Named(new TMaxListBox(this, this), "ListBoxPalette");
    ListBoxPalette->setGeometry(8, 8, 185, 394);
    ListBoxPalette->SetItemHeight(20);
    // Shift and Ctrl can select several rows, so code that handles the list must expect more than
    // one selected entry.
    ListBoxPalette->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxPalette->OnClick = [this](QObject*) { ListBoxPaletteClick(); };
    ListBoxPalette->OnDrawItem = [this](QObject*, int index, TRect rect, TOwnerDrawState state) {
        ListBoxPaletteDrawItem(index, rect, state);
    };

    GroupName = Group(this, "GroupName", L"名前", 200, 4, 416, 100);
    PaintBall = Named(new TPaintPanel(GroupName, this), "PaintBall");
    PaintBall->setGeometry(10, 14, kBallSize, kBallSize);
    PaintBall->SetEraseBkGround(false);
    // Repainting draws the image kept in BallImage, so uncovering the window needs no new
    // rendering.
    PaintBall->OnPaint = [this](QObject*) { DrawBallImage(); };
    EditName = Named(new TMaxEdit(GroupName, this), "EditName");
    EditName->setGeometry(104, 20, 200, 21);
    EditName->SetMaxLength(31);
    // The three shader controls are created although they are hidden below, so their members point
    // to real widgets.
    LabelShader = Named(new TLabel(GroupName, this), "LabelShader");
    LabelShader->SetCaption(L"シェーダ");
    LabelShader->move(104, 52);
    ComboShader = Named(new QComboBox(GroupName), "ComboShader");
    ComboShader->addItems({"Classic", "Constant", "Lambert", "Phong", "Blinn"});
    ComboShader->setGeometry(160, 48, 100, 21);
    CheckVertexColor = Named(new QCheckBox(QString::fromWCharArray(L"頂点カラー"), GroupName), "CheckVertexColor");
    CheckVertexColor->setGeometry(104, 74, 120, 17);
    // The shader is not edited here.
    for (QWidget* hidden : {static_cast<QWidget*>(LabelShader), static_cast<QWidget*>(ComboShader),
                            static_cast<QWidget*>(CheckVertexColor)})
        hidden->hide();

    GroupColor = Group(this, "GroupColor", L"基本色", 200, 108, 224, 196);
    BtnColorLibrary = Named(new TButton(GroupColor, this), "BtnColorLibrary");
    BtnColorLibrary->SetCaption(L"カラーライブラリ");
    BtnColorLibrary->setGeometry(8, 16, 100, 21);
    BtnColorLibrary->OnClick = [this](QObject*) { BtnColorLibraryClick(); };
    ColorPanel = Named(new TMaxColorPanel(GroupColor, this), "ColorPanel");
    ColorPanel->setGeometry(8, 42, 208, 148);
    ColorPanel->OnChange = [this](QObject*) { ColorPanelChange(); };

    GroupMisc = Group(this, "GroupMisc", L"諸設定", 430, 108, 186, 196);
    // Addresses of the members, so that the loop can store each new widget in the dialog's own
    // field. The order has to follow kCoefficients.
    TMaxTrack** tracks[6] = {&TrackAlpha, &TrackDif, &TrackEmi, &TrackSpc, &TrackSpcPower, &TrackAmb};
    TMaxNumberEdit** edits[6] = {&EditAlpha, &EditDif, &EditEmi, &EditSpc, &EditSpcPower, &EditAmb};
    for (int pair = 0; pair < 6; ++pair) {
        const CoefficientRow& row = kCoefficients[pair];
        // Rows are 29 apart, from y 18 to y 163; the last edit ends at 184, inside the group's
        // height of 196.
        const int y = 18 + pair * 29;
        LabelCoefficient[pair] = Named(new TLabel(GroupMisc, this), row.label);
        LabelCoefficient[pair]->SetCaption(row.caption);
        LabelCoefficient[pair]->move(6, y + 3);
        TMaxTrack* track = *tracks[pair] = Named(new TMaxTrack(GroupMisc, this), row.track);
        track->setGeometry(66, y, 56, 20);
        track->SetMin(0.0f);
        track->SetMax(row.maximum);
        // pair is captured by value, since the loop variable is gone when the handler runs.
        track->OnChange = [this, pair](QObject*) { TrackChange(pair); };
        TMaxNumberEdit* edit = *edits[pair] = Named(new TMaxNumberEdit(GroupMisc, this), row.edit);
        edit->setGeometry(124, y, 56, 21);
        // Edit and track get the same range, so a value taken from one fits the other. Two
        // decimals are enough to show the smallest step, 0.01.
        edit->SetMin(0.0);
        edit->SetMax(row.maximum);
        edit->SetPrintFormat(L"%.2f");
        edit->Increment = row.increment;
        edit->OnChange = [this, pair](QObject*) { EditCoefficientChange(pair); };
    }

    GroupMapping = Group(this, "GroupMapping", L"マッピング", 200, 308, 416, 96);
    ComboMapProj = Named(new QComboBox(GroupMapping), "ComboMapProj");
    for (const wchar_t* item : {L"UV", L"平面", L"円筒", L"球"})
        ComboMapProj->addItem(QString::fromWCharArray(item));
    ComboMapProj->setGeometry(8, 18, 80, 21);
    // activated is emitted only when the user picks an item, so setting the index from code does
    // not run the handler.
    connect(ComboMapProj, &QComboBox::activated, this, [this] { ComboMapProjChange(); });
    // One mapping line, with the addresses of the four members to fill and the object name that
    // goes with each.
    struct MapRow {
        TLabel** label;
        const char* labelName;
        const wchar_t* caption;
        TMaxEdit** edit;
        const char* editName;
        TButton** load;
        const char* loadName;
        TButton** view;
        const char* viewName;
    };
    const MapRow maps[3] = {
        {&LabelTexture, "LabelTexture", L"模様", &EditTexture, "EditTexture", &BtnLoadTexture, "BtnLoadTexture",
         &BtnViewTexture, "BtnViewTexture"},
        {&LabelAlphaPlane, "LabelAlphaPlane", L"透明", &EditAlphaPlane, "EditAlphaPlane", &BtnLoadAlphaPlane,
         "BtnLoadAlphaPlane", &BtnViewAlphaPlane, "BtnViewAlphaPlane"},
        {&LabelBump, "LabelBump", L"凸凹", &EditBump, "EditBump", &BtnLoadBump, "BtnLoadBump", &BtnViewBump,
         "BtnViewBump"},
    };
    for (int i = 0; i < 3; ++i) {
        // The handlers number the mappings from 1: 1 is the pattern texture, 2 the transparency
        // and 3 the bump map. The array index is one less.
        const int kind = i + 1;
        const int y = 16 + i * 26;
        *maps[i].label = Named(new TLabel(GroupMapping, this), maps[i].labelName);
        (*maps[i].label)->SetCaption(maps[i].caption);
        (*maps[i].label)->move(96, y + 4);
        TMaxEdit* edit = *maps[i].edit = Named(new TMaxEdit(GroupMapping, this), maps[i].editName);
        edit->setGeometry(146, y, 170, 21);
        // Files dropped on the field reach the dialog's drop target.
        edit->setAcceptDrops(false);
        edit->OnChange = [this, kind](QObject*) { EditMappingChange(kind); };
        TButton* load = *maps[i].load = Named(new TButton(GroupMapping, this), maps[i].loadName);
        load->SetCaption(L"参照");
        load->setGeometry(320, y, 42, 21);
        // The load and view buttons pass the same kind as the edit beside them, so the three
        // controls of a line address one mapping.
        load->OnClick = [this, kind](QObject*) { BtnLoadMappingClick(kind); };
        TButton* view = *maps[i].view = Named(new TButton(GroupMapping, this), maps[i].viewName);
        view->SetCaption(L"表示");
        view->setGeometry(366, y, 42, 21);
        view->OnClick = [this, kind](QObject*) { BtnViewMappingClick(kind); };
    }

    PanelButton = Named(new TPanel(this, this), "PanelButton");
    // The strip starts at y 410, just below the palette list and the mapping group, which end at
    // 402 and 404.
    PanelButton->setGeometry(0, kClientHeight - 41, kClientWidth, 41);
    const auto button = [this](const char* name, const wchar_t* caption, int x) {
        auto* made = Named(new TButton(PanelButton, this), name);
        made->SetCaption(caption);
        made->setGeometry(x, 8, 75, 25);
        return made;
    };
    BtnOk = button("BtnOk", L"OK", 368);
    BtnOk->SetDefault(true);
    // OK gets a click handler and no ModalResult here, which leaves closing the dialog to
    // BtnOkClick. Cancel needs no handler, since its ModalResult ends the dialog.
    BtnOk->OnClick = [this](QObject*) { BtnOkClick(); };
    BtnCancel = button("BtnCancel", L"ｷｬﾝｾﾙ", 452);
    BtnCancel->ModalResult = mrCancel;
    BtnHelp = button("BtnHelp", L"ヘルプ", 536);
    BtnHelp->OnClick = [this](QObject*) { BtnHelpClick(); };

    // Placed after the last control is created and named; the captions set above are the defaults.
    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "Material", window);

    // Made once the mapping fields exist, as they refuse drops themselves and rely on this object.
    dropTarget = new TTextureDropTarget(this);
    // Centres the client area on the usable part of the primary screen; without a screen the
    // position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TDlgMaterial::~TDlgMaterial()
{
    // The preview thread calls back into this object, so it has to be stopped before the members
    // are destroyed, which happens after this body. This also covers a dialog destroyed without
    // having been closed.
    StopPreview();
}

// Accepting, rejecting and the close box all end here in QDialog, so no preview goes on for a
// closed dialog. The destructor calls StopPreview again afterwards, so that method must bear
// repeated calls.
void TDlgMaterial::done(int result)
{
    StopPreview();
    QDialog::done(result);
}

void TDlgMaterial::BallImageReady(std::unique_ptr<DibStream> image, bool)
{
    // On the preview thread: the image goes to this thread by a queued
    // call, which is dropped when the dialog is gone.
    std::shared_ptr<DibStream> shared(std::move(image));
    // The shared pointer keeps the image alive until the queued call has run, and makes the lambda
    // copyable, which a captured unique_ptr would not.
    QMetaObject::invokeMethod(this, [this, shared] { ShowBallImage(shared); }, Qt::QueuedConnection);
}

// Runs on the dialog's thread, as painting does, so BallImage needs no lock. When several images
// are queued, each replaces the one before and the last stays.
void TDlgMaterial::ShowBallImage(std::shared_ptr<DibStream> image)
{
    BallImage = std::move(image);
    PaintBall->Repaint();
}

void TDlgMaterial::DrawBallImage()
{
    // Until the first image has arrived there is nothing to draw, and a paint request passes
    // without effect.
    if (BallImage && PaintBall->GetCanvas())
        DrawDibStream(*PaintBall->GetCanvas(), 0, 0, *BallImage);
}
