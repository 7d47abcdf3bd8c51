/*
 * Lays out a small OK/Cancel dialog with two number fields, one for each direction. It holds no
 * scrolling logic: the values stay in the edits, and the OK and Cancel behaviour comes from
 * TDlgOK.
 */
#include "ui/gui/dlg_scroll.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

TDlgScroll::TDlgScroll(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgScroll");
    setWindowTitle(QString::fromWCharArray(L"スクロール"));
    setFixedSize(185, 182);
    // Moves the buttons the base constructor made, whose default places lie outside this smaller
    // window.
    OkBtn->setGeometry(24, 148, 75, 25);
    BtnCancel->setGeometry(104, 148, 75, 25);
    GroupScroll = new QGroupBox(QString::fromWCharArray(L"スクロール幅"), this);
    GroupScroll->setObjectName("GroupScroll");
    GroupScroll->setGeometry(8, 8, 169, 132);
    // The colour sets the two notes, in gray, apart from the field labels.
    const auto label = [this](const char* name, const wchar_t* text, int y, TColor color) {
        auto* made = new TLabel(GroupScroll, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(16, y);
        SetFont(*made, TFont{L"Tahoma", -11, 0, color});
        return made;
    };
    LabelX = label("LabelX", L"横方向", 26, clWindowText);
    LabelY = label("LabelY", L"縦方向", 56, clWindowText);
    LabelNote1 = label("LabelNote1", L"元の画像に対しての", 88, clGray);
    LabelNote2 = label("LabelNote2", L"相対距離です", 104, clGray);
    const auto edit = [this](const char* name, int y) {
        auto* made = new TMaxNumberEdit(GroupScroll, this);
        made->setObjectName(name);
        made->Increment = 1;
        // Shows the distance without decimals, in keeping with the step of 1.
        made->SetPrintFormat(L"%.0lf");
        made->setGeometry(72, y, 80, 22);
        return made;
    };
    EditX = edit("EditX", 22);
    EditY = edit("EditY", 52);
    // Called last, once all the controls exist with their built-in texts.
    Localize(L"paint.txt", "Scroll");
}

TDlgScroll::~TDlgScroll() = default;
