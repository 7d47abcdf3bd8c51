#include "app/unique_names.h"

#include <cstring>
#include <functional>

#include "platform/codepage.h"

uint32_t MUniqueNamer::KeySet::Hash(std::string_view key)
{
    return uint32_t(std::hash<std::string_view>{}(key));
}

size_t MUniqueNamer::KeySet::Probe(std::string_view key, uint32_t hash) const
{
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.entry == 0)
            return i;
        if (slot.hash != hash)
            continue;
        uint32_t length;
        std::memcpy(&length, &text[slot.entry - 1], sizeof length);
        if (length == key.size() && std::memcmp(&text[slot.entry - 1 + sizeof length], key.data(), length) == 0)
            return i;
    }
}

void MUniqueNamer::KeySet::Grow(size_t slotCount)
{
    std::vector<Slot> old(slotCount, Slot{0, 0});
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0)
            continue;
        size_t i = slot.hash & mask;
        while (slots[i].entry != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
}

void MUniqueNamer::KeySet::Reserve(size_t keys)
{
    // At most 7 of every 10 slots in use.
    size_t slotCount = 16;
    while (slotCount * 7 < keys * 10)
        slotCount *= 2;
    if (slotCount > slots.size()) {
        Grow(slotCount);
        // A length and a short name each.
        text.reserve(keys * 16);
    }
}

bool MUniqueNamer::KeySet::Insert(std::string_view key)
{
    Reserve(count + 1);
    const uint32_t hash = Hash(key);
    const size_t i = Probe(key, hash);
    if (slots[i].entry != 0)
        return false;
    const uint32_t length = uint32_t(key.size());
    slots[i] = Slot{hash, uint32_t(text.size() + 1)};
    const char* bytes = reinterpret_cast<const char*>(&length);
    text.insert(text.end(), bytes, bytes + sizeof length);
    text.insert(text.end(), key.begin(), key.end());
    ++count;
    return true;
}

std::string_view MUniqueNamer::Key(const char* name)
{
    // EqualNoCaseA's rule: ASCII letters without case, the trail byte of a
    // double-byte character exactly.
    key.clear();
    for (auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const unsigned char c = *p;
        key.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        if (c >= 0x80 && IsDBCSLeadByte(c) && p[1])
            key.push_back(char(*++p));
    }
    return key;
}

void MUniqueNamer::Reserve(int names)
{
    if (names > 0)
        taken.Reserve(size_t(names));
}

bool MUniqueNamer::Take(const char* name)
{
    return name && *name && taken.Insert(Key(name));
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
            auto memo = nextNumber.find(std::string(Key(candidate.c_str())));
            if (memo != nextNumber.end() && memo->second > number) {
                number = memo->second;
                --number;
                continue;
            }
        }
        candidate += suffix;
        if (taken.Insert(Key(candidate.c_str()))) {
            nextNumber[std::string(Key(lastPrefix.c_str()))] = number + 1;
            return candidate;
        }
    }
}
