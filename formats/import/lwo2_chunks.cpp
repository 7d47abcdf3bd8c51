// The LWO2 chunks of the LightWave reader: layers, tags and surfaces, vertex
// maps per point and per corner, and image clips. The records of a POLS or
// PTAG chunk are found and read on the shared pool's threads.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "formats/import/file_bytes.h"
#include "formats/import/loader_lwo.h"
#include "formats/import/filled_faces.h"
#include "formats/import/text_lines.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/text_encoding.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

bool IsId(const char* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

// A channel in 0 .. 1 (others clamped, not a number as 0) to 0 .. 255,
// halves away from zero.
uint32_t ColorByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    return uint32_t(std::lround(std::min(c, 1.0f) * 255.0f));
}

uint32_t PackColor(const float v[4])
{
    return ColorByte(v[0]) | ColorByte(v[1]) << 8 | ColorByte(v[2]) << 16 | ColorByte(v[3]) << 24;
}

enum class MapType { None, Uv, Color };

MapType MapTypeOf(const char* type)
{
    if (IsId(type, "TXUV"))
        return MapType::Uv;
    if (IsId(type, "RGB ") || IsId(type, "RGBA"))
        return MapType::Color;
    return MapType::None;
}

} // namespace

void LoaderLWO::DispatchLWO2(uint32_t size)
{
    if (IsChunk("TAGS"))
        ReadTags(size);
    else if (IsChunk("LAYR"))
        ReadLayer(size);
    else if (IsChunk("PNTS"))
        ReadPoints(size);
    else if (IsChunk("VMAP"))
        ReadVertexMap(size);
    else if (IsChunk("POLS"))
        ReadPolygonsLWO2(size);
    else if (IsChunk("PTAG"))
        ReadPolygonTags(size);
    else if (IsChunk("VMAD"))
        ReadDiscontinuousVertexMap(size);
    else if (IsChunk("CLIP"))
        ReadClip(size);
    else if (IsChunk("SURF"))
        ReadSurfaceLWO2(size);
}

void LoaderLWO::ReadTags(uint32_t)
{
    std::string name;
    while (More()) {
        ReadString(name);
        auto material = std::make_unique<MMaterial>();
        material->SetName(name.c_str());
        if (document->addMaterial(material.get()) < 0)
            continue;
        material.release();
        tags.push_back(name);
    }
}

void LoaderLWO::ReadLayer(uint32_t)
{
    U2();
    U2();
    for (int i = 0; i < 3; ++i)
        F4();
    std::string name;
    ReadString(name);

    auto object = std::make_unique<MObject>(document);
    object->SetName("");
    const bool unique = !name.empty() && document->getObjectIndexByName(name.c_str()) < 0;
    if (document->addObject(object.get(), nullptr, false) < 0)
        return;
    currentObject = object.release();
    if (unique)
        currentObject->SetName(name.c_str());
    pointUVs.clear();
    pointColors.clear();
    facePolygons.clear();
    apexes.Clear();
    apexesBuilt = false;
    polsFirstFace = 0;
    polsPolygonCount = 0;
}

void LoaderLWO::ReadVertexMap(uint32_t)
{
    char type[4];
    ID4(type);
    const int dimension = U2();
    SkipString();
    const MapType kind = MapTypeOf(type);
    if (kind == MapType::None)
        return;
    MObject* object = LayerObject();
    const size_t count = size_t(object->vertexSlots);
    float values[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    if (kind == MapType::Uv)
        pointUVs.assign(count, MCoordinate{});
    else {
        pointColors.assign(count, 0xFFFFFFFFu);
        values[0] = 1.0f;
    }
    const uint32_t start = GetPosition();
    const size_t region = regionEnd > start ? regionEnd - start : 0;
    const unsigned char* b;
    ImportFileBytes block;
    const size_t inFile = TakeBytes(uint32_t(region), b, block);
    // A record that the chunk cuts ends it; one that the file cuts fails
    // the import.
    size_t at = 0;
    auto take = [&](size_t bytes) {
        if (at + bytes > region)
            throw Overrun{};
        if (at + bytes > inFile)
            throw import_exception(-2);
        const unsigned char* p = b + at;
        at += bytes;
        return p;
    };
    while (at < region) {
        const unsigned char* lead = take(2);
        uint32_t point = uint32_t(lead[0] << 8 | lead[1]);
        if (point >= 0xFF00) {
            const unsigned char* rest = take(2);
            point = (point << 16 | uint32_t(rest[0] << 8 | rest[1])) & 0xFFFFFF;
        }
        for (int k = 0; k < dimension; ++k) {
            const float v = BufferedF4(take(4));
            if (k < 4)
                values[k] = v;
        }
        if (point >= count)
            continue;
        if (kind == MapType::Uv)
            pointUVs[point] = {values[0], 1.0f - values[1]};
        else
            pointColors[point] = PackColor(values);
    }
}

void LoaderLWO::ReadPolygonsLWO2(uint32_t size)
{
    char type[4];
    ID4(type);
    const bool patch = IsId(type, "PTCH");
    if (!IsId(type, "FACE") && !patch)
        return;
    MObject* object = LayerObject();
    if (patch)
        object->patchType = 2;
    const int reserve = int(std::min(size, GetBytesLeft()) / 8);
    object->ResizeFaceBuffer(object->faceSlots + reserve, false);
    facePolygons.reserve(size_t(object->faceSlots + reserve));
    // The polygon numbers of PTAG and VMAD count within this chunk; the
    // corners are mapped when a VMAD asks for them.
    apexes.Clear();
    apexesBuilt = false;
    polsFirstFace = object->faceSlots;
    polsPolygonCount = 0;
    // The faces are committed before anything reads them, also when the
    // chunk's last polygon runs past it.
    if (!ReadPolygonList())
        throw Overrun{};
    // Without vertex maps there is nothing to give the corners.
    if (pointUVs.empty() && pointColors.empty())
        return;
    RunOverRanges(object->faceSlots, 1 << 14, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            MFace& face = object->faces[f];
            for (int c = 0; c < face.numVertex; ++c) {
                const size_t v = size_t(face.index[c]);
                if (v < pointUVs.size())
                    face.uv[c] = pointUVs[v];
                if (v < pointColors.size())
                    face.color[c] = pointColors[v];
            }
        }
    });
}

namespace {

// Every 512th polygon of a POLS chunk reports progress.
constexpr size_t kPolygonProgress = 512;

// The records of a list of records of many lengths in [0, size), found on
// the pool's threads. The list is cut into pieces at even offsets (its
// fields are two or four bytes long), and each piece is scanned as if a
// record started there. Joined in order, a piece is taken from the first
// record start that both the records before it reach and its own scan
// found: from a common start on, both scans find the same records. Until
// then the records are followed one by one, over the whole piece when its
// scan never meets them.
class RecordChain {
public:
    // length(at): the length of the record at at, or 0 when the list does
    // not hold it whole, which ends the list there. Called on any thread.
    template <typename Length>
    RecordChain(size_t size, const Length& length)
    {
        const int64_t most = int64_t(SharedThreadPool().ThreadCount()) * 4;
        // Smaller than a text's pieces: the pieces' records are few bytes
        // each, and much is made of each.
        const int64_t least = std::max<int64_t>(ImportPieceBytes() / 8, 1);
        const int count = int(std::clamp<int64_t>(int64_t(size) / least, 1, most));
        pieces.resize(size_t(count));
        for (int k = 0; k < count; ++k) {
            pieces[size_t(k)].from = size_t(uint64_t(size) * uint64_t(k) / uint64_t(count)) & ~size_t(1);
            pieces[size_t(k)].to = size;
            if (k > 0)
                pieces[size_t(k) - 1].to = pieces[size_t(k)].from;
        }
        SharedThreadPool().Run(count, [&](int k) {
            Piece& piece = pieces[size_t(k)];
            size_t at = piece.from;
            while (at < piece.to) {
                const size_t n = length(at);
                if (n == 0) {
                    piece.ended = true;
                    break;
                }
                piece.starts.push_back(uint32_t(at));
                at += n;
            }
            piece.end = at;
        });
        // Where the records stand, and whether the list has ended there.
        size_t truth = 0;
        bool ended = false;
        for (Piece& piece : pieces) {
            piece.first = records;
            if (ended || truth >= piece.to) {
                piece.starts.clear();
                continue;
            }
            auto met = std::lower_bound(piece.starts.begin(), piece.starts.end(), uint32_t(truth));
            size_t at = truth;
            bool joined = false;
            while (at < piece.to) {
                while (met != piece.starts.end() && *met < at)
                    ++met;
                if (met != piece.starts.end() && *met == at) {
                    joined = true;
                    break;
                }
                const size_t n = length(at);
                if (n == 0) {
                    ended = true;
                    break;
                }
                piece.lead.push_back(uint32_t(at));
                at += n;
            }
            if (joined) {
                piece.skip = size_t(met - piece.starts.begin());
                ended = piece.ended;
                truth = piece.end;
            } else {
                piece.starts.clear();
                piece.end = at;
                truth = at;
            }
            records += piece.lead.size() + piece.starts.size() - piece.skip;
        }
        end = truth;
        cut = ended;
    }

    // The whole records, and where the last one ends.
    size_t Count() const { return records; }
    size_t End() const { return end; }
    // Whether a record that the list does not hold whole followed, at End().
    bool Cut() const { return cut; }
    int Pieces() const { return int(pieces.size()); }
    // The number of piece k's first record.
    size_t First(int k) const { return pieces[size_t(k)].first; }
    // visit(start) for piece k's records in order.
    template <typename Visit>
    void ForEachIn(int k, const Visit& visit) const
    {
        const Piece& piece = pieces[size_t(k)];
        for (uint32_t at : piece.lead)
            visit(size_t(at));
        for (size_t j = piece.skip; j < piece.starts.size(); ++j)
            visit(size_t(piece.starts[j]));
    }
    // The start of record i, or End() for i == Count().
    size_t StartOf(size_t i) const
    {
        if (i >= records)
            return end;
        auto after = std::upper_bound(pieces.begin(), pieces.end(), i,
                                      [](size_t r, const Piece& p) { return r < p.first; });
        const Piece& piece = *(after - 1);
        const size_t j = i - piece.first;
        return j < piece.lead.size() ? piece.lead[j] : piece.starts[piece.skip + j - piece.lead.size()];
    }

private:
    struct Piece {
        size_t from = 0;
        size_t to = 0;
        // Its scan: the starts it found, where it stopped, and whether a
        // record that did not fit stopped it.
        std::vector<uint32_t> starts;
        size_t end = 0;
        bool ended = false;
        // Joined: the records followed before meeting its scan, and the
        // starts of its scan from there on.
        std::vector<uint32_t> lead;
        size_t skip = 0;
        size_t first = 0;
    };
    std::vector<Piece> pieces;
    size_t records = 0;
    size_t end = 0;
    bool cut = false;
};

// An array of n zeros, cleared on the pool's threads.
template <typename T>
class ZeroedArray {
public:
    explicit ZeroedArray(size_t n) : items(static_cast<T*>(HeapAllocBytes(std::max<size_t>(n, 1) * sizeof(T))))
    {
        static_assert(std::is_trivial_v<T>);
        if (!items)
            throw std::bad_alloc();
        RunOverRanges(int(std::min<size_t>(n, INT_MAX)), 1 << 16, [&](int from, int to) {
            std::memset(static_cast<void*>(items + from), 0, size_t(to - from) * sizeof(T));
        });
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ~ZeroedArray() { HeapFreeBytes(items); }
    T& operator[](size_t i) { return items[i]; }

private:
    T* items;
};

// How a record of a chunk fits: whole, cut by the chunk's end (which ends
// the chunk there) or by the file's end (which fails the import). Each
// field is checked against the chunk, then against the file, as single
// reads check it.
enum class Fit { Whole, ChunkEnds, FileEnds };

struct FieldReader {
    const unsigned char* b;
    size_t region;
    size_t inFile;
    size_t at;
    Fit fit = Fit::Whole;

    bool Has(size_t bytes)
    {
        if (at + bytes > region)
            fit = Fit::ChunkEnds;
        else if (at + bytes > inFile)
            fit = Fit::FileEnds;
        return fit == Fit::Whole;
    }
    // A VX index, or false when it does not fit.
    bool Index(uint32_t& out)
    {
        if (!Has(2))
            return false;
        out = uint32_t(b[at] << 8 | b[at + 1]);
        at += 2;
        if (out < 0xFF00)
            return true;
        if (!Has(2))
            return false;
        out = (out << 16 | uint32_t(b[at] << 8 | b[at + 1])) & 0xFFFFFF;
        at += 2;
        return true;
    }
    bool U2(uint32_t& out)
    {
        if (!Has(2))
            return false;
        out = uint32_t(b[at] << 8 | b[at + 1]);
        at += 2;
        return true;
    }
};

// The polygon record at at: its length, 0 when it does not fit (fit says
// why).
size_t PolygonLength(const unsigned char* b, size_t region, size_t inFile, size_t at, Fit* fit = nullptr)
{
    FieldReader r{b, region, inFile, at};
    uint32_t n = 0, index = 0;
    bool whole = r.U2(n);
    n &= 0x3FF;
    for (uint32_t k = 0; whole && k < n; ++k)
        whole = r.Index(index);
    if (fit)
        *fit = r.fit;
    return whole ? r.at - at : 0;
}

// The point numbers of a polygon record that fits.
void PolygonAt(const unsigned char* b, std::vector<int>& points)
{
    const size_t n = size_t((b[0] << 8 | b[1]) & 0x3FF);
    points.resize(n);
    size_t at = 2;
    for (size_t k = 0; k < n; ++k) {
        // A VX index: two bytes, or four after a 0xFF lead.
        const uint32_t first = uint32_t(b[at] << 8 | b[at + 1]);
        if (first < 0xFF00) {
            points[k] = int(first);
            at += 2;
        } else {
            points[k] = int((first << 16 | uint32_t(b[at + 2] << 8 | b[at + 3])) & 0xFFFFFF);
            at += 4;
        }
    }
}

// What one piece's polygons add: their face count, and the corners of the
// triangles of the polygons of more than four corners with their count for
// each.
struct PolygonPiece {
    int64_t faces = 0;
    std::vector<int> triangleCorners;
    std::vector<int> triangleCounts;
};

} // namespace

bool LoaderLWO::ReadPolygonList()
{
    MObject* object = currentObject;
    const uint32_t start = GetPosition();
    const size_t region = regionEnd > start ? regionEnd - start : 0;
    const unsigned char* b;
    ImportFileBytes block;
    const size_t inFile = TakeBytes(uint32_t(region), b, block);
    const RecordChain chain(region, [&](size_t at) { return PolygonLength(b, region, inFile, at); });
    const size_t polygons = chain.Count();
    if (polygons > INT_MAX)
        throw std::bad_alloc();
    for (size_t p = kPolygonProgress; p <= polygons; p += kPolygonProgress)
        ProgressAt(start + uint32_t(chain.StartOf(p)));
    Fit fit = Fit::Whole;
    if (chain.Cut())
        PolygonLength(b, region, inFile, chain.End(), &fit);
    if (fit == Fit::FileEnds)
        throw import_exception(-2);

    // The faces of each piece counted, the polygons checked against the
    // points and the larger ones cut into triangles; then written into the
    // slots from the first free one on, corners reversed.
    const int pieces = chain.Pieces();
    const int vertexCount = object->vertexSlots;
    std::vector<PolygonPiece> found(static_cast<size_t>(pieces));
    auto eachPolygon = [&](int k, auto visit) {
        std::vector<int> points;
        size_t polygon = chain.First(k);
        chain.ForEachIn(k, [&](size_t at) {
            PolygonAt(b + at, points);
            const uint32_t p = uint32_t(polygon++);
            if (points.size() < 2)
                return;
            for (int v : points)
                if (v >= vertexCount)
                    return;
            visit(p, points);
        });
    };
    SharedThreadPool().Run(pieces, [&](int k) {
        PolygonPiece& f = found[size_t(k)];
        eachPolygon(k, [&](uint32_t, const std::vector<int>& points) {
            if (points.size() <= 4) {
                ++f.faces;
                return;
            }
            MPolyFace polygon(nullptr);
            for (int v : points)
                polygon.AddPoint(object->vertices[v].pos);
            MVector<MTriIndex> triangles(nullptr);
            polygon.Triangulate(&triangles);
            for (int i = 0; i < triangles.GetCount(); ++i) {
                const int* t = triangles[i].index;
                f.triangleCorners.insert(f.triangleCorners.end(),
                                         {points[size_t(t[2])], points[size_t(t[1])], points[size_t(t[0])]});
            }
            f.triangleCounts.push_back(triangles.GetCount());
            f.faces += triangles.GetCount();
        });
    });
    std::vector<int64_t> firstFace(found.size() + 1, object->faceSlots);
    for (size_t k = 0; k < found.size(); ++k)
        firstFace[k + 1] = firstFace[k] + found[k].faces;
    const int64_t total = firstFace.back() - object->faceSlots;
    if (firstFace.back() > INT_MAX ||
        (object->GetFaceCapacity() < firstFace.back() && !object->ResizeFaceBuffer(int(firstFace.back()), false)))
        throw std::bad_alloc();
    if (facePolygons.size() < size_t(firstFace.back()))
        facePolygons.resize(size_t(firstFace.back()), -1);
    const uint32_t uid = object->nextFaceUID - uint32_t(object->faceSlots);
    SharedThreadPool().Run(pieces, [&](int k) {
        const PolygonPiece& f = found[size_t(k)];
        int slot = int(firstFace[size_t(k)]);
        size_t corner = 0, polygon = 0;
        eachPolygon(k, [&](uint32_t p, const std::vector<int>& points) {
            auto add = [&](int n, const int* v) {
                object->InitFaceSlot(slot, n, v, uid + uint32_t(slot));
                facePolygons[size_t(slot)] = int(p);
                ++slot;
            };
            const int n = int(points.size());
            if (n <= 4) {
                int reversed[4];
                for (int c = 0; c < n; ++c)
                    reversed[c] = points[size_t(n - 1 - c)];
                add(n, reversed);
                return;
            }
            for (int i = 0; i < f.triangleCounts[polygon]; ++i, corner += 3)
                add(3, &f.triangleCorners[corner]);
            ++polygon;
        });
    });
    polsPolygonCount = uint32_t(polygons);
    std::vector<int> dropped;
    CommitFilledFaces(*object, int(total), &dropped);
    DropFacePolygons(dropped);
    return fit == Fit::Whole;
}

void LoaderLWO::DropFacePolygons(const std::vector<int>& dropped)
{
    // The faces past each one left out moved down a slot.
    if (dropped.empty())
        return;
    size_t out = size_t(dropped.front()), next = 0;
    for (size_t f = out; f < facePolygons.size(); ++f) {
        if (next < dropped.size() && size_t(dropped[next]) == f) {
            ++next;
            continue;
        }
        facePolygons[out++] = facePolygons[f];
    }
    facePolygons.resize(out);
}

void LoaderLWO::ReadPolygonTags(uint32_t)
{
    char type[4];
    ID4(type);
    MObject* object = LayerObject();
    if (!IsId(type, "SURF"))
        return;
    const uint32_t start = GetPosition();
    const size_t region = regionEnd > start ? regionEnd - start : 0;
    const unsigned char* b;
    ImportFileBytes block;
    const size_t inFile = TakeBytes(uint32_t(region), b, block);
    // A VX polygon number, then a U2 tag.
    auto length = [&](size_t at, Fit* fit) -> size_t {
        FieldReader r{b, region, inFile, at};
        uint32_t v = 0;
        const bool whole = r.Index(v) && r.U2(v);
        if (fit)
            *fit = r.fit;
        return whole ? r.at - at : 0;
    };
    const RecordChain chain(region, [&](size_t at) { return length(at, nullptr); });
    // A record that the chunk cuts ends it and no tag is given; one that
    // the file cuts fails the import.
    if (chain.Cut()) {
        Fit fit = Fit::Whole;
        length(chain.End(), &fit);
        if (fit == Fit::FileEnds)
            throw import_exception(-2);
        throw Overrun{};
    }
    // The tag of each polygon number from the last record that names it:
    // the record's number above the tag, so the latest one wins. Numbers
    // past the latest POLS chunk name no face.
    ZeroedArray<uint64_t> table(polsPolygonCount);
    std::atomic<size_t> tagged{0};
    const int materials = document->materialCount;
    SharedThreadPool().Run(chain.Pieces(), [&](int k) {
        uint64_t record = chain.First(k);
        size_t highest = 0;
        chain.ForEachIn(k, [&](size_t at) {
            ++record;
            FieldReader r{b, region, inFile, at};
            uint32_t polygon = 0, tag = 0;
            r.Index(polygon);
            r.U2(tag);
            if (polygon >= polsPolygonCount)
                return;
            highest = std::max(highest, size_t(polygon) + 1);
            const uint64_t entry = record << 32 | uint32_t(int(tag) < materials ? int(tag) : -1);
            std::atomic_ref<uint64_t> slot(table[polygon]);
            uint64_t seen = slot.load(std::memory_order_relaxed);
            while (seen < entry && !slot.compare_exchange_weak(seen, entry, std::memory_order_relaxed)) {
            }
        });
        size_t seen = tagged.load(std::memory_order_relaxed);
        while (seen < highest && !tagged.compare_exchange_weak(seen, highest, std::memory_order_relaxed)) {
        }
    });
    const size_t upTo = tagged.load();
    const int end = int(std::min<size_t>(size_t(object->faceSlots), facePolygons.size()));
    if (end <= polsFirstFace)
        return;
    RunOverRanges(end - polsFirstFace, 1 << 15, [&](int from, int to) {
        for (int f = polsFirstFace + from; f < polsFirstFace + to; ++f) {
            const int polygon = facePolygons[size_t(f)];
            if (polygon < 0 || size_t(polygon) >= upTo)
                continue;
            const uint64_t entry = table[size_t(polygon)];
            object->faces[f].material = entry == 0 ? -1 : int(uint32_t(entry));
        }
    });
}

void LoaderLWO::ReadDiscontinuousVertexMap(uint32_t)
{
    char type[4];
    ID4(type);
    const int dimension = U2();
    SkipString();
    const MapType kind = MapTypeOf(type);
    if (kind == MapType::None)
        return;
    MObject* object = LayerObject();
    if (!apexesBuilt) {
        for (int f = polsFirstFace; f < object->faceSlots && size_t(f) < facePolygons.size(); ++f) {
            const MFace& face = object->faces[f];
            for (int c = 0; c < face.numVertex; ++c)
                apexes.Insert({uint32_t(facePolygons[size_t(f)]), uint32_t(face.index[c])}, {f, c});
        }
        apexesBuilt = true;
    }
    float values[4] = {kind == MapType::Uv ? 0.0f : 1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ZRApex> found;
    while (More()) {
        const uint32_t point = uint32_t(ReadIndex());
        const uint32_t polygon = uint32_t(ReadIndex());
        for (int k = 0; k < dimension; ++k) {
            const float v = F4();
            if (k < 4)
                values[k] = v;
        }
        if (!apexes.Find({polygon, point}, &found))
            continue;
        for (const ZRApex& a : found) {
            MFace& face = object->faces[a.face];
            if (kind == MapType::Uv)
                face.uv[a.corner] = {values[0], 1.0f - values[1]};
            else
                face.color[a.corner] = PackColor(values);
        }
    }
}

void LoaderLWO::ReadClip(uint32_t)
{
    const uint32_t index = U4();
    while (More()) {
        char id[4];
        ID4(id);
        const uint16_t z = U2();
        Region sub(*this, z);
        if (IsId(id, "STIL")) {
            try {
                std::string name;
                ReadString(name);
                clips[index] = name;
            } catch (const Overrun&) {
            }
        }
    }
}

void LoaderLWO::ReadSurfaceLWO2(uint32_t)
{
    std::string name;
    ReadString(name);
    const auto tag = std::find(tags.begin(), tags.end(), name);
    MMaterial* material =
        tag == tags.end() ? nullptr : document->getMaterial(int(tag - tags.begin()), false);
    if (!material) {
        OutputDebugStringW(L"ImpLWO: Not defined surface in SURF!\r\n");
        return;
    }
    SkipString();
    while (More()) {
        char id[4];
        ID4(id);
        const uint16_t z = U2();
        Region sub(*this, z);
        try {
            if (IsId(id, "COLR")) {
                float rgb[3];
                for (float& c : rgb)
                    c = F4();
                ReadIndex();
                std::copy(rgb, rgb + 3, material->color);
            } else if (IsId(id, "DIFF")) {
                material->diffuse = F4();
            } else if (IsId(id, "LUMI")) {
                material->emissive = F4();
            } else if (IsId(id, "SPEC")) {
                material->specular = F4();
            } else if (IsId(id, "TRAN")) {
                material->alpha = 1.0f - F4();
            } else if (IsId(id, "BLOK")) {
                ReadBlock(z, material);
            }
        } catch (const Overrun&) {
            // A value longer than its sub-chunk is not taken.
        }
    }
}

void LoaderLWO::ReadBlock(uint32_t, MMaterial* material)
{
    char channel[4] = {0, 0, 0, 0};
    while (More()) {
        char id[4];
        ID4(id);
        const uint16_t y = U2();
        Region sub(*this, y);
        if (IsId(id, "IMAP")) {
            SkipString();  // the ordinal
            while (More()) {
                char headerId[4];
                ID4(headerId);
                const uint16_t size = U2();
                Region header(*this, size);
                if (IsId(headerId, "CHAN"))
                    ID4(channel);
            }
        } else if (IsId(id, "IMAG")) {
            const auto clip = clips.find(uint32_t(ReadIndex()));
            if (clip != clips.end() && IsId(channel, "COLR")) {
                material->textureName = AnsiToWide(ConvertLWOPath(clip->second).c_str());
                material->changed = true;
            }
        }
    }
}
