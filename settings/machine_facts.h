#pragma once
// The facts about the running machine that the settings record measures once
// at start: the Windows version code that the rest of the program compares
// against, installed memory and the processor count, and the number under
// which the mesh clipboard format is known; and the running system's name.
#include <cstdint>
#include <string>
#include <string_view>

// Version codes are major << 8 | minor << 4 | variant. This system reports a
// modern one, Windows 10.0 (0xA00); the program tests for at least 0x600
// (Vista and later) and at least 0x500 (2000 and later).
constexpr int kOsVersionCode = 0xA00;
constexpr int kOsMajorVersion = 10;
constexpr int kOsMinorVersion = 0;
constexpr int kOsVersionVista = 0x600;

// The mesh clipboard format "Zorvane Object". Registered formats number from
// 0xC000 on the original system; the clipboard code maps this id to its MIME
// type.
constexpr wchar_t kClipboardFormatName[] = L"Zorvane Object";
constexpr uint32_t kZorvaneObjectClipboardFormat = 0xC000;
constexpr char kZorvaneObjectMimeType[] = "application/x-zorvane-object";

// Installed memory in megabytes from the first query's byte count, or from the
// second one's when the first leaves 0; kept within int.
int PhysicalMemoryMBFrom(uint64_t totalBytes, uint64_t fallbackTotalBytes);
// Installed memory in megabytes as the system reports it; 0 when unknown.
int MeasurePhysicalMemoryMB();
// The number of processors; 1 when the system does not say.
int MeasureProcessorCount();

// The running system as the start-up log names it: the kernel's name and
// release, then the distribution's name in brackets when the os-release
// file gives one ("Linux 6.1.0-18-amd64  (Debian GNU/Linux 12 (bookworm))").
std::wstring MeasureSystemName();
std::wstring SystemNameOf(std::string_view kernel, std::string_view release, std::string_view prettyName);
// The PRETTY_NAME of an os-release text with its quotes and escapes undone;
// empty when the text has none.
std::string OsReleasePrettyName(std::string_view text);
