#pragma once
// MMapping: a texture, alpha or bump image that the document loads for its
// materials and shares among them. The image classes themselves belong to
// the view renderers, which derive from this base; the document keeps them
// in its mapping list and owns them.
#include <string>

class DibStream;

class MMapping {
public:
    MMapping() = default;
    MMapping(const MMapping&) = delete;
    MMapping& operator=(const MMapping&) = delete;
    // Gives back the map's reference to its bitmap.
    virtual ~MMapping();

    // 1 texture, 2 alpha map, 3 bump map.
    virtual int GetMappingType() const = 0;

    int refCount = 1;
    // Where the image was loaded from.
    std::wstring path;
    // Null until loaded; one reference is the map's.
    DibStream* bitmap = nullptr;
    // Changed in memory by the paint window since the last load.
    bool edited = false;
};
