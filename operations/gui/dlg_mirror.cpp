/*
 * Lets the user pick the plane of a mirror copy from three picture buttons. The numbers 0, 1 and 2
 * mean YZ, ZX and XY throughout, and the same index picks a button's name, caption, picture and
 * place. The plane passed in decides which button starts pressed, and the stored number changes
 * only when the OK handler reads the buttons back.
 */
#include "operations/gui/dlg_mirror.h"

#include <QGroupBox>
#include <QPainter>
#include <QPixmap>

#include "ui/gui/vcl_speed_button.h"

namespace {

// A shape and its image across the plane, seen with the plane edge-on: a
// vertical line for YZ, a horizontal one for ZX, a receding one for XY.
QPixmap PlanePicture(int plane)
{
    QPixmap picture(56, 56);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2, Qt::DashLine));
    // The shape on one side of the plane and the map onto the other side.
    QPolygonF shape;
    QTransform mirror;
    if (plane == 0) {
        p.drawLine(28, 4, 28, 52);
        shape = QPolygonF({QPointF(6, 40), QPointF(22, 40), QPointF(10, 14)});
        // Maps x to 56 - x, a flip about the line x = 28: the corner 22, 40 lands on 34, 40.
        mirror = QTransform(-1, 0, 0, 1, 56, 0);
    } else if (plane == 1) {
        p.drawLine(4, 28, 52, 28);
        shape = QPolygonF({QPointF(14, 24), QPointF(40, 24), QPointF(18, 6)});
        // Maps y to 56 - y, a flip about the line y = 28: the corner 14, 24 lands on 14, 32.
        mirror = QTransform(1, 0, 0, -1, 0, 56);
    } else {
        p.drawLine(8, 48, 48, 8);
        shape = QPolygonF({QPointF(6, 30), QPointF(22, 30), QPointF(10, 8)});
        // Maps x, y to 56 - y, 56 - x, a flip about the drawn diagonal, where x + y = 56. The
        // corner 22, 30 lands on 26, 34.
        mirror = QTransform(0, -1, -1, 0, 56, 56);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(shape);
    p.setBrush(QColor(192, 192, 255));
    p.drawPolygon(mirror.map(shape));
    return picture;
}

} // namespace

TDlgMirror::TDlgMirror(QObject* owner, int plane) : TDlgOK(owner), plane(plane)
{
    setObjectName("DlgMirror");
    setWindowTitle(QString::fromWCharArray(L"鏡像の作成"));
    setFixedSize(265, 173);
    OkBtn->setGeometry(104, 140, 75, 25);
    BtnCancel->setGeometry(184, 140, 75, 25);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    GroupPlane = new QGroupBox(QString::fromWCharArray(L"基準平面"), this);
    GroupPlane->setObjectName("GroupPlane");
    GroupPlane->setGeometry(8, 4, 249, 128);
    // Addresses of the member pointers, so that the loop can fill all three. It has to finish
    // before the starting button is pressed below.
    TSpeedButton** buttons[3] = {&BtnYZ, &BtnZX, &BtnXY};
    const char* const names[3] = {"BtnYZ", "BtnZX", "BtnXY"};
    const wchar_t* const captions[3] = {L"YZ", L"ZX", L"XY"};
    for (int k = 0; k < 3; ++k) {
        auto* button = new TSpeedButton(GroupPlane, this);
        button->setObjectName(names[k]);
        button->setGeometry(8 + 79 * k, 20, 73, 97);
        button->SetCaption(captions[k]);
        // One shared group makes the buttons exclude each other, which OkBtnClick relies on to
        // find a single plane.
        button->SetGroupIndex(1);
        button->setIcon(PlanePicture(k));
        button->setIconSize(QSize(56, 56));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        *buttons[k] = button;
    }
    (plane == 1 ? BtnZX : plane == 2 ? BtnXY : BtnYZ)->SetDown(true);
    Localize(L"menuproc.txt", "Mirror");
}

TDlgMirror::~TDlgMirror() = default;

void TDlgMirror::OkBtnClick()
{
    // YZ is the fallback when neither of the other two is down, just as the constructor presses YZ
    // for a number other than 1 or 2.
    plane = BtnZX->GetDown() ? 1 : BtnXY->GetDown() ? 2 : 0;
}
