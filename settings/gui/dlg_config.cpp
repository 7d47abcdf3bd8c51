/*
 * Builds the settings dialog in code, with each widget at a fixed pixel position on one of nine
 * stacked page widgets, of which one is visible at a time. The constructor makes the frame and
 * pages first, then lets one builder after another fill the pages, and only then loads the lists
 * and states that come from outside, such as languages, fonts and file associations. Clicks and
 * changes are routed by lambdas to the handler methods, and flags keep the filling of a list from
 * counting as a choice by the user. The page list drives which page shows, and the last page is
 * kept in a file-level variable for the next opening. A filter on the whole application turns the
 * tool tip of the hovered widget into the hint text.
 */
#include "settings/gui/dlg_config.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "formats/gui/radio_group.h"
#include "settings/file_type_registration.h"
#include "settings/language.h"
#include "ui/config_values.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/help_launcher.h"

namespace {

// The page remembered from one opening of the dialog to the next.
int gConfigPage = 0;

// The page area fits a window of 560 by 410 with margins of 8: the list ends at 8 + 120 = 128, so
// pages start at 136, and 136 + 416 = 552 leaves 8 on the right. A change here has to be matched
// in the sizes the constructor and the builders write out.
constexpr int kPageLeft = 136;
constexpr int kPageWidth = 416;
constexpr int kPageHeight = 318;

// Takes the same y as the edit or combo box of its row; the 3 pixels added bring the text down
// towards the middle of a control 22 high.
QLabel* MakeLabel(QWidget* parent, const char* name, const wchar_t* text, int x, int y)
{
    auto* label = new QLabel(QString::fromWCharArray(text), parent);
    label->setObjectName(name);
    label->move(x, y + 3);
    return label;
}

// The default width suits a check box with the page to itself; a page that has controls to its
// right passes a smaller one, so that the boxes do not overlap them.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const wchar_t* text, int x, int y,
                     int width = 380)
{
    auto* check = new QCheckBox(QString::fromWCharArray(text), parent);
    check->setObjectName(name);
    check->setGeometry(x, y, width, 20);
    return check;
}

// The items go in before a caller can connect to the combo box, so they raise no handler. Adding
// the first item to an empty combo box makes it current; a caller that wants nothing chosen has to
// reset the index afterwards.
QComboBox* MakeCombo(QWidget* parent, const char* name, std::initializer_list<const wchar_t*> items,
                     int x, int y, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const wchar_t* item : items)
        combo->addItem(QString::fromWCharArray(item));
    combo->setGeometry(x, y, width, 22);
    return combo;
}

// The parent places the edit on its page, while the owner, here the dialog, is handed on
// separately to the control. The format also decides the rounding of what is shown, which is why
// ShowNumber remembers the exact setting beside it.
TMaxNumberEdit* MakeNumber(QWidget* parent, QObject* owner, const char* name, double min, double max,
                           const wchar_t* format, int x, int y)
{
    auto* edit = new TMaxNumberEdit(parent, owner);
    edit->setObjectName(name);
    edit->SetMin(min);
    edit->SetMax(max);
    edit->SetPrintFormat(format);
    edit->setGeometry(x, y, 80, 22);
    return edit;
}

// The caller sets OnClick itself; until then the button has no action from here.
TButton* MakeButton(QWidget* parent, QObject* owner, const char* name, const wchar_t* text, int x,
                    int y, int width = 75)
{
    auto* button = new TButton(parent, owner);
    button->setObjectName(name);
    button->SetCaption(text);
    button->setGeometry(x, y, width, 25);
    return button;
}

// These lists stay usable because each is a namespace-scope variable initialised from braces,
// which gives its array the same lifetime. Item i is 64 doubled i times, so index 4 is 1024.
const std::initializer_list<const wchar_t*> kTextureSizes = {L"64", L"128", L"256", L"512",
                                                             L"1024", L"2048", L"4096"};
const std::initializer_list<const wchar_t*> kActions = {
    L"なし", L"視点回転", L"視点移動", L"ズーム", L"パース", L"ドリー"};
// The first six items repeat kActions in the same order, so an index means the same action in both
// lists; undo is added at the end as index 6. A new action must keep that agreement.
const std::initializer_list<const wchar_t*> kActionsWithUndo = {
    L"なし", L"視点回転", L"視点移動", L"ズーム", L"パース", L"ドリー", L"元に戻す"};
const std::initializer_list<const wchar_t*> kViews = {L"上面図", L"正面図", L"側面図"};

} // namespace

// The order matters, because the widget members have no value until their builder has run.
// Whatever touches widgets of several pages, such as the handler calls near the end, has to stay
// below the Build calls.
TDlgConfig::TDlgConfig(QObject* owner) : TDlgOK(owner), OpenHelp(&OpenHelpPage)
{
    setObjectName("DlgConfig");
    setWindowTitle(QString::fromWCharArray(L"環境設定"));
    setFixedSize(560, 410);

    // The row number is the page number, so these texts, pageNames and the Tab assignments below
    // must keep the same order.
    ListPage = new QListWidget(this);
    ListPage->setObjectName("ListPage");
    ListPage->setGeometry(8, 8, 120, 362);
    for (const wchar_t* text : {L"画面", L"表示", L"プレビュー", L"ファイル", L"システム",
                                L"マウス", L"選択操作", L"視点操作", L"キーボード"})
        ListPage->addItem(QString::fromWCharArray(text));
    const char* const pageNames[kPageCount] = {"TabScreen", "TabView",   "TabPreview",
                                               "TabFile",   "TabSystem", "TabMouse",
                                               "TabAction", "TabViewEdit", "TabKeyboard"};
    // An explicit hide keeps a page hidden when the dialog itself is shown; without it all nine
    // would appear on top of each other. ShowPage later reveals one.
    for (int i = 0; i < kPageCount; ++i) {
        pages[i] = new QWidget(this);
        pages[i]->setObjectName(pageNames[i]);
        pages[i]->setGeometry(kPageLeft, 8, kPageWidth, kPageHeight);
        pages[i]->hide();
    }
    TabScreen = pages[0];
    TabView = pages[1];
    TabPreview = pages[2];
    TabFile = pages[3];
    TabSystem = pages[4];
    TabMouse = pages[5];
    TabAction = pages[6];
    TabViewEdit = pages[7];
    TabKeyboard = pages[8];

    // Starts 4 pixels under the pages, at 8 + 318 + 4 = 330, and ends at 370, level with the
    // bottom of the page list.
    MemoHint = new QPlainTextEdit(this);
    MemoHint->setObjectName("MemoHint");
    MemoHint->setReadOnly(true);
    MemoHint->setGeometry(kPageLeft, 8 + kPageHeight + 4, kPageWidth, 40);

    BtnDefault = MakeButton(this, this, "BtnDefault", L"初期設定", 8, 378, 90);
    BtnHelp = MakeButton(this, this, "BtnHelp", L"ヘルプ", 104, 378);
    // Both buttons come from TDlgOK and are only moved here: 477 + 75 = 552 lines Cancel up with
    // the right edge of the pages.
    OkBtn->setGeometry(396, 378, 75, 25);
    BtnCancel->setGeometry(477, 378, 75, 25);
    // OK closes only once the folders fit their fields.
    OkBtn->ModalResult = mrNone;

    // The builders put their widgets on the Tab widgets, so these must have been assigned by now.
    BuildScreenPage();
    BuildViewPage();
    BuildPreviewPage();
    BuildFilePage();
    BuildSystemPage();
    BuildMouseAndActionPages();
    BuildViewEditAndKeyboardPages();

    // Enter events go to the single child widgets and not to the dialog, so the filter sits on the
    // application. It is installed after MemoHint exists, since eventFilter writes to it.
    qApp->installEventFilter(this);
    // The F13 group and the .3ds button are built and then hidden, so their pointers stay valid
    // for code that reads or sets them.
    RadioF13Type->hide();
    fileTypeButtons[3]->hide();
    // Runs when all pages are built, but before the language and font names are added, so at this
    // point those two combo boxes are still empty.
    Localize(L"config.txt", "Config");

    if (LoadLanguageList(languages)) {
        // Adding the first name moves the index from -1 to 0, which would reach ComboLanguageClick
        // as if the user had picked it. The flag holds that back, also while the index returns to
        // -1, where no language is chosen.
        fillingLanguage = true;
        for (const std::wstring& name : languages)
            ComboLanguage->addItem(QString::fromStdWString(name));
        ComboLanguage->setCurrentIndex(-1);
        fillingLanguage = false;
    } else {
        // Without a language list there is nothing to choose, so the row disappears; the combo box
        // stays empty but valid.
        LabelLanguage->hide();
        ComboLanguage->hide();
    }
    // The empty item comes first and stands for a font that is not in the list, so family number k
    // is at index k + 1. Without the flag this filling would set fontPicked.
    fillingFont = true;
    ComboFont->addItem(QString());
    ComboFont->addItems(QFontDatabase::families());
    ComboFont->setCurrentIndex(0);
    fillingFont = false;
    // The checked state comes from the desktop's registration as it is now, not from the settings
    // record. The hidden .3ds button is set as well.
    for (int i = 0; i < kFileTypeCount; ++i)
        fileTypeButtons[i]->setChecked(IsFileTypeAssociated(kFileTypes[i].extension));
    // The UV colour keeps its number 9 among the colours but is not shown; BuildViewPage gives its
    // place to the next box.
    paintColors[9]->hide();
    LabelUV->hide();
    // The signals fire only when a state changes, so the handlers are called once by hand to match
    // the controls to their initial state.
    CheckHighlightOverClick();
    ComboTrackballChange();
    CheckUpdateClick();
    CheckAutoBackupClick();

    // Connected before the row is set, so setCurrentRow also runs ListPageClick, which stores the
    // same page again. ListPageClick keeps gConfigPage within range, so the row exists.
    connect(ListPage, &QListWidget::currentRowChanged, this, [this] { ListPageClick(ListPage); });
    ShowPage(gConfigPage);
    ListPage->setCurrentRow(gConfigPage);

    BtnHelp->OnClick = [this](QObject* sender) { BtnHelpClick(sender); };
    BtnDefault->OnClick = [this](QObject* sender) { BtnDefaultClick(sender); };
    OkBtn->OnClick = [this](QObject* sender) { OkBtnClick(sender); };
}

// The filter is taken off first, so that no event reaches it while the members and child widgets
// are being destroyed.
TDlgConfig::~TDlgConfig()
{
    qApp->removeEventFilter(this);
}

// The language and font combo boxes start empty here; the constructor fills them after the pages
// are built, when their signals are already connected. That is why both lambdas test a filling
// flag.
void TDlgConfig::BuildScreenPage()
{
    QWidget* page = TabScreen;
    LabelLanguage = MakeLabel(page, "LabelLanguage", L"言語", 8, 8);
    ComboLanguage = MakeCombo(page, "ComboLanguage", {}, 150, 8, 180);
    connect(ComboLanguage, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingLanguage)
            ComboLanguageClick();
    });
    MakeLabel(page, "LabelStyle", L"スタイルファイル", 8, 38);
    EditStyle = new QLineEdit(page);
    EditStyle->setObjectName("EditStyle");
    EditStyle->setGeometry(150, 38, 180, 22);
    // The edit itself refuses more than 31 characters. The folder edits have no such limit and are
    // measured by FindLongFolders instead.
    EditStyle->setMaxLength(31);
    BtnStyle = MakeButton(page, this, "BtnStyle", L"参照", 336, 37, 70);
    BtnStyle->OnClick = [this](QObject* sender) { BtnStyleClick(sender); };
    MakeLabel(page, "LabelFont", L"フォント", 8, 68);
    ComboFont = MakeCombo(page, "ComboFont", {}, 150, 68, 180);
    // Only records that a choice was made; the name itself is still in the combo box when the
    // settings are stored.
    connect(ComboFont, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingFont)
            fontPicked = true;
    });
    MakeLabel(page, "LabelComPanel", L"コマンドパネル", 8, 98);
    ComboComPanel = MakeCombo(page, "ComboComPanel", {L"左側", L"右側"}, 150, 98, 100);
    CheckComPanelScroll =
        MakeCheck(page, "CheckComPanelScroll", L"コマンドパネルをスクロール可能にする", 8, 126);
    RadioStatusBar = new TRadioGroup(page, "RadioStatusBar", L"ステータスバー",
                                     {L"表示しない", L"下に表示", L"上に表示"});
    RadioStatusBar->setGeometry(8, 152, 180, 90);
    CheckPanelIn = MakeCheck(page, "CheckPanelIn", L"パネルをメインウィンドウ内に置く", 8, 250);
    CheckMainWndSavePos =
        MakeCheck(page, "CheckMainWndSavePos", L"メインウィンドウの位置を保存する", 8, 276);
}

// The position in the table is the colour's number, used for paintColors and the Tag property.
// Inserting a row in the middle renumbers all later colours and moves the 9 tested here and in the
// constructor.
void TDlgConfig::BuildViewPage()
{
    QWidget* page = TabView;
    auto* group = new QGroupBox(QString::fromWCharArray(L"色"), page);
    group->setObjectName("GroupColor");
    group->setGeometry(0, 0, kPageWidth, 250);
    // Tag order of the colour boxes, with the names of their labels.
    const struct {
        const char* paint;
        const char* label;
        const wchar_t* text;
    } boxes[kColorCount] = {
        {"PaintBackColor", "LabelBackColor", L"背景"},
        {"PaintColorObject", "LabelObject", L"オブジェクト"},
        {"PaintColorSelect", "LabelSelect", L"選択"},
        {"PaintColorMeshYZ", "LabelMeshYZ", L"グリッドYZ"},
        {"PaintColorMeshZX", "LabelMeshZX", L"グリッドZX"},
        {"PaintColorMeshXY", "LabelMeshXY", L"グリッドXY"},
        {"PaintColorBlobPlus", "LabelBlobPlus", L"メタボール＋"},
        {"PaintColorBlobMinus", "LabelBlobMinus", L"メタボール－"},
        {"PaintColorTemp", "LabelTemp", L"仮表示"},
        {"PaintColorUV", "LabelUV", L"UV"},
        {"PaintColorAxisX", "LabelAxisX", L"X軸"},
        {"PaintColorAxisY", "LabelAxisY", L"Y軸"},
        {"PaintColorAxisZ", "LabelAxisZ", L"Z軸"},
        {"PaintColorAxisW", "LabelAxisW", L"W軸"},
        {"PaintColorAxisActive", "LabelAxisActive", L"選択中の軸"},
        {"PaintColorHighlight", "LabelHighlight", L"ハイライト"},
        {"PaintColorDark", "LabelDark", L"非アクティブ"},
    };
    // Counts places on screen, not colours: two columns of eight, 200 pixels apart, with rows of
    // 27. Tag 8 is slot 8, so x = 10 + 200 = 210 and y = 20. Tag 9 gets slot 9 without using it
    // up, so tag 10 lands on the same spot, 210 and 47. The sixteen visible boxes end with slot
    // 15, at y = 209, inside the group's 250.
    int slot = 0;
    for (int tag = 0; tag < kColorCount; ++tag) {
        const int x = 10 + (slot / 8) * 200;
        const int y = 20 + (slot % 8) * 27;
        auto* box = new TPaintBox(group, this);
        box->setObjectName(boxes[tag].paint);
        // The handlers receive only the sender, and this number tells the seventeen boxes apart.
        box->setProperty("Tag", tag);
        box->setGeometry(x, y, 40, 20);
        box->setCursor(Qt::PointingHandCursor);
        box->OnPaint = [this](QObject* sender) { PaintColorPaint(sender); };
        box->OnClick = [this](QObject* sender) { PaintColorClick(sender); };
        paintColors[tag] = box;
        QLabel* label = MakeLabel(group, boxes[tag].label, boxes[tag].text, x + 48, y - 1);
        if (tag == 9)
            LabelUV = label;
        else
            ++slot;
    }
    MakeLabel(page, "LabelPointSize", L"頂点のサイズ", 8, 260);
    EditPointSize = MakeNumber(page, this, "EditPointSize", 0, 100, L"%.1lf", 160, 260);
    MakeLabel(page, "LabelBackLineOpacity", L"裏面の線の不透明度", 8, 290);
    // Two decimals let a step of 0.05 show; the single decimal of the point size above would round
    // it away.
    EditBackLineOpacity = MakeNumber(page, this, "EditBackLineOpacity", 0, 1, L"%.2lf", 160, 290);
    EditBackLineOpacity->Increment = 0.05;
}

// The options that belong to a renderer are indented to x = 30 under its check box at x = 10.
void TDlgConfig::BuildPreviewPage()
{
    QWidget* page = TabPreview;
    auto* d3d = new QGroupBox(QStringLiteral("Direct3D"), page);
    d3d->setObjectName("GroupDirect3D");
    d3d->setGeometry(0, 0, kPageWidth, 130);
    CheckDirect3D = MakeCheck(d3d, "CheckDirect3D", L"Direct3Dを使用する", 10, 20);
    CheckD3DBilinear = MakeCheck(d3d, "CheckD3DBilinear", L"バイリニアフィルタ", 30, 44);
    CheckD3DAntiAlias = MakeCheck(d3d, "CheckD3DAntiAlias", L"アンチエイリアス", 30, 68);
    MakeLabel(d3d, "LabelD3DMaxTex", L"最大テクスチャサイズ", 30, 96);
    ComboD3DMaxTex = MakeCombo(d3d, "ComboD3DMaxTex", kTextureSizes, 200, 96, 90);
    auto* gl = new QGroupBox(QStringLiteral("OpenGL"), page);
    gl->setObjectName("GroupOpenGL");
    gl->setGeometry(0, 138, kPageWidth, 178);
    CheckOpenGL = MakeCheck(gl, "CheckOpenGL", L"OpenGLを使用する", 10, 20);
    CheckGLReserveDLL = MakeCheck(gl, "CheckGLReserveDLL", L"起動時にDLLを読み込む", 30, 44);
    CheckGLBilinear = MakeCheck(gl, "CheckGLBilinear", L"バイリニアフィルタ", 30, 68);
    CheckGLSubImage = MakeCheck(gl, "CheckGLSubImage", L"テクスチャの部分更新", 30, 92);
    CheckGLUseBGRATexture = MakeCheck(gl, "CheckGLUseBGRATexture", L"BGRAテクスチャを使う", 30, 116);
    MakeLabel(gl, "LabelGLMaxTex", L"最大テクスチャサイズ", 30, 144);
    ComboGLMaxTex = MakeCombo(gl, "ComboGLMaxTex", kTextureSizes, 200, 144, 90);
    // Takes back the first item, which became current when the list was filled, so that no size
    // looks chosen before the settings are put in.
    for (QComboBox* combo : {ComboD3DMaxTex, ComboGLMaxTex})
        combo->setCurrentIndex(kNoItem);
    connect(CheckDirect3D, &QCheckBox::toggled, this, [this] { CheckDirect3DClick(); });
    connect(CheckOpenGL, &QCheckBox::toggled, this, [this] { CheckOpenGLClick(); });
    // Sets the initial state, as toggled fires only on a change. These two run while the later
    // pages are still unbuilt, so their handlers may use only widgets of this page or the earlier
    // ones.
    CheckDirect3DClick();
    CheckOpenGLClick();
}

// Walks y down the page as rows are added: the four folders start at 22 and take 28 each, which
// puts the backup box at 134 and the association buttons at 270. Their lower edge is 295, within
// the page height of 318, so there is little room for another row.
void TDlgConfig::BuildFilePage()
{
    QWidget* page = TabFile;
    // Each row holds the address of the member to fill and the handler of its button, so one loop
    // can make all four. The table is gone when this method returns.
    const struct {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const wchar_t* text;
        const char* button;
        void (TDlgConfig::*click)(QObject*);
    } folders[] = {
        {&EditTextureDir, "EditTextureDir", "LabelTextureDir", L"模様", "BtnSetTexDir",
         &TDlgConfig::BtnSetTexDirClick},
        {&EditAlphaDir, "EditAlphaDir", "LabelAlphaDir", L"透明", "BtnSetAlphaDir",
         &TDlgConfig::BtnSetAlphaDirClick},
        {&EditBumpDir, "EditBumpDir", "LabelBumpDir", L"凹凸", "BtnSetBumpDir",
         &TDlgConfig::BtnSetBumpDirClick},
        {&EditSusieDir, "EditSusieDir", "LabelSusieDir", L"プラグイン", "BtnSusieDir",
         &TDlgConfig::BtnSusieDirClick},
    };
    MakeLabel(page, "LabelFolders", L"フォルダ", 8, 0);
    int y = 22;
    for (const auto& f : folders) {
        MakeLabel(page, f.label, f.text, 8, y);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(f.name);
        edit->setGeometry(90, y, 240, 22);
        // Fires on Enter and when the edit loses the focus, not at each key. The pointer is
        // captured by value because the loop variable does not outlive its pass.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditDirExit(edit); });
        *f.edit = edit;
        TButton* button = MakeButton(page, this, f.button, L"参照", 336, y - 1, 70);
        // The handler is copied into the lambda, since a reference to the table row would dangle
        // by the time of the click.
        button->OnClick = [this, click = f.click](QObject* sender) { (this->*click)(sender); };
        y += 28;
    }
    CheckAutoBackup = MakeCheck(page, "CheckAutoBackup", L"自動バックアップ", 8, y);
    connect(CheckAutoBackup, &QCheckBox::toggled, this, [this] { CheckAutoBackupClick(); });
    y += 24;
    EditBackupDir = new QLineEdit(page);
    EditBackupDir->setObjectName("EditBackupDir");
    EditBackupDir->setGeometry(90, y, 240, 22);
    connect(EditBackupDir, &QLineEdit::editingFinished, this, [this] { EditDirExit(EditBackupDir); });
    // Kept in a member, unlike the buttons of the four folders above, whose pointers are dropped
    // after the loop.
    BtnBackupDir = MakeButton(page, this, "BtnBackupDir", L"参照", 336, y - 1, 70);
    BtnBackupDir->OnClick = [this](QObject* sender) { BtnBackupDirClick(sender); };
    y += 26;
    CheckManualFileNumber =
        MakeCheck(page, "CheckManualFileNumber", L"ファイル番号を手動で付ける", 30, y);
    y += 28;
    MakeLabel(page, "LabelImpScale", L"インポートの倍率", 8, y);
    ComboImpScale = MakeCombo(page, "ComboImpScale", {L"拡大率", L"縮小率"}, 150, y, 100);
    y += 28;
    MakeLabel(page, "LabelDropFile", L"ファイルのドロップ", 8, y);
    ComboDropFile = MakeCombo(page, "ComboDropFile",
                              {L"ドロップ時に選択", L"開く", L"オブジェクトとして挿入"}, 150, y, 180);
    y += 30;
    MakeLabel(page, "LabelFileType", L"関連付け", 8, y + 2);
    // Both arrays follow the order of kFileTypes and are indexed up to kFileTypeCount. A further
    // file type needs an entry in each and a larger fileTypeButtons, or the loop runs past their
    // ends.
    const char* const names[] = {"BtnZRO", "BtnDXF", "BtnLWO", "Btn3DS", "BtnSUF"};
    const wchar_t* const texts[] = {L".zro", L".dxf", L".lwo", L".3ds", L".suf"};
    int x = 90;
    for (int i = 0; i < kFileTypeCount; ++i) {
        fileTypeButtons[i] = MakeButton(page, this, names[i], texts[i], x, y, 56);
        // A checkable button stays down when clicked, so it shows whether the type is to be
        // associated.
        fileTypeButtons[i]->setCheckable(true);
        // The hidden .3ds button uses up no place: the x values are 90, 150, 210, 270 and again
        // 270 for .suf, which leaves no gap.
        if (i != 3)
            x += 60;
    }
}

// The number edits here use a format without decimals and a step of 1, so they show whole numbers.
void TDlgConfig::BuildSystemPage()
{
    QWidget* page = TabSystem;
    MakeLabel(page, "LabelUndoMax", L"アンドゥの回数", 8, 8);
    EditUndoMax = MakeNumber(page, this, "EditUndoMax", 0, 100000, L"%.0lf", 200, 8);
    EditUndoMax->Increment = 1;
    MakeLabel(page, "LabelUndoSize", L"アンドゥのメモリ(MB)", 8, 38);
    EditUndoSize = MakeNumber(page, this, "EditUndoSize", 0, 2047, L"%.0lf", 200, 38);
    EditUndoSize->Increment = 1;
    CheckUpdate = MakeCheck(page, "CheckUpdate", L"更新を確認する", 8, 72);
    // The interval below depends on this box; the constructor calls the handler once after all
    // pages are built.
    connect(CheckUpdate, &QCheckBox::toggled, this, [this] { CheckUpdateClick(); });
    MakeLabel(page, "LabelCheckUpdateDays", L"確認の間隔(日)", 30, 98);
    EditCheckUpdateDays = MakeNumber(page, this, "EditCheckUpdateDays", 0, 3650, L"%.0lf", 200, 98);
    EditCheckUpdateDays->Increment = 1;
    MakeLabel(page, "LabelHelp", L"ヘルプの形式", 8, 134);
    ComboHelp = MakeCombo(page, "ComboHelp", {L"html", L"chm"}, 200, 134, 80);
}

// Fills two pages with one local page variable, which is switched halfway; a widget added above
// the switch lands on the mouse page.
void TDlgConfig::BuildMouseAndActionPages()
{
    QWidget* page = TabMouse;
    const struct {
        QComboBox** combo;
        const char* name;
        const char* label;
        const wchar_t* text;
        // Only the right and middle buttons offer undo; the combinations get the shorter list.
        bool withUndo;
    } actions[] = {
        {&ComboRAction, "ComboRAction", "LabelRAction", L"右ボタン", true},
        {&ComboMAction, "ComboMAction", "LabelMAction", L"中ボタン", true},
        {&ComboRnLAction, "ComboRnLAction", "LabelRnLAction", L"右+左ボタン", false},
        {&ComboAltLAction, "ComboAltLAction", "LabelAltLAction", L"Alt+左ボタン", false},
        {&ComboAltMAction, "ComboAltMAction", "LabelAltMAction", L"Alt+中ボタン", false},
        {&ComboAltRAction, "ComboAltRAction", "LabelAltRAction", L"Alt+右ボタン", false},
    };
    int y = 4;
    for (const auto& a : actions) {
        MakeLabel(page, a.label, a.text, 8, y);
        *a.combo = MakeCombo(page, a.name, a.withUndo ? kActionsWithUndo : kActions, 120, y, 110);
        y += 26;
    }
    MakeLabel(page, "LabelWheelAction", L"ホイール", 8, y);
    // This list lacks rotating and moving, so its indexes differ from those of kActions: zoom is 1
    // here but 3 there. The two must not share a conversion.
    ComboWheelAction =
        MakeCombo(page, "ComboWheelAction", {L"なし", L"ズーム", L"パース", L"ドリー"}, 120, y, 110);
    y += 26;
    // The width of 220 ends the box at 228, before the label at 240. The wheel factor stands on
    // the row above, beside the wheel's combo box, hence y - 26.
    CheckWheelInverse = MakeCheck(page, "CheckWheelInverse", L"ホイールを逆向きにする", 8, y, 220);
    MakeLabel(page, "LabelWheelZoom", L"ホイールの倍率", 240, y - 26);
    // The minimum is 1, where the other number edits of the dialog start at 0.
    EditWheelZoom = MakeNumber(page, this, "EditWheelZoom", 1, 100, L"%.2lf", 330, y - 26);
    EditWheelZoom->Increment = 0.01;
    y += 24;
    CheckInverseMouseZoom =
        MakeCheck(page, "CheckInverseMouseZoom", L"マウスのズームを逆向きにする", 8, y, 220);
    y += 24;
    CheckEnterSelect = MakeCheck(page, "CheckEnterSelect", L"Enterキーで選択を確定する", 8, y, 220);
    RadioCursor = new TRadioGroup(page, "RadioCursor", L"カーソル",
                                  {L"矢印のまま", L"コマンドの矢印", L"十字"});
    RadioCursor->setGeometry(240, 4, 170, 90);

    // From here on the widgets go to the selection page.
    page = TabAction;
    CheckSelectOption = MakeCheck(page, "CheckSelectOption", L"選択オプション", 8, 4);
    CheckNoElementUnsel =
        MakeCheck(page, "CheckNoElementUnsel", L"何もない所をクリックしても選択を解除しない", 8, 28);
    CheckFaceLineSelect = MakeCheck(page, "CheckFaceLineSelect", L"面の辺で選択する", 8, 52);
    CheckHighlightOver = MakeCheck(page, "CheckHighlightOver", L"カーソルの下をハイライト", 8, 76);
    connect(CheckHighlightOver, &QCheckBox::toggled, this, [this] { CheckHighlightOverClick(); });
    CheckFaceLineHighlight =
        MakeCheck(page, "CheckFaceLineHighlight", L"面の辺をハイライト", 30, 100);
    const struct {
        TMaxNumberEdit** edit;
        const char* name;
        const char* label;
        const wchar_t* text;
    } distances[] = {
        {&EditSelectVertex, "EditSelectVertex", "LabelSelectVertex", L"頂点の選択距離"},
        {&EditSelectLine, "EditSelectLine", "LabelSelectLine", L"辺の選択距離"},
        {&EditSymmetry, "EditSymmetry", "LabelSymmetry", L"対称の距離"},
    };
    // The three distances at 130, 156 and 182 share their rows with the first three combo boxes on
    // the right, so the step of 26 has to stay equal on both sides.
    int row = 130;
    for (const auto& d : distances) {
        MakeLabel(page, d.label, d.text, 8, row);
        *d.edit = MakeNumber(page, this, d.name, 0, 1000, L"%.1lf", 140, row);
        row += 26;
    }
    // The combo boxes stand 8 pixels right of the form's, clear of the
    // English names.
    const int right = 236;
    const int combo = right + 92;
    MakeLabel(page, "LabelNonSymmetryVertex", L"対称の中心", right, 130);
    ComboNonSymmetryVertex =
        MakeCombo(page, "ComboNonSymmetryVertex", {L"吸着しない", L"吸着する"}, combo, 130, 90);
    MakeLabel(page, "LabelWorld", L"地面", right, 156);
    ComboWorld = MakeCombo(page, "ComboWorld", {L"XY", L"XZ"}, combo, 156, 90);
    MakeLabel(page, "LabelRotateHandle", L"回転ハンドル", right, 182);
    ComboRotateHandle = MakeCombo(page, "ComboRotateHandle", {L"3軸", L"リング"}, combo, 182, 90);
    MakeLabel(page, "LabelHandleSize", L"ハンドルサイズ", right, 208);
    ComboHandleSize = MakeCombo(page, "ComboHandleSize", {L"小", L"中", L"大"}, combo, 208, 90);
}

// Like the method before it, serves two pages by switching the page variable.
void TDlgConfig::BuildViewEditAndKeyboardPages()
{
    QWidget* page = TabViewEdit;
    MakeLabel(page, "LabelTrackball", L"視点回転", 8, 8);
    ComboTrackball = MakeCombo(page, "ComboTrackball", {L"水平・垂直", L"トラックボール"}, 150, 8, 180);
    // Connected after the items are in, so filling the list does not call the handler; the
    // constructor does so later.
    connect(ComboTrackball, &QComboBox::currentIndexChanged, this, [this] { ComboTrackballChange(); });
    CheckLoopPich = MakeCheck(page, "CheckLoopPich", L"上下に一回転できる", 30, 36);
    MakeLabel(page, "LabelViewCenter", L"回転の中心", 8, 66);
    ComboViewCenter =
        MakeCombo(page, "ComboViewCenter", {L"固定点", L"選択部分", L"画面中央"}, 150, 66, 150);
    MakeLabel(page, "LabelViewRotate", L"回転の速さ", 8, 96);
    EditViewRotate = MakeNumber(page, this, "EditViewRotate", 0, 1000, L"%.1lf", 150, 96);
    EditViewRotate->Increment = 0.1;
    MakeLabel(page, "LabelViewIcon", L"視点アイコン", 8, 126);
    ComboViewIcon = MakeCombo(page, "ComboViewIcon", {L"マウス", L"タブレット"}, 150, 126, 150);
    MakeLabel(page, "LabelZoomIcon", L"ズームアイコン", 8, 156);
    ComboZoomIcon = MakeCombo(page, "ComboZoomIcon", {L"ズーム", L"ドリー"}, 150, 156, 150);
    // Clears the first item that filling made current, as for the texture sizes.
    ComboZoomIcon->setCurrentIndex(kNoItem);

    page = TabKeyboard;
    const struct {
        QComboBox** combo;
        const char* name;
        const char* label;
        const wchar_t* text;
    } keys[] = {
        {&ComboKeyF1, "ComboKeyF1", "LabelKeyF1", L"F1キー"},
        {&ComboKeyF2, "ComboKeyF2", "LabelKeyF2", L"F2キー"},
        {&ComboKeyF3, "ComboKeyF3", "LabelKeyF3", L"F3キー"},
    };
    int y = 8;
    for (const auto& k : keys) {
        MakeLabel(page, k.label, k.text, 8, y);
        *k.combo = MakeCombo(page, k.name, kViews, 100, y, 120);
        y += 28;
    }
    // Placed to the right of the key rows; the constructor hides it.
    RadioF13Type = new TRadioGroup(page, "RadioF13Type", L"F13", {L"0", L"1"});
    RadioF13Type->setGeometry(240, 8, 160, 70);
    // After three rows of 28 from 8, y is 92, so the button stands at 100, a little apart from the
    // last combo box.
    BtnShortcut = MakeButton(page, this, "BtnShortcut", L"ショートカットキーの設定", 8, y + 8, 200);
    BtnShortcut->OnClick = [this](QObject* sender) { BtnShortcutClick(sender); };
}

// A number outside 0 to 8 falls back to the first page, so one page is visible whatever is passed.
// Setting all nine each time means no record of the previous page is needed.
void TDlgConfig::ShowPage(int page)
{
    if (page < 0 || page >= kPageCount)
        page = 0;
    for (int i = 0; i < kPageCount; ++i)
        pages[i]->setVisible(i == page);
}

void TDlgConfig::ListPageClick(QObject*)
{
    // The row is -1 when the list has no current item; the page on show and the remembered one
    // then stay as they are.
    const int page = ListPage->currentRow();
    if (page < 0 || page >= kPageCount)
        return;
    // Stored at the moment of choosing, so the page is remembered even when the dialog is
    // cancelled.
    gConfigPage = page;
    ShowPage(page);
}

// Called for events throughout the application, so the cheap test of the type comes first. It only
// looks on: the result is the base class's, and no event is held back here.
bool TDlgConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The hovered control's hint, as the application's hint handler shows it.
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        // The cast relies on isWidgetType in the condition above. Widgets of other windows pass
        // through here too, and the test of window() leaves them out. A widget without a tool tip
        // clears the hint.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this)
            MemoHint->setPlainText(widget->toolTip());
    }
    return TDlgOK::eventFilter(watched, event);
}
