/*
 * Builds a small modal question whose four buttons each carry their answer as a ModalResult, so
 * ShowModal returns the choice without click handlers. The caller fills in the message between
 * construction and ShowModal.
 */
#include "app/gui/dlg_mat_overwrite.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

constexpr int kClientWidth = 255;
constexpr int kClientHeight = 110;

} // namespace

TDlgMatOverwrite::TDlgMatOverwrite(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgMatOverwrite");
    setWindowTitle(QString::fromStdWString(L"同名材質の上書き確認"));
    SetFont(*this, TFont{});
    setFixedSize(kClientWidth, kClientHeight);

    LabelMessage = new TLabel(this);
    LabelMessage->setObjectName("LabelMessage");
    // With automatic sizing off the label keeps its box of 239 by 26, in which the text is centred
    // and wrapped.
    LabelMessage->SetAutoSize(false);
    LabelMessage->SetAlignment(taCenter);
    LabelMessage->setGeometry(8, 12, kClientWidth - 16, 26);
    LabelMessage->setWordWrap(true);

    // Buttons are 115 wide, so the columns at 8 and 132 leave a margin of 8 on both sides of the
    // 255 wide client area.
    const auto button = [this](const char* name, const wchar_t* caption, int x, int y, TModalResult result) {
        auto* b = new TButton(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->setGeometry(x, y, 115, 25);
        b->ModalResult = result;
        return b;
    };
    BtnOverwrite = button("BtnOverwrite", L"上書きする", 8, 44, mrYes);
    BtnIgnore = button("BtnIgnore", L"上書きしない", 132, 44, mrNo);
    BtnOverwriteAll = button("BtnOverwriteAll", L"すべて上書き", 8, 76, mrOk);
    BtnIgnoreAll = button("BtnIgnoreAll", L"すべて上書きしない", 132, 76, mrCancel);
    BtnOverwrite->SetDefault(true);
    BtnOverwrite->setFocus();

    // Runs after the controls have their names and default captions, which the localised texts can
    // then replace.
    TWindowLocalizer window(*this);
    LocalizeForm(L"object.txt", "MatOverwrite", window);

    // Without a screen the dialog stays where the window system puts it. The available geometry
    // leaves out areas such as a task bar.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
