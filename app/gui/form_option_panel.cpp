/*
 * Posts the option panel's key presses and releases to a target widget, makes the controls that
 * tools ask for, and keeps the window within its parent or screen. Keys come in by three ways: the
 * form's own handlers, the handlers set on number edits, and the event filter on buttons; all of
 * them meet in PostKey. The form's handlers stand back while the focus lies in a control that
 * forwards its own keys, so that one press is posted once. With no key target set, keys are not
 * posted.
 */
#include "app/gui/form_option_panel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/gui/option_panel_controls.h"
#include "app/option_panel_keys.h"
#include "tools/option_panel_layout.h"
#include "ui/gui/vcl_keys.h"

namespace {

// Starting place and client size in pixels. The first showing may move the place, and
// SetPanelClientSize replaces the size.
constexpr int kDesignedLeft = 159;
constexpr int kDesignedTop = 81;
constexpr int kDesignedClientWidth = 139;
constexpr int kDesignedClientHeight = 94;

Qt::KeyboardModifiers ModifiersOf(TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// The Qt key of a virtual-key code, keypad keys marked as such.
int QtKeyOf(uint16_t key, Qt::KeyboardModifiers& modifiers)
{
    // Bits are added to modifiers and the ones already there stay. The keypad operators share
    // their Qt key with the main keyboard: VK_ADD gives Key_Plus, and only KeypadModifier tells
    // the two apart.
    switch (key) {
    case VK_MULTIPLY:
        modifiers |= Qt::KeypadModifier;
        return Qt::Key_Asterisk;
    case VK_ADD:
        modifiers |= Qt::KeypadModifier;
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        modifiers |= Qt::KeypadModifier;
        return Qt::Key_Minus;
    case VK_DECIMAL:
        modifiers |= Qt::KeypadModifier;
        return Qt::Key_Period;
    case VK_DIVIDE:
        modifiers |= Qt::KeypadModifier;
        return Qt::Key_Slash;
    default:
        if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
            modifiers |= Qt::KeypadModifier;
        return QtKeyOfVirtualKey(key);
    }
}

} // namespace

TFormOptionPanel::TFormOptionPanel(QObject* owner) : TFormSnap(owner, false)
{
    setObjectName("FormOptionPanel");
    move(kDesignedLeft, kDesignedTop);
    SetClientSize(kDesignedClientWidth, kDesignedClientHeight);
    // Without the focus test, a key that also reaches the form from a number edit or button would
    // be posted twice, and a key the number edit keeps as text would get to the target after all.
    OnKeyDown = [this](QObject* sender, uint16_t& key, TShiftState shift) {
        if (!FocusPostsItsKeys())
            FormKeyDown(sender, key, shift);
    };
    OnKeyUp = [this](QObject* sender, uint16_t& key, TShiftState shift) {
        if (!FocusPostsItsKeys())
            FormKeyUp(sender, key, shift);
    };
}

TFormOptionPanel::~TFormOptionPanel()
{
    // The controls go while the window they lie on still exists.
    ClearControls();
}

void TFormOptionPanel::PostKey(int type, uint16_t key, TShiftState shift)
{
    // A key of 0 stands for no key, so nothing is sent for it.
    if (!keyTarget || !key)
        return;
    Qt::KeyboardModifiers modifiers = ModifiersOf(shift);
    const int qtKey = QtKeyOf(key, modifiers);
    // The event queue takes ownership of the event, hence the bare new. Delivery waits for the
    // event loop, so the target acts after the current handler has returned. The event carries no
    // text, only key and modifiers.
    if (qtKey)
        QCoreApplication::postEvent(keyTarget, new QKeyEvent(QEvent::Type(type), qtKey, modifiers));
}

void TFormOptionPanel::FormKeyDown(QObject*, uint16_t& key, TShiftState shift)
{
    PostKey(QEvent::KeyPress, key, shift);
}

void TFormOptionPanel::FormKeyUp(QObject*, uint16_t& key, TShiftState shift)
{
    PostKey(QEvent::KeyRelease, key, shift);
}

bool TFormOptionPanel::FocusPostsItsKeys() const
{
    // The focus may sit on a child widget inside a control, so the walk climbs through the parents
    // until it meets a control, this panel or the top. With no focus widget the answer is false.
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (dynamic_cast<const TOptionNumberEdit*>(w) || dynamic_cast<const TOptionButton*>(w))
            return true;
    return false;
}

bool TFormOptionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The OK buttons: their keys are posted and still reach them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        dynamic_cast<TOptionButton*>(watched)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // The handlers take the key by reference; this local copy keeps the event itself
        // untouched.
        uint16_t key = VirtualKeyOf(*keyEvent);
        const TShiftState shift = ShiftStateOf(keyEvent->modifiers());
        if (event->type() == QEvent::KeyPress)
            FormKeyDown(watched, key, shift);
        else
            FormKeyUp(watched, key, shift);
    }
    return TFormSnap::eventFilter(watched, event);
}

MOptionLabel* TFormOptionPanel::NewLabel()
{
    return new TOptionLabel(Client());
}

MOptionNumberEdit* TFormOptionPanel::NewNumberEdit()
{
    auto* edit = new TOptionNumberEdit(Client());
    edit->SetEnterSelect(true);
    // Builds the press handler for true and the release handler for false. Both apply the same
    // test to key, Ctrl and Alt, so text input stays out of the shortcuts in both directions.
    const auto forward = [this](bool down) {
        return [this, down](QObject* sender, uint16_t& key, TShiftState shift) {
            if (NumberEditKeepsKey(key, (shift & ssCtrl) != 0, (shift & ssAlt) != 0))
                return;
            if (down)
                FormKeyDown(sender, key, shift);
            else
                FormKeyUp(sender, key, shift);
        };
    };
    edit->OnKeyDown = forward(true);
    edit->OnKeyUp = forward(false);
    return edit;
}

MOptionButton* TFormOptionPanel::NewButton()
{
    auto* button = new TOptionButton(Client());
    button->SetDefault(true);
    // The form's handlers ignore keys while a button has the focus, so this filter is what posts
    // them.
    button->installEventFilter(this);
    return button;
}

MOptionSpeedButton* TFormOptionPanel::NewSpeedButton()
{
    return new TOptionSpeedButton(Client());
}

MOptionCheck* TFormOptionPanel::NewCheck()
{
    return new TOptionCheck(Client());
}

MOptionTrack* TFormOptionPanel::NewTrack()
{
    return new TOptionTrack(Client());
}

void TFormOptionPanel::ShowPanelWindow()
{
    show();
    raise();
}

void TFormOptionPanel::HidePanelWindow()
{
    hide();
}

void TFormOptionPanel::SetPanelCaption(const std::wstring& caption)
{
    setWindowTitle(QString::fromStdWString(caption));
}

void TFormOptionPanel::SetPanelClientSize(int width, int height)
{
    SetClientSize(width, height);
    // Grown past the client area's edge, the panel moves back inside it.
    if (QWidget* parent = GetParentWindow()) {
        // A child's position is relative to its parent, so the area starts at 0, 0. A panel
        // without a parent window keeps its place here.
        const MPlace place = ClampIntoArea(x(), y(), this->width(), this->height(), 0, 0, parent->width(),
                                           parent->height());
        move(place.left, place.top);
    }
}

void TFormOptionPanel::showEvent(QShowEvent* event)
{
    FormShow();
    TFormSnap::showEvent(event);
}

void TFormOptionPanel::FormShow()
{
    // Later showings leave the panel wherever it has been moved since.
    if (positioned)
        return;
    MPlace place;
    if (QWidget* parent = GetParentWindow()) {
        place = ClampIntoArea(x(), y(), width(), height(), 0, 0, parent->width(), parent->height());
    } else {
        QScreen* screen = QGuiApplication::screenAt(pos());
        // No screen is found when the panel's top-left corner lies off all of them; the primary
        // one then serves. If there is none either, positioned stays false and the next showing
        // tries again.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // The far edges are left plus width and top plus height because QRect::right() is one
        // less: for left 0 and width 1920 it gives 1919, not 1920.
        place = ClampIntoArea(x(), y(), width(), height(), area.left(), area.top(), area.left() + area.width(),
                              area.top() + area.height());
    }
    move(place.left, place.top);
    positioned = true;
}
