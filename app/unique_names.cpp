#include "app/unique_names.h"

#include <cstring>

#include "platform/codepage.h"

std::string MUniqueNamer::Key(const char* name)
{
    // EqualNoCaseA's rule: ASCII letters without case, the trail byte of a
    // double-byte character exactly.
    std::string key;
    for (auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const unsigned char c = *p;
        key.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        if (c >= 0x80 && IsDBCSLeadByte(c) && p[1])
            key.push_back(char(*++p));
    }
    return key;
}

void MUniqueNamer::Take(const char* name)
{
    if (name && *name)
        taken.insert(Key(name));
}

bool MUniqueNamer::IsTaken(const char* name) const
{
    return name && *name && taken.count(Key(name)) > 0;
}

std::string MUniqueNamer::Make(const char* base, const char* fallback, int size)
{
    std::string prefix = fallback;
    long long number = 1;
    if (base && *base) {
        const char* end = base + std::strlen(base);
        const char* digits = end;
        while (digits > base) {
            const char* previous = CharPrevA(base, digits);
            if (digits - previous != 1 || *previous < '0' || *previous > '9')
                break;
            digits = previous;
        }
        if (digits > base) {
            prefix.assign(base, digits);
            long long value = 0;
            for (const char* p = digits; p < end; ++p)
                value = value >= 100000000000000LL ? value : value * 10 + (*p - '0');
            number = digits == end ? 1 : value + 1;
        }
    }
    const size_t limit = size_t(size) - 1;
    std::string lastPrefix;
    for (;; ++number) {
        const std::string suffix = std::to_string(number);
        if (size < 1 || suffix.size() > limit)
            return {};
        std::string candidate = prefix.substr(0, CutOnCharBoundary(prefix.c_str(), limit - suffix.size()));
        // Numbers below the one remembered for this prefix are taken already.
        if (candidate != lastPrefix) {
            lastPrefix = candidate;
            auto memo = nextNumber.find(Key(candidate.c_str()));
            if (memo != nextNumber.end() && memo->second > number) {
                number = memo->second;
                --number;
                continue;
            }
        }
        candidate += suffix;
        const std::string key = Key(candidate.c_str());
        if (!taken.count(key)) {
            taken.insert(key);
            nextNumber[Key(lastPrefix.c_str())] = number + 1;
            return candidate;
        }
    }
}
