#pragma once
// The reading of one face line and of one unsigned token of the native
// document, shared by the line-at-a-time reader and the block reader. Tokens
// is StringSeparator's interface: Count, Token (a string_view), Is, GetInt,
// GetFloat.
#include <charconv>
#include <cstdint>
#include <string_view>

#include "foundation/point.h"
#include "model/fileio/zro_format.h"

// A decimal token as an unsigned 32-bit value: too large a value saturates,
// a negative one wraps as a signed read taken as unsigned does, and text
// that is not a number reads 0.
template <class Tokens>
uint32_t ZroUnsignedToken(const Tokens& tokens, int index)
{
    const std::string_view t = tokens.Token(index);
    const char* p = t.data();
    const char* end = p + t.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && *p == '-')
        return uint32_t(tokens.GetInt(index));
    if (p < end && *p == '+')
        ++p;
    uint64_t value = 0;
    const auto r = std::from_chars(p, end, value);
    if (r.ec == std::errc::result_out_of_range || value > UINT32_MAX)
        return UINT32_MAX;
    return r.ec == std::errc() ? uint32_t(value) : 0;
}

// What one face line holds. corners is 0 for a line that adds no face.
struct ZroFaceLine {
    int corners = 0;
    int index[4] = {};
    // Each item only when present and in shape, in the file's order.
    bool hasMaterial = false, hasUid = false, hasUv = false, hasColor = false;
    int material = 0;
    uint32_t uid = 0;
    MCoordinate uv[4] = {};
    uint32_t color[4] = {};
};

// kZroOk or kZroBadStructure. The corners still have to be checked against
// the object's vertices.
template <class Tokens>
int ReadZroFaceLine(const Tokens& tokens, ZroFaceLine& line)
{
    line.corners = 0;
    line.hasMaterial = line.hasUid = line.hasUv = line.hasColor = false;
    const int count = tokens.Count();
    const int64_t n = tokens.GetInt(0);
    if (!tokens.Is(1, "V") || count < n + 4)
        return kZroBadStructure;
    // A face record holds one to four corners.
    if (n == 0 || n > 4)
        return kZroBadStructure;
    // A negative count fails this test too.
    if (!tokens.Is(2, "(") || !tokens.Is(int(n + 3), ")"))
        return kZroOk;
    const int corners = int(n);
    line.corners = corners;
    for (int k = 0; k < corners; ++k)
        line.index[k] = tokens.GetInt(3 + k);

    // Each item is optional, in this order; one out of shape ends the line.
    int j = corners + 4;
    auto bracketed = [&](int close) { return tokens.Is(j + 1, "(") && tokens.Is(j + close, ")"); };
    if (tokens.Is(j, "M") && count >= j + 4) {
        if (!bracketed(3))
            return kZroOk;
        line.hasMaterial = true;
        line.material = tokens.GetInt(j + 2);
        j += 4;
    }
    if (tokens.Is(j, "UID") && count >= j + 4) {
        if (!bracketed(3))
            return kZroOk;
        line.hasUid = true;
        line.uid = ZroUnsignedToken(tokens, j + 2);
        j += 4;
    }
    if (tokens.Is(j, "UV") && count >= j + 2 * corners + 3) {
        if (!bracketed(2 * corners + 2))
            return kZroOk;
        line.hasUv = true;
        for (int k = 0; k < corners; ++k) {
            line.uv[k].u = float(tokens.GetFloat(j + 2 + 2 * k));
            line.uv[k].v = float(tokens.GetFloat(j + 3 + 2 * k));
        }
        j += 2 * corners + 3;
    }
    if (tokens.Is(j, "COL") && count >= j + corners + 3) {
        if (!bracketed(corners + 2))
            return kZroOk;
        line.hasColor = true;
        for (int k = 0; k < corners; ++k)
            line.color[k] = ZroUnsignedToken(tokens, j + 2 + k);
    }
    return kZroOk;
}

class StringSeparator;

// StringSeparator seen through the Tokens interface above.
class SeparatorTokens {
public:
    explicit SeparatorTokens(const StringSeparator& tokens) : tokens(tokens) {}
    int Count() const;
    std::string_view Token(int index) const;
    bool Is(int index, const char* text) const;
    int GetInt(int index) const;
    double GetFloat(int index) const;

private:
    const StringSeparator& tokens;
};
