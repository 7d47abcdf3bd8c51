/*
 * Loads the XML of web.dat into a tinyxml2 document, reads and replaces the texts of its known
 * elements and writes it back. SetText changes only the document in memory, so SaveFile has to
 * follow for a change to reach the disk.
 */
#include "app/web_info.h"

#include <tinyxml2.h>

#include "platform/files.h"
#include "settings/settings_paths.h"

namespace {

const char* FieldName(MWebField field)
{
    switch (field) {
    case MWebField::Homepage: return "Homepage";
    case MWebField::EMail: return "EMail";
    case MWebField::UpdateCheckURL: return "UpdateCheckURL";
    }
    return "";
}

} // namespace

// Defined here because the unique_ptr needs the complete XMLDocument to delete it, and the header
// only declares that type.
MWebInfo::MWebInfo() = default;
MWebInfo::~MWebInfo() = default;

bool MWebInfo::LoadFile(const std::wstring& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kWebInfoMaxBytes))
        return false;
    return Parse(bytes);
}

bool MWebInfo::Parse(std::string_view bytes)
{
    auto parsed = std::make_unique<tinyxml2::XMLDocument>();
    if (parsed->Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS || !parsed->RootElement()) {
        document.reset();
        return false;
    }
    // Only a document with a root element gets here, which lets Element use RootElement without a
    // null test.
    document = std::move(parsed);
    return true;
}

std::string MWebInfo::Format() const
{
    if (!document)
        return {};
    tinyxml2::XMLPrinter printer;
    document->Print(&printer);
    // CStrSize counts the closing zero, which is left off.
    return std::string(printer.CStr(), size_t(printer.CStrSize() - 1));
}

bool MWebInfo::SaveFile(const std::wstring& path) const
{
    // Without a document nothing is written, so an existing file is not replaced by an empty one.
    return document && WriteFileReplacing(path, Format());
}

tinyxml2::XMLElement* MWebInfo::Element(MWebField field) const
{
    return document ? document->RootElement()->FirstChildElement(FieldName(field)) : nullptr;
}

bool MWebInfo::Has(MWebField field) const
{
    return Element(field) != nullptr;
}

std::string MWebInfo::Text(MWebField field) const
{
    const tinyxml2::XMLElement* element = Element(field);
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

bool MWebInfo::SetText(MWebField field, const std::string& text)
{
    tinyxml2::XMLElement* element = Element(field);
    if (!element)
        return false;
    // Everything inside the element goes, nested elements and comments too, so that GetText finds
    // the new text as first child.
    element->DeleteChildren();
    element->InsertEndChild(document->NewText(text.c_str()));
    return true;
}

std::wstring ProgramWebInfoPath()
{
    return gProgramFolder + L"/Data/web.dat";
}

std::wstring UserWebInfoPath()
{
    return gUserFileFolder + L"web.dat";
}
