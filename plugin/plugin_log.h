#pragma once
// Lines of the plug-in host in the debug-log window.
#include <string>

// Unless quiet the window is shown.
void PluginLog(const std::wstring& text, bool quiet);
// format's one "%s" becomes the file-name part of path.
void PluginLogFile(const wchar_t* format, const std::wstring& path, bool quiet);
