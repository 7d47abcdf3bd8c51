/*
 * Decodes the bytes of a server reply to wide text, and reads version entries and address changes
 * out of its XML. These are two separate steps without shared state: DecodeReplyBody picks a
 * charset and converts with iconv, and ReadUpdateReply parses text that the caller has since
 * turned into ANSI. Malformed XML shows up as hasLiteEdition false and undecodable bytes as
 * substitutes, not as an error.
 */
#include "app/update_reply.h"

#include <cerrno>
#include <cctype>

#include <iconv.h>
#include <tinyxml2.h>

#include "foundation/text_encoding.h"
#include "settings/version_info.h"

namespace {

// TakeEntry uses both attributes and the GoURL text without null checks of its own, so it may
// touch an entry only after this test. GetText is null for an empty GoURL element, which therefore
// fails.
bool IsComplete(const tinyxml2::XMLElement& entry)
{
    const tinyxml2::XMLElement* go = entry.FirstChildElement("GoURL");
    return entry.Attribute("number") && entry.Attribute("name") && go && go->GetText();
}

// Both bounds are inclusive and optional: an own version that compares equal to a bound passes,
// and an entry with neither attribute applies to every version.
bool Applies(const tinyxml2::XMLElement& entry, std::wstring_view own)
{
    const char* from = entry.Attribute("apply_from");
    const char* to = entry.Attribute("apply_to");
    if (from && CompareVersion(own, AnsiToWide(from)) < 0)
        return false;
    return !(to && CompareVersion(own, AnsiToWide(to)) > 0);
}

std::optional<MUpdateEntry> TakeEntry(const tinyxml2::XMLElement& lite, std::wstring_view own)
{
    // Within one kind the document order decides, not the highest number. A development entry is
    // reached only when no released one qualifies.
    for (bool development : {false, true}) {
        const char* name = development ? "LatestDevelopVersion" : "LatestVersion";
        for (const tinyxml2::XMLElement* e = lite.FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
            if (!IsComplete(*e) || !Applies(*e, own))
                continue;
            return MUpdateEntry{AnsiToWide(e->Attribute("number")), AnsiToWide(e->Attribute("name")),
                                AnsiToWide(e->FirstChildElement("GoURL")->GetText()), development};
        }
    }
    return std::nullopt;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast matters for bytes from 0x80 up, which can be negative as char and then lie outside
    // what tolower accepts.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value after key= (quoted or not) in text; empty when there is none
// or it holds a character no charset name has.
std::string ValueAfter(std::string_view text, std::string_view key)
{
    // Lowering keeps the length, so an offset found in lower is valid in text. The key itself has
    // to be given in lower case.
    const std::string lower = Lower(text);
    size_t at = lower.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '=' || text[at] == '"' || text[at] == '\''))
        ++at;
    std::string value;
    // The first other character, such as a closing quote or a semicolon, ends the value, and what
    // was gathered before it is kept: charset="Shift_JIS"; gives Shift_JIS.
    while (at < text.size() && value.size() < 40) {
        const unsigned char c = static_cast<unsigned char>(text[at++]);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':')
            value += char(c);
        else
            break;
    }
    return value;
}

std::string DeclaredCharset(std::string_view body, std::string_view contentType)
{
    std::string charset = ValueAfter(contentType, "charset");
    // The declaration counts only at the very first byte of body.
    if (charset.empty() && body.substr(0, 5) == "<?xml") {
        const size_t end = body.find("?>");
        if (end != std::string_view::npos)
            charset = ValueAfter(body.substr(0, end), "encoding");
    }
    return charset;
}

// Decodes body from charset into wide text; false when iconv has no such
// charset.
bool Decode(std::wstring& out, std::string_view body, const std::string& charset)
{
    iconv_t cd = iconv_open("WCHAR_T", charset.c_str());
    if (cd == iconv_t(-1))
        return false;
    out.clear();
    char* in = const_cast<char*>(body.data());
    size_t inLeft = body.size();
    wchar_t buffer[1024];
    while (inLeft > 0) {
        char* to = reinterpret_cast<char*>(buffer);
        size_t toLeft = sizeof(buffer);
        const size_t result = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, size_t(reinterpret_cast<wchar_t*>(to) - buffer));
        // E2BIG only says that buffer is full: its content is already appended, and the next round
        // goes on from in.
        if (result == size_t(-1) && errno != E2BIG) {
            // An undecodable or cut sequence: one substitute, then on.
            out += L'\uFFFD';
            // Skipping one byte makes inLeft shrink, so the loop ends on any input. The bytes 41
            // FF 42 read as UTF-8 give A, U+FFFD, B.
            ++in;
            --inLeft;
            // Puts a stateful charset back into its initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return true;
}

} // namespace

MUpdateReply ReadUpdateReply(std::string_view ansiXml, std::wstring_view ownVersion)
{
    MUpdateReply reply;
    tinyxml2::XMLDocument document;
    document.Parse(ansiXml.data(), ansiXml.size());
    const tinyxml2::XMLElement* root = document.Error() ? nullptr : document.RootElement();
    const tinyxml2::XMLElement* lite = root ? root->FirstChildElement("LiteEdition") : nullptr;
    if (!lite)
        return reply;
    reply.hasLiteEdition = true;
    reply.taken = TakeEntry(*lite, ownVersion);
    const char* const names[] = {"ChangeHomepage", "ChangeEMail", "ChangeCheckURL"};
    // The change elements are children of the root, beside LiteEdition and not inside it.
    for (int i = 0; i < 3; ++i)
        if (const tinyxml2::XMLElement* change = root->FirstChildElement(names[i]))
            reply.changes[i] = change->GetText() ? change->GetText() : "";
    return reply;
}

std::wstring DecodeReplyBody(std::string_view body, std::string_view contentType)
{
    std::wstring text;
    const std::string charset = DeclaredCharset(body, contentType);
    if (charset.empty() || !Decode(text, body, charset))
        Decode(text, body, "UTF-8");
    if (!text.empty() && text[0] == L'\uFEFF')
        text.erase(0, 1);
    return text;
}
