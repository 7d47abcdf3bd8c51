#pragma once
// Builds LightWave IFF bytes for the tests and the fuzz corpus: big-endian
// values, S0 strings with their pad byte, VX indices, chunks (U4 size, pad
// byte after odd data) and sub-chunks (U2 size).
#include <cstdint>
#include <cstring>
#include <string>

class IffBytes {
public:
    IffBytes& Id(const char* id)
    {
        bytes.append(id, 4);
        return *this;
    }
    IffBytes& U1(uint8_t v)
    {
        bytes += char(v);
        return *this;
    }
    IffBytes& U2(uint16_t v) { return U1(uint8_t(v >> 8)).U1(uint8_t(v)); }
    IffBytes& U4(uint32_t v) { return U2(uint16_t(v >> 16)).U2(uint16_t(v)); }
    IffBytes& F4(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U4(v);
    }
    IffBytes& Point(float x, float y, float z) { return F4(x).F4(y).F4(z); }
    IffBytes& S0(const std::string& s)
    {
        bytes += s;
        bytes += '\0';
        if ((s.size() + 1) % 2 != 0)
            bytes += '\0';
        return *this;
    }
    IffBytes& VX(uint32_t v) { return v < 0xFF00 ? U2(uint16_t(v)) : U4(v | 0xFF000000u); }
    IffBytes& Raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
    IffBytes& Chunk(const char* id, const IffBytes& body)
    {
        Id(id).U4(uint32_t(body.bytes.size()));
        bytes += body.bytes;
        if (body.bytes.size() % 2 != 0)
            bytes += '\0';
        return *this;
    }
    IffBytes& Sub(const char* id, const IffBytes& body)
    {
        Id(id).U2(uint16_t(body.bytes.size()));
        bytes += body.bytes;
        return *this;
    }
    // The whole file: FORM, size, type and the chunks.
    static std::string Form(const char* type, const IffBytes& chunks)
    {
        IffBytes f;
        f.Id("FORM").U4(uint32_t(chunks.bytes.size() + 4)).Id(type);
        return f.bytes + chunks.bytes;
    }

    std::string bytes;
};
