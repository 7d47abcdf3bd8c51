#pragma once
// The lines about the system that the main window writes quietly to the
// debug log as it is built.
#include <string>
#include <vector>

class MIniInfo;

// The system's name appended to the version line for an OS version code
// (each begins with two blanks); null for a code the table lacks.
const wchar_t* WindowsVersionName(int osVersionCode);

// "ZorvaneLE <version> is running.", the version, the processor count and
// the physical memory.
std::vector<std::wstring> StartLogLines(const MIniInfo& settings, const std::wstring& productVersion);
