#pragma once
// MMapping: a texture, alpha or bump image that the document loads for its
// materials and shares among them by reference count. The view renderers
// build their device textures on these classes; the document keeps the maps
// in its mapping list and owns them.
#include <cstdint>
#include <string>

class DibStream;

class MMapping {
public:
    // Empty: one reference, no file, no bitmap.
    MMapping() = default;
    MMapping(const MMapping&) = delete;
    MMapping& operator=(const MMapping&) = delete;
    // Gives back the map's reference to its bitmap.
    virtual ~MMapping();

    // 1 texture, 2 alpha map, 3 bump map.
    virtual int GetKind() const = 0;
    // Reads the image file into the map, remembering the path and the file's
    // time stamp, and clears edited. False when the file cannot be read or
    // decoded: the map then holds no bitmap and no path.
    virtual bool Load(const wchar_t* file);

    // The new count.
    int AddRef();
    // The count left; the last reference deletes the map.
    int Release();
    // The file the map was loaded from exists with another time stamp than
    // at the load; a file that is gone is not taken for a change.
    bool IsFileModified() const;

    int refCount = 1;
    // Where the image was loaded from; empty after a failed load.
    std::wstring fileName;
    // Last-write time of path when it was loaded, 0 for a missing file.
    uint64_t fileTime = 0;
    // Null until loaded; one reference is the map's.
    DibStream* dib = nullptr;
    // Changed in memory by the paint window since the last load.
    bool edited = false;
    int imageWidth = 0;
    // Absolute.
    int imageHeight = 0;
    // As the file delivered it, before the map converted it for its kind.
    int imageBitCount = 0;

private:
    void ReleaseDib();
};

class MTexture : public MMapping {
public:
    int GetKind() const override { return 1; }
};

class MAlphaMap : public MMapping {
public:
    int GetKind() const override { return 2; }
};

class MBumpMap : public MMapping {
public:
    int GetKind() const override { return 3; }
};
