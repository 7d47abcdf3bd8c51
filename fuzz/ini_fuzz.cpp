// link: zr_settings
// Reads the input as the settings ini file. The text must come back byte for
// byte; the settings reader must take every key from it, and the file it
// leaves after its write-back must give the same record when read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "settings/ini_file.h"
#include "settings/ini_settings.h"
#include "settings/settings_record.h"

namespace {

std::string RecordText(const MIniInfo& info)
{
    MIniFile file;
    WriteIniSettings(file, info);
    return file.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool codePage = SetAnsiCodePage("CP932");
    (void)codePage;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MIniFile ini;
    ini.Parse(text);
    if (ini.Text() != text)
        std::abort();

    MIniInfo first(false);
    first.SetDefaults();
    ReadIniSettings(ini, first);

    MIniFile written;
    written.Parse(ini.Text());
    MIniInfo second(false);
    second.SetDefaults();
    ReadIniSettings(written, second);
    if (RecordText(first) != RecordText(second) || written.Text() != ini.Text())
        std::abort();
    return 0;
}
