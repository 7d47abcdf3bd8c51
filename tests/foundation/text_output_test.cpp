#include "foundation/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory.h"

namespace {

// Lines numbered from first, as a writer formats a block.
void Lines(MTextOutput& out, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        out.Text("line ").Int(i).EndLine();
}

std::string Joined(const MTextOutput& out)
{
    std::string all;
    for (const std::string_view piece : out.Pieces())
        all += piece;
    return all;
}

// A stream grows from small heap buffers into page buffers of many
// megabytes; pieces of either kind are taken over and joined in order.
TEST(MTextOutput, BigStreamsKeepEveryByteInOrder)
{
    constexpr int kLines = 400000;  // about 5 MB
    MTextOutput expected;
    Lines(expected, 0, kLines);
    ASSERT_GT(expected.Size(), size_t(4) << 20);

    MTextOutput out;
    out.Text("head").EndLine();
    // A small piece, a page piece reserved too small, one reserved whole.
    const int cuts[] = {0, 1000, 250000, kLines};
    for (int c = 0; c < 3; ++c) {
        MTextOutput piece;
        if (c == 2)
            piece.Reserve(size_t(cuts[c + 1] - cuts[c]) * 16);
        else if (c == 1)
            piece.Reserve(size_t(3) << 20);
        Lines(piece, cuts[c], cuts[c + 1] - cuts[c]);
        out.Append(std::move(piece));
        EXPECT_EQ(piece.Size(), 0u);
    }
    out.Text("tail").EndLine();

    const std::string want = "head\r\n" + std::string(expected.Bytes()) + "tail\r\n";
    EXPECT_EQ(out.Size(), want.size());
    EXPECT_TRUE(Joined(out) == want);
    EXPECT_TRUE(out.Bytes() == want);
    // After the join the stream goes on in the joined buffer.
    out.Text("more");
    EXPECT_TRUE(out.Bytes() == want + "more");
}

TEST(MTextOutput, ShortageOfAPageBufferThrowsAndKeepsTheBytes)
{
    MTextOutput out;
    out.Text("kept");
    FailAllocationsAfter(0, 1);
    EXPECT_THROW(out.Reserve(size_t(8) << 20), std::bad_alloc);
    StopFailingAllocations();
    EXPECT_EQ(out.Bytes(), "kept");
    out.Reserve(size_t(8) << 20);
    EXPECT_EQ(out.Bytes(), "kept");
}

} // namespace
