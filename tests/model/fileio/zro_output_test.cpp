#include "model/fileio/zro_output.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string Printf(double value, int decimals)
{
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

// Floats take a shorter way than to_chars; every one must print as printf
// prints it, ties rounded to even on the exact binary value included.
TEST(ZROWriteStream, FixedPrintsFloatsAsPrintfDoes)
{
    std::mt19937 random(47);
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.0625f, 1e-7f, -1e-30f, 1e-45f,
                                 123456.789f, 1099511500000.0f, 3.0e38f, 0.00005f, 0.99995f, 9.99995f};
    for (int i = 0; i < 300000; ++i) {
        // Mostly the magnitudes a model has, and any bit pattern now and then.
        uint32_t bits = random();
        if (i % 4 != 0)
            bits = (bits & 0x807FFFFFu) | (uint32_t(100 + random() % 60) << 23);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
    }
    for (float f : values) {
        for (int decimals = 0; decimals <= 7; ++decimals) {
            ZROWriteStream out;
            out.Fixed(f, decimals);
            ASSERT_EQ(std::string(out.Bytes()), Printf(f, decimals)) << f << " with " << decimals << " decimals";
        }
    }
    // A double that is no float goes the long way.
    ZROWriteStream out;
    out.Fixed(0.1, 20);
    EXPECT_EQ(std::string(out.Bytes()), Printf(0.1, 20));
}

} // namespace
