/*
 * Keeps a set of names in use and makes numbered new ones, ignoring the case of ASCII letters.
 * Take and Make both fold a name with Key and try to insert it in the KeySet, whose refusal means
 * the name is in use. The set is a hash table with linear probing: slots hold a hash and a
 * position, and the key bytes lie one after another in a separate text block. nextNumber
 * remembers, per prefix, where Make goes on counting.
 */
#include "app/unique_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "platform/codepage.h"
#include "platform/memory.h"

namespace {

// Tables from this size on take whole huge pages: a fresh 4 KB page costs
// more to fault in than its slots cost to fill.
constexpr size_t kPagedBytes = size_t(256) << 10;
constexpr size_t kHugePageBytes = size_t(2) << 20;

} // namespace

MUniqueNamer::KeySet::Block::Block(size_t size)
{
    if (size >= kPagedBytes) {
        // Rounds up to whole huge pages: 300000 bytes become 2097152. The rounded size is kept in
        // bytes, because freeing the pages needs it.
        size = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        data = static_cast<char*>(VirtualAllocPoolPages(size));
        paged = true;
    } else {
        // The memory must be zeroed, since an entry of 0 marks a free slot.
        data = static_cast<char*>(std::calloc(size, 1));
    }
    if (!data)
        throw std::bad_alloc();
    bytes = size;
}

MUniqueNamer::KeySet::Block::Block(Block&& other) noexcept
    : data(std::exchange(other.data, nullptr)), bytes(std::exchange(other.bytes, 0)), paged(other.paged)
{
}

MUniqueNamer::KeySet::Block& MUniqueNamer::KeySet::Block::operator=(Block&& other) noexcept
{
    // Without this test a self-move would free the block it is meant to keep.
    if (this != &other) {
        this->~Block();
        data = std::exchange(other.data, nullptr);
        bytes = std::exchange(other.bytes, 0);
        paged = other.paged;
    }
    return *this;
}

MUniqueNamer::KeySet::Block::~Block()
{
    if (paged)
        VirtualFreePages(data, bytes);
    else
        std::free(data);
    data = nullptr;
}

uint32_t MUniqueNamer::KeySet::Hash(std::string_view key)
{
    return uint32_t(std::hash<std::string_view>{}(key));
}

// Returns the slot holding the key, or the free slot where it belongs. The search ends only at one
// of these, so at least one slot must be free, and slotCount must be a power of two for the mask
// to work.
size_t MUniqueNamer::KeySet::Probe(std::string_view key, uint32_t hash) const
{
    const Slot* slots = Slots();
    const char* bytes = text.Data();
    const size_t mask = slotCount - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.entry == 0)
            return i;
        if (slot.hash != hash)
            continue;
        uint32_t length;
        // Keys of any length precede this one, so the length may be unaligned and is copied out
        // instead of read through a pointer.
        std::memcpy(&length, bytes + slot.entry - 1, sizeof length);
        if (length == key.size() && std::memcmp(bytes + slot.entry - 1 + sizeof length, key.data(), length) == 0)
            return i;
    }
}

void MUniqueNamer::KeySet::Grow(size_t newCount)
{
    Block grown(newCount * sizeof(Slot));
    auto* to = reinterpret_cast<Slot*>(grown.Data());
    const Slot* from = Slots();
    const size_t mask = newCount - 1;
    for (size_t k = 0; k < slotCount; ++k) {
        const Slot& slot = from[k];
        if (slot.entry == 0)
            continue;
        // The stored hash is enough to place the slot again, and as the keys are already distinct,
        // none has to be compared.
        size_t i = slot.hash & mask;
        while (to[i].entry != 0)
            i = (i + 1) & mask;
        to[i] = slot;
    }
    slotBlock = std::move(grown);
    slotCount = newCount;
}

void MUniqueNamer::KeySet::ReserveText(size_t bytes)
{
    if (bytes <= text.Size())
        return;
    // At least doubling keeps the number of copies small when many names arrive one by one.
    Block grown(std::max(bytes, 2 * text.Size()));
    if (textSize > 0)
        std::memcpy(grown.Data(), text.Data(), textSize);
    text = std::move(grown);
}

void MUniqueNamer::KeySet::Reserve(size_t keys)
{
    // At most 7 of every 10 slots in use; every insert asks.
    if (keys * 10 <= slotCount * 7)
        return;
    // 11 keys fit 16 slots, as 110 <= 112; 12 keys need 120 and move to 32.
    size_t newCount = 16;
    while (newCount * 7 < keys * 10)
        newCount *= 2;
    if (newCount > slotCount) {
        Grow(newCount);
        // A length and a short name each.
        ReserveText(keys * 16);
    }
}

bool MUniqueNamer::KeySet::Insert(std::string_view key)
{
    // Growing moves the slots, so it has to come before Probe. It also makes the first 16 slots,
    // without which Probe would have no table to search.
    Reserve(count + 1);
    const uint32_t hash = Hash(key);
    const size_t i = Probe(key, hash);
    Slot& slot = Slots()[i];
    if (slot.entry != 0)
        return false;
    const uint32_t length = uint32_t(key.size());
    ReserveText(textSize + sizeof length + length);
    char* end = text.Data() + textSize;
    std::memcpy(end, &length, sizeof length);
    std::memcpy(end + sizeof length, key.data(), length);
    // The position is stored plus 1 to keep 0 for free slots. A first key "cube" gets entry 1 and
    // takes 4 + 4 bytes, so the next gets 9.
    slot = Slot{hash, uint32_t(textSize + 1)};
    textSize += sizeof length + length;
    ++count;
    return true;
}

// The view points into the member key and is good until the next call; Insert copies the bytes,
// and Make builds a string from them for its map.
std::string_view MUniqueNamer::Key(const char* name)
{
    // EqualNoCaseA's rule: ASCII letters without case, the trail byte of a
    // double-byte character exactly.
    key.clear();
    for (auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const unsigned char c = *p;
        key.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        // A trail byte can have the value of a capital letter, as in 0x83 0x41, and folding it
        // would make two different characters equal. The test of p[1] keeps a lone lead byte at
        // the end from skipping the terminator.
        if (c >= 0x80 && IsDBCSLeadByte(c) && p[1])
            key.push_back(char(*++p));
    }
    return key;
}

void MUniqueNamer::Reserve(int names)
{
    // A negative count would turn into a huge size_t.
    if (names > 0)
        taken.Reserve(size_t(names));
}

bool MUniqueNamer::Take(const char* name)
{
    // False for a null, empty or already taken name; true means the name is now recorded.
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
            // Steps back by whole characters, so a double-byte character ends the run of digits.
            const char* previous = CharPrevA(base, digits);
            if (digits - previous != 1 || *previous < '0' || *previous > '9')
                break;
            digits = previous;
        }
        // "Cube7" gives the prefix "Cube" and starts at 8, "Cube" starts at 1. A base of digits
        // alone leaves no prefix and uses the fallback from 1.
        if (digits > base) {
            prefix.assign(base, digits);
            // The value stops growing once it reaches 100000000000000, so a long run of digits
            // cannot overflow.
            long long value = 0;
            for (const char* p = digits; p < end; ++p)
                value = value >= 100000000000000LL ? value : value * 10 + (*p - '0');
            number = digits == end ? 1 : value + 1;
        }
    }
    // size counts the terminating null. A size below 1, or one too small for the number alone,
    // gives an empty string.
    const size_t limit = size_t(size) - 1;
    std::string lastPrefix;
    for (;; ++number) {
        const std::string suffix = std::to_string(number);
        if (size < 1 || suffix.size() > limit)
            return {};
        // The prefix gives way to the number: with size 8, "Object" and 9 make "Object9", but 10
        // leaves room for five characters and makes "Objec10". The prefix can thus change inside
        // the loop, and its memo is then looked up anew.
        std::string candidate = prefix.substr(0, CutOnCharBoundary(prefix.c_str(), limit - suffix.size()));
        // Numbers below the one remembered for this prefix are taken already.
        if (candidate != lastPrefix) {
            lastPrefix = candidate;
            auto memo = nextNumber.find(std::string(Key(candidate.c_str())));
            if (memo != nextNumber.end() && memo->second > number) {
                number = memo->second;
                // Makes up for the loop's own increment: a memo of 5 becomes 4 here and 5 again at
                // the next round.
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
