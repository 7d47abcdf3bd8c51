#include "formats/export/pov_identifiers.h"

#include <cstring>

namespace {

// Kept well inside the identifier length POV-Ray accepts, with room for a
// numeric suffix.
constexpr size_t kMaxBaseLength = 32;

bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || IsAsciiUpper(c) || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::string MPovIdentifiers::Make(const char* name, const char* fallback)
{
    std::string base;
    for (const char* c = name; *c && base.size() < kMaxBaseLength; ++c)
        base += IsIdentifierChar(*c) ? *c : '_';
    if (base.empty())
        base = fallback;
    // Every POV-Ray keyword is lower case: a name with a capital letter can
    // never be one, and the prefix gives one to those without (and keeps
    // digits from leading).
    bool hasUpper = false;
    for (char c : base)
        hasUpper |= IsAsciiUpper(c);
    if (!hasUpper || (base[0] >= '0' && base[0] <= '9'))
        base = "ZR_" + base;
    std::string id = base;
    for (int n = 2; taken.count(id); ++n)
        id = base + "_" + std::to_string(n);
    taken.insert(id);
    return id;
}
