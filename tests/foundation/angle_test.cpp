/*
 * Checks that angles held in degrees wrap into one turn, and that getters, setters and a
 * constructor convert from and to the unit passed with the call.
 */
#include "foundation/angle.h"

#include <gtest/gtest.h>

namespace {

TEST(Angle, NormalizeWrapsIntoHalfOpenRanges)
{
    struct Case {
        float in;
        float out;
    } cases[] = {
        {0, 0},       {180, -180},   {-180, 180}, {540, -180}, {-540, 180}, {359, -1},
        {-359, 1},    {190, -170},   {-190, 170}, {360, 0},    {-360, 0},   {179.5f, 179.5f},
        {-179.5f, -179.5f}, {720.25f, 0.25f},
    };
    // The sign of the input decides which end a half turn lands on: 540 gives -180 while -540
    // gives 180.
    for (const Case& c : cases) {
        ZRAngle a(c.in, c.in, c.in);
        a.Normalize();
        EXPECT_EQ(a.head, c.out) << c.in;
        EXPECT_EQ(a.pitch, c.out) << c.in;
        EXPECT_EQ(a.bank, c.out) << c.in;
    }
}

TEST(Angle, UnitsConvertAndUnknownUnitsChangeNothing)
{
    ZRAngle a(180, 90, -45);
    EXPECT_EQ(a.GetHead(kAngleRadians), 3.1415927f);
    EXPECT_EQ(a.GetPitch(kAngleRadians), 1.5707964f);
    EXPECT_EQ(a.GetBank(kAngleRadians), -0.78539819f);
    EXPECT_EQ(a.GetHead(kAngleDegrees), 180.0f);
    // With an unknown unit a getter returns 0, although head holds 180.
    EXPECT_EQ(a.GetHead(2), 0.0f);
    EXPECT_EQ(a.GetBank(-1), 0.0f);

    // Setters given an unknown unit must keep the old values.
    a.SetHead(10, 7);
    a.SetPitch(10, -1);
    a.SetBank(10, 2);
    EXPECT_EQ(a.head, 180.0f);
    EXPECT_EQ(a.pitch, 90.0f);
    EXPECT_EQ(a.bank, -45.0f);

    // The float nearest to pi must come back as exactly 180 degrees.
    a.SetHead(3.1415927f, kAngleRadians);
    a.SetPitch(-1.5707964f, kAngleRadians);
    a.SetBank(12.5f, kAngleDegrees);
    EXPECT_EQ(a.head, 180.0f);
    EXPECT_EQ(a.pitch, -90.0f);
    EXPECT_EQ(a.bank, 12.5f);

    const ZRAngle r(3.1415927f, 0.0f, -1.5707964f, kAngleRadians);
    EXPECT_EQ(r.head, 180.0f);
    EXPECT_EQ(r.pitch, 0.0f);
    EXPECT_EQ(r.bank, -90.0f);
}

} // namespace
