/*
 * Puts command plug-ins on a Qt panel as buttons and reports the panel's layout back in plain
 * bounds, so the host can place them without knowing Qt. AddPluginButton makes a child of the
 * panel, copies the IDs into it and wraps the click callback. The caller then reads
 * GetVisibleButtons, sets the new button's bounds and calls GrowHeight to make room.
 */
#include "plugin/gui/plugin_command_button.h"

#include <algorithm>

TPluginCommandButton::TPluginCommandButton(QWidget* parent, QObject* owner) : TMaxButton(parent, owner) {}

MControlBounds TPluginCommandButton::GetBounds() const
{
    return {x(), y(), width(), height()};
}

void TPluginCommandButton::SetBounds(const MControlBounds& bounds)
{
    setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// The object name holds both IDs as eight hex digits and the index in decimal: IDs 0x1A and 2 with
// index 0 give "PluginButton_0000001a_00000002_0".
MPluginCommandButton* TPluginCommandPanel::AddPluginButton(const MPluginIds& ids, const std::wstring& caption,
                                                           std::function<void()> clicked)
{
    auto* button = new TPluginCommandButton(panel, nullptr);
    button->productId = ids.productId;
    button->pluginId = ids.pluginId;
    button->index = ids.index;
    // The key dispatch finds the button by this name when its shortcut is pressed.
    button->setObjectName(QStringLiteral("PluginButton_%1_%2_%3")
                              .arg(ids.productId, 8, 16, QLatin1Char('0'))
                              .arg(ids.pluginId, 8, 16, QLatin1Char('0'))
                              .arg(ids.index));
    button->SetCaption(caption);
    button->SetAllowAllUp(false);
    // A shortcut clicks the button through its handler: it goes down as a click would.
    button->OnClick = [button, clicked](QObject*) {
        button->SetDown(true);
        if (clicked)
            clicked();
    };
    button->show();
    return button;
}

void TPluginCommandPanel::DeletePluginButton(MPluginCommandButton* button)
{
    // Deleting the widget also takes it out of the panel's children.
    delete static_cast<TPluginCommandButton*>(button);
}

std::vector<MPanelButton> TPluginCommandPanel::GetVisibleButtons(const MPluginCommandButton* except) const
{
    std::vector<MPanelButton> found;
    const QObjectList& children = panel->children();
    // Qt appends new children at the end, so walking backwards yields the newest first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* button = qobject_cast<TMaxButton*>(*it);
        // Visibility is asked relative to the panel, so buttons still count while the panel itself
        // is hidden.
        if (!button || !button->isVisibleTo(panel))
            continue;
        if (auto* own = dynamic_cast<const MPluginCommandButton*>(button); own && own == except)
            continue;
        found.push_back({{button->x(), button->y(), button->width(), button->height()}, button->GetGroupIndex()});
    }
    return found;
}

void TPluginCommandPanel::GrowHeight(int pixels)
{
    panel->resize(panel->width(), panel->height() + pixels);
}
