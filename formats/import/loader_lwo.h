#pragma once
// LoaderLWO: the LightWave object reader. An IFF FORM of type LWOB (one
// object, surfaces named in SRFS) or LWO2 (one object per layer, tagged
// surfaces, vertex maps, image clips). Every value is read within its chunk
// and sub-chunk: a record that would run past its chunk ends the chunk,
// while a file that ends early fails the whole import.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/import/fresh_slot_pages.h"
#include "formats/import/imp_object.h"
#include "formats/import/import_entries.h"
#include "foundation/point.h"
#include "platform/page_allocator.h"

class MDocument;
class MMaterial;

// A corner as the file names it: (polygon number, point number).
struct LWOApex {
    uint32_t polygon;
    uint32_t point;
    bool operator<(const LWOApex& o) const { return polygon != o.polygon ? polygon < o.polygon : point < o.point; }
    bool operator==(const LWOApex& o) const { return polygon == o.polygon && point == o.point; }
};

// A corner as the document holds it.
struct ZRApex {
    int face;
    int corner;
};

// The corners of the layer's faces by their file names. Kept as a sorted
// array (sorted once after the insertions), so each lookup is logarithmic
// and an entry costs 16 bytes.
class LWOApexManager {
public:
    void Insert(const LWOApex& key, const ZRApex& value);
    void Clear();
    // Every value of key, in insertion order; whether there was one.
    bool Find(const LWOApex& key, std::vector<ZRApex>* out);

private:
    struct Entry {
        LWOApex key;
        ZRApex value;
    };
    std::vector<Entry> entries;
    bool sorted = true;
};

// A clip's file name as a Windows path: '/' becomes '\', ':' becomes ":\".
std::string ConvertLWOPath(const std::string& in);

class LoaderLWO : public ImpObject {
public:
    LoaderLWO(ImportProgressCallback progress, void* user);
    ~LoaderLWO() override;

    // Reads the FORM header and its chunks into a new document; throws
    // import_exception 1 (not an LWOB or LWO2 FORM), 2 (LWLO), 4 (LWO2 data
    // before a layer) or -2 (the file ends early).
    bool Load();
    // The document read, handed to the caller.
    MDocument* TakeDocument();

    uint32_t ReadChunkHeader() override;
    bool IsChunk(const char* id) const;
    void Progress();
    // Progress as at the given read position.
    void ProgressAt(uint32_t position);

    // An S0 string with its pad byte, within the current region; the length
    // without the NUL.
    int ReadString(std::string& out);
    int SkipString();
    // A VX index.
    int ReadIndex()
    {
        const uint16_t first = U2();
        if (first < 0xFF00)
            return first;
        return int((uint32_t(first) << 16 | U2()) & 0xFFFFFF);
    }

    char chunkId[4] = {};
    int64_t formBytesLeft = 0;

private:
    // Thrown when a read would pass the end of the region being read: the
    // chunk or sub-chunk is left there.
    struct Overrun {};
    // Reads of the region [.., end) check against it.
    void Need(uint32_t bytes) const
    {
        if (uint64_t(GetPosition()) + bytes > regionEnd)
            throw Overrun{};
    }
    uint8_t U1()
    {
        Need(1);
        return Read8();
    }
    uint16_t U2()
    {
        Need(2);
        return Read16();
    }
    uint32_t U4()
    {
        Need(4);
        return Read32();
    }
    // Values that are not finite read 0, so no vertex is infinite.
    float F4()
    {
        Need(4);
        const uint32_t bits = Read32();
        float v;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    // F4 of four bytes the buffer holds; LightWave values are big-endian.
    static float BufferedF4(const unsigned char* b)
    {
        const uint32_t bits = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
        float v;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    void ID4(char out[4]);
    // While it lives, reads are bounded by the next size bytes (and by the
    // enclosing region); on leaving, the read position moves to its end.
    class Region {
    public:
        Region(LoaderLWO& loader, uint32_t size);
        ~Region();
        Region(const Region&) = delete;
        Region& operator=(const Region&) = delete;
        uint32_t end;

    private:
        LoaderLWO& loader;
        uint32_t saved;
    };
    bool More() const { return GetPosition() < regionEnd; }

    void Walk(bool lwo2);
    void DispatchLWOB(uint32_t size);
    void DispatchLWO2(uint32_t size);
    // Faces of one polygon of the file, corners reversed; false (nothing
    // added) when a point is missing. faces gets the indices added; with
    // later, they are committed by its Commit.
    bool AddPolygon(const std::vector<int>& points, std::vector<int>& faces);
    MObject* LayerObject();

    void ReadPoints(uint32_t size);
    void ReadPolygonsLWOB(uint32_t size);
    void ReadSurfaceNames(uint32_t size);
    void ReadSurfaceLWOB(uint32_t size);

    void ReadTags(uint32_t size);
    void ReadLayer(uint32_t size);
    void ReadVertexMap(uint32_t size);
    void ReadPolygonsLWO2(uint32_t size);
    // The polygons of a POLS chunk into faces, committed; false when the
    // chunk ends inside its last polygon, which is not read.
    bool ReadPolygonList();
    // Takes the faces left out from facePolygons.
    void DropFacePolygons(const std::vector<int>& dropped);
    void ReadPolygonTags(uint32_t size);
    void ReadDiscontinuousVertexMap(uint32_t size);
    void ReadClip(uint32_t size);
    void ReadSurfaceLWO2(uint32_t size);
    void ReadBlock(uint32_t size, MMaterial* material);

    ImportProgressCallback progress;
    void* user;
    std::unique_ptr<MDocument> ownedDocument;
    uint32_t regionEnd = 0;
    // The per-point and per-face arrays in whole pages once large: each is
    // filled once.
    template <typename T>
    using Array = std::vector<T, PageAllocator<T>>;
    Array<int> faceSurfaces;
    std::vector<std::string> tags;
    Array<MCoordinate> pointUVs;
    Array<uint32_t> pointColors;
    Array<int> facePolygons;
    // The corners of the latest POLS chunk, mapped on the first VMAD.
    LWOApexManager apexes;
    bool apexesBuilt = false;
    std::map<uint32_t, std::string> clips;
    // The faces and polygon count of the latest POLS chunk of the layer,
    // which PTAG and VMAD polygon numbers refer to.
    int polsFirstFace = 0;
    uint32_t polsPolygonCount = 0;
    // Maps the slots a PNTS or POLS chunk reserves; ended after each chunk,
    // and before the document goes.
    FreshSlotPages pages;
};
