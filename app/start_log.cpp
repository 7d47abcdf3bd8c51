/*
 * Formats four start-up lines from the settings record and the two given strings; nothing is
 * measured here, so processor count and memory size must already be in settings.
 */
#include "app/start_log.h"

#include <string>

#include "settings/settings_record.h"

std::vector<std::wstring> StartLogLines(const MIniInfo& settings, const std::wstring& productVersion,
                                        const std::wstring& systemName)
{
    return {
        L"ZorvaneLE " + productVersion + L" is running.",
        L"Operating system : " + systemName,
        L"Number of CPU : " + std::to_wstring(settings.ProcessorCount),
        L"Physical memory : " + std::to_wstring(settings.PhysicalMemoryMB) + L" MB",
    };
}
