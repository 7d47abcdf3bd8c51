/*
 * Checks that debug lines reach a registered sink in order together with their quiet value, and
 * that lines printed without a sink wait for the next one. The registration and the waiting lines
 * outlive a single test, so tests unregister their sink and hand over what they left waiting. The
 * last test covers the separate sink behind the OutputDebugString functions.
 */
#include "foundation/debug_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace {

using Lines = std::vector<std::pair<std::wstring, int>>;

// The returned sink refers to the caller's vector, so it must be unregistered before that vector
// goes out of scope.
DebugPrintSink Recorder(Lines& lines)
{
    return [&lines](const wchar_t* text, int quiet) { lines.emplace_back(text, quiet); };
}

TEST(DebugPrint, ReachesTheRegisteredWindow)
{
    Lines lines;
    SetDebugPrintSink(Recorder(lines));
    DebugPrint(L"MObject::AddVertex() : not enough memory.\r\n", 1);
    // A null text adds no line, which is why three calls leave two entries.
    DebugPrint(nullptr, 0);
    DebugPrint(L"MDocument::getObject() : Illegal index of object.\r\n", 0);
    SetDebugPrintSink(nullptr);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<std::wstring, int>(L"MObject::AddVertex() : not enough memory.\r\n", 1)));
    EXPECT_EQ(lines[1].second, 0);
}

TEST(DebugPrint, LinesBeforeTheWindowAreKeptForIt)
{
    DebugPrint(L"settings: cannot read the ini file\r\n", 1);
    DebugPrint(L"language: missing key file\r\n", 0);

    Lines lines;
    SetDebugPrintSink(Recorder(lines));
    DebugPrint(L"after the window", 1);
    SetDebugPrintSink(nullptr);
    DebugPrint(L"after the window went", 1);  // kept for a next window only

    const Lines expected = {
        {L"settings: cannot read the ini file\r\n", 1},
        {L"language: missing key file\r\n", 0},
        {L"after the window", 1},
    };
    EXPECT_EQ(lines, expected);

    Lines next;
    // Registering alone delivers the waiting line, and it also leaves nothing behind for the
    // following test.
    SetDebugPrintSink(Recorder(next));
    SetDebugPrintSink(nullptr);
    EXPECT_EQ(next, (Lines{{L"after the window went", 1}}));
}

TEST(DebugPrint, KeepsABoundedNumberOfEarlyLines)
{
    // Five lines more than the limit: the oldest ones stay, the last five are dropped, and one
    // added line gives their number, hence the limit plus 1 below.
    for (size_t i = 0; i < kDebugPrintKeptLines + 5; ++i)
        DebugPrint(std::to_wstring(i).c_str(), 1);

    Lines lines;
    SetDebugPrintSink(Recorder(lines));
    SetDebugPrintSink(nullptr);
    ASSERT_EQ(lines.size(), kDebugPrintKeptLines + 1);
    EXPECT_EQ(lines.front().first, L"0");
    EXPECT_EQ(lines[kDebugPrintKeptLines - 1].first, std::to_wstring(kDebugPrintKeptLines - 1));
    EXPECT_NE(lines.back().first.find(L" 5 more lines"), std::wstring::npos) << "the drop is noted";
    EXPECT_EQ(lines.back().second, 1);
}

TEST(DebugPrint, TheWindowMayLogWhileAddingALine)
{
    Lines lines;
    SetDebugPrintSink([&lines](const wchar_t* text, int quiet) {
        lines.emplace_back(text, quiet);
        // Only the first line logs another one; without this test the sink would call DebugPrint
        // for its own lines without end.
        if (lines.size() == 1)
            DebugPrint(L"nested", 1);
    });
    DebugPrint(L"outer", 0);
    SetDebugPrintSink(nullptr);
    EXPECT_EQ(lines, (Lines{{L"outer", 0}, {L"nested", 1}}));
}

TEST(OutputDebugString, NarrowTextIsConvertedFromTheAnsiCodePage)
{
    std::vector<std::wstring> lines;
    SetDebugOutputSink([&](std::wstring_view text) { lines.emplace_back(text); });
    OutputDebugStringW(L"MDocument::getObject() : Illegal index of object.\r\n");
    // Six bytes make three two-byte characters, so the result has three wide characters.
    OutputDebugStringA("\x83\x5c\x83\x74\x83\x67");  // "ソフト" in CP932
    SetDebugOutputSink(nullptr);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"MDocument::getObject() : Illegal index of object.\r\n");
    EXPECT_EQ(lines[1], L"\u30bd\u30d5\u30c8");
}

} // namespace

