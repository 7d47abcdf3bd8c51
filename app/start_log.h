#pragma once
// The lines about the system that the main window writes quietly to the
// debug log as it is built.
#include <string>
#include <vector>

class MIniInfo;

// "ZorvaneLE <version> is running.", the running system (MeasureSystemName),
// the processor count and the physical memory.
std::vector<std::wstring> StartLogLines(const MIniInfo& settings, const std::wstring& productVersion,
                                        const std::wstring& systemName);
