/*
 * Builds and runs the primitive tool's parameter window, whose pages are laid out from a table of
 * segment and size fields. The model holds the values: EditChanged passes a user's entry to it,
 * its onValueShown hook brings values back into the edits, and its onChange hook reaches the
 * tool's callback. While the showing flag is set, the edit and page handlers ignore changes the
 * window makes itself. Creating an object means giving the position to the type's creator and
 * letting it build. A single instance is made on first request and lives until it is released
 * explicitly.
 */
#include "operations/gui/dlg_primitive.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

#include "image/image_files.h"
#include "model/object.h"
#include "operations/gui/primitive_glyphs.h"
#include "operations/primitive_creators.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

// One row of a page: its label, the segment edit and the size edit beside
// it (-1 for none).
struct MPageRow {
    // The object name of the label widget; the text on screen is the caption.
    const char* label;
    const wchar_t* caption;
    // Both are field numbers, used for PrimFieldInfo and as indexes into edits. Either may be
    // absent: the sphere's radius row has no segment count, and its U and V rows have no size.
    int segment;
    int size;
};

// The table is built on the first call and then shared. Its order has to follow the type codes,
// since type is the index; it must lie from 0 to kPrimitiveTypes - 1.
const std::vector<MPageRow>& PageRows(int type)
{
    static const std::vector<MPageRow> rows[kPrimitiveTypes] = {
        {{"LabelFlatX", L"横方向", FlatSegX, FlatSizeX}, {"LabelFlatZ", L"縦方向", FlatSegZ, FlatSizeZ}},
        {{"LabelBoxX", L"X方向", BoxSegX, BoxSizeX},
         {"LabelBoxY", L"Y方向", BoxSegY, BoxSizeY},
         {"LabelBoxZ", L"Z方向", BoxSegZ, BoxSizeZ}},
        {{"LabelSphereU", L"U方向", SphereSegX, -1},
         {"LabelSphereV", L"V方向", SphereSegY, -1},
         {"LabelSphereR", L"半径", -1, SphereRange}},
        {{"LabelCylinderU", L"U方向", CylinderSegU, CylinderRange},
         {"LabelCylinderV", L"V方向", CylinderSegV, CylinderHeight}},
        {{"LabelTorusU", L"U方向", TorusSegU, TorusRangeIn}, {"LabelTorusV", L"V方向", TorusSegV, TorusRangeOut}},
        {{"LabelTubeU", L"U方向", TubeSegU, TubeRangeIn},
         {"LabelTubeV", L"V方向", TubeSegV, TubeRangeOut},
         {"LabelTubeH", L"高さ", -1, TubeHeight}},
        {{"LabelConeU", L"U方向", ConeSegU, ConeRange}, {"LabelConeV", L"V方向", ConeSegV, ConeHeight}},
        {{"LabelRCubeX", L"X方向", RCubeSegX, RCubeSizeX},
         {"LabelRCubeY", L"Y方向", RCubeSegY, RCubeSizeY},
         {"LabelRCubeZ", L"Z方向", RCubeSegZ, RCubeSizeZ},
         {"LabelRCubeR", L"丸め", RCubeSegR, RCubeSizeR}},
        {{"LabelRCylU", L"U方向", RCylSegU, RCylRadius},
         {"LabelRCylV", L"V方向", RCylSegV, RCylHeight},
         {"LabelRCylR", L"丸め", RCylSegR, RCylSizeR}},
    };
    return rows[type];
}

// The size edits' own captions where a row's label names the segments.
const wchar_t* SizeCaption(int field)
{
    // Null means the row's own label already describes the size, as with the box's X, Y and Z;
    // BuildPage then adds no second caption.
    switch (field) {
    case CylinderRange:
    case RCylRadius: return L"半径";
    case CylinderHeight:
    case ConeHeight:
    case RCylHeight: return L"高さ";
    case TorusRangeIn:
    case TubeRangeIn: return L"内径";
    case TorusRangeOut:
    case TubeRangeOut: return L"外径";
    case ConeRange: return L"底面の半径";
    default: return nullptr;
    }
}

// Object names of the pages in type order. BuildPage also uses them as the start of the column
// heading names, such as TabBoxSegments.
const char* const kTabNames[kPrimitiveTypes] = {"TabFlat",     "TabBox",  "TabSphere", "TabCylinder",  "TabTorus",
                                                "TabTube",     "TabCone", "TabRCube",  "TabRCylinder"};

QCheckBox* MakeCheck(QWidget* parent, const char* name, const wchar_t* caption, int x, int y, int width)
{
    auto* check = new QCheckBox(QString::fromWCharArray(caption), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, width, 18);
    return check;
}

} // namespace

// QWidget gets no parent, which makes this a top-level window; the owner is passed to the
// component base alone.
TDlgPrimitive::TDlgPrimitive(QObject* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), TVclComponent(this, owner)
{
    setObjectName("DlgPrimitive");
    setWindowTitle(QString::fromWCharArray(L"基本図形の作成"));
    setFixedSize(306, 282);  // 8 pixels taller than the form's, for the face count
    SetFont(*this, TFont{});
    // Runs one past the page types for the clay tool's glyph. It has to precede BuildPage, which
    // takes each tab's icon from this array.
    for (int i = 0; i <= kPrimitiveTypes; ++i)
        glyphs[size_t(i)] = DrawPrimitiveGlyph(i);

    PageType = new QTabWidget(this);
    PageType->setObjectName("PageType");
    PageType->setIconSize(QSize(24, 24));
    PageType->setStyleSheet("QTabBar::tab { width: 28px; height: 24px; padding: 1px; }");
    PageType->setGeometry(4, 4, 298, 160);
    // Pages are added in type order, so a tab's index equals its type code. ChoosePage and
    // SetPrimitiveType depend on that.
    for (int type = 0; type < kPrimitiveTypes; ++type)
        BuildPage(type);
    // Connected after the pages are added: the first addTab moves the current index from -1 to 0,
    // and the handler would then call Refresh before PanelImage and PanelFace exist.
    connect(PageType, &QTabWidget::currentChanged, this, [this](int index) {
        if (showing)
            return;
        model.ChoosePage(index);
        Refresh();
    });

    CheckMapping = MakeCheck(this, "CheckMapping", L"UVマッピングを行う", 8, 168, 206);
    // Checked before toggled is connected, so this does not write the model; the model's own
    // starting value has to agree with it. The same holds for CheckMaterial.
    CheckMapping->setChecked(true);
    connect(CheckMapping, &QCheckBox::toggled, this, [this](bool on) { model.mapping = on; });
    CheckMaterial = MakeCheck(this, "CheckMaterial", L"現在の材質を割り当てる", 8, 185, 206);
    CheckMaterial->setChecked(true);
    connect(CheckMaterial, &QCheckBox::toggled, this, [this](bool on) { model.material = on; });
    CheckNewObject = MakeCheck(this, "CheckNewObject", L"新規オブジェクトとして作成", 8, 202, 206);
    connect(CheckNewObject, &QCheckBox::toggled, this, [this](bool on) { model.newObject = on; });
    CheckLocal = MakeCheck(this, "CheckLocal", L"作成位置をローカル座標の基点にする", 8, 219, 206);
    connect(CheckLocal, &QCheckBox::toggled, this, [this](bool on) { model.local = on; });

    GroupFace = new QGroupBox(QString::fromWCharArray(L" 面数"), this);
    GroupFace->setObjectName("GroupFace");
    // The count stands under the group box's top line, not across it.
    GroupFace->setGeometry(8, 236, 206, 44);
    PanelFace = new TTextPanel(GroupFace, this);
    PanelFace->setObjectName("PanelFace");
    PanelFace->SetAlignment(taRightJustify);
    PanelFace->setGeometry(100, 21, 96, 18);

    PanelImage = new TPaintPanel(this);
    PanelImage->setObjectName("PanelImage");
    PanelImage->SetBevelOuter(bvLowered);
    PanelImage->setGeometry(220, 172, 82, 82);
    PanelImage->OnPaint = [this](QObject*) { PanelImagePaint(); };

    model.onValueShown = [this](int field) {
        // A field may have no edit, and an edit that already shows the value is left alone.
        if (TMaxNumberEdit* edit = edits[size_t(field)]; edit && edit->GetPosition() != model.Get(field)) {
            // Restores the earlier flag instead of clearing it, so a call made while the window is
            // already showing values does not end that state too soon.
            const bool was = showing;
            showing = true;
            edit->SetPosition(model.Get(field));
            showing = was;
        }
        // Sizes decide too whether the creator accepts the shape at all.
        ShowFaceCount();
    };
    model.onChange = [this] {
        // The callback is empty until SetChangeCallback is called, and calling an empty
        // std::function would throw.
        if (notification)
            notification(this);
    };

    // A missing or unreadable picture leaves the panel empty.
    if (!LoadImageFile((gProgramFolder + L"/Data/primitive.png").c_str(), &picture))
        picture.Clear();

    // Comes after all pages and controls are made and named, so that the translation can reach
    // them.
    TWindowLocalizer window(*this);
    LocalizeForm(L"object.txt", "Primitive", window);
    Refresh();
}

TDlgPrimitive::~TDlgPrimitive() = default;

// Lays out one page from its table rows, 22 pixels apart from y = 18, and records each edit in
// edits under its field number. The options go below the last row: the box has rows at 18, 40 and
// 62, which leaves y at 84 and puts its cube check at 88.
void TDlgPrimitive::BuildPage(int type)
{
    auto* page = new QWidget;
    page->setObjectName(kTabNames[type]);
    const auto label = [this, page](const char* name, const wchar_t* text, int x, int y) {
        auto* made = new TLabel(page, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
        return made;
    };
    label((std::string(kTabNames[type]) + "Segments").c_str(), L"分割数", 76, 2);
    label((std::string(kTabNames[type]) + "Sizes").c_str(), L"サイズ", 212, 2);
    int y = 18;
    for (const MPageRow& row : PageRows(type)) {
        label(row.label, row.caption, 8, y + 3);
        for (int field : {row.segment, row.size}) {
            if (field < 0)
                continue;
            const MPrimFieldInfo& info = PrimFieldInfo(field);
            auto* edit = new TMaxNumberEdit(page, this);
            edit->setObjectName(QString("Edit") + info.name);
            edit->SetMin(info.min);
            edit->SetMax(info.max);
            edit->Increment = 1;
            edit->SetPrintFormat(info.segment ? L"%.0lf" : L"%.1lf");
            edit->SetPosition(info.initial);
            // Segment counts stand in the left column and sizes in the right, whatever the row, so
            // the column headings at 76 and 212 fit every page.
            const int x = info.segment ? 64 : 192;
            if (const wchar_t* own = SizeCaption(field); own && !info.segment)
                label((std::string("Label") + info.name).c_str(), own, 130, y + 3);
            edit->setGeometry(x, y, info.segment ? 60 : 80, 20);
            // Attached after the starting position is set, so filling in the initial value does
            // not count as a change by the user.
            edit->OnChange = [this, field](QObject*) { EditChanged(field); };
            edits[size_t(field)] = edit;
        }
        y += 22;
    }
    if (type == 0) {
        auto* box = new QGroupBox(page);
        box->setObjectName("RadioFlatType");
        box->setGeometry(8, y + 2, 200, 30);
        RadioFlatType = new QButtonGroup(box);
        const wchar_t* items[3] = {L"XZ", L"XY", L"YZ"};
        for (int k = 0; k < 3; ++k) {
            auto* button = new QRadioButton(QString::fromWCharArray(items[k]), box);
            button->setGeometry(8 + 64 * k, 7, 56, 18);
            RadioFlatType->addButton(button, k);
        }
        RadioFlatType->button(0)->setChecked(true);
        // idClicked comes only from a click, not from setChecked, so ShowChecks can move the
        // selection without calling the model again. The ids 0, 1 and 2 are the flat type codes.
        connect(RadioFlatType, &QButtonGroup::idClicked, this, [this](int id) { model.SetFlatType(id, true); });
    } else if (type == 1 || type == 7) {
        QCheckBox* check = MakeCheck(page, type == 1 ? "CheckBoxCube" : "CheckRCubeCube", L"立方体にする", 8, y + 4,
                                     200);
        // One handler serves both pages; the captured type decides whether boxCube or roundBoxCube
        // is written.
        connect(check, &QCheckBox::toggled, this, [this, type](bool on) {
            (type == 1 ? model.boxCube : model.roundBoxCube) = on;
        });
        (type == 1 ? CheckBoxCube : CheckRCubeCube) = check;
    } else if (type == 2) {
        CheckSphereQuad = MakeCheck(page, "CheckSphereQuad", L"すべての面を四角形にする", 8, y + 4, 220);
        // Uses clicked where the other checks use toggled, so ShowChecks can set the box without
        // calling SetSphereQuad again. The face count is renewed because the choice affects how
        // the sphere is divided.
        connect(CheckSphereQuad, &QCheckBox::clicked, this, [this](bool on) {
            model.SetSphereQuad(on, true);
            ShowFaceCount();
        });
    }
    PageType->addTab(page, QIcon(glyphs[size_t(type)]), QString());
}

void TDlgPrimitive::EditChanged(int field)
{
    // The change came from the window itself, which copied a value out of the model, so sending it
    // back would be an echo.
    if (showing)
        return;
    model.Set(field, edits[size_t(field)]->GetPosition(), true);
}

void TDlgPrimitive::SetChangeCallback(std::function<void(TDlgPrimitive*)> callback, CommandPrimitiveProcess* owner)
{
    // Callback and tool are replaced together. The tool pointer is only kept for GetTool; the
    // dialog does not own it.
    notification = std::move(callback);
    tool = owner;
}

void TDlgPrimitive::SetPrimitiveType(int type)
{
    if (type >= 0 && type < kPrimitiveTypes) {
        model.SetPrimitiveType(type);
        // setCurrentIndex emits currentChanged before it returns. With the flag set, the handler
        // skips ChoosePage, and the Refresh below does the redrawing once. A type outside the
        // range, such as -1, leaves the page alone and only refreshes.
        showing = true;
        PageType->setCurrentIndex(type);
        showing = false;
    }
    Refresh();
}

int TDlgPrimitive::GetPrimitiveType() const
{
    return model.GetPrimitiveType();
}

void TDlgPrimitive::GetPrimitiveSize(MPoint& out) const
{
    model.GetPrimitiveSize(out);
}

void TDlgPrimitive::SetPrimitiveSize(const MPoint& v)
{
    model.SetPrimitiveSize(v);
}

PrimitiveCreator* TDlgPrimitive::GetCreator(int type)
{
    return model.GetCreator(type);
}

// Copies the model's options into their controls. The handler of CheckMapping does not test the
// flag and still runs, but it only writes back the value just read. A flat type without a button
// leaves the radio buttons as they are.
void TDlgPrimitive::ShowChecks()
{
    const bool was = showing;
    showing = true;
    CheckMapping->setChecked(model.mapping);
    CheckSphereQuad->setChecked(model.GetSphereQuad());
    if (QAbstractButton* button = RadioFlatType->button(model.GetFlatType()))
        button->setChecked(true);
    showing = was;
}

void TDlgPrimitive::SetControlsFromCreator(int type)
{
    model.SetControlsFromCreator(type);
    // The onValueShown hook serves only the number edits, so the checks and radio buttons are
    // brought up to date here, once the model has its new values.
    ShowChecks();
    ShowFaceCount();
}

MObject* TDlgPrimitive::CreatePrimitive(const MPoint& position, int type)
{
    PrimitiveCreator* creator = GetCreator(type);
    if (!creator)
        return nullptr;
    // The creator builds from its own state, so the position has to be stored before the call; it
    // stays in the creator afterwards.
    creator->Position = position;
    return creator->CreatePrimitive();
}

void TDlgPrimitive::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TDlgPrimitive::Refresh()
{
    PanelImage->Repaint();
    ShowFaceCount();
}

void TDlgPrimitive::ShowFaceCount()
{
    PanelFace->SetCaption(std::to_wstring(model.CountFaces()));
}

void TDlgPrimitive::PanelImagePaint()
{
    TCanvas* canvas = PanelImage->GetCanvas();
    const int type = model.GetPrimitiveType();
    if (!canvas || type < 0 || !picture.header || !picture.HasBits())
        return;
    // The picture is a strip of 80 pixel tiles in type order, so type 3 is copied from x = 240.
    // Drawing at 1, 1 leaves a one pixel edge all round in the 82 pixel panel for its bevel.
    DrawDibStreamRect(*canvas, 1, 1, 80, 80, type * 80, 0, 80, 80, picture);
}

namespace {

TDlgPrimitive* gDlgPrimitive = nullptr;

} // namespace

TDlgPrimitive* GetDlgPrimitive()
{
    if (!gDlgPrimitive) {
        gDlgPrimitive = new TDlgPrimitive(qApp);
        SetFormFont(gDlgPrimitive);
    }
    return gDlgPrimitive;
}

void ReleaseDlgPrimitive()
{
    // Deleting null does nothing, so this may be called before first use or twice. Resetting the
    // pointer lets a later GetDlgPrimitive make a new window, but pointers handed out earlier are
    // no longer valid.
    delete gDlgPrimitive;
    gDlgPrimitive = nullptr;
}
