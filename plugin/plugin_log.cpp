/*
 * Formats log lines by plain text replacement, not printf, so percent signs in a file name are
 * harmless.
 */
#include "plugin/plugin_log.h"

#include "foundation/debug_print.h"

void PluginLog(const std::wstring& text, bool quiet)
{
    DebugPrint(text.c_str(), quiet ? 1 : 0);
}

void PluginLogFile(const wchar_t* format, const std::wstring& path, bool quiet)
{
    // Either slash ends the folder part: "C:\p\a.dll" becomes "a.dll", and a path without one is
    // kept whole.
    const size_t cut = path.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    std::wstring text = format;
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, name);
    PluginLog(text, quiet);
}
