/*
 * Routes message boxes, questions and links to one installed object, or to a built-in one that
 * shows nothing while none is installed. The clipboard and cursor methods defined here are
 * do-nothing defaults, so an implementation without those features can leave them out.
 */
#include "platform/ui_services.h"

namespace {

class HeadlessUiServices : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring&, const std::wstring&, MBoxIcon, MBoxButtons buttons) override
    {
        // With nobody there to ask, the answer is the one that declines: No for YesNo, Cancel for
        // sets other than Ok.
        return buttons == MBoxButtons::YesNo ? MBoxAnswer::No
               : buttons == MBoxButtons::Ok  ? MBoxAnswer::Ok
                                             : MBoxAnswer::Cancel;
    }
    bool OpenUrl(const std::string&) override { return false; }
};

HeadlessUiServices headless;
// Not owned: the object must stay alive until another pointer replaces it.
MUiServices* installed = nullptr;

} // namespace

bool MUiServices::OfferClipboardData(const std::string&, const std::vector<uint8_t>&)
{
    return false;
}

bool MUiServices::HasClipboardData(const std::string&)
{
    return false;
}

bool MUiServices::ReadClipboardData(const std::string&, std::vector<uint8_t>&)
{
    return false;
}

void MUiServices::SetBusyCursor(bool) {}

MUiServices* SetUiServices(MUiServices* services)
{
    // A caller can pass this back later to undo its change; null brings back the headless object.
    MUiServices* previous = installed;
    installed = services;
    return previous;
}

MUiServices& GetUiServices()
{
    return installed ? *installed : headless;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon)
{
    GetUiServices().MessageBox(text, caption, icon, MBoxButtons::Ok);
}

MBoxAnswer AskQuestion(const std::wstring& text, const std::wstring& caption, MBoxButtons buttons)
{
    return GetUiServices().MessageBox(text, caption, MBoxIcon::Question, buttons);
}

bool OpenUrl(const std::string& url)
{
    return GetUiServices().OpenUrl(url);
}
