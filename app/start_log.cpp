#include "app/start_log.h"

#include <string>

#include "settings/settings_record.h"

const wchar_t* WindowsVersionName(int osVersionCode)
{
    struct Row {
        int code;
        const wchar_t* name;
    };
    static const Row kNames[] = {
        {0x110, L"  (Windows 95)"},         {0x112, L"  (Windows 95 OSR2)"},
        {0x120, L"  (Windows 98)"},         {0x130, L"  (Windows Me)"},
        {0x400, L"  (Windows NT 4.0)"},     {0x500, L"  (Windows 2000)"},
        {0x510, L"  (Windows XP)"},         {0x520, L"  (Windows 2003 Server)"},
        {0x521, L"  (Windows XP x64)"},     {0x600, L"  (Windows Vista)"},
        {0x601, L"  (Windows Vista x64)"},  {0x602, L"  (Windows Server 2008)"},
        {0x610, L"  (Windows 7)"},          {0x611, L"  (Windows 7 x64)"},
        {0x612, L"  (Windows Server 2008 R2)"}, {0x620, L"  (Windows 8)"},
        {0x621, L"  (Windows 8 x64)"},      {0x622, L"  (Windows Server 2012)"},
    };
    for (const Row& row : kNames)
        if (row.code == osVersionCode)
            return row.name;
    return nullptr;
}

std::vector<std::wstring> StartLogLines(const MIniInfo& settings, const std::wstring& productVersion)
{
    std::wstring version = L"Windows version : " + std::to_wstring(settings.OsMajorVersion) + L"." +
                           std::to_wstring(settings.OsMinorVersion);
    if (const wchar_t* name = WindowsVersionName(settings.OsVersion))
        version += name;
    return {
        L"ZorvaneLE " + productVersion + L" is running.",
        version,
        L"Number of CPU : " + std::to_wstring(settings.ProcessorCount),
        L"Physical memory : " + std::to_wstring(settings.PhysicalMemoryMB) + L" MB",
    };
}
