/*
 * Finds the HTML file of a help page, encodes its path as a URL and hands that to the browser.
 * OpenHelpPage drives the rest: GetHelpPage splits the page name and builds the path from the
 * current language setting, then FileUrl encodes the resolved path and the anchor. When any step
 * fails, control falls through to one warning box.
 */
#include "ui/help_launcher.h"

#include "foundation/text_encoding.h"
#include "platform/files.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

std::wstring HelpLanguageFolder()
{
    const std::wstring language = gIniInfo.Language;
    return gProgramFolder + L"/help/" + (language.empty() ? std::wstring(L"japanese") : language) + L"/";
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Works on UTF-8 bytes, so a character may become several escapes: é is C3 A9 and gives "%C3%A9".
// The bytes must be unsigned, or c >> 4 could index kHex below zero. keepSlash leaves the
// separators of a path intact, while a slash in a fragment becomes "%2F".
void AppendEncoded(std::string& out, const std::string& utf8, bool keepSlash)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

} // namespace

MHelpPage GetHelpPage(const std::wstring& page)
{
    const size_t hash = page.find(L'#');
    MHelpPage result;
    // Without a '#', hash is npos and substr takes the whole name.
    result.file = HelpLanguageFolder() + L"html/" + page.substr(0, hash);
    if (hash != std::wstring::npos)
        result.anchor = page.substr(hash + 1);
    return result;
}

std::string FileUrl(const std::string& systemPath, const std::wstring& fragment)
{
    std::string url = "file://";
    AppendEncoded(url, systemPath, true);
    if (!fragment.empty()) {
        url += '#';
        AppendEncoded(url, WideToUtf8(fragment.c_str()), false);
    }
    return url;
}

bool OpenHelpPage(const wchar_t* page, const wchar_t* compiledPage)
{
    const std::wstring name = page ? page : L"";
    const MHelpPage help = GetHelpPage(name);
    // The page file must exist: a browser handed a missing file still
    // "starts", and the user would see its error instead of ours. The URL
    // names the file as it is on disk, whatever the case of the page name.
    std::string systemPath;
    if (!name.empty() && FileExists(help.file) && WidePathToSystem(help.file, systemPath) &&
        OpenUrl(FileUrl(ResolveSystemPath(systemPath), help.anchor)))
        return true;
    std::wstring text;
    if (gIniInfo.HelpFormat == 1)
        text = FormatLangText("NoHelp", L"zorva.chm::_RESOURCE/%1が見つかりません。",
                              {compiledPage ? std::wstring_view(compiledPage) : std::wstring_view(name)});
    else
        text = FormatLangText("NoHelp", L"%1が見つかりません。", {name});
    ShowMessageBox(text, GetLangText("Help", L"ヘルプ"), MBoxIcon::Warning);
    return false;
}
