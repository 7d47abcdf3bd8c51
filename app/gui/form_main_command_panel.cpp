// The command panel (a column of folding groups of speed buttons beside its
// scroll strip), the status bar and the dock area of the main window.
// Controls keep absolute positions, which the style file may change.
#include <QHBoxLayout>
#include <QMenu>
#include <QWidget>

#include "app/gui/form_main.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/max_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_align_layout.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_panel.h"

namespace {

// Two buttons a row, each with room for six kana and a key letter.
constexpr int kPanelWidth = 150;
// Added to kPanelWidth to size the base panel: 150 + 8 = 158, so the client area left beside the
// strip is as wide as the groups.
constexpr int kScrollStripWidth = 8;
// Both the height of a button and the distance from one row to the next, so rows touch without a
// gap.
constexpr int kButtonHeight = 20;
constexpr int kGroupTop = 16;  // first button row below the caption
constexpr int kGroupGap = 2;   // between chained groups

// One button of a group: its cell in a grid of columns of the group.
struct ButtonRow {
    // Becomes the Qt object name that FindButton searches for, so it must stay unique among the
    // form's buttons and match the literals used in BuildCommandPanel.
    const char* name;
    // May be nullptr; AddButtons then sets an empty caption.
    const wchar_t* caption;
    // Row and column count from 0. The column count belongs to the button rather than to the
    // group, so rows of one group can be divided differently; it is used as a divisor and must not
    // be 0.
    int row, column, columns;
    // Buttons that share a nonzero index act as one radio set. The same numbers recur in several
    // tables, for instance 1 for the tools, BtnSnapX and BtnMeshYZ, but those buttons sit in
    // different group boxes.
    int groupIndex;
    bool allowAllUp;
    bool enabled;
};

// BtnConfig is the one button here that starts enabled, and BuildCommandPanel gives it its click
// handler. The two panel buttons have separate indices, 1 and 2, so that both can be down
// together.
const ButtonRow kSystemButtons[] = {
    {"BtnNew", L"新規", 0, 0, 2, 0, false, false},
    {"BtnOpen", L"開く", 0, 1, 2, 0, false, false},
    {"BtnSave", L"保存", 1, 0, 2, 0, false, false},
    {"BtnSaveAs", L"別名保存", 1, 1, 2, 0, false, false},
    {"BtnInsert", L"挿入", 2, 0, 2, 0, false, false},
    {"BtnConfig", L"環境設定", 2, 1, 2, 0, false, true},
    {"BtnUndo", L"元に戻す", 3, 0, 2, 0, false, false},
    {"BtnRedo", L"やり直し", 3, 1, 2, 0, false, false},
    {"BtnObjectPanel", L"オブジェクト", 4, 0, 2, 1, true, false},
    {"BtnMaterialPanel", L"材質", 4, 1, 2, 2, true, false},
};

// Rows 0 to 3 hold two buttons each; rows 4 and 5 hold four narrow ones, which is why their
// captions are so short.
const ButtonRow kEditButtons[] = {
    {"BtnSelectAll", L"全選択", 0, 0, 2, 0, false, false},
    {"BtnUnselectAll", L"選択解除", 0, 1, 2, 0, false, false},
    {"BtnSelectCurObj", L"物体選択", 1, 0, 2, 0, false, false},
    {"BtnSelectCurMat", L"材質選択", 1, 1, 2, 0, false, false},
    {"BtnHideFace", L"面を隠す", 2, 0, 2, 0, false, false},
    {"BtnShowFace", L"面を表示", 2, 1, 2, 0, false, false},
    {"BtnFix", L"固定", 3, 0, 2, 0, false, false},
    {"BtnUnfix", L"固定解除", 3, 1, 2, 0, false, false},
    {"BtnStore1", L"記1", 4, 0, 4, 0, false, false},
    {"BtnStore2", L"記2", 4, 1, 4, 0, false, false},
    {"BtnStore3", L"記3", 4, 2, 4, 0, false, false},
    {"BtnStore4", L"記4", 4, 3, 4, 0, false, false},
    {"BtnRestore1", L"呼1", 5, 0, 4, 0, false, false},
    {"BtnRestore2", L"呼2", 5, 1, 4, 0, false, false},
    {"BtnRestore3", L"呼3", 5, 2, 4, 0, false, false},
    {"BtnRestore4", L"呼4", 5, 3, 4, 0, false, false},
};

// The tools: radio group 1, current with the tool framework. Without a
// caption of their own they take the shortcut table's with their key.
const ButtonRow kCommandButtons[] = {
    {"BtnComSelect", nullptr, 0, 0, 2, 1, false, false},
    {"BtnComRect", nullptr, 0, 1, 2, 1, false, false},
    {"BtnComRope", nullptr, 1, 0, 2, 1, false, false},
    {"BtnComMove", nullptr, 1, 1, 2, 1, false, false},
    {"BtnComScale", nullptr, 2, 0, 2, 1, false, false},
    {"BtnComRotate", nullptr, 2, 1, 2, 1, false, false},
    {"BtnComMapping", nullptr, 3, 0, 2, 1, false, false},
    {"BtnComPrimitive", nullptr, 3, 1, 2, 1, false, false},
    {"BtnComCreate", nullptr, 4, 0, 2, 1, false, false},
    {"BtnComDeleteFace", nullptr, 4, 1, 2, 1, false, false},
    {"BtnComInvert", nullptr, 5, 0, 2, 1, false, false},
    {"BtnComExtrude", nullptr, 5, 1, 2, 1, false, false},
    {"BtnComMaterial", nullptr, 6, 0, 2, 1, false, false},
    {"BtnComPullFace", nullptr, 6, 1, 2, 1, false, false},
    {"BtnComBevel", nullptr, 7, 0, 2, 1, false, false},
    {"BtnComMagnet", nullptr, 7, 1, 2, 1, false, false},
    {"BtnComTwist", nullptr, 8, 0, 2, 1, false, false},
    {"BtnComWire", nullptr, 8, 1, 2, 1, false, false},
    {"BtnComKnife", nullptr, 9, 0, 2, 1, false, false},
    {"BtnComSculpt", nullptr, 9, 1, 2, 1, false, false},
    {"BtnComMapPaint", nullptr, 10, 0, 2, 1, false, false},
    {"BtnComBlob", nullptr, 10, 1, 2, 1, false, false},
    {"BtnComView", nullptr, 11, 0, 2, 1, false, false},
    {"BtnComBackImage", L"下絵", 11, 1, 2, 1, false, false},
};

// Each snap axis and each of point, line and face has its own index, so they toggle independently.
// World and screen share index 4 without allowAllUp, so one cannot simply be released; rectangle
// and rope share 13 with it, so both may be up.
const ButtonRow kOptionButtons[] = {
    {"BtnSnapX", L"X", 0, 0, 3, 1, true, true},
    {"BtnSnapY", L"Y", 0, 1, 3, 2, true, true},
    {"BtnSnapZ", L"Z", 0, 2, 3, 3, true, true},
    {"BtnSnapWorld", L"ワールド", 1, 0, 2, 4, false, true},
    {"BtnSnapScreen", L"スクリーン", 1, 1, 2, 4, false, true},
    {"BtnEditPoint", L"頂点", 2, 0, 3, 10, true, true},
    {"BtnEditLine", L"辺", 2, 1, 3, 11, true, true},
    {"BtnEditFace", L"面", 2, 2, 3, 12, true, true},
    {"BtnEditRect", L"矩形", 3, 0, 2, 13, true, true},
    {"BtnEditRope", L"投げ縄", 3, 1, 2, 13, true, true},
    {"BtnEditCurObj", L"カレントのみ", 4, 0, 2, 14, true, true},
    {"BtnEditGrid", L"グリッド", 4, 1, 2, 15, true, true},
    {"BtnEditSymmetry", L"対称", 5, 0, 2, 16, true, true},
};

// BtnPersView and BtnDocInfo span the full width by declaring a single column, while the row
// between them is split into four independent toggles.
const ButtonRow kViewButtons[] = {
    {"BtnPersView", L"ソフトウェア", 0, 0, 1, 0, false, true},
    {"BtnMeshYZ", L"YZ", 1, 0, 4, 1, true, true},
    {"BtnMeshZX", L"ZX", 1, 1, 4, 2, true, true},
    {"BtnMeshXY", L"XY", 1, 2, 4, 3, true, true},
    {"BtnAxis", L"軸", 1, 3, 4, 4, true, true},
    {"BtnDocInfo", L"文書設定", 2, 0, 1, 0, false, false},
};

// The light widget; it works with the panes.
const ButtonRow kLightButtons[] = {
    {"BtnLightAdd", L"+", 0, 0, 4, 0, false, false},
    {"BtnLightDelete", L"-", 0, 1, 4, 0, false, false},
    {"BtnLightBack", L"<", 0, 2, 4, 0, false, false},
    {"BtnLightNext", L">", 0, 3, 4, 0, false, false},
    {"BtnLightColor", L"色の設定", 1, 0, 1, 0, false, false},
};

// Side of the square light preview; it also sets how far down the light buttons start.
constexpr int kLightPaintSize = 96;

// Taking the table by reference lets N be deduced, so a row added to a table needs no count
// updated. The result is the bottom edge of the lowest row, from which the caller sizes the group
// or places further controls.
template <size_t N>
int AddButtons(TMaxGroupBox* group, QObject* owner, const ButtonRow (&rows)[N], int top)
{
    // Leaves 4 pixels free on each side: 150 - 8 = 142.
    const int inner = kPanelWidth - 8;
    int bottom = top;
    for (const ButtonRow& row : rows) {
        auto* button = new TMaxButton(group, owner);
        button->setObjectName(row.name);
        // Integer division drops the remainder: two columns give 71 pixels, three give 47 and four
        // give 35, leaving up to 2 pixels unused at the right.
        const int width = inner / row.columns;
        const int y = top + row.row * kButtonHeight;
        // For BtnSnapZ, column 2 of 3 in row 0, this gives x = 4 + 2 * 47 = 98 and y = 16, ending
        // at x = 145.
        button->setGeometry(4 + row.column * width, y, width, kButtonHeight);
        button->SetCaption(row.caption ? row.caption : L"");
        button->SetGroupIndex(row.groupIndex);
        button->SetAllowAllUp(row.allowAllUp);
        button->setEnabled(row.enabled);
        // Taking the maximum keeps the result right whatever order the table lists its rows in.
        bottom = std::max(bottom, y + kButtonHeight);
    }
    return bottom;
}

// Sets no geometry, because the height is known only once the group has been filled.
TMaxGroupBox* NewGroup(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption)
{
    auto* group = new TMaxGroupBox(parent, owner);
    group->setObjectName(name);
    group->SetCaption(caption);
    return group;
}

// A width of 0 leaves the panel unfixed, so that the caller or a layout can size it.
TTextPanel* NewTextPanel(QWidget* parent, QObject* owner, const char* name, const wchar_t* caption, int width)
{
    auto* panel = new TTextPanel(parent, owner);
    panel->setObjectName(name);
    panel->SetCaption(caption);
    panel->SetBevelInner(bvLowered);
    if (width > 0)
        panel->setFixedWidth(width);
    return panel;
}

} // namespace

// PanelClient must exist before this runs. Groups are created, filled and sized, then chained, and
// only then are the initial button states set, since those look the buttons up by name. The
// lookups are dereferenced directly, so renaming a button in a table means renaming it here too.
void TFormMain::BuildCommandPanel()
{
    PanelCommandBase = new QWidget(PanelClient);
    PanelCommandBase->setObjectName("PanelCommandBase");
    PanelCommandBase->resize(kPanelWidth + kScrollStripWidth, 400);
    auto* baseLayout = new TAlignLayout(PanelCommandBase);
    PaintScrollCommand = new TPaintPanel(PanelCommandBase, this);
    PaintScrollCommand->setObjectName("PaintScrollCommand");
    PaintScrollCommand->resize(kScrollStripWidth, 400);
    PaintScrollCommand->setCursor(Qt::SizeVerCursor);
    baseLayout->SetAlign(PaintScrollCommand, alLeft);
    PanelCommand = new TMaxPanel(PanelCommandBase, this);
    PanelCommand->setObjectName("PanelCommand");
    PanelCommand->SetBevelOuter(bvNone);
    PanelCommand->resize(kPanelWidth, 400);
    baseLayout->SetAlign(PanelCommand, alClient);

    GroupSystem = NewGroup(PanelCommand, this, "GroupSystem", L"システム");
    GroupEdit = NewGroup(PanelCommand, this, "GroupEdit", L"選択");
    GroupCommand = NewGroup(PanelCommand, this, "GroupCommand", L"コマンド");
    GroupOption = NewGroup(PanelCommand, this, "GroupOption", L"編集オプション");
    GroupView = NewGroup(PanelCommand, this, "GroupView", L"表示");
    GroupLight = NewGroup(PanelCommand, this, "GroupLight", L"光源");

    // Adds a 4 pixel bottom margin and records the same figure as the maximum height. GroupSystem
    // has five rows, so its bottom is 16 + 5 * 20 = 116 and its height 120. Every group is placed
    // at the origin here; the chain below arranges the column.
    const auto finish = [](TMaxGroupBox* group, int bottom) {
        group->setGeometry(0, 0, kPanelWidth, bottom + 4);
        group->SetMaxHeight(bottom + 4);
    };
    finish(GroupSystem, AddButtons(GroupSystem, this, kSystemButtons, kGroupTop));
    finish(GroupEdit, AddButtons(GroupEdit, this, kEditButtons, kGroupTop));
    finish(GroupCommand, AddButtons(GroupCommand, this, kCommandButtons, kGroupTop));
    finish(GroupOption, AddButtons(GroupOption, this, kOptionButtons, kGroupTop));
    finish(GroupView, AddButtons(GroupView, this, kViewButtons, kGroupTop));

    auto* paintLight = new TPaintPanel(GroupLight, this);
    paintLight->setObjectName("PaintLight");
    paintLight->SetBevelOuter(bvLowered);
    // Centred horizontally: (150 - 96) / 2 = 27. It covers y from 16 to 112.
    paintLight->setGeometry((kPanelWidth - kLightPaintSize) / 2, kGroupTop, kLightPaintSize, kLightPaintSize);
    paintLight->setEnabled(false);
    // The buttons start 4 pixels below the preview, at 116, and their two rows end at 156. The
    // number panel and check box then share a row at 158, which makes the group 182 high.
    int lightBottom = AddButtons(GroupLight, this, kLightButtons, kGroupTop + kLightPaintSize + 4);
    auto* lightNumber = NewTextPanel(GroupLight, this, "PanelLightNum", L"1", 0);
    lightNumber->SetAlignment(taCenter);
    lightNumber->setGeometry(4, lightBottom + 2, 40, kButtonHeight);
    auto* backLight = new TMaxCheck(GroupLight, this);
    backLight->setObjectName("CheckBackLight");
    backLight->SetText(L"逆光");
    // The width is worked out so that the right edge falls at 146, the same as that of a
    // full-width button.
    backLight->setGeometry(52, lightBottom + 2, kPanelWidth - 4 - 52, kButtonHeight);
    backLight->setEnabled(false);
    finish(GroupLight, lightBottom + 2 + kButtonHeight);

    // The column stays packed as groups fold.
    TMaxGroupBox* chain[] = {GroupSystem, GroupEdit, GroupCommand, GroupOption, GroupView, GroupLight};
    // Stops one short of the end, since the last group has no successor to link to.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        chain[i]->SetNextOffset(kGroupGap);
        chain[i]->SetNextGroup(chain[i + 1]);
    }
    GroupSystem->move(0, 0);

    // The tools form one radio set without allowAllUp, so one of them has to start down.
    FindButton("BtnComSelect")->SetDown(true);
    // Buttons have fixed positions, so hiding this one leaves its cell empty instead of moving the
    // others up.
    FindButton("BtnComBevel")->setVisible(false);
    for (const char* name : {"BtnSnapX", "BtnSnapY", "BtnSnapZ"})
        FindButton(name)->SetDown(true);
    // All three can be down at once because their group indices, 10, 11 and 12, differ.
    for (const char* name : {"BtnEditPoint", "BtnEditLine", "BtnEditFace"})
        FindButton(name)->SetDown(true);
    FindButton("BtnMeshZX")->SetDown(true);
    FindButton("BtnAxis")->SetDown(true);
    BtnPersView = FindButton("BtnPersView");
    // The handlers capture the form by pointer, so they must not fire after it has been destroyed.
    BtnPersView->OnClick = [this](QObject*) { BtnPersViewClick(); };
    FindButton("BtnConfig")->OnClick = [this](QObject*) { MenuConfigClick(); };
    // The display switches take effect when the panes draw.
    for (const char* name : {"BtnEditPoint", "BtnEditLine", "BtnEditFace"})
        FindButton(name)->OnClick = [this](QObject*) { RedrawView(1); };
    ConnectCommandScroll();
}

// PanelClient must already exist. The lock, vertex and face panels have fixed widths, and the
// message panel takes whatever remains.
void TFormMain::BuildStatusBar()
{
    PanelStatusBar = new TPanel(PanelClient, this);
    PanelStatusBar->setObjectName("PanelStatusBar");
    PanelStatusBar->SetBevelOuter(bvNone);
    PanelStatusBar->resize(400, 20);
    auto* layout = new QHBoxLayout(PanelStatusBar);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    PanelMessage = NewTextPanel(PanelStatusBar, this, "PanelMessage", L"", 0);
    PanelLock = NewTextPanel(PanelStatusBar, this, "PanelLock", L"ロック", 48);
    PanelLock->SetAlignment(taCenter);
    // The font is copied and only its colour changed, so the panel keeps its face and size.
    SetFont(*PanelLock, [&] {
        TFont font = FontOf(*PanelLock);
        font.Color = clGrayText;
        return font;
    }());
    PanelSelV = NewTextPanel(PanelStatusBar, this, "PanelSelV", L"V:0", 72);
    PanelSelF = NewTextPanel(PanelStatusBar, this, "PanelSelF", L"F:0", 72);
    // The stretch factor of 1 gives this panel all spare width. In a bar 400 wide, margins take 2,
    // gaps 6 and the fixed panels 192, leaving 200.
    layout->addWidget(PanelMessage, 1);
    layout->addWidget(PanelLock);
    layout->addWidget(PanelSelV);
    layout->addWidget(PanelSelF);
}

TMaxButton* TFormMain::FindButton(const QString& name) const
{
    // Searches all descendants, not just direct children, and returns nullptr when no TMaxButton
    // has that name.
    return findChild<TMaxButton*>(name);
}
