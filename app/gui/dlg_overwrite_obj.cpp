/*
 * Asks how to treat an inserted object whose name is taken, each of the four buttons carrying its
 * own modal result. The constructor builds and localises the controls and centres the window.
 * SetObjectName must run before the dialog is shown, or the label still reads %1.
 */
#include "app/gui/dlg_overwrite_obj.h"

#include <array>
#include <string_view>

#include <QGuiApplication>
#include <QScreen>

#include "foundation/text_encoding.h"
#include "settings/language.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

namespace {

// Width is a 193 button plus 16 on either side; height is the last button's top 136, its height 25
// and 16 below.
constexpr int kClientWidth = 225;
constexpr int kClientHeight = 177;

} // namespace

TDlgOverwriteObj::TDlgOverwriteObj(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgOverwriteObj");
    setWindowTitle(QString::fromStdWString(L"同名オブジェクトの処理"));
    SetFont(*this, TFont{});
    setFixedSize(kClientWidth, kClientHeight);

    LabelObject = new TLabel(this);
    LabelObject->setObjectName("LabelObject");
    LabelObject->setGeometry(16, 16, 119, 13);
    LabelObject->SetCaption(L"%1は既に存在しています");

    const auto button = [this](const char* name, const wchar_t* caption, int top, TModalResult result) {
        auto* b = new TButton(this);
        b->setObjectName(name);
        b->SetCaption(caption);
        b->setGeometry(16, top, 193, 25);
        b->ModalResult = result;
        return b;
    };
    BtnMerge = button("BtnMerge", L"既存オブジェクトに合成する", 40, mrYes);
    BtnNewObject = button("BtnNewObject", L"新規オブジェクトとして", 72, mrNo);
    BtnAllMerge = button("BtnAllMerge", L"すべて既存オブジェクトに合成する", 104, mrOk);
    // mrCancel is a real answer here, so a caller must not take it for giving up.
    BtnAllNewObject = button("BtnAllNewObject", L"すべて新規オブジェクトとして", 136, mrCancel);
    BtnMerge->setDefault(true);

    TWindowLocalizer window(*this);
    LocalizeForm(L"object.txt", "Overwrite", window);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TDlgOverwriteObj::SetObjectName(const char* name)
{
    // The result replaces the pattern in the label, so %1 is gone after a successful call: use one
    // call per dialog. If formatting fails, the label keeps the pattern.
    const std::wstring pattern = LabelObject->GetCaption();
    const std::wstring wideName = AnsiToWide(name);
    const std::array<std::wstring_view, 1> args = {wideName};
    std::wstring text;
    if (FormatInsertText(text, pattern.c_str(), args))
        LabelObject->SetCaption(text);
}
