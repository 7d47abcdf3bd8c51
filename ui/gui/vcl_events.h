#pragma once
// What the controls keep of the VCL's component model: events with one
// handler each (set by assignment, cleared with nullptr, raising an unset
// event does nothing), mouse buttons and shift-state bits, modal results, and
// the component fields Tag and Owner. Sender is the object that raises.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <QPointer>
#include <Qt>

class QObject;

template <class... Args>
class TEvent {
    // A handler, not another event (copies stay copies).
    template <class F>
    static constexpr bool kIsHandler = !std::is_same_v<std::remove_cvref_t<F>, TEvent> &&
                                       std::is_invocable_v<F&, Args...>;

public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    template <class F>
        requires kIsHandler<F>
    TEvent(F&& f) : handler(std::forward<F>(f)) {}

    TEvent& operator=(std::nullptr_t)
    {
        handler = nullptr;
        return *this;
    }
    template <class F>
        requires kIsHandler<F>
    TEvent& operator=(F&& f)
    {
        handler = std::forward<F>(f);
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(handler); }

    void operator()(Args... args) const
    {
        if (handler)
            handler(std::forward<Args>(args)...);
    }

private:
    std::function<void(Args...)> handler;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Bits of TShiftState.
enum : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = unsigned;

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
// Other buttons than right and middle count as the left one.
TMouseButton MouseButtonOf(Qt::MouseButton button);

using TNotifyEvent = TEvent<QObject*>;
using TMouseEvent = TEvent<QObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<QObject*, TShiftState, int, int>;
// Key: a virtual-key code (vcl_keys.h); a handler may set it to 0.
using TKeyEvent = TEvent<QObject*, uint16_t&, TShiftState>;
// Key: the typed character; a handler that sets it to 0 suppresses it.
using TKeyPressEvent = TEvent<QObject*, wchar_t&>;

using TModalResult = int;
enum : TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// The component fields every control and form carries. The owner frees the
// component when it is destroyed, also when it is not the component's Qt
// parent (a dialog owned by the application but shown on its own); deleting
// the component earlier is fine. The component name is the objectName.
class TVclComponent {
public:
    TVclComponent(QObject* self, QObject* owner);
    virtual ~TVclComponent() = default;

    QObject* GetOwner() const { return owner.data(); }

    intptr_t Tag = 0;

private:
    QPointer<QObject> owner;
};
