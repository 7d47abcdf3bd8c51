/*
 * Reads and writes the script shortcut list as XML. Loading parses the file's text and lets the
 * list load itself from the root element; saving has the list add itself under a new root, then
 * replaces the file with the printed text. Both directions share kRootName, so changing it makes
 * existing files fail to load.
 */
#include "settings/setting_xml.h"

#include <tinyxml2.h>

#include <cstring>

#include "platform/files.h"
#include "settings/script_shortcut.h"
#include "settings/settings_paths.h"

namespace {

constexpr char kRootName[] = "ZorvaneSetting";
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8'?>";

} // namespace

bool ParseSettingXml(std::string_view text, MScriptShortcut& list)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    // The root need not be the first node: a comment may come before it.
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        const tinyxml2::XMLElement* root = node->ToElement();
        if (root && std::strcmp(root->Value(), kRootName) == 0) {
            list.Load(root);
            return true;
        }
    }
    return false;
}

std::string FormatSettingXml(const MScriptShortcut* list)
{
    tinyxml2::XMLDocument document;
    document.Parse(kDeclaration);
    tinyxml2::XMLElement* root = document.NewElement(kRootName);
    document.InsertEndChild(root);
    if (list)
        list->Save(root);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating zero, which is left out here: 100 characters of text report
    // a size of 101.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

bool LoadSettingXml()
{
    if (!gScriptShortcuts)
        gScriptShortcuts = new MScriptShortcut;
    std::string text;
    return ReadWholeFile(gSettingXmlPath, text, kMaxSettingXmlBytes) && ParseSettingXml(text, *gScriptShortcuts);
}

bool SaveSettingXml()
{
    return WriteFileReplacing(gSettingXmlPath, FormatSettingXml(gScriptShortcuts));
}
