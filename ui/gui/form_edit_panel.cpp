/*
 * Turns mouse drags on a grid of buttons into edit callbacks and displays the running value. Each
 * control carries its kind in Tag and its move handler has the axis bound in, so all of them share
 * BtnMouseDown, BtnMouseMove and BtnMouseUp. A press starts the measurement in drag, each move
 * asks drag for a delta by axis and passes it on with the value by reference, and the release ends
 * the sequence. The text panel is refreshed after the press and after each reported step.
 */
#include "ui/gui/form_edit_panel.h"

#include <QGuiApplication>
#include <QPainter>

#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"
#include "ui/gui/vcl_paint_box.h"
#include "ui/gui/vcl_qt.h"

namespace {

constexpr int kPictureSize = 32;
constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 24;
constexpr int kClientWidth = 96;
// The height is 32 for the pictures, 3 * 24 = 72 for the buttons and 17 for the text panel, 121 in
// all. The width is three columns of 32.
constexpr int kClientHeight = 121;

// MakeButton indexes this table and kAxisCaptions with the same row number, so their order must
// match.
constexpr TColor kAxisColors[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
constexpr const wchar_t* kAxisCaptions[] = {L"X", L"Y", L"Z"};

// The pictures above the columns, drawn in the caption text's dark grey.
void DrawMovePicture(QPainter& p)
{
    p.drawLine(16, 6, 16, 26);
    p.drawLine(6, 16, 26, 16);
    // The four arrow heads are filled, using the brush that the paint handler sets before it calls
    // this function.
    const QPoint tips[4][3] = {{{16, 4}, {12, 9}, {20, 9}},
                               {{16, 28}, {12, 23}, {20, 23}},
                               {{4, 16}, {9, 12}, {9, 20}},
                               {{28, 16}, {23, 12}, {23, 20}}};
    for (const auto& tip : tips)
        p.drawPolygon(tip, 3);
}

void DrawScalePicture(QPainter& p)
{
    // The paint handler leaves a solid brush set, which would fill the outer square and bury the
    // inner one.
    p.setBrush(Qt::NoBrush);
    p.drawRect(5, 5, 22, 22);
    p.drawRect(10, 10, 12, 12);
    p.drawLine(5, 5, 10, 10);
    p.drawLine(27, 5, 22, 10);
    p.drawLine(5, 27, 10, 22);
    p.drawLine(27, 27, 22, 22);
}

void DrawRotatePicture(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at the top and runs 270 degrees through the left and the bottom to the right side; the arrow
    // head sits at its top end.
    p.drawArc(QRect(6, 6, 20, 20), 90 * 16, 270 * 16);
    const QPoint tip[3] = {{16, 2}, {21, 6}, {16, 10}};
    p.setBrush(p.pen().color());
    p.drawPolygon(tip, 3);
}

} // namespace

TFormEditPanel::TFormEditPanel(QObject* owner) : TFormSnap(owner, true)
{
    setObjectName("FormEditPanel");
    setWindowTitle(QString::fromStdWString(L"操作パネル"));
    QWidget* c = Client();

    const auto picture = [c](const char* name, int kind, int x, void (*draw)(QPainter&)) {
        auto* box = new TPaintBox(c);
        box->setObjectName(name);
        box->setGeometry(x, 0, kPictureSize, kPictureSize);
        box->Tag = kind;
        // The handler outlives the constructor, so it captures box and draw by value. Pen and
        // brush are set anew on each paint, which leaves the drawing functions free to change
        // them.
        box->OnPaint = [box, draw](QObject*) {
            QPainter& p = box->GetCanvas()->Painter();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(ToQColor(clBtnShadow), 2));
            p.setBrush(ToQColor(clBtnShadow));
            draw(p);
        };
        return box;
    };
    ImageMove = picture("ImageMove", kEditDragMove, 0, DrawMovePicture);
    ImageScale = picture("ImageScale", kEditDragScale, 32, DrawScalePicture);
    ImageRotate = picture("ImageRotate", kEditDragRotate, 64, DrawRotatePicture);
    // Of the three pictures only this one reacts to the mouse. It goes through the same handlers
    // as the buttons, but with all axes instead of one.
    ImageScale->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BtnMouseDown(s, b, sh, x, y);
    };
    ImageScale->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) {
        BtnMouseMove(s, sh, x, y, kEditDragAllAxes);
    };
    ImageScale->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BtnMouseUp(s, b, sh, x, y);
    };

    BtnMoveX = MakeButton("BtnMoveX", kEditDragMove, 0, 0);
    BtnMoveY = MakeButton("BtnMoveY", kEditDragMove, 0, 1);
    BtnMoveZ = MakeButton("BtnMoveZ", kEditDragMove, 0, 2);
    BtnScaleX = MakeButton("BtnScaleX", kEditDragScale, 1, 0);
    BtnScaleY = MakeButton("BtnScaleY", kEditDragScale, 1, 1);
    BtnScaleZ = MakeButton("BtnScaleZ", kEditDragScale, 1, 2);
    BtnRotateX = MakeButton("BtnRotateX", kEditDragRotate, 2, 0);
    BtnRotateY = MakeButton("BtnRotateY", kEditDragRotate, 2, 1);
    BtnRotateZ = MakeButton("BtnRotateZ", kEditDragRotate, 2, 2);

    PanelText = new TTextPanel(c);
    PanelText->setObjectName("PanelText");
    PanelText->setGeometry(0, 104, kClientWidth, 17);

    TWindowLocalizer window(*this);
    LocalizeForm(L"panel.txt", "EditPanel", window);
    SetClientSize(kClientWidth, kClientHeight);
}

TMaxButton* TFormEditPanel::MakeButton(const char* name, int kind, int column, int row)
{
    auto* button = new TMaxButton(Client());
    button->setObjectName(name);
    // For example, BtnScaleY in column 1, row 1 lies at x = 32, y = 32 + 24 = 56. Row 2 ends at
    // 104, where PanelText begins.
    button->setGeometry(column * kButtonWidth, 32 + row * kButtonHeight, kButtonWidth, kButtonHeight);
    button->Tag = kind;
    button->SetStyle(mbsGradation);
    button->SetCaption(kAxisCaptions[row]);
    SetFont(*button, TFont{L"Tahoma", -11, kFontStyleBold, kAxisColors[row]});
    // The row doubles as the axis, so MEditDragAxis must number X, Y and Z as 0, 1 and 2.
    const auto axis = static_cast<MEditDragAxis>(row);
    button->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BtnMouseDown(s, b, sh, x, y);
    };
    button->OnMouseMove = [this, axis](QObject* s, TShiftState sh, int x, int y) {
        BtnMouseMove(s, sh, x, y, axis);
    };
    button->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BtnMouseUp(s, b, sh, x, y);
    };
    return button;
}

int TFormEditPanel::KindOf(QObject* control)
{
    // A sender that is not also a TVclComponent makes this reference cast throw std::bad_cast, so
    // only such controls may be wired to the mouse handlers.
    return static_cast<int>(dynamic_cast<TVclComponent&>(*control).Tag);
}

void TFormEditPanel::SetButtonsEnabled(bool enabled)
{
    // The flag starts as true, matching freshly made widgets, so the early return cannot leave the
    // buttons out of step with it.
    if (enabled == buttonsEnabled)
        return;
    buttonsEnabled = enabled;
    for (TMaxButton* b : {BtnMoveX, BtnMoveY, BtnMoveZ, BtnScaleX, BtnScaleY, BtnScaleZ, BtnRotateX, BtnRotateY,
                          BtnRotateZ})
        b->setEnabled(enabled);
}

void TFormEditPanel::ShowValue()
{
    PanelText->SetCaption(drag.ValueText());
    // repaint draws before it returns; update would wait until control is back in the event loop.
    PanelText->repaint();
}

void TFormEditPanel::BtnMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
        return;
    const int kind = KindOf(sender);
    // The drag is started and its value shown before OnButtonDown runs, so the handler finds
    // GetValue as Press left it.
    drag.Press(kind, x, y);
    ShowValue();
    OnButtonDown(sender, button, shift, x, y, kind);
    // Qt stacks override cursors and each needs its own restore. The flag keeps this panel to one
    // entry even if a second press arrives without a release between them.
    if (!sizingCursor)
        QGuiApplication::setOverrideCursor(Qt::SizeHorCursor);
    sizingCursor = true;
}

void TFormEditPanel::BtnMouseMove(QObject* sender, TShiftState shift, int x, int y, MEditDragAxis axis)
{
    // Moves without the left button held are mere hovering and must not produce an edit.
    if (!(shift & ssLeft))
        return;
    const int kind = KindOf(sender);
    float delta[3];
    if (!drag.Move(kind, (shift & ssShift) != 0, x, y, axis, delta))
        return;
    // The handler gets the x recorded in drag, not the raw one, and may change drag.value through
    // the reference. ShowValue has to follow it to display the updated value.
    OnButtonDrag(sender, shift, drag.lastX, y, kind, delta, drag.value);
    ShowValue();
}

void TFormEditPanel::BtnMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
        return;
    OnButtonUp(sender, button, shift, x, y, KindOf(sender));
    // Without the flag, a release that had no press here would pop a cursor that other code had
    // set.
    if (sizingCursor)
        QGuiApplication::restoreOverrideCursor();
    sizingCursor = false;
}
