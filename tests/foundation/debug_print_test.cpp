#include "foundation/debug_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace {

TEST(DebugPrint, ReachesTheRegisteredWindowOnly)
{
    DebugPrint(L"before any window", 0);  // no sink: nothing happens

    std::vector<std::pair<std::wstring, int>> lines;
    SetDebugPrintSink([&](const wchar_t* text, int quiet) { lines.emplace_back(text, quiet); });
    DebugPrint(L"MObject::AddVertex() : not enough memory.\r\n", 1);
    DebugPrint(nullptr, 0);
    SetDebugPrintSink(nullptr);
    DebugPrint(L"after the window", 0);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, L"MObject::AddVertex() : not enough memory.\r\n");
    EXPECT_EQ(lines[0].second, 1);
}

TEST(OutputDebugString, NarrowTextIsConvertedFromTheAnsiCodePage)
{
    std::vector<std::wstring> lines;
    SetDebugOutputSink([&](std::wstring_view text) { lines.emplace_back(text); });
    OutputDebugStringW(L"MDocument::getObject() : Illegal index of object.\r\n");
    OutputDebugStringA("\x83\x5c\x83\x74\x83\x67");  // "ソフト" in CP932
    SetDebugOutputSink(nullptr);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"MDocument::getObject() : Illegal index of object.\r\n");
    EXPECT_EQ(lines[1], L"\u30bd\u30d5\u30c8");
}

} // namespace

