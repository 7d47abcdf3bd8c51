/*
 * Asks what to do with dropped files and does nothing with them itself. Each button closes the
 * dialog with its own modal result, which ShowModal returns for the caller to act on.
 */
#include "ui/gui/dlg_drop_file.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

constexpr int kClientWidth = 346;
constexpr int kClientHeight = 159;

} // namespace

TDlgDropFile::TDlgDropFile(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgDropFile");
    setWindowTitle(QString::fromStdWString(L"ファイルのドラッグ＆ドロップ"));
    SetFont(*this, TFont{});
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = new TLabel(this);
    Label1->setObjectName("Label1");
    // Centred in the width it was designed with, whatever the text's length.
    Label1->SetAutoSize(false);
    Label1->SetAlignment(taCenter);
    Label1->setGeometry(24, 16, kClientWidth - 48, 13);
    Label1->SetCaption(L"ファイルがドラッグ＆ドロップされました");

    // Makes the three buttons alike, stacked 40 pixels apart; the result given here is the only
    // thing that tells the choices apart for the caller.
    const auto button = [this](const char* name, const wchar_t* caption, int top, TModalResult result) {
        auto* b = new TButton(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->setGeometry(16, top, 313, 25);
        b->ModalResult = result;
        return b;
    };
    BtnOpen = button("BtnOpen", L"［開く］として、編集中のファイルを破棄する", 40, mrYes);
    BtnInsert = button("BtnInsert", L"［オブジェクトを挿入］として、編集中のファイルに追加する", 80, mrOk);
    BtnCancel = button("BtnCancel", L"キャンセル", 120, mrCancel);

    TWindowLocalizer window(*this);
    LocalizeForm(L"object.txt", "DropFile", window);

    // Comes after setFixedSize, because rect() must already have the final size for the centring
    // to work. Without a primary screen the position stays as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
