/*
 * Decides whether a text is an http or https address with a host, converts it to an ASCII URL and
 * opens it. The secure test, the conversion and the opening all go through IsWebAddress, so a rule
 * changed there changes for each of them.
 */
#include "app/web_address.h"

#include <cwctype>
#include <string>

#include "foundation/text_encoding.h"
#include "platform/debug_output.h"
#include "platform/ui_services.h"

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view head)
{
    if (text.size() < head.size())
        return false;
    // Only text is lowered, so head has to be given in lower case.
    for (size_t i = 0; i < head.size(); ++i)
        if (std::towlower(text[i]) != std::wint_t(head[i]))
            return false;
    return true;
}

} // namespace

bool IsWebAddress(std::wstring_view address)
{
    size_t rest = 0;
    if (StartsWithNoCase(address, L"http://"))
        rest = 7;
    else if (StartsWithNoCase(address, L"https://"))
        rest = 8;
    else
        return false;
    // These characters are refused anywhere in the address, not only in the host.
    for (wchar_t c : address)
        if (c <= L' ' || c == 0x7F || c == L'\\' || c == L'"' || c == L'<' || c == L'>')
            return false;
    // The authority: an optional user part, then a host that is not empty.
    const std::wstring_view authority = address.substr(rest, address.find_first_of(L"/?#", rest) - rest);
    // The last @ ends the user part. An authority such as user@:80 has only a port after it and is
    // refused.
    const size_t at = authority.rfind(L'@');
    const std::wstring_view host = at == std::wstring_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != L':';
}

bool IsSecureWebAddress(std::wstring_view address)
{
    return IsWebAddress(address) && StartsWithNoCase(address, L"https://");
}

std::string WebAddressUrl(std::wstring_view address)
{
    if (!IsWebAddress(address))
        return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    // ASCII passes unchanged, percent signs included, so encoded parts are not encoded twice; é
    // becomes %C3%A9.
    for (unsigned char c : WideToUtf8(std::wstring(address).c_str())) {
        if (c < 0x80) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

bool OpenWebAddress(std::wstring_view address)
{
    const std::string url = WebAddressUrl(address);
    if (url.empty()) {
        OutputDebugStringW(L"OpenWebAddress() : not a web address, not opened.\r\n");
        return false;
    }
    return OpenUrl(url);
}
