#pragma once
// The settings XML file "Zorva.setting.xml" at gSettingXmlPath: settings that
// do not fit the flat ini file, which today is the script shortcut list. The
// main window reads it once after the ini file and writes it when it closes.
//
// The file: the declaration, the root element "ZorvaneSetting" and in it the
// "ScriptList" element of MScriptShortcut. Each save writes the whole file
// anew; nothing else an earlier file held is carried over.
#include <cstddef>
#include <string>
#include <string_view>

class MScriptShortcut;

// Settings files are small; a larger file is refused as damaged.
constexpr size_t kMaxSettingXmlBytes = 16u << 20;

// Creates gScriptShortcuts when it is null, then appends the file's list to
// it. False when the file is missing, damaged or has no root element; the
// list is then as it was.
bool LoadSettingXml();
// Writes the file with gScriptShortcuts's list (an empty root without a
// list). False when the file could not be saved; the old one is then kept.
bool SaveSettingXml();

// The reading and the text behind the two: ParseSettingXml appends the list
// of the settings text to list (false as for LoadSettingXml);
// FormatSettingXml gives the text SaveSettingXml saves, list may be null.
bool ParseSettingXml(std::string_view text, MScriptShortcut& list);
std::string FormatSettingXml(const MScriptShortcut* list);
