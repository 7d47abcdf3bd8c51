// The selection commands of the main window that run no operation: the
// lock-selection switch and the four selection-memory slots.
#include <string>

#include <QAction>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"

void TFormMain::InitSelectCommands()
{
    QAction* lock = FindAction("MenuLockSelect");
    lock->setEnabled(true);
    // The item's own toggle (menu, space bar) and the status panel's click
    // both show the state on the panel.
    connect(lock, &QAction::toggled, this, [this] { ShowLockState(); });
    PanelLock->OnClick = [this](QObject*) { MenuLockSelectClick(); };

    for (int slot = 0; slot < MDocument::kSelectMemorySlots; ++slot) {
        const std::string number = std::to_string(slot + 1);
        for (const std::string& name : {"MenuStoreSelect" + number, "BtnStore" + number}) {
            SetNamedEnabled(QString::fromStdString(name), true);
            if (QAction* action = FindAction(QString::fromStdString(name)))
                connect(action, &QAction::triggered, this, [this, slot] { MenuStoreSelectClick(slot); });
            else
                connect(FindButton(QString::fromStdString(name)), &QAbstractButton::clicked, this,
                        [this, slot] { MenuStoreSelectClick(slot); });
        }
        for (const std::string& name : {"MenuRestoreSelect" + number, "BtnRestore" + number}) {
            SetNamedEnabled(QString::fromStdString(name), true);
            if (QAction* action = FindAction(QString::fromStdString(name)))
                connect(action, &QAction::triggered, this, [this, slot] { MenuRestoreSelectClick(slot); });
            else
                connect(FindButton(QString::fromStdString(name)), &QAbstractButton::clicked, this,
                        [this, slot] { MenuRestoreSelectClick(slot); });
        }
    }
}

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

void TFormMain::MenuRestoreSelectClick(int slot)
{
    if (document->restoreSelect(slot))
        RedrawView(0);
}
