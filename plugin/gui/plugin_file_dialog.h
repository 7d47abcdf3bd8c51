#pragma once
// The filter list of an open or save dialog for the file plug-in lists.
#include <string>

#include "plugin/plugin_controls.h"

template <class Dialog>
class TPluginFileDialog : public MPluginFileDialog {
public:
    explicit TPluginFileDialog(Dialog* dialog) : dialog(dialog) {}
    void AppendFilter(const std::wstring& filter) override { dialog->AddFilter(filter); }
    void ExtendFirstFilter(const std::wstring& text) override
    {
        std::vector<std::wstring> filters = dialog->GetFilters();
        if (filters.empty())
            return;
        filters[0] += text;
        dialog->SetFilters(filters);
    }

private:
    Dialog* dialog;
};
