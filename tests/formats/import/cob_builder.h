#pragma once
// Builds binary trueSpace COB bytes for the tests, the fuzz corpus and the
// benchmark, in either byte order: the 32-byte header, chunks with their
// 20-byte headers, strings and names, polygon and material chunks.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class CobBytes {
public:
    explicit CobBytes(bool bigEndian = false) : big(bigEndian) {}

    CobBytes& U1(uint8_t v)
    {
        bytes += char(v);
        return *this;
    }
    CobBytes& U2(uint16_t v) { return big ? U1(uint8_t(v >> 8)).U1(uint8_t(v)) : U1(uint8_t(v)).U1(uint8_t(v >> 8)); }
    CobBytes& U4(uint32_t v)
    {
        return big ? U2(uint16_t(v >> 16)).U2(uint16_t(v)) : U2(uint16_t(v)).U2(uint16_t(v >> 16));
    }
    CobBytes& F4(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U4(v);
    }
    CobBytes& Raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
    CobBytes& Str(const std::string& s) { return U2(uint16_t(s.size())).Raw(s); }
    CobBytes& Name(const std::string& s) { return U2(0).Str(s); }
    CobBytes& Chunk(const char* type, const CobBytes& body, int16_t major = 0, int16_t minor = 4)
    {
        Raw(std::string(type, 4)).U2(uint16_t(major)).U2(uint16_t(minor)).U4(++lastId).U4(0);
        U4(uint32_t(body.bytes.size()));
        bytes += body.bytes;
        return *this;
    }
    CobBytes& End() { return Chunk("END ", CobBytes(big)); }

    // A polygon chunk's body: name, local axes, the rows, then the tables.
    struct Face {
        uint8_t flags = 0;
        uint16_t material = 0;
        std::vector<std::pair<uint32_t, uint32_t>> corners;  // vertex, UV
    };
    static CobBytes PolH(bool big, const std::string& name, const float rows[12],
                         const std::vector<float>& xyz, const std::vector<float>& uv,
                         const std::vector<Face>& faces)
    {
        CobBytes b(big);
        b.Name(name);
        for (int i = 0; i < 12; ++i)
            b.F4(i % 4 == 0 ? 1.0f : 0.0f);  // the local axes, not read
        for (int i = 0; i < 12; ++i)
            b.F4(rows[i]);
        b.U4(uint32_t(xyz.size() / 3));
        for (float v : xyz)
            b.F4(v);
        b.U4(uint32_t(uv.size() / 2));
        for (float v : uv)
            b.F4(v);
        b.U4(uint32_t(faces.size()));
        for (const Face& f : faces) {
            b.U1(f.flags).U2(uint16_t(f.corners.size()));
            if (f.flags != 8)
                b.U2(f.material);
            for (const auto& c : f.corners)
                b.U4(c.first).U4(c.second);
        }
        return b;
    }
    // A material chunk's body: number, shader bytes, the eight floats, then
    // entries (Raw) as given.
    static CobBytes Mat1(bool big, uint16_t number, const float rgb[3], float alpha = 1.0f, float ambient = 0.1f,
                         float specular = 0.2f, float exponent = 0.3f)
    {
        CobBytes b(big);
        b.U2(number).Raw("pf").U1(32);
        b.F4(rgb[0]).F4(rgb[1]).F4(rgb[2]).F4(alpha).F4(ambient).F4(specular).F4(exponent).F4(1.0f);
        return b;
    }
    // The whole file: header, chunks.
    static std::string File(bool big, const CobBytes& chunks)
    {
        std::string header = "Caligari V00.01B";
        header += big ? "HL" : "LH";
        header += "    \n";
        header.resize(32, ' ');
        return header + chunks.bytes;
    }

    static constexpr float kIdentityRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    bool big;
    std::string bytes;
    uint32_t lastId = 0;
};
