#include "settings/script_shortcut.h"

#include <tinyxml2.h>

#include <memory>

#include "foundation/text_encoding.h"

MScriptShortcut* gScriptShortcuts = nullptr;

namespace {

std::wstring ElementText(const tinyxml2::XMLElement* element)
{
    const char* text = element->GetText();
    return text ? Utf8ToWide(text) : std::wstring();
}

// XML 1.0 has no form for most control characters, not even a character
// reference; a file holding one would not load anywhere.
bool IsXmlCharacter(wchar_t c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
           (u >= 0x10000 && u <= 0x10FFFF);
}

// The text as a reader of the file will get it back: XML readers turn every
// line end into LF and drop a text of blanks only, so that is what is saved.
std::wstring SavedText(const std::wstring& text)
{
    std::wstring saved;
    bool blanksOnly = true;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r') {
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                continue;
            c = L'\n';
        }
        if (!IsXmlCharacter(c))
            c = 0xFFFD;
        blanksOnly = blanksOnly && (c == L' ' || c == L'\t' || c == L'\n');
        saved += c;
    }
    return blanksOnly ? std::wstring() : saved;
}

void AddTextElement(tinyxml2::XMLElement* parent, const char* name, const std::wstring& text)
{
    tinyxml2::XMLElement* element = parent->InsertNewChildElement(name);
    element->InsertNewText(WideToUtf8(SavedText(text).c_str()).c_str());
}

} // namespace

bool MScriptShortcut::Load(const tinyxml2::XMLElement* root)
{
    const tinyxml2::XMLElement* list = root->FirstChildElement("ScriptList");
    if (!list)
        return false;
    for (const tinyxml2::XMLElement* script = list->FirstChildElement("Script"); script;
         script = script->NextSiblingElement("Script")) {
        const tinyxml2::XMLElement* fileName = script->FirstChildElement("FileName");
        const tinyxml2::XMLElement* title = script->FirstChildElement("Title");
        if (!fileName || !title)
            continue;
        auto item = std::make_unique<ShortcutItem>();
        item->FileName = ElementText(fileName);
        item->Title = ElementText(title);
        if (Items.Add(item.get()))
            item.release();
    }
    return true;
}

bool MScriptShortcut::Save(tinyxml2::XMLElement* root) const
{
    tinyxml2::XMLElement* list = root->FirstChildElement("ScriptList");
    if (!list)
        list = root->InsertNewChildElement("ScriptList");
    if (!list)
        return false;
    list->DeleteChildren();
    for (const ShortcutItem* item : Items) {
        if (!item)
            continue;
        tinyxml2::XMLElement* script = list->InsertNewChildElement("Script");
        AddTextElement(script, "FileName", item->FileName);
        AddTextElement(script, "Title", item->Title);
    }
    return true;
}
