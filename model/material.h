#pragma once
// MMaterial: the colour, shading and image maps that faces refer to by their
// material index. The document keeps its materials in an indexed list and a
// second list of temporary ones for the tools. This holds what the document
// tracks of a material: owner, uid, group bits, change mark and whether it is
// stored; the shading values arrive with the material list's own work.
#include <cstdint>

class MDocument;

class MMaterial {
public:
    MMaterial() = default;
    MMaterial(const MMaterial&) = delete;
    MMaterial& operator=(const MMaterial&) = delete;
    virtual ~MMaterial() = default;

    // The undo budget counts every material as this many bytes.
    static constexpr uint64_t kMemorySize = 464;
    uint64_t GetMemorySize() const { return kMemorySize; }

    // Set when the material is stored in a document.
    MDocument* document = nullptr;
    // Unique within the document; 0 until one is assigned.
    int uid = 0;
    // Group bits of a temporary material; 0 for document materials.
    int type = 0;
    // Changed since the last MDocument::clearModified.
    bool changed = false;
    // 1 while stored in a document's list.
    int state = 0;
};
