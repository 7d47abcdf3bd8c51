#pragma once
// web.dat: the small XML file of the program's web addresses (the homepage,
// a mail address and the address of the update information). Its element
// texts are 8-bit text in the ANSI code page and are kept byte for byte.
// The program's copy lies in Data; the update check keeps the user's copy in
// the user-file folder, which the server's reply may rewrite.
#include <memory>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

enum class MWebField { Homepage, EMail, UpdateCheckURL };

class MWebInfo {
public:
    MWebInfo();
    ~MWebInfo();
    MWebInfo(const MWebInfo&) = delete;
    MWebInfo& operator=(const MWebInfo&) = delete;

    // False, with no fields, for a missing or damaged file or one without a
    // root element.
    bool LoadFile(const std::wstring& path);
    bool Parse(std::string_view bytes);
    // The document as it is saved; empty without one.
    std::string Format() const;
    // Written beside the target and renamed over it.
    bool SaveFile(const std::wstring& path) const;

    // The root's first child of the field's name exists.
    bool Has(MWebField field) const;
    // The element's text; empty when it or its text is missing.
    std::string Text(MWebField field) const;
    // The element's children replaced by one text node; false without it.
    bool SetText(MWebField field, const std::string& text);

private:
    tinyxml2::XMLElement* Element(MWebField field) const;

    std::unique_ptr<tinyxml2::XMLDocument> document;
};

// The largest web.dat and update reply read.
constexpr size_t kWebInfoMaxBytes = 1 << 20;

// The program's copy (Data/web.dat) and the user's copy (web.dat in the
// user-file folder).
std::wstring ProgramWebInfoPath();
std::wstring UserWebInfoPath();
