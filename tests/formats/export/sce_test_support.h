#pragma once
// The SoftF/X files as the tests read them: big-endian numbers and a walk
// over the chunks of the FORM.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}
inline uint16_t BigEndian16(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
}

// Builds expected bytes by hand.
struct SceBytes {
    std::string bytes;
    SceBytes& Id(const char* id)
    {
        bytes.append(id, 4);
        return *this;
    }
    SceBytes& I32(int64_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            bytes += char(uint8_t(uint32_t(v) >> s));
        return *this;
    }
    SceBytes& I16(int v)
    {
        bytes += char(uint8_t(v >> 8));
        bytes += char(uint8_t(v));
        return *this;
    }
    SceBytes& Bytes(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes += char(uint8_t(v));
        return *this;
    }
};

struct SceChunk {
    std::string id;
    size_t data;  // offset of the data in the file
    uint32_t size;
};

// The chunks after "FORM", its length and "AAPO", checked to add up to the
// FORM; empty (with a test failure) when they do not.
inline std::vector<SceChunk> WalkSceChunks(const std::string& file)
{
    std::vector<SceChunk> chunks;
    EXPECT_GE(file.size(), 12u);
    if (file.size() < 12 || file.compare(0, 4, "FORM") != 0 || file.compare(8, 4, "AAPO") != 0) {
        ADD_FAILURE() << "no FORM of type AAPO";
        return {};
    }
    EXPECT_EQ(BigEndian32(file, 4), file.size() - 8);
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const SceChunk c{file.substr(at, 4), at + 8, BigEndian32(file, at + 4)};
        if (c.data + c.size > file.size()) {
            ADD_FAILURE() << "chunk " << c.id << " runs past the FORM";
            return {};
        }
        chunks.push_back(c);
        at = c.data + c.size;
    }
    EXPECT_EQ(at, file.size());
    return chunks;
}

// Every index of the edge and face chunks lies below the VERT count, and the
// VERT and VTEX counts agree.
inline void CheckSceIndices(const std::string& file)
{
    std::map<std::string, SceChunk> byId;
    for (const SceChunk& c : WalkSceChunks(file))
        byId[c.id] = c;
    const uint32_t vertices = byId.count("VERT") ? byId["VERT"].size / 12 : 0;
    if (byId.count("VTEX")) {
        EXPECT_EQ(byId["VTEX"].size / 12, vertices);
    }
    auto check = [&](const char* id, size_t stride, size_t indices, bool wide) {
        if (!byId.count(id))
            return;
        const SceChunk& c = byId[id];
        EXPECT_EQ(c.size % stride, 0u) << id;
        for (size_t r = c.data; r < c.data + c.size; r += stride)
            for (size_t k = 0; k < indices; ++k) {
                const uint32_t index = wide ? BigEndian32(file, r + 4 * k) : BigEndian16(file, r + 2 * k);
                ASSERT_LT(index, vertices) << id;
            }
    };
    check("edge", 4, 2, false);
    check("EDGE", 8, 2, true);
    check("SFCE", 18, 3, false);
    check("LFCE", 24, 3, true);
}
