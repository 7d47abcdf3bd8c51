#pragma once
// Help pages of the user documentation. The help lies under the program folder in help/<language>/ (the
// Language setting, "japanese" for the built-in texts); there is no viewer
// of compiled help on this system, so every page opens as an HTML file,
// html/<page>, in the desktop's browser, an anchor after '#' becoming the
// URL's fragment.
#include <string>

// The HTML file of a page ("config.htm#screen": .../html/config.htm) and its
// anchor ("screen"; empty without '#').
struct MHelpPage {
    std::wstring file;
    std::wstring anchor;
};
MHelpPage GetHelpPage(const std::wstring& page);

// A file: URL for an absolute system path (UTF-8), each byte outside the
// unreserved set and '/' percent-encoded, with the fragment when it is not
// empty.
std::string FileUrl(const std::string& systemPath, const std::wstring& fragment);

// Opens the page in the browser. compiledPage, the page inside the compiled
// help where it has another name, may be null. False, after a warning box
// ("NoHelp"), when the page is missing or no browser could be started.
bool OpenHelpPage(const wchar_t* page, const wchar_t* compiledPage);
