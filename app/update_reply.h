#pragma once
// The update information a server returns: the newest released and
// development versions with their download pages, each entry limited to
// the program versions it applies to, and optional new texts for the
// addresses of web.dat. All of it is untrusted data.
#include <optional>
#include <string>
#include <string_view>

struct MUpdateEntry {
    std::wstring number;
    std::wstring name;
    std::wstring goUrl;
    bool development = false;
};

struct MUpdateReply {
    bool hasLiteEdition = false;
    // The first complete entry that applies to the own version, released
    // entries first; none when no entry qualifies.
    std::optional<MUpdateEntry> taken;
    // The texts (ANSI bytes) of ChangeHomepage, ChangeEMail and
    // ChangeCheckURL, in the order of MWebField; an element without text
    // gives an empty text, a missing element none.
    std::optional<std::string> changes[3];
};

// Reads the reply document, its texts ANSI bytes; anything that is not such
// a document gives a reply without LiteEdition.
MUpdateReply ReadUpdateReply(std::string_view ansiXml, std::wstring_view ownVersion);

// The reply body as text: decoded by the charset of the Content-Type header,
// else of the XML declaration, else as UTF-8; an unknown charset is read as
// UTF-8 too. Undecodable bytes become U+FFFD.
std::wstring DecodeReplyBody(std::string_view body, std::string_view contentType);
