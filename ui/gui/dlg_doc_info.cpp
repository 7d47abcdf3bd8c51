/*
 * Shows statistics of a document and edits its lighting on private copies, so the document stays
 * as it was until OK. SetDocument has to come before the dialog is shown: it copies the lights and
 * the ambient colour, and showing the dialog then counts the objects and faces and loads the
 * colour panel. The handlers change the ambient or the light that currentLight selects, and
 * repaint the ball, which is rendered anew from those copies. Adding, deleting and stepping
 * through lights keep currentLight below lightCount, and UpdateLightControls then brings the
 * buttons in line.
 */
#include "ui/gui/dlg_doc_info.h"

#include <cmath>
#include <cstring>
#include <string>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "image/dib_stream.h"
#include "image/material_ball.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_speed_button.h"
#include "ui/vcl_colors.h"

namespace {

// The size follows from the layout: the right-hand groups end at 200 + 209 = 409 and the buttons
// at 372 + 25 = 397, which leaves a margin of 8 on both sides.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 405;
// Side of both the paint box and the bitmap drawn into it; they share this constant so that the
// ball fills the box pixel for pixel.
constexpr int kBallSize = 96;

TMaxGroupBox* Group(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y, int w,
                    int h)
{
    auto* group = new TMaxGroupBox(parent, owner);
    group->setObjectName(name);
    group->SetCaption(caption);
    group->SetStyle(mgbAlias);
    group->SetEnableMinimized(false);
    group->setGeometry(x, y, w, h);
    return group;
}

// A label and its right-aligned number field in a row of a group.
TTextPanel* CountRow(TMaxGroupBox* group, QObject* owner, const char* labelName, const wchar_t* caption,
                     const char* panelName, int row)
{
    auto* label = new TLabel(group, owner);
    label->setObjectName(labelName);
    label->SetCaption(caption);
    // Rows are 24 pixels apart. Row 5, the last of GroupObject, puts its field at y 140 to 158,
    // inside the group's height of 164; a further row would need a taller group.
    label->move(12, 22 + row * 24);
    auto* panel = new TTextPanel(group, owner);
    panel->setObjectName(panelName);
    panel->SetAlignment(taRightJustify);
    panel->setGeometry(114, 20 + row * 24, 62, 18);
    return panel;
}

TMaxButton* LightButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int x, int y,
                        int w)
{
    auto* button = new TMaxButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(x, y, w, 22);
    return button;
}

// Expects a channel from 0 to 1 and rounds to the nearest step: 0.5 gives 127.5 and so 128, which
// FromColor turns back into about 0.502. A value that began as a byte survives the round trip
// unchanged.
int ToByte(float channel)
{
    return int(std::lround(double(channel) * 255.0));
}

TColor ToColor(const float rgb[3])
{
    return RGB(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
}

// Inverse of ToColor: the bytes 0 to 255 become 0.0 to 1.0, in the order red, green, blue that the
// light and ambient arrays use.
void FromColor(TColor color, float rgb[3])
{
    rgb[0] = float(GetRValue(color)) / 255.0f;
    rgb[1] = float(GetGValue(color)) / 255.0f;
    rgb[2] = float(GetBValue(color)) / 255.0f;
}

std::wstring Count(int n)
{
    return std::to_wstring(n);
}

} // namespace

// Builds the controls with their built-in Japanese captions, then hooks up the handlers, and
// localizes last, when every control exists. The document is still null here; SetDocument supplies
// it.
TDlgDocInfo::TDlgDocInfo(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      TVclComponent(this, owner), ball(std::make_unique<DibStream>())
{
    setObjectName("DlgDocInfo");
    setWindowTitle(QString::fromWCharArray(L"ドキュメント設定"));
    SetFont(*this, TFont{});
    setFixedSize(kClientWidth, kClientHeight);

    GroupStandard = Group(this, this, "GroupStandard", L"基本情報", 8, 8, 184, 92);
    PanelObject = CountRow(GroupStandard, this, "LabelObject", L"オブジェクト数", "PanelObject", 0);
    PanelMaterial = CountRow(GroupStandard, this, "LabelMaterial", L"材質数", "PanelMaterial", 1);
    PanelUsedMat = CountRow(GroupStandard, this, "LabelUsedMat", L"使用材質数", "PanelUsedMat", 2);

    GroupObject = Group(this, this, "GroupObject", L"オブジェクト", 8, 108, 184, 164);
    PanelVertex = CountRow(GroupObject, this, "LabelVertex", L"総頂点数", "PanelVertex", 0);
    PanelFace = CountRow(GroupObject, this, "LabelFace", L"総面数", "PanelFace", 1);
    PanelFace2 = CountRow(GroupObject, this, "LabelFace2", L"ライン総数", "PanelFace2", 2);
    PanelFace3 = CountRow(GroupObject, this, "LabelFace3", L"三角形面総数", "PanelFace3", 3);
    PanelFace4 = CountRow(GroupObject, this, "LabelFace4", L"四角形面総数", "PanelFace4", 4);
    PanelFacePatch = CountRow(GroupObject, this, "LabelFacePatch", L"曲面時総面数", "PanelFacePatch", 5);

    GroupAmbient = Group(this, this, "GroupAmbient", L"周囲光", 200, 8, 209, 184);
    BtnColorLibrary = new TSpeedButton(GroupAmbient, this);
    BtnColorLibrary->setObjectName("BtnColorLibrary");
    BtnColorLibrary->SetCaption(L"カラーライブラリ");
    BtnColorLibrary->setGeometry(8, 16, 97, 17);
    ColorPanel = new TMaxColorPanel(GroupAmbient, this);
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setGeometry(0, 36, 208, 148);

    GroupLight = Group(this, this, "GroupLight", L"光源", 200, 196, 209, 168);
    PaintLight = new TPaintBox(GroupLight, this);
    PaintLight->setObjectName("PaintLight");
    PaintLight->setGeometry(12, 36, kBallSize, kBallSize);
    PaintLight->setCursor(Qt::PointingHandCursor);
    const wchar_t* const hints[] = {L"球をクリックして", L"方向を設定します"};
    for (int i = 0; i < 2; ++i) {
        auto* hint = new TLabel(GroupLight, this);
        hint->setObjectName(QString("LabelHint%1").arg(i + 1));
        hint->SetCaption(hints[i]);
        // Starts from the label's own font and changes only the colour, so face and size stay as
        // they are.
        SetFont(*hint, [&] {
            TFont font = FontOf(*hint);
            font.Color = clGray;
            return font;
        }());
        hint->move(12, 136 + i * 14);
    }
    BtnLightAdd = LightButton(GroupLight, this, "BtnLightAdd", L"+", 120, 36, 24);
    BtnLightDelete = LightButton(GroupLight, this, "BtnLightDelete", L"-", 148, 36, 24);
    BtnLightBack = LightButton(GroupLight, this, "BtnLightBack", L"<", 120, 64, 24);
    PanelLightNum = new TTextPanel(GroupLight, this);
    PanelLightNum->setObjectName("PanelLightNum");
    PanelLightNum->SetAlignment(taCenter);
    PanelLightNum->setGeometry(148, 66, 24, 18);
    BtnLightNext = LightButton(GroupLight, this, "BtnLightNext", L">", 176, 64, 24);
    BtnLightColor = LightButton(GroupLight, this, "BtnLightColor", L"色の設定", 120, 92, 80);
    CheckBackLight = new QCheckBox(QString::fromWCharArray(L"逆光"), GroupLight);
    CheckBackLight->setObjectName("CheckBackLight");
    CheckBackLight->setGeometry(120, 120, 80, 18);

    OkBtn = new TButton(this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->SetCaption(L"OK");
    OkBtn->setGeometry(254, 372, 75, 25);
    OkBtn->setDefault(true);
    // OK carries no ModalResult, because OkBtnClick must write the lighting back first and then
    // closes the dialog itself.
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };
    BtnCancel = new TButton(this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->SetCaption(L"ｷｬﾝｾﾙ");
    BtnCancel->setGeometry(334, 372, 75, 25);
    // Cancel needs no handler: the edits live in the dialog's copies, so closing is enough to drop
    // them.
    BtnCancel->ModalResult = mrCancel;

    PaintLight->OnPaint = [this](QObject*) { PaintLightPaint(); };
    PaintLight->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        PaintLightMouseDown(button, shift, x, y);
    };
    // A move with the left button held is passed on as another left press, which makes the light
    // follow the drag.
    PaintLight->OnMouseMove = [this](QObject*, TShiftState shift, int x, int y) {
        if (shift & ssLeft)
            PaintLightMouseDown(mbLeft, shift, x, y);
    };
    // Qt emits clicked for the user's clicks but not for setChecked, so UpdateLightControls can
    // set the box without running this handler.
    connect(CheckBackLight, &QCheckBox::clicked, this, &TDlgDocInfo::CheckBackLightClick);
    ColorPanel->OnChange = [this](QObject*) { ColorPanelChange(); };
    BtnColorLibrary->OnClick = [this](QObject*) { BtnColorLibraryClick(); };
    BtnLightColor->OnClick = [this](QObject*) { BtnLightColorClick(); };
    BtnLightAdd->OnClick = [this](QObject*) { BtnLightAddClick(); };
    BtnLightDelete->OnClick = [this](QObject*) { BtnLightDeleteClick(); };
    BtnLightBack->OnClick = [this](QObject*) { BtnLightBackClick(); };
    BtnLightNext->OnClick = [this](QObject*) { BtnLightNextClick(); };

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "DocInfo", window);
    ball->Create(kBallSize, kBallSize, 24);

    // Centres the client area on the primary screen. On a free area of 1920 x 1040 at the origin
    // the centres are (959, 519) and (208, 202), so the dialog moves to (751, 317). Without a
    // screen the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here, where DibStream is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the ball.
TDlgDocInfo::~TDlgDocInfo() = default;

// Takes a document that must not be null and keeps the pointer for FormShow and OkBtnClick, so it
// has to outlive the dialog's use.
void TDlgDocInfo::SetDocument(MDocument* doc)
{
    document = doc;
    lightCount = doc->lightCount;
    // Copies all the slots, not just the first lightCount, because BtnLightAddClick brings an
    // unused slot into play and OkBtnClick writes them all back. kLightCount must not exceed the
    // three rows of the dialog's arrays.
    for (int i = 0; i < MDocument::kLightCount; ++i) {
        directions[i][0] = doc->lightDirections[i].x;
        directions[i][1] = doc->lightDirections[i].y;
        directions[i][2] = doc->lightDirections[i].z;
        std::memcpy(colors[i], doc->lightColors[i], sizeof colors[i]);
    }
    std::memcpy(ambient, doc->ambientColor, sizeof ambient);
    currentLight = 0;
    UpdateLightControls();
    PaintLight->Repaint();
}

void TDlgDocInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Fills the count fields by walking the objects and their faces. Without a document the fields
// keep what they have.
void TDlgDocInfo::FormShow()
{
    if (!document)
        return;
    int vertices = 0, faces = 0, lines = 0, triangles = 0, quads = 0, curved = 0;
    for (int i = 0; i < document->objectCount; ++i) {
        MObject* object = document->objects[i];
        // Slots of the object array can be null, so objectCount is only a bound for the loop; the
        // number shown comes from countObject().
        if (!object)
            continue;
        vertices += object->CountVertex();
        for (int f = 0; f < object->faceSlots; ++f) {
            // A face slot without corners is unused and counts nowhere. Slots with 4, 4, 3, 2 and
            // 0 corners give 4 faces: 1 line, 1 triangle and 2 quads. Any other positive corner
            // count goes into the total alone.
            const int corners = object->faces[f].numVertex;
            faces += corners > 0;
            lines += corners == 2;
            triangles += corners == 3;
            quads += corners == 4;
        }
        // Only objects with a patch type add to this sum, so it stays 0 in a document without
        // curved surfaces.
        if (object->patchType != 0)
            curved += object->CountPatchPolygons(object->patchType, object->patchSegment);
    }
    PanelObject->SetCaption(Count(document->countObject()));
    PanelMaterial->SetCaption(Count(document->countMaterial(false)));
    PanelUsedMat->SetCaption(Count(document->countUsedMaterial(false, nullptr)));
    PanelVertex->SetCaption(Count(vertices));
    PanelFace->SetCaption(Count(faces));
    PanelFace2->SetCaption(Count(lines));
    PanelFace3->SetCaption(Count(triangles));
    PanelFace4->SetCaption(Count(quads));
    PanelFacePatch->SetCaption(Count(curved));
    // The panel's change event copies it back into the ambient.
    ColorPanel->SetColor(RGB(ToByte(document->ambientColor[0]), ToByte(document->ambientColor[1]),
                             ToByte(document->ambientColor[2])));
}

// Must run after any change of currentLight or lightCount, since the buttons' limits depend on
// both. With three lights and index 2, Add and Next are off, Delete and Back are on, and the field
// shows 3, counting from one.
void TDlgDocInfo::UpdateLightControls()
{
    // A negative z means the light comes from behind; zero counts as front.
    CheckBackLight->setChecked(directions[currentLight][2] < 0);
    BtnLightAdd->setEnabled(lightCount < MDocument::kLightCount);
    BtnLightDelete->setEnabled(lightCount > 1);
    BtnLightBack->setEnabled(currentLight > 0);
    BtnLightNext->setEnabled(currentLight < lightCount - 1);
    PanelLightNum->SetCaption(Count(currentLight + 1));
}

// Renders the ball on every paint from a default material and the dialog's current values, so a
// handler only has to change those and ask for a repaint.
void TDlgDocInfo::PaintLightPaint()
{
    const MMaterial material;
    DrawMaterialBall(ball.get(), &material, directions[currentLight], colors[currentLight], ambient, nullptr,
                     nullptr, nullptr);
    if (TCanvas* canvas = PaintLight->GetCanvas())
        DrawDibStream(*canvas, 0, 0, *ball);
}

// Reads the click as a point on a sphere seen from the front and stores it as a vector of length
// 1. The box of 96 gives r = 47.5; a click at (71, 24) is 23.5 right of and above the centre,
// depth is 1151.75, and the direction becomes about (0.49, 0.49, 0.71).
void TDlgDocInfo::PaintLightMouseDown(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft)
        return;
    const float r = float(PaintLight->width() - 1) * 0.5f;
    const float dx = float(x) - r;
    // Screen y grows downwards while the light's y points up, hence the swapped subtraction.
    const float dy = r - float(y);
    const float depth = r * r - dx * dx - dy * dy;
    // Beyond the circle the square root would have no real value, so such a point, also one
    // reached by dragging, leaves the light as it is.
    if (depth < 0.0f)
        return;
    float* direction = directions[currentLight];
    const float z = std::sqrt(depth) / r;
    direction[0] = dx / r;
    direction[1] = dy / r;
    // The click gives only the size of z. Its sign comes from the old direction, so CheckBackLight
    // stays right without an update.
    direction[2] = direction[2] < 0.0f ? -z : z;
    PaintLight->Repaint();
}

// Mirrors the light between front and back: x and y stay, so (0.49, 0.49, 0.71) becomes (0.49,
// 0.49, -0.71) and the length does not change.
void TDlgDocInfo::CheckBackLightClick()
{
    float& z = directions[currentLight][2];
    z = CheckBackLight->isChecked() ? -std::fabs(z) : std::fabs(z);
    PaintLight->Repaint();
}

// Also reached when FormShow or the colour library sets the panel's colour, which makes this the
// one place that updates the ambient after SetDocument.
void TDlgDocInfo::ColorPanelChange()
{
    FromColor(ColorPanel->GetColor(), ambient);
    PaintLight->Repaint();
}

// The chosen colour goes to the panel, not straight into the ambient; the panel's change event
// does the copying and the repaint.
void TDlgDocInfo::BtnColorLibraryClick()
{
    TDlgColorTemplete dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    if (dialog.ShowModal() == mrOk)
        ColorPanel->SetColor(dialog.SelectedColor);
}

// The colour is rounded to bytes for the dialog, but the light's floats are replaced only on OK,
// so cancelling keeps their exact values.
void TDlgDocInfo::BtnLightColorClick()
{
    TDlgColor dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetColor(ToColor(colors[currentLight]));
    if (dialog.ShowModal() == mrOk) {
        FromColor(dialog.GetColor(), colors[currentLight]);
        PaintLight->Repaint();
    }
}

void TDlgDocInfo::BtnLightAddClick()
{
    // Holds the limit even apart from the disabled button, as a further light would lie past the
    // end of the arrays.
    if (lightCount >= MDocument::kLightCount)
        return;
    // The new light takes what its slot holds.
    ++lightCount;
    ++currentLight;
    UpdateLightControls();
    PaintLight->Repaint();
}

// Closes the gap by moving the later lights down one slot. With A, B, C and B selected the slots
// become A, C, C, the count 2, and C is now selected. The last light cannot be deleted.
void TDlgDocInfo::BtnLightDeleteClick()
{
    if (lightCount <= 1)
        return;
    for (int i = currentLight; i < lightCount - 1; ++i) {
        std::memcpy(directions[i], directions[i + 1], sizeof directions[i]);
        std::memcpy(colors[i], colors[i + 1], sizeof colors[i]);
    }
    --lightCount;
    // When the light at the end was deleted, the index would point past the list, so it steps
    // back: index 2 of three lights becomes 1.
    if (currentLight >= lightCount)
        --currentLight;
    UpdateLightControls();
    PaintLight->Repaint();
}

void TDlgDocInfo::BtnLightBackClick()
{
    if (currentLight > 0)
        --currentLight;
    UpdateLightControls();
    PaintLight->Repaint();
}

void TDlgDocInfo::BtnLightNextClick()
{
    // Stops at the last light in use; slots from lightCount on may hold values but cannot be
    // selected.
    if (currentLight < lightCount - 1)
        ++currentLight;
    UpdateLightControls();
    PaintLight->Repaint();
}

// Needs a document from SetDocument. Writes every slot, including those beyond lightCount, and
// closes the dialog only when all is stored.
void TDlgDocInfo::OkBtnClick()
{
    std::memcpy(document->ambientColor, ambient, sizeof ambient);
    document->lightCount = lightCount;
    for (int i = 0; i < MDocument::kLightCount; ++i) {
        document->lightDirections[i] = MPoint{directions[i][0], directions[i][1], directions[i][2]};
        std::memcpy(document->lightColors[i], colors[i], sizeof colors[i]);
    }
    done(mrOk);
}
