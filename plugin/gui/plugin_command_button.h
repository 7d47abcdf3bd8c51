#pragma once
// TPluginCommandButton: the command-panel button of an enabled command
// plug-in, carrying the plug-in's IDs for the key table.
// TPluginCommandPanel adds such buttons to one panel for the plug-in list.
#include <functional>

#include "plugin/plugin_controls.h"
#include "ui/gui/max_button.h"

class TPluginCommandButton : public TMaxButton, public MPluginCommandButton, public MPluginButtonRef {
    Q_OBJECT
public:
    TPluginCommandButton(QWidget* parent, QObject* owner);

    MControlBounds GetBounds() const override;
    void SetBounds(const MControlBounds& bounds) override;
    void SetGroupIndex(int group) override { TMaxButton::SetGroupIndex(group); }
    MPluginButtonRef* GetKeyRef() override { return this; }

    std::wstring GetText() const override { return GetCaption(); }
    MPluginIds GetPluginIds() const override { return {productId, pluginId, index}; }

    uint32_t productId = 0;
    uint32_t pluginId = 0;
    int32_t index = 0;
};

class TPluginCommandPanel : public MPluginCommandPanel {
public:
    explicit TPluginCommandPanel(QWidget* panel) : panel(panel) {}
    MPluginCommandButton* AddPluginButton(const MPluginIds& ids, const std::wstring& caption,
                                          std::function<void()> clicked) override;
    void DeletePluginButton(MPluginCommandButton* button) override;
    std::vector<MPanelButton> GetVisibleButtons(const MPluginCommandButton* except) const override;
    void GrowHeight(int pixels) override;

private:
    QWidget* panel;
};
