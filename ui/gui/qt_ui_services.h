#pragma once
// The desktop's side of the user services: Qt message boxes over the active
// window and the desktop's URL handler. The main window installs one.
#include "platform/ui_services.h"

class TQtUiServices : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                          MBoxButtons buttons) override;
    bool OpenUrl(const std::string& url) override;
};
