#include <gtest/gtest.h>

#include "viewinput/wintab_lib.h"

namespace {

MTabletPacket Packet(int x, int y, float pressure, int cursor = 1, int buttonChange = 0)
{
    return MTabletPacket{cursor, buttonChange, x, y, pressure};
}

TEST(WintabLib, PacketsCountWhenPositionOrPressureChanged)
{
    WintabLib lib;
    EXPECT_TRUE(lib.ReadPacket(Packet(0, 0, 0.0f)));  // the first always counts
    EXPECT_FALSE(lib.ReadPacket(Packet(0, 0, 0.0f)));
    EXPECT_TRUE(lib.ReadPacket(Packet(0, 0, 0.25f)));
    EXPECT_FLOAT_EQ(lib.GetPressure(), 0.25f);
    EXPECT_TRUE(lib.ReadPacket(Packet(1, 0, 0.25f)));
    // Out of range is clamped.
    lib.ReadPacket(Packet(2, 0, 1.5f));
    EXPECT_FLOAT_EQ(lib.GetPressure(), 1.0f);
}

TEST(MTabletState, PressureAsItComesAndFullOnceThePenHasLeft)
{
    MTabletState state;
    EXPECT_FLOAT_EQ(state.pressure, 1.0f);
    EXPECT_EQ(state.cursor, 0);

    state.Packet(Packet(5, 5, 0.0f));  // a hovering pen acts at full pressure
    EXPECT_FLOAT_EQ(state.pressure, 1.0f);
    state.Packet(Packet(5, 5, 0.25f));
    EXPECT_FLOAT_EQ(state.pressure, 0.25f);
    state.Packet(Packet(5, 5, 0.0f));
    EXPECT_FLOAT_EQ(state.pressure, 1.0f);
    // The eraser pressed where the pen was: the cursor is recorded, but the
    // window takes it only with the next packet that counts.
    state.Packet(Packet(5, 5, 0.0f, 2, 2));
    EXPECT_EQ(state.cursor, 0);
    state.Packet(Packet(6, 5, 0.5f, 2));
    EXPECT_EQ(state.cursor, 2);
    EXPECT_FLOAT_EQ(state.pressure, 0.5f);

    state.LeaveProximity();
    EXPECT_FLOAT_EQ(state.pressure, 1.0f);
    EXPECT_EQ(state.cursor, 0);
    state.Packet(Packet(6, 5, 0.5f, 1, 2));  // back at the same place: counts again
    EXPECT_FLOAT_EQ(state.pressure, 0.5f);
    EXPECT_EQ(state.cursor, 1);
}

} // namespace
