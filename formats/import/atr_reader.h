#pragma once
// The DoGA attribute file (.atr): one block per attribute, each a material
// with its colour, shading values and colour map. A shape import also
// collects each attribute's texture map size, by which its UVs are divided.
#include <memory>
#include <string>
#include <vector>

class MDocument;

// One attribute as the shape reader needs it: the name as written after
// "atr" (bytes, not cut) and the map size x0, y0, x1, y1.
struct ATRInfo {
    std::string name;
    int mapSize[4] = {0, 0, 255, 255};
};

// The attributes of one shape import, in file order.
class ATRInfos {
public:
    ATRInfo* Add(const char* name);
    // The first entry whose name equals name byte for byte; null when none.
    ATRInfo* Find(const char* name) const;
    void Clear();
    int Count() const { return int(entries.size()); }

private:
    std::vector<std::unique_ptr<ATRInfo>> entries;
};

// A new document (its default object kept) with one material per closed
// attribute block; null when the file does not open. With collect, an
// ATRInfo per block is appended to it; called alone it collects nothing.
MDocument* ReadATRFile(const wchar_t* path, ATRInfos* collect = nullptr);
