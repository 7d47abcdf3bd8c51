/*
 * Checks the growing byte buffer MMemory and the line walker WalkLine. Appends return the new
 * length, or -1 on failure, and the float append goes through a virtual integer append that a
 * subclass can replace. Allocation failures are injected through FailAllocationsAfter, and the
 * bytes already written must come through them unchanged.
 */
#include "foundation/memory_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace {

std::vector<uint8_t> Bytes(const MMemory& m)
{
    return std::vector<uint8_t>(m.data, m.data + m.length);
}

TEST(MMemory, GrowsByAQuarterPlusSixtyFour)
{
    MMemory m;
    EXPECT_EQ(m.AppendByte(1), 1);
    EXPECT_EQ(m.capacity, 64);
    for (int i = 1; i < 64; ++i)
        m.AppendByte(uint8_t(i));
    EXPECT_EQ(m.capacity, 64);
    m.AppendByte(64);
    // The full buffer grows by a quarter of its 64 bytes plus 64 more: 64 + 16 + 64 = 144.
    EXPECT_EQ(m.capacity, 144);

    MMemory block;
    std::vector<uint8_t> thousand(1000, 7);
    EXPECT_EQ(block.Append(thousand.data(), 1000), 1000);
    EXPECT_EQ(block.capacity, 1064);
}

TEST(MMemory, WritesLittleEndianValues)
{
    MMemory m;
    m.AppendInt(258);
    m.AppendShort(0x1234);
    m.AppendFloat(1.0f);
    m.AppendByte(0xAB);
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xAB}));
}

// The exporters' big-endian buffer only overrides the integer appends;
// floats follow through AppendInt.
class BigEndianMemory : public MMemory {
public:
    // Swapping first and then writing the low byte first gives big-endian output: 0x1234 becomes
    // 0x3412 and is stored as 12 34.
    int AppendShort(uint16_t v) override { return AppendLittleEndian(uint16_t(v >> 8 | v << 8), 2); }
    int AppendInt(uint32_t v) override { return AppendLittleEndian(__builtin_bswap32(v), 4); }
};

TEST(MMemory, FloatsFollowTheIntegerByteOrderOfASubclass)
{
    BigEndianMemory m;
    m.AppendFloat(1.0f);
    m.AppendShort(0x1234);
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00, 0x12, 0x34}));
}

TEST(MMemory, SetLength)
{
    MMemory m;
    m.AppendInt(0xDDCCBBAA);
    EXPECT_EQ(m.SetLength(2), 2);
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(m.SetLength(0), 0);
    EXPECT_EQ(m.capacity, 0);
    EXPECT_EQ(m.data, nullptr);
}

TEST(MMemory, AFailedAppendKeepsWhatWasWritten)
{
    MMemory m;
    for (int i = 0; i < 64; ++i)
        m.AppendByte(uint8_t(i));
    const std::vector<uint8_t> before = Bytes(m);

    FailAllocationsAfter(0, 1);
    // The 64 bytes fill the capacity exactly, so this append has to allocate and meets the one
    // injected failure.
    EXPECT_EQ(m.AppendByte(99), -1);
    EXPECT_EQ(Bytes(m), before);
    EXPECT_TRUE(m.IsFailed());

    FailAllocationsAfter(0, 1);
    EXPECT_EQ(m.SetLength(500), -1);
    EXPECT_EQ(Bytes(m), before);
    StopFailingAllocations();

    EXPECT_EQ(m.AppendByte(64), 65) << "appends go on once memory is back";
    EXPECT_EQ(m.SetLength(65), 65);
    EXPECT_FALSE(m.IsFailed());

    uint8_t byte = 0;
    m.length = INT_MAX - 1;  // pretend; the length check must refuse before any copy
    EXPECT_EQ(m.Append(&byte, 2), -1);
    // Restores the real length, so that m describes its buffer again when it is destroyed.
    m.length = 65;
}

struct Walk {
    std::vector<std::pair<int, int>> points;
    static void Record(int x, int y, void* user) { static_cast<Walk*>(user)->points.emplace_back(x, y); }
};

// With 11 points and interval 4, points 4 and 8 are reported and then the last: x = 3 gives y =
// 0.9, rounded to 1, and x = 7 gives 2.1, rounded to 2. Swapped ends give the same list, as the
// walk runs from the lower coordinate of its longer axis. Interval 0 acts like 1.
TEST(WalkLine, ReportsEveryIntervalthPointAndTheLast)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Case {
        int x1, y1, x2, y2, interval;
        Points expected;
    } cases[] = {
        {0, 0, 10, 3, 4, {{3, 1}, {7, 2}, {10, 3}}},
        {10, 3, 0, 0, 4, {{3, 1}, {7, 2}, {10, 3}}},
        {5, 5, 5, 5, 3, {{5, 5}}},
        {0, 0, 3, -2, 1, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
        {0, 0, 2, 2, 1, {{0, 0}, {1, 1}, {2, 2}}},  // a tie walks along y
        {2, 0, 0, 5, 2, {{2, 1}, {1, 3}, {0, 5}}},
        {0, 4, 0, 0, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
    };
    for (const Case& c : cases) {
        Walk walk;
        WalkLine(&Walk::Record, c.x1, c.y1, c.x2, c.y2, c.interval, &walk);
        EXPECT_EQ(walk.points, c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

} // namespace
