// The selection commands of the main window: the menu items and buttons
// that run menu operations, the lock-selection switch and the four
// selection-memory slots.
#include <string>

#include <QAction>
#include <QGuiApplication>

#include "app/edit_controls.h"
#include "app/gui/form_main.h"
#include "app/menu_operations.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "operations/gui/operation_dialog_windows.h"
#include "operations/process_menu.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"

// Routes clicks on selection menu items and buttons to the operations held in menuOperations, a
// map keyed by component name. Setup hooks up the senders first, then fills the map through
// SetMenuOperation, which also enables or disables each control. A click reaches MenuSelectClick
// with its sender's name, and the operation found for it runs between PrepareCallbackInfo and
// ProcessCallbackInfo. The lock state lives in the checked state of its menu item, while the
// memory slots go straight to the document.
void TFormMain::InitSelectCommands()
{
    for (const char* sender : MenuOperationSenders()) {
        const QString name = sender;
        if (QAction* action = FindAction(name))
            connect(action, &QAction::triggered, this, [this, name] { MenuSelectClick(name); });
        else if (TMaxButton* button = FindButton(name))
            button->OnClick = [this, name](QObject*) { MenuSelectClick(name); };
    }
    // The handlers above capture only a name and look the operation up at click time, so a later
    // SetMenuOperation takes effect without reconnecting.
    for (const MMenuOperationRow& row : MenuOperationRows())
        SetMenuOperation(row.component, row.operation());
    InstallOperationDialogs(this);

    QAction* lock = FindAction("MenuLockSelect");
    lock->setEnabled(true);
    // The item's own toggle (menu, space bar) and the status panel's click
    // both show the state on the panel.
    connect(lock, &QAction::toggled, this, [this] { ShowLockState(); });
    PanelLock->OnClick = [this](QObject*) { MenuLockSelectClick(); };

    // Slots count from 0 but control names from 1: slot 0 belongs to MenuStoreSelect1 and
    // BtnStore1.
    for (int slot = 0; slot < MDocument::kSelectMemorySlots; ++slot) {
        const std::string number = std::to_string(slot + 1);
        for (const std::string& name : {"MenuStoreSelect" + number, "BtnStore" + number}) {
            SetNamedEnabled(QString::fromStdString(name), true);
            if (QAction* action = FindAction(QString::fromStdString(name)))
                connect(action, &QAction::triggered, this, [this, slot] { MenuStoreSelectClick(slot); });
            else
                FindButton(QString::fromStdString(name))->OnClick = [this, slot](QObject*) {
                    MenuStoreSelectClick(slot);
                };
        }
        for (const std::string& name : {"MenuRestoreSelect" + number, "BtnRestore" + number}) {
            SetNamedEnabled(QString::fromStdString(name), true);
            if (QAction* action = FindAction(QString::fromStdString(name)))
                connect(action, &QAction::triggered, this, [this, slot] { MenuRestoreSelectClick(slot); });
            else
                FindButton(QString::fromStdString(name))->OnClick = [this, slot](QObject*) {
                    MenuRestoreSelectClick(slot);
                };
        }
    }
}

// Toggling emits the signal that runs ShowLockState, so the panel needs no update here.
void TFormMain::MenuLockSelectClick()
{
    FindAction("MenuLockSelect")->toggle();
}

void TFormMain::ShowLockState()
{
    TFont font = FontOf(*PanelLock);
    font.Color = FindAction("MenuLockSelect")->isChecked() ? clWindowText : clGrayText;
    SetFont(*PanelLock, font);
}

void TFormMain::MenuStoreSelectClick(int slot)
{
    document->storeSelect(slot);
}

// Views are redrawn only when the document reports that the restore succeeded.
void TFormMain::MenuRestoreSelectClick(int slot)
{
    if (document->restoreSelect(slot))
        RedrawView(0);
}

// A null operation keeps its map entry and disables the control, so lookups must test the pointer
// as well as the key.
void TFormMain::SetMenuOperation(const char* component, ProcessMenu* operation)
{
    menuOperations[component] = operation;
    SetNamedEnabled(component, operation != nullptr);
    const auto has = [this](const char* item) {
        auto it = menuOperations.find(std::string_view(item));
        return it != menuOperations.end() && it->second;
    };
    // Either operation is enough to enable this button, so its state is worked out again on each
    // call.
    SetNamedEnabled("BtnHideFace", has("MenuHide") || has("MenuHideUnsel"));
}

void TFormMain::MenuSelectClick(const QString& sender)
{
    if (PaneDragState != 0)
        return;
    // The keys as they are now: a click has no modifiers of its own.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    uint16_t modifiers = 0;
    if (keys & Qt::ShiftModifier)
        modifiers |= kShiftShift;
    if (keys & Qt::ControlModifier)
        modifiers |= kShiftCtrl;
    const std::string name = sender.toStdString();
    // Shift alone can change which component is looked up; with Ctrl and Shift held, the mask
    // drops Ctrl here, but the edit option still receives both.
    auto it = menuOperations.find(std::string_view(MenuOperationComponent(name.c_str(), modifiers & kShiftShift)));
    if (it == menuOperations.end() || !it->second)
        return;
    // Begun only after the early returns, so each preparation is followed by its processing step.
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, modifiers);
    it->second->Execute(document.get(), &toolProtocol->view, &option, &toolProtocol->callbackInfo);
    ProcessCallbackInfo();
}
