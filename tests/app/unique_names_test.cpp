// Unique names made from taken ones: case folding, raised trailing numbers,
// the remembered next number per prefix and names cut to fit.
#include <gtest/gtest.h>

#include <string>

#include "app/unique_names.h"

// The tests feed names to MUniqueNamer through Take and ask for free ones through Make, which also
// takes the name it returns, so the calls on one namer build on each other and their order
// matters. Here Make skips box and box1 and returns box2.
TEST(MUniqueNamer, TakeIgnoresCaseAndEmptyNames)
{
    MUniqueNamer namer;
    EXPECT_TRUE(namer.Take("Box"));
    EXPECT_FALSE(namer.Take("BOX"));
    EXPECT_FALSE(namer.Take("box"));
    EXPECT_TRUE(namer.Take("box1"));
    EXPECT_FALSE(namer.Take(""));
    EXPECT_FALSE(namer.Take(nullptr));
    // A made name is taken too.
    EXPECT_EQ(namer.Make("box", "obj", 63), "box2");
    EXPECT_FALSE(namer.Take("BOX2"));
}

TEST(MUniqueNamer, MadeNamesFollowTheTakenOnesInOrder)
{
    const std::string longName = "x123456789012345678901234567890123456789012345678901234567890";
    MUniqueNamer namer;
    // Smaller than the number of names taken below, so it is no upper limit.
    namer.Reserve(4);
    for (const char* name : {"box", "BOX", "box3", "Box1", "a9", "A99", "wheel", "cube", "obj2", "", longName.c_str(),
                             "9", "box0", "b5"})
        namer.Take(name);
    // Each row depends on those before it: box3 gives box5 because box2 and BOX4 have just been
    // made.
    const struct {
        const char* base;
        const char* made;
    } cases[] = {
        {"box", "box2"},   {"BOX", "BOX4"},   {"box3", "box5"},  {"box3", "box6"}, {"Box1", "Box7"},
        {"a9", "a10"},     {"a9", "a11"},     {"A99", "A100"},   {"", "obj1"},     {"", "obj3"},
        {"cube", "cube1"}, {"9", "obj4"},     {"box0", "box8"},  {"box9", "box10"}, {"BOX", "BOX11"},
        {"b5", "b6"},      {"b", "b7"},       {"b4", "b8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namer.Make(c.base, "obj", 63), c.made) << c.base;
    // A number too long to keep: the prefix goes, then nothing fits.
    EXPECT_EQ(namer.Make(longName.c_str(), "obj", 63), "x123456789012346");
    EXPECT_EQ(namer.Make(longName.c_str(), "obj", 63), "x123456789012347");
    // The limit counts one place beyond the text: box12 would need 6, so the prefix is cut to give
    // bo12.
    EXPECT_EQ(namer.Make("box", "obj", 5), "bo12");
    EXPECT_EQ(namer.Make("box", "obj", 3), "b9");
    EXPECT_EQ(namer.Make("box", "obj", 2), "1");
    EXPECT_EQ(namer.Make("box", "obj", 1), "");
}

TEST(MUniqueNamer, ThousandsOfClashesGetDistinctNames)
{
    MUniqueNamer namer;
    for (int i = 0; i < 20000; ++i)
        namer.Take(i % 2 ? "part" : "PART");
    // Trying numbers from 1 for every name would take about 200 million attempts here.
    for (int i = 1; i <= 20000; ++i)
        ASSERT_EQ(namer.Make(i % 2 ? "Part" : "part", "obj", 63), (i % 2 ? "Part" : "part") + std::to_string(i));
}
