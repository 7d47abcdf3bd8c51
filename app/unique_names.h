#pragma once
// Names that no other object (material) of a list carries, made in one pass
// over the list: the names taken are kept in a set under the same ASCII-case
// folding the lookups by name use, and the number tried next for each base is
// remembered, so naming thousands of clashing objects stays linear.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class MUniqueNamer {
public:
    // Room for this many names without growing.
    void Reserve(int names);
    // Names already in use; empty names are not. True when name was not
    // taken before.
    bool Take(const char* name);
    // A name not taken, of at most size - 1 bytes, which is taken from now
    // on: the base with its trailing number raised (box3 gives box4, box
    // gives box1 or the next free one), fallback and a number when the base
    // is empty. The base is cut on a character boundary so the number fits.
    // Empty when no number fits.
    std::string Make(const char* base, const char* fallback, int size);

private:
    // Folded keys, packed in one buffer and found through an open-addressed
    // table: a node per name made the lookups miss the cache and the
    // allocations touch fresh pages, so twice the names took well over twice
    // the time. Big tables sit in huge pages, which one fault maps.
    class KeySet {
    public:
        void Reserve(size_t keys);
        // False when key was there already.
        bool Insert(std::string_view key);

    private:
        struct Slot {
            uint32_t hash;
            // 1 + the offset of the key's length in text; 0 = empty.
            uint32_t entry;
        };
        // Zero-filled memory; throws std::bad_alloc.
        class Block {
        public:
            Block() = default;
            explicit Block(size_t bytes);
            Block(Block&& other) noexcept;
            Block& operator=(Block&& other) noexcept;
            ~Block();
            char* Data() const { return data; }
            size_t Size() const { return bytes; }

        private:
            char* data = nullptr;
            size_t bytes = 0;
            bool paged = false;
        };

        static uint32_t Hash(std::string_view key);
        Slot* Slots() const { return reinterpret_cast<Slot*>(slotBlock.Data()); }
        // The slot holding key, else the empty one where it would go.
        size_t Probe(std::string_view key, uint32_t hash) const;
        void Grow(size_t slotCount);
        void ReserveText(size_t bytes);

        Block slotBlock;
        size_t slotCount = 0;
        Block text;
        size_t textSize = 0;
        size_t count = 0;
    };

    // The folded key of name, in a buffer reused by every call.
    std::string_view Key(const char* name);

    std::string key;
    KeySet taken;
    // The number to try next per cut prefix.
    std::unordered_map<std::string, long long> nextNumber;
};
