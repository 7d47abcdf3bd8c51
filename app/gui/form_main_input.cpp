// The view panes' input on the main window: the canvas mouse handlers of the
// client panels, the key-down and key-up handlers, the wheel handler over
// the window's controls and the pen events, each handed to its router with
// the window as host; the axis views of F1 to F3 and the captions they show.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>

#include <numbers>

#include "app/edit_controls.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/scene.h"
#include "plugin/gui/plugin_command_button.h"
#include "render/gui/rend_paint_box.h"
#include "settings/key_info.h"
#include "settings/settings_record.h"
#include "tools/command_basis.h"
#include "ui/gui/form_snap.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/vcl_keys.h"
#include "ui/gui/vcl_panel.h"
#include "viewinput/gui/tablet_packets.h"
#include "viewinput/key_dispatch.h"
#include "viewinput/pane_input_host.h"
#include "viewinput/pane_mouse_router.h"
#include "viewinput/wheel_router.h"
#include "viewinput/wintab_lib.h"

namespace {

// Keeps the low six bits of a shift state: 0x141 goes on as 0x01. The mask is applied before the
// cast to 16 bits, so no higher flag reaches a router.
constexpr uint16_t kShiftBits = 0x3F;

} // namespace

// The routers' host: the window's tool protocol and its controls by name.
class TFormMainInputHost : public MPaneInputHost, public MKeyHost {
public:
    // Holds the window by reference and owns nothing of it. The window keeps this host in
    // inputHost, so the reference stays good for as long as the host exists.
    explicit TFormMainInputHost(TFormMain& form) : form(form) {}

    // --- MPaneInputHost ---
    void SetActivePane(int pane) override { form.SetActivePane(pane); }
    CommandBasis* GetCurrentTool() override { return form.GetCurrentTool(); }
    // Hands out the tool protocol's own view by reference, so what a router writes into it is what
    // GetButtonState and the tools read later.
    ViewContext& GetView() override { return form.GetToolProtocol().view; }
    void BuildEditOption(EditOption* out, uint16_t modifiers) override { form.BuildEditOption(out, modifiers); }
    // Used by the routers that have already built an EditOption. With no current tool the slot is
    // not called, so a caller must not count on it having run.
    void CallTool(const EditOption& option, const std::function<void(CommandBasis&)>& slot) override
    {
        if (CommandBasis* tool = form.GetCurrentTool())
            form.GetToolProtocol().CallToolSlot(tool, option, slot);
    }
    void ProcessCallbackInfo() override { form.ProcessCallbackInfo(); }
    // Qt's implicit grab keeps the drag's events on the pane of its press.
    void TakeMouseCapture() override {}
    // TakeMouseCapture records no pane, so there is no single holder to release; each pane that
    // has a display control is released instead.
    void ReleaseMouseCapture() override
    {
        for (TFormMain::Pane& pane : form.panes)
            if (pane.displayControl)
                pane.displayControl->releaseMouse();
    }

    // --- MKeyHost ---
    bool IsVisible(const std::string& name) override
    {
        // Hidden only when hidden itself, not with a panel not shown.
        if (QObject* control = PanelControl(name)) {
            // PanelControl returns either a QAction or a QAbstractButton. Once the action is ruled
            // out the object must be a widget, which is what makes the static_cast below valid.
            if (auto* action = qobject_cast<QAction*>(control))
                return action->isVisible();
            return !static_cast<QWidget*>(control)->isHidden();
        }
        if (QWidget* widget = Widget(name))
            return !widget->isHidden();
        // Menu items are QActions and not widgets, so the widget search above misses them and they
        // need a search of their own.
        if (QAction* action = form.FindAction(QString::fromStdString(name)))
            return action->isVisible();
        // A name that matches nothing counts as hidden.
        return false;
    }
    bool IsDown(const std::string& name) override
    {
        // Only a TMaxButton has a down state here. A name that finds none reads as up, and SetDown
        // passes over it.
        TMaxButton* button = Button(name);
        return button && button->GetDown();
    }
    void SetDown(const std::string& name, bool down) override
    {
        if (TMaxButton* button = Button(name))
            button->SetDown(down);
    }
    void Click(const std::string& name) override
    {
        // Tries the same places as IsVisible, from the dotted panel name to the menu item, and
        // stops at the first match so that one key gives one click. Qt's trigger and click do
        // nothing on a disabled item.
        if (QObject* control = PanelControl(name)) {
            if (auto* action = qobject_cast<QAction*>(control))
                action->trigger();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->click();
            return;
        }
        if (TMaxButton* button = Button(name)) {
            button->Click();
            return;
        }
        if (QAction* action = form.FindAction(QString::fromStdString(name)))
            action->trigger();
    }
    const MKeyRecord& GetButtonKey(int number) override { return form.KeyInfo.GetButtonKey(number); }
    std::string FindPluginButton(const MKeyRecord& key) override
    {
        // The cast gives null both for no match and for a button of another type; either way the
        // caller gets an empty name, which means no plugin button.
        auto* button = dynamic_cast<TPluginCommandButton*>(form.KeyInfo.FindPluginButton(key));
        return button ? button->objectName().toStdString() : std::string();
    }
    int GetButtonState() override { return GetView().buttonState; }
    CommandBasis* ToolOfButton(const std::string& name) override { return form.ToolOfButton(name); }
    bool CallToolKey(uint16_t modifiers, const std::function<bool(CommandBasis&)>& slot) override
    {
        return form.GetToolProtocol().CallCurrentToolKey(modifiers, slot);
    }
    // The key path's overload: it passes modifiers only and leaves the choice of tool to the tool
    // protocol, where the pane path brings a finished EditOption.
    void CallTool(uint16_t modifiers, const std::function<void(CommandBasis&)>& slot) override
    {
        form.GetToolProtocol().CallCurrentTool(modifiers, slot);
    }
    void ReactivateTool() override { form.GetToolProtocol().ReactivateTool(); }
    void StoreViewMemory(int slot) override { form.StoreViewMemory(slot); }
    void RestoreViewMemory(int slot) override { form.RestoreViewMemory(slot); }
    void AxisView(int code, bool shift) override { form.AxisView(code, shift); }
    void SingleViewLayout() override { form.SetSingleViewLayoutAndFit(); }

private:
    // "Form.Control": a button or menu item of one of the window's panels.
    QObject* PanelControl(const std::string& name) const
    {
        // Splits at the first dot: in "Form.Control" the dot is at 4, so the panel is "Form" and
        // the rest from 5 on is "Control". A name without a dot is left to the callers' other
        // searches.
        const size_t dot = name.find('.');
        if (dot == std::string::npos)
            return nullptr;
        // findChild looks through the whole object tree under the window, so a panel is found only
        // while it is a descendant of the window.
        QWidget* panel = form.findChild<QWidget*>(QString::fromStdString(name.substr(0, dot)));
        if (!panel)
            return nullptr;
        const QString control = QString::fromStdString(name.substr(dot + 1));
        // Buttons go first, so a button wins over a menu item of the same name in that panel.
        if (QObject* found = panel->findChild<QAbstractButton*>(control))
            return found;
        return panel->findChild<QAction*>(control);
    }
    QWidget* Widget(const std::string& name) const
    {
        return form.findChild<QWidget*>(QString::fromStdString(name));
    }
    TMaxButton* Button(const std::string& name) const
    {
        return form.findChild<TMaxButton*>(QString::fromStdString(name));
    }

    TFormMain& form;
};

// Must run before any mouse, key, wheel or pen event is handled, since those handlers use the
// routers and the tablet state without a test. A mouse event then goes from the panel's handler to
// CanvasMouseDown, Move or Up, through PaneEventOf to the router, and back into the window through
// the host.
void TFormMain::BuildInputHandlers()
{
    auto host = std::make_unique<TFormMainInputHost>(*this);
    mouseRouter = std::make_unique<MPaneMouseRouter>(host.get());
    wheelRouter = std::make_unique<MWheelRouter>(host.get());
    keyDispatch = std::make_unique<MKeyDispatch>(host.get());
    // The routers hold raw pointers to the host. Moving the unique_ptr changes the owner and not
    // the object's address, so those pointers stay valid.
    inputHost = std::move(host);
    tablet = std::make_unique<MTabletState>();
    for (Pane& pane : panes) {
        TPanel* client = pane.clientPanel;
        client->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
            CanvasMouseDown(sender, button, shift, x, y);
        };
        client->OnMouseMove = [this](QObject* sender, TShiftState shift, int x, int y) {
            CanvasMouseMove(sender, shift, x, y);
        };
        client->OnMouseUp = [this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
            CanvasMouseUp(sender, button, shift, x, y);
        };
        // A hardware view made as the settings were applied took the panel's
        // handlers before they were set.
        if (pane.renderView) {
            pane.renderView->OnMouseDown = client->OnMouseDown;
            pane.renderView->OnMouseMove = client->OnMouseMove;
            pane.renderView->OnMouseUp = client->OnMouseUp;
        }
        // The right button drags the view; no menu comes up.
        client->setContextMenuPolicy(Qt::PreventContextMenu);
        // PreventContextMenu acts on the one widget it is set on, so the base panel, the caption
        // and each button need it as well as the client panel.
        pane.basePanel->setContextMenuPolicy(Qt::PreventContextMenu);
        pane.label->setContextMenuPolicy(Qt::PreventContextMenu);
        for (TMaxButton* button : pane.buttons)
            button->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

// Compares object names and calls the getter only for the match, so the tool is fetched at the
// time of the call. An unknown name gives null.
CommandBasis* TFormMain::ToolOfButton(const std::string& name) const
{
    for (const auto& [button, getter] : toolButtons)
        if (button->objectName().toStdString() == name)
            return getter();
    return nullptr;
}

// The value lives in the mouse router and not in the window, so this and its setter need
// BuildInputHandlers to have run.
int TFormMain::GetHeaderViewAction() const { return mouseRouter->headerViewAction; }

void TFormMain::SetHeaderViewAction(int action) { mouseRouter->headerViewAction = action; }

namespace {

// Finds the pane in one of two ways. The base panel of panes[2] gives pane 2 with header set; any
// other component with Tag 2 gives pane 2 without it.
MPaneMouseEvent PaneEventOf(QObject* sender, const TFormMain::Pane* panes, TShiftState shift, int x, int y)
{
    MPaneMouseEvent event;
    for (int i = 0; i < TFormMain::kPaneCount; ++i)
        if (sender == panes[i].basePanel) {
            event.pane = i;
            event.header = true;
        }
    // The Tag is read only when no base panel matched, so a base panel's own Tag cannot replace
    // the index found above. A sender that is no TVclComponent leaves the event's default pane.
    if (!event.header)
        if (const auto* component = dynamic_cast<const TVclComponent*>(sender))
            event.pane = int(component->Tag);
    event.shift = uint16_t(shift & kShiftBits);
    event.x = x;
    event.y = y;
    return event;
}

MPaneButton PaneButtonOf(TMouseButton button)
{
    // Any button other than right or middle is passed on as left.
    return button == mbRight ? MPaneButton::Right : button == mbMiddle ? MPaneButton::Middle : MPaneButton::Left;
}

} // namespace

void TFormMain::CanvasMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    mouseRouter->MouseDown(PaneEventOf(sender, panes, shift, x, y), PaneButtonOf(button));
}

void TFormMain::CanvasMouseMove(QObject* sender, TShiftState shift, int x, int y)
{
    mouseRouter->MouseMove(PaneEventOf(sender, panes, shift, x, y));
}

void TFormMain::CanvasMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)
{
    mouseRouter->MouseUp(PaneEventOf(sender, panes, shift, x, y), PaneButtonOf(button));
}

// The key is passed by reference and set to zero once the dispatcher takes it; RouteInputEvent
// reads that zero as "handled". A key that is already zero is not dispatched again.
void TFormMain::FormKeyDown(QObject*, uint16_t& key, TShiftState shift)
{
    if (key && keyDispatch->FormKeyDown(key, uint16_t(shift & kShiftBits)))
        key = 0;
}

void TFormMain::FormKeyUp(QObject*, uint16_t& key, TShiftState shift)
{
    if (key && keyDispatch->FormKeyUp(key, uint16_t(shift & kShiftBits)))
        key = 0;
}

// Works out what lies under the wheel, then routes it at once or puts it off. True tells the
// caller that the event is used up, false lets Qt deliver it.
bool TFormMain::MouseWheelHandler(QObject* receiver, QWheelEvent* event)
{
    MWheelEvent wheel;
    // Qt gives the angle in eighths of a degree, so a usual notch of 15 degrees is 120. A purely
    // horizontal turn gives 0.
    wheel.delta = event->angleDelta().y();
    wheel.buttonHeld = (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
    const Qt::KeyboardModifiers keys = event->modifiers();
    wheel.keys = uint16_t(((keys & Qt::ShiftModifier) ? kShiftShift : 0) |
                          ((keys & Qt::ControlModifier) ? kShiftCtrl : 0) | ((keys & Qt::AltModifier) ? kShiftAlt : 0));
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Starting values: None for a receiver that is no widget, Other until a list or a pane claims
    // it below.
    wheel.target = widget ? MWheelTarget::Other : MWheelTarget::None;
    // Qt hands the wheel to a list's viewport or scroll bar.
    const auto inList = [widget](const TFormListPanel* panel) {
        // A missing panel or list matches nothing. isAncestorOf is false for a widget and itself,
        // hence the separate comparison.
        const QWidget* list = panel ? panel->ListBoxPalette : nullptr;
        return list && (widget == list || list->isAncestorOf(widget));
    };
    if (widget && inList(FormObjPanel))
        wheel.target = MWheelTarget::ObjectList;
    else if (widget && inList(FormMatPanel))
        wheel.target = MWheelTarget::MaterialList;
    // Runs after the list tests, so a pane match replaces a list match. The display control is
    // tested beside the client panel because it may be absent.
    for (int i = 0; widget && i < kPaneCount; ++i) {
        QWidget* client = panes[i].clientPanel;
        QWidget* display = panes[i].displayControl;
        if (widget == client || widget == display || client->isAncestorOf(widget) ||
            (display && display->isAncestorOf(widget))) {
            wheel.target = MWheelTarget::Pane;
            wheel.pane = i;
            // Goes through the global position, so the point is relative to the client panel
            // whichever child received the event. A global (500, 300) over a client whose corner
            // is at (420, 260) gives (80, 40).
            const QPoint at = client->mapFromGlobal(event->globalPosition()).toPoint();
            wheel.x = at.x();
            wheel.y = at.y();
        }
    }
    // A pane's wheel waits until the queue has no newer one: of a burst the
    // newest reaches the tool.
    if (wheel.target == MWheelTarget::Pane && gIniInfo.Wheel != 0 && !wheel.buttonHeld) {
        // A pending wheel means that a timer is already queued, so only the event is replaced.
        // Deltas are not summed: 120, 120 and -120 before the timer fires give one call with -120.
        const bool scheduled = pendingWheel != nullptr;
        pendingWheel = std::make_unique<MWheelEvent>(wheel);
        if (!scheduled)
            QTimer::singleShot(0, this, [this] {
                // The pointer is emptied before the router runs, so a wheel that arrives during
                // the call finds nothing pending and queues a timer of its own.
                if (const std::unique_ptr<MWheelEvent> newest = std::move(pendingWheel))
                    wheelRouter->MouseWheel(*newest);
            });
        // Reported as taken before the router has seen it; the router's answer to the delayed call
        // is not used.
        return true;
    }
    // The lists scroll by their own handling, which is where Qt sends it.
    return wheelRouter->MouseWheel(wheel) == MWheelResult::Taken;
}

// Every type but TabletLeaveProximity is cast to QTabletEvent, so the caller may pass tablet
// events only. Pressure and cursor are copied to the window after each one, the leave included.
void TFormMain::HandleTabletMessage(QEvent* event)
{
    if (event->type() == QEvent::TabletLeaveProximity)
        tablet->LeaveProximity();
    else
        tablet->Packet(TabletPacketOf(*static_cast<QTabletEvent*>(event)));
    tabletPressure = tablet->pressure;
    tabletCursor = tablet->cursor;
}

// Answers like a Qt event filter: true ends the event here, false lets it go on to its receiver.
bool TFormMain::RouteInputEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt sends this event to the application object and not to a widget, so it must be handled
    // before the widget test below turns it away.
    if (type == QEvent::TabletLeaveProximity) {
        HandleTabletMessage(event);
        return false;
    }
    // Also keeps out dialogs and other top-level windows, whose keys and wheel are their own. The
    // type test makes the static_cast valid.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (type) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Left to the pane, which ignores it, so the mouse events follow.
        HandleTabletMessage(event);
        return false;
    case QEvent::Wheel:
        if (IsPropagation(event, widget))
            return false;
        return MouseWheelHandler(watched, static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // IsPropagation records the event it is given, so it stands last: an event turned away by
        // a popup or a tool window leaves the record as it was.
        if (QApplication::activePopupWidget() || IsOnToolWindow(widget) || IsPropagation(event, widget))
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        uint16_t key = VirtualKeyOf(*keyEvent);
        const TShiftState shift = ShiftStateOf(keyEvent->modifiers());
        // Must leave before the handlers, because a zero key after them means that it was taken.
        if (!key)
            return false;
        if (type == QEvent::KeyRelease) {
            // The window system repeats a held key as release and press pairs.
            if (keyEvent->isAutoRepeat())
                return false;
            FormKeyUp(watched, key, shift);
            return key == 0;
        }
        // Shortcuts go first, so a key bound to one never reaches FormKeyDown. Unlike releases,
        // repeated presses are let through, and a held key repeats its command.
        if (DispatchShortcut(key, shift))
            return true;
        FormKeyDown(watched, key, shift);
        return key == 0;
    }
    default: return false;
    }
}

// Tells a new event from one climbing the parents. If a button ignores a key, its panel sees the
// same event and gets true; the record still names the button, so the panel's parent gets true as
// well. Address and type alone do not prove it, as a later event may lie at the same address,
// hence the ancestor test.
bool TFormMain::IsPropagation(const QEvent* event, QWidget* receiver)
{
    // Qt hands an ignored key or wheel event on to each parent, and the
    // application's filter sees it again there.
    if (event == deliveredEvent && event->type() == deliveredType && deliveredReceiver &&
        receiver != deliveredReceiver && receiver->isAncestorOf(deliveredReceiver))
        return true;
    deliveredEvent = event;
    deliveredType = event->type();
    deliveredReceiver = receiver;
    return false;
}

// Code 1 to 3 picks the column and shift the row: code 1 is the top view with a pitch of half pi,
// and code 2 with shift is the back view with a head of pi.
void TFormMain::AxisView(int code, bool shift)
{
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    constexpr float kPi = std::numbers::pi_v<float>;
    // head, pitch, bank: top, front, left; then bottom, back, right.
    static const float kAngles[2][3][3] = {
        {{0, kHalfPi, 0}, {0, 0, 0}, {-kHalfPi, 0, 0}},
        {{0, -kHalfPi, 0}, {kPi, 0, 0}, {kHalfPi, 0, 0}},
    };
    // Keeps code - 1 within the table's three columns and leaves the active pane alone when there
    // is nothing to show.
    if (!document || code < 1 || code > 3)
        return;
    // The view goes to pane 0 whichever pane was active. The current view is switched before
    // currentScene is read, so that the angles land in that pane's scene.
    activePane = 0;
    document->setCurrentView(0);
    MScene* scene = document->currentScene;
    const float* angles = kAngles[shift ? 1 : 0][code - 1];
    scene->SetAngle(angles[0], angles[1], angles[2]);
    scene->SetOrtho(true, true);
    scene->InitSize(scene->width, scene->height);
    document->setSceneModified();
    UpdateViewCaption(nullptr, nullptr);
    RedrawView(0);
}

// A null label or scene stands for that of pane 0, which is how AxisView calls it. Without a
// document and a scene the caption stays as it is.
void TFormMain::UpdateViewCaption(TMaxButton* label, MScene* scene)
{
    static const wchar_t* const kCaptions[] = {L"Pers", L"Ortho", L"Top", L"Front", L"Left", L"Bottom", L"Back", L"Right"};
    if (!label)
        label = panes[0].label;
    if (!scene && document)
        scene = document->scenes[0];
    if (!scene)
        return;
    // Kind 0 is named by the ortho flag, and 1 to 7 index the table directly, so 2 gives Top and 7
    // gives Right. Any other kind leaves the caption unchanged.
    const int kind = scene->GetSceneType();
    if (kind == 0)
        label->SetCaption(scene->ortho ? L"Ortho" : L"Pers");
    else if (kind >= 1 && kind <= 7)
        label->SetCaption(kCaptions[kind]);
}

// Sets the geometry once from the present size of PanelPanes; after a resize it has to be called
// again.
void TFormMain::FitSingleViewPane()
{
    panes[0].basePanel->setGeometry(0, 0, PanelPanes->width(), PanelPanes->height());
}

void TFormMain::SetSingleViewLayoutAndFit()
{
    // The layout goes first, so that the fit has the last word on the pane's geometry.
    SetSingleViewLayout(0);
    FitSingleViewPane();
}
