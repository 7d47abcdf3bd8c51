#pragma once
// The user services the core asks of the desktop: message boxes, questions,
// opening a URL in the user's browser and the clipboard's bytes. The user interface installs its
// implementation at start-up and tests install fakes; until one is installed
// a box is answered as if cancelled and no URL opens, so headless code never
// blocks on a question nobody sees.
#include <cstdint>
#include <string>
#include <vector>

enum class MBoxIcon { None, Information, Warning, Error, Question };
enum class MBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MBoxAnswer { Ok, Cancel, Yes, No };

class MUiServices {
public:
    virtual ~MUiServices() = default;
    // Shows a modal box over the active window and returns the button the
    // user pressed; closing the box counts as Cancel (No for YesNo).
    virtual MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                                  MBoxButtons buttons) = 0;
    // url is UTF-8 and already encoded ("file:///...#anchor", "https://...").
    // False when no program could be started for it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The system clipboard under a MIME type, shared with other programs.
    // Offering replaces what the clipboard held; false when it cannot be
    // placed. Without a desktop nothing is offered and nothing placed.
    virtual bool OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes);
    virtual bool HasClipboardData(const std::string& mimeType);
    // False when nothing is offered under the type.
    virtual bool ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes);
    // The hourglass over every window of the program while busy; nothing
    // without a desktop.
    virtual void SetBusyCursor(bool busy);
};

// Installs services (not owned; null restores the headless default) and
// returns the ones installed before, so a test can put them back.
MUiServices* SetUiServices(MUiServices* services);
MUiServices& GetUiServices();

// A box with only an OK button.
void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon);
// A question with the question icon.
MBoxAnswer AskQuestion(const std::wstring& text, const std::wstring& caption, MBoxButtons buttons);
bool OpenUrl(const std::string& url);

// The hourglass for the lifetime of a long step on the UI thread.
class MBusyCursor {
public:
    MBusyCursor() { GetUiServices().SetBusyCursor(true); }
    ~MBusyCursor() { GetUiServices().SetBusyCursor(false); }
    MBusyCursor(const MBusyCursor&) = delete;
    MBusyCursor& operator=(const MBusyCursor&) = delete;
};
