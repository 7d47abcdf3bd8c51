#pragma once
// The desktop's side of the user services: Qt message boxes over the active
// window, the desktop's URL handler, the system clipboard and the busy
// cursor. The main window installs one.
#include "platform/ui_services.h"

class TQtUiServices : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                          MBoxButtons buttons) override;
    bool OpenUrl(const std::string& url) override;
    bool OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes) override;
    bool HasClipboardData(const std::string& mimeType) override;
    bool ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes) override;
    // The screen cursor; nested requests restore the one before the first.
    void SetBusyCursor(bool busy) override;

private:
    int busyDepth = 0;
    int cursorBefore = 0;
};
