#pragma once
// Names that no other object (material) of a list carries, made in one pass
// over the list: the names taken are kept in a set under the same ASCII-case
// folding the lookups by name use, and the number tried next for each base is
// remembered, so naming thousands of clashing objects stays linear.
#include <string>
#include <unordered_map>
#include <unordered_set>

class MUniqueNamer {
public:
    // Names already in use; empty names are not.
    void Take(const char* name);
    bool IsTaken(const char* name) const;
    // A name not taken, of at most size - 1 bytes, which is taken from now
    // on: the base with its trailing number raised (box3 gives box4, box
    // gives box1 or the next free one), fallback and a number when the base
    // is empty. The base is cut on a character boundary so the number fits.
    // Empty when no number fits.
    std::string Make(const char* base, const char* fallback, int size);

private:
    static std::string Key(const char* name);

    std::unordered_set<std::string> taken;
    // The number to try next per cut prefix.
    std::unordered_map<std::string, long long> nextNumber;
};
