/*
 * Collects debug output in a list window that the user can save or clear. The constructor builds
 * the controls and then installs a sink that hands each printed text to AddLine, which keeps the
 * exact text as item data and a one-line version as the label. GetLines reads the exact texts back
 * and MenuSaveClick writes those, so a saved log does not depend on how the list displays it. The
 * sink holds a pointer to the window, so the destructor removes it.
 */
#include "ui/gui/form_debug.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/debug_print.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "settings/localize.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_qt.h"

TFormDebug* FormDebug = nullptr;

namespace {

// Each item keeps its text exactly; the list shows it on one line.
constexpr int kLineRole = Qt::UserRole;

QString Shown(const std::wstring& text)
{
    QString shown = QString::fromStdWString(text);
    // The pair is replaced before the single characters, so "a\r\nb" becomes "a b" with one space,
    // not two. A line end at the end of the text becomes a space that trimmed() removes.
    shown.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    return shown.trimmed();
}

} // namespace

TFormDebug::TFormDebug(QObject* owner)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      TVclComponent(this, owner)
{
    setObjectName("FormDebug");
    setWindowTitle(QString::fromStdWString(L"エラー情報"));
    SetFont(*this, TFont{});

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    MenuEdit = MainMenu1->addMenu(QString::fromStdWString(L"編集(&E)"));
    MenuEdit->setObjectName("MenuEdit");
    MenuMemory = MenuEdit->addAction(QString::fromStdWString(L"メモリ使用状況(&M)"));
    MenuMemory->setObjectName("MenuMemory");
    MenuSave = MenuEdit->addAction(QString::fromStdWString(L"ファイルに保存(&S)"));
    MenuSave->setObjectName("MenuSave");
    MenuClear = MenuEdit->addAction(QString::fromStdWString(L"消去(&C)"));
    MenuClear->setObjectName("MenuClear");
    setMenuBar(MainMenu1);
    connect(MenuMemory, &QAction::triggered, this, [this] { MenuMemoryClick(); });
    connect(MenuSave, &QAction::triggered, this, [this] { MenuSaveClick(); });
    connect(MenuClear, &QAction::triggered, this, [this] { MenuClearClick(); });

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ListDebug = new QListWidget(client);
    ListDebug->setObjectName("ListDebug");
    // This lets the view skip measuring every item. It holds because Shown leaves no line breaks
    // in a label.
    ListDebug->setUniformItemSizes(true);
    layout->addWidget(ListDebug, 1);

    PanelBottom = new QWidget(client);
    PanelBottom->setObjectName("PanelBottom");
    PanelBottom->setFixedHeight(71);
    layout->addWidget(PanelBottom);
    MemoError = new QPlainTextEdit(PanelBottom);
    MemoError->setObjectName("MemoError");
    MemoError->setGeometry(16, 8, 337, 57);
    MemoError->setFrameShape(QFrame::NoFrame);
    MemoError->setReadOnly(true);
    MemoError->setPlainText(QString::fromStdWString(
        L"エラーが発生しました。お手数ですが、エラー内容をファイルに保\n"
        L"存して作者にメールでお送りください。\n"
        L"また動作が不安定になっている可能性があるので、ゾルヴェインを\n"
        L"再起動してください。"));
    TFont noticeFont;
    noticeFont.Height = -12;
    noticeFont.Color = clRed;
    SetFont(*MemoError, noticeFont);
    QPalette palette = MemoError->palette();
    palette.setColor(QPalette::Base, ToQColor(clBtnFace));
    MemoError->setPalette(palette);
    // Only the notice is hidden; PanelBottom and its save button stay in view. IsNoticeShown reads
    // this hidden state.
    MemoError->hide();
    BtnSave = new TButton(PanelBottom);
    BtnSave->setObjectName("BtnSave");
    BtnSave->SetCaption(L"ファイルに保存");
    BtnSave->setGeometry(368, 24, 92, 25);
    BtnSave->OnClick = [this](QObject*) { MenuSaveClick(); };
    setCentralWidget(client);
    // The menu bar's height is added so that about 462 by 293 remains below it: 71 for PanelBottom
    // and 222 for the list.
    resize(462, 293 + MainMenu1->sizeHint().height());

    SaveDlg = new TMaxSaveDialog(this);
    SaveDlg->AddFilter(L"テキストファイル(*.txt)|*.txt");
    SaveDlg->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;

    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "DebugWindow", window);
    TMenuLocalizer menu(*MainMenu1);
    LocalizeMenu(L"panel.txt", "DebugWindowMenu", menu);
    LocalizeFileDialog(L"paint.txt", "DebugSave", *SaveDlg);

    // AddLine uses ListDebug and MemoError, so the sink is installed only after both exist. Any
    // nonzero quiet value counts as quiet.
    SetDebugPrintSink([this](const wchar_t* text, int quiet) { AddLine(text, quiet != 0); });
}

TFormDebug::~TFormDebug()
{
    // The sink's lambda captured this window, so it must go before the window does; a later debug
    // line would otherwise reach a destroyed object.
    SetDebugPrintSink(nullptr);
    if (FormDebug == this)
        FormDebug = nullptr;
}

void TFormDebug::AddLine(const wchar_t* text, bool quiet)
{
    // A null text becomes an empty line, because building a std::wstring from a null pointer is
    // undefined.
    const std::wstring line = text ? text : L"";
    auto* item = new QListWidgetItem(Shown(line));
    // The label has lost its line ends and outer spaces, so the exact text is stored beside it for
    // GetLines.
    item->setData(kLineRole, QString::fromStdWString(line));
    ListDebug->addItem(item);
    // A quiet line changes neither the window nor the notice; it does not hide what an earlier
    // line brought up.
    if (!quiet) {
        show();
        MemoError->show();
    }
}

std::vector<std::wstring> TFormDebug::GetLines() const
{
    std::vector<std::wstring> lines;
    lines.reserve(static_cast<size_t>(ListDebug->count()));
    for (int i = 0; i < ListDebug->count(); ++i)
        lines.push_back(ListDebug->item(i)->data(kLineRole).toString().toStdWString());
    return lines;
}

bool TFormDebug::IsNoticeShown() const
{
    // isHidden looks only at the memo's own state, while isVisible would also be false whenever
    // the whole window is closed. The notice therefore still counts as shown after closing, until
    // MenuClearClick hides it.
    return !MemoError->isHidden();
}

void TFormDebug::MenuSaveClick()
{
    if (!SaveDlg->Execute())
        return;
    std::wstring text;
    // Every item gets a line end, the last one included. Line ends inside an item are kept, so an
    // item "a\r\n" is saved as "a" followed by an empty line. An empty list still writes an empty
    // file.
    for (const std::wstring& line : GetLines())
        text += line + L"\r\n";
    // The text is converted to the ANSI code page, so characters which that code page lacks cannot
    // survive in the file.
    if (!WriteFileReplacing(SaveDlg->FileName, WideToMultiByte(CodePage::Ansi, text)))
        QMessageBox::critical(this, windowTitle(),
                              QString("Cannot create file \"%1\".").arg(QString::fromStdWString(SaveDlg->FileName)));
}

void TFormDebug::MenuClearClick()
{
    // Clearing deletes the items and the exact texts stored in them, so cleared lines can no
    // longer be saved.
    ListDebug->clear();
    MemoError->hide();
}

void TFormDebug::MenuMemoryClick()
{
    OnLogMemoryStatus(false);
}

void TFormDebug::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())  // not a window coming back from the task bar
        OnShow(this);
}

void TFormDebug::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Qt hides the window only after this handler returns, so an OnClose handler still finds it
    // visible.
    OnClose(this);
}
