// Key bindings of the main window: the shortcut file read into the table,
// the marks the buttons show, and key presses routed to the bound items.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "app/gui/form_main.h"
#include "settings/key_info.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "ui/gui/form_snap.h"
#include "ui/gui/max_button.h"
#include "ui/gui/menu_item_ref.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_keys.h"

void TFormMain::LoadShortcuts()
{
    // A missing or unreadable file leaves the bindings as they are.
    KeyInfo.LoadShortcutFile((gUserFileFolder + L"shortcut.dat").c_str());
    UpdateShortcutLabels();
}

void TFormMain::UpdateShortcutLabels()
{
    for (const MShortcutLabelButton& entry : kShortcutLabelButtons)
        if (TMaxButton* button = FindButton(entry.name))
            SetButtonShortcutLabel(button, entry.buttonId, entry.withCaption);
}

void TFormMain::SetButtonShortcutLabel(TMaxButton* button, int buttonId, bool withCaption)
{
    const MKeyRecord& key = KeyInfo.GetButtonKey(buttonId);
    if (withCaption) {
        const QFontMetrics metrics(ToQFont(FontOf(*button)));
        button->SetCaption(ShortcutCaption(ButtonTableCaption(buttonId), key, [&](const std::wstring& text) {
            return metrics.horizontalAdvance(QString::fromStdWString(text)) < button->width();
        }));
    }
    button->SetHint(hintLabels[button].Relabel(button->toolTip().toStdWString(), key));
}

std::wstring TFormMain::ButtonTableCaption(int buttonId) const
{
    // The table caption in the present language: the binding's item in the
    // key lists carries the button's language key.
    for (int list = 0; list < MKeyInfo::kListCount; ++list) {
        const MKeyItemList* items = KeyInfo.GetKeyList(list);
        for (int i = 0; items && i < items->items.GetCount(); ++i) {
            const auto* item = dynamic_cast<const MKeyButtonItem*>(items->items[i]);
            if (item && item->button == buttonId && !item->name.empty())
                return GetLangText(item->name.c_str(), MKeyInfo::GetButtonCaption(buttonId));
        }
    }
    return MKeyInfo::GetButtonCaption(buttonId);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // Hints stay up 7.5 s, long enough to read a shortcut's description.
    constexpr int kHintHidePause = 7500;
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(kHintHidePause);
    }
    // Keys, the wheel and the pen anywhere in the window (form_main_input.cpp).
    if (RouteInputEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TFormMain::DispatchShortcut(uint16_t key, TShiftState shift)
{
    const MKeyRecord pressed{key, uint8_t((shift & ssShift) ? 1 : 0), uint8_t((shift & ssCtrl) ? 1 : 0),
                             uint8_t((shift & ssAlt) ? 1 : 0)};
    for (QAction* action : MenuMain->findChildren<QAction*>()) {
        if (action->menu() || action->isSeparator() || !(ActionShortCut(*action) == pressed))
            continue;
        // An item hidden by beginner mode keeps its key; Qt disables hidden
        // actions, so its own enabled state shows while it is visible.
        const bool hidden = !action->isVisible();
        if (hidden)
            action->setVisible(true);
        const bool enabled = action->isEnabled();
        if (enabled)
            action->trigger();
        if (hidden)
            action->setVisible(false);
        return enabled;
    }
    return false;
}
