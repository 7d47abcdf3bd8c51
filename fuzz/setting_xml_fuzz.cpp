// link: zr_settings
// Reads the input as the settings XML file. Whatever list it gives must save
// as a file that reads back as a list of the same length, which saves as the
// same text: a save writes texts as they will read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/script_shortcut.h"
#include "settings/setting_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MScriptShortcut list;
    ParseSettingXml(std::string_view(reinterpret_cast<const char*>(data), size), list);
    const std::string saved = FormatSettingXml(&list);

    MScriptShortcut again;
    if (!ParseSettingXml(saved, again) || again.Items.GetCount() != list.Items.GetCount() ||
        FormatSettingXml(&again) != saved)
        std::abort();
    return 0;
}
