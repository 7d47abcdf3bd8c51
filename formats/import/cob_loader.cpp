// ImportCOBFile: a binary trueSpace object file, one object per polygon
// chunk, with its materials.
#include "formats/import/loader_cob.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/import/import_dialog.h"
#include "foundation/file_names.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/text_encoding.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

// Every 512th vertex or face entry reports progress.
constexpr uint32_t kProgressStep = 512;
// A face entry with these flags is a hole of the face before it.
constexpr uint8_t kHoleFlags = 8;
// The least a face entry that adds a face takes: flags, corner count,
// material number and three corners.
constexpr uint32_t kSmallestFaceEntry = 1 + 2 + 2 + 3 * 8;
// Records are read this many bytes at a time; a block holds the largest face
// entry (65535 corners). Whole huge pages, as the queue of its faces.
constexpr uint32_t kBlockBytes = 4 << 20;
constexpr int kQueuedFaces = (4 << 20) / 16;
// Below these counts the slots are written on the calling thread alone.
constexpr uint32_t kVerticesPerTask = 8192;
constexpr int kFacesPerTask = 4096;
// The import fails when the read block, the face queue or an object's UV
// list cannot be had.
constexpr int kMemoryShort = -3;

// The fresh pages of large arrays, touched on the pool's threads a huge
// page to a task: their first touches are most of a large read's time, and
// a huge page faulted by one thread holds up every other thread writing into
// it.
class FreshPages {
public:
    // Slots [from, count) of a page buffer; others are touched already.
    template <typename T>
    FreshPages& Add(MVector<T>& array, int from)
    {
        if (array.IsVirtualMemory() && from < array.GetCount()) {
            // From the page holding the first slot: mapping it changes nothing.
            const uintptr_t page = PageBytes();
            const uintptr_t begin = reinterpret_cast<uintptr_t>(array.GetItems() + from) & ~(page - 1);
            spans.push_back({reinterpret_cast<char*>(begin),
                             reinterpret_cast<char*>(array.GetItems() + array.GetCount())});
        }
        return *this;
    }
    void Touch() const
    {
        std::vector<std::pair<char*, char*>> regions;
        for (const auto& [begin, end] : spans)
            for (char* b = begin; b < end; b += std::min<size_t>(kRegion, size_t(end - b)))
                regions.push_back({b, std::min(end, b + std::min<size_t>(kRegion, size_t(end - b)))});
        SharedThreadPool().Run(int(regions.size()), [&](int r) {
            PrefaultPages(regions[size_t(r)].first, size_t(regions[size_t(r)].second - regions[size_t(r)].first));
        });
    }

private:
    static constexpr size_t kRegion = size_t(2) << 20;
    std::vector<std::pair<char*, char*>> spans;
};

// How many ranges of at least `least` items [0, count) is cut into.
uint32_t Ranges(uint32_t count, uint32_t least)
{
    return std::clamp<uint32_t>(count / least, 1, uint32_t(SharedThreadPool().ThreadCount()) * 4);
}

float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// The text after the last separator, stepping by characters of the ANSI
// code page so that a trail byte 0x5C is no separator.
std::string FileNamePart(const std::string& path)
{
    std::string name;
    GetFileNamePartA(name, path.c_str());
    return name;
}

} // namespace

LoaderCOB::LoaderCOB(ImportProgressCallback progress, void* user) : progress(progress), user(user) {}

LoaderCOB::~LoaderCOB() = default;

MDocument* LoaderCOB::TakeDocument()
{
    document = nullptr;
    currentObject = nullptr;
    return ownedDocument.release();
}

void LoaderCOB::Skip(uint64_t bytes)
{
    Need(bytes);
    // Reading rather than seeking: bytes the file does not hold fail the
    // import as every other short read does.
    unsigned char scratch[256];
    while (bytes > 0) {
        const int n = int(std::min<uint64_t>(bytes, sizeof scratch));
        ReadBytes(scratch, n);
        bytes -= uint64_t(n);
    }
}

uint32_t LoaderCOB::ChunkBytesLeft() const
{
    const uint32_t position = GetPosition();
    const uint32_t end = std::min(chunkEnd, GetFileSize());
    return end > position ? end - position : 0;
}

bool LoaderCOB::IsChunk(const char* type) const
{
    return std::memcmp(chunkType, type, 4) == 0;
}

bool LoaderCOB::ReadHeader()
{
    char header[32];
    ReadBytes(header, 32);
    if (std::memcmp(header, "Caligari V00.01", 15) != 0)
        return false;
    if (header[15] != 'B') {
        ShowMessageBox(GetLangText("NotLoadAscii", L"\u30a2\u30b9\u30ad\u30fc\u5f62\u5f0f\u306f\u8aad\u307f\u8fbc\u3081\u307e\u305b\u3093"),
                       L"COB Import", MBoxIcon::Warning);
        return false;
    }
    byteOrder = header[16] == 'H' && header[17] == 'L' ? 0 : 1;
    return true;
}

uint32_t LoaderCOB::ReadChunkHeader()
{
    // The header's numbers are in the file's byte order like its data.
    ReadBytes(chunkType, 4);
    majorVersion = int16_t(ReadInt16());
    minorVersion = int16_t(ReadInt16());
    chunkId = ReadInt32();
    parentId = ReadInt32();
    return ReadInt32();
}

int LoaderCOB::ReadString()
{
    const uint16_t length = U2();
    Need(length);
    stringBuffer.resize(length);
    if (length > 0)
        ReadBytes(stringBuffer.data(), length);
    // A NUL inside ends the string as the file's program reads it.
    stringBuffer.resize(std::strlen(stringBuffer.c_str()));
    return int(length) + 1;
}

int LoaderCOB::ReadName()
{
    U2();
    return ReadString();
}

void LoaderCOB::Progress()
{
    ProgressAt(GetPosition());
}

void LoaderCOB::ProgressAt(uint32_t position)
{
    if (progress && GetFileSize() > 0)
        progress(float(double(position) / double(GetFileSize())), user);
}

void LoaderCOB::Load()
{
    if (!ReadHeader())
        throw import_exception(-1);
    ownedDocument = std::make_unique<MDocument>();
    document = ownedDocument.get();
    document->clearObject();
    currentObject = nullptr;
    // A chunk without data ends nothing but itself.
    while (chunkDataPosition < GetFileSize()) {
        NextChunk();
        chunkEnd = uint32_t(std::min<uint64_t>(uint64_t(chunkDataPosition) + chunkDataSize, UINT32_MAX));
        const bool end = IsChunk("END ");
        try {
            if (IsChunk("PolH"))
                ReadPolH();
            else if (IsChunk("Mat1"))
                ReadMat1();
            else if (IsChunk("VCol"))
                ReadVCol();
        } catch (const Overrun&) {
            // The chunk's last record did not fit in it: the chunk ends here.
        }
        SkipChunk();
        if (end)
            break;
        Progress();
    }
}

bool LoaderCOB::ReadPolH()
{
    if (majorVersion > 0)
        return false;
    auto object = std::make_unique<MObject>(document);
    ReadName();
    object->SetName(stringBuffer.c_str());
    const int index = document->addObject(object.get(), nullptr, false);
    if (index < 0)
        return false;
    currentObject = object.release();
    document->setCurrentObjectIndex(index);
    faceMaterialNumbers.SetCount(0);
    uvs.SetCount(0);
    if (queuedFaces.GetCount() == 0 && !queuedFaces.SetCount(kQueuedFaces))
        throw import_exception(kMemoryShort);
    queuedCount = 0;
    filledFaces = 0;

    Skip(12 * 4);  // the local axes
    float rows[3][4];
    for (auto& row : rows)
        for (float& value : row)
            value = F4();

    // Reservations never exceed what the chunk can hold.
    const uint32_t vertexCount = U4();
    if (currentObject->ResizeVertexBuffer(int(std::min(vertexCount, ChunkBytesLeft() / 12)), false)) {
        FreshPages()
            .Add(currentObject->vertices, currentObject->vertexSlots)
            .Add(currentObject->faceLists, currentObject->vertexSlots)
            .Touch();
    }
    ReadVertices(vertexCount, rows);

    const uint32_t uvCount = U4();
    ReadUVs(uvCount);

    const uint32_t faceCount = U4();
    const uint32_t reserve = std::min(faceCount, ChunkBytesLeft() / kSmallestFaceEntry);
    if (currentObject->ResizeFaceBuffer(int(reserve), false)) {
        FreshPages().Add(currentObject->faces, currentObject->faceSlots).Touch();
        faceMaterialNumbers.SetCount(currentObject->GetFaceCapacity());
    }
    try {
        ReadFaces(faceCount);
    } catch (...) {
        // The faces read before a record that did not fit stay.
        FinishFaces();
        throw;
    }
    FinishFaces();
    return true;
}

uint32_t LoaderCOB::LoadBlock(uint64_t most)
{
    if (block.GetCount() == 0 && !block.SetCount(int(kBlockBytes)))
        throw import_exception(kMemoryShort);
    const uint32_t bytes = uint32_t(std::min<uint64_t>({most, ChunkBytesLeft(), kBlockBytes}));
    ReadBytes(block.GetItems(), int(bytes));
    return bytes;
}

void LoaderCOB::ReadVertices(uint32_t count, const float rows[3][4])
{
    auto place = [rows](float x, float y, float z) {
        MPoint p;
        p.x = Finite(rows[0][0] * x + rows[0][1] * y + rows[0][2] * z + rows[0][3]);
        p.y = Finite(rows[1][0] * x + rows[1][1] * y + rows[1][2] * z + rows[1][3]);
        p.z = Finite(rows[2][0] * x + rows[2][1] * y + rows[2][2] * z + rows[2][3]);
        return p;
    };
    for (uint32_t done = 0; done < count;) {
        const uint32_t start = GetPosition();
        const uint32_t batch = LoadBlock(uint64_t(count - done) * 12) / 12;
        MObject& object = *currentObject;
        const int first = object.vertexSlots;
        if (batch == 0 || !object.ResizeVertexBuffer(first + int(batch), false)) {
            // Value by value, as a record cut by the chunk's or the file's
            // end must be read, or one vertex at a time when memory is short.
            Seek(start);
            const uint32_t left = batch == 0 ? 1 : batch;
            for (uint32_t k = 0; k < left; ++k, ++done) {
                const float x = F4(), y = F4(), z = F4();
                object.AddVertex(place(x, y, z));
                if ((done + 1) % kProgressStep == 0)
                    Progress();
            }
            continue;
        }
        Seek(start + batch * 12);
        const uint32_t uid = object.nextVertexUID;
        const unsigned char* bytes = block.GetItems();
        RunOverRanges(int(batch), int(kVerticesPerTask), [&](int from, int to) {
            for (uint32_t k = uint32_t(from); k < uint32_t(to); ++k) {
                const unsigned char* b = bytes + size_t(k) * 12;
                object.InitVertexSlot(first + int(k), place(DecodeF4(b), DecodeF4(b + 4), DecodeF4(b + 8)),
                                      uid + k);
            }
        });
        object.TakeVertexUIDs(int(batch));
        object.CommitVertexSlots(int(batch));
        for (uint32_t k = 0; k < batch; ++k)
            if ((done + k + 1) % kProgressStep == 0)
                ProgressAt(start + (k + 1) * 12);
        done += batch;
    }
}

void LoaderCOB::ReadUVs(uint32_t count)
{
    const uint32_t held = std::min(count, ChunkBytesLeft() / 8);
    if (!uvs.SetCount(int(held) * 2))
        throw import_exception(kMemoryShort);
    uint32_t done = 0;
    while (done < held) {
        const uint32_t batch = LoadBlock(uint64_t(held - done) * 8) / 8;
        const unsigned char* b = block.GetItems();
        for (uint32_t k = 0; k < batch * 2; ++k, b += 4)
            uvs[int(done * 2 + k)] = DecodeF4(b);
        done += batch;
    }
    // Past what the chunk and the file hold: the read ends the chunk.
    for (; done < count; ++done) {
        const float u = F4(), v = F4();
        uvs.Add(u);
        uvs.Add(v);
    }
}

void LoaderCOB::ReadFaces(uint32_t count)
{
    const uint32_t vertexCount = uint32_t(currentObject->vertexSlots);
    for (faceEntries = 0; faceEntries < count;) {
        const uint32_t start = GetPosition();
        const uint32_t held = LoadBlock(UINT64_MAX);
        const unsigned char* bytes = block.GetItems();
        uint32_t at = 0;
        while (faceEntries < count && held - at >= 3) {
            const unsigned char* e = bytes + at;
            const uint8_t flags = e[0];
            const uint32_t n = Decode16(e + 1);
            const uint32_t size = (flags == kHoleFlags ? 3 : 5) + n * 8;
            if (size > held - at)
                break;
            if (flags != kHoleFlags && n >= 3) {
                const unsigned char* c = e + 5;
                bool inside = true;
                for (uint32_t k = 0; k < n && inside; ++k)
                    inside = Decode32(c + k * 8) < vertexCount;
                if (inside && n <= 4) {
                    QueueFace({at, {0, 1, 2, 3}, uint16_t(n)});
                } else if (inside) {
                    MPolyFace polygon(document);
                    for (uint32_t k = 0; k < n; ++k)
                        polygon.AddPoint(currentObject->vertices[int(Decode32(c + k * 8))].pos);
                    MVector<MTriIndex> triangles(document);
                    polygon.Triangulate(&triangles);
                    for (int i = 0; i < triangles.GetCount(); ++i) {
                        const int* t = triangles[i].index;
                        QueueFace({at, {uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2]), 0}, 3});
                    }
                }
            }
            at += size;
            if (++faceEntries % kProgressStep == 0)
                ProgressAt(start + at);
        }
        AddQueuedFaces();
        Seek(start + at);
        if (at == 0 && faceEntries < count)
            ReadCutFace();
    }
}

void LoaderCOB::ReadCutFace()
{
    const uint8_t flags = U1();
    const uint64_t corners = uint64_t(U2()) * 8;
    if (flags == kHoleFlags) {
        Skip(corners);
    } else {
        U2();
        Skip(corners);
    }
    // A record that both the chunk and the file hold fits in a block.
    throw Overrun{};
}

void LoaderCOB::QueueFace(const QueuedFace& face)
{
    if (queuedCount == queuedFaces.GetCount())
        AddQueuedFaces();
    queuedFaces[queuedCount++] = face;
}

void LoaderCOB::AddQueuedFaces()
{
    if (queuedCount == 0)
        return;
    MObject& object = *currentObject;
    const int previous = filledFaces;
    const int first = object.faceSlots + previous;
    int count = queuedCount;
    queuedCount = 0;
    const int capacity = object.GetFaceCapacity();
    if (first + count > capacity) {
        // Doubling, as one face at a time would grow the buffer.
        int64_t target = capacity;
        while (target < int64_t(first) + count)
            target = target * 2 + 64;
        if (target > INT_MAX || !object.ResizeFaceBuffer(int(target), true)) {
            OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
            count = std::max(0, object.GetFaceCapacity() - first);
        }
    }
    if (faceMaterialNumbers.GetCount() < object.GetFaceCapacity() &&
        !faceMaterialNumbers.SetCount(object.GetFaceCapacity())) {
        OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
        count = std::max(0, std::min(count, faceMaterialNumbers.GetCount() - first));
    }
    const uint32_t uid = object.nextFaceUID + uint32_t(previous);
    const size_t uvEntries = size_t(uvs.GetCount()) / 2;
    const float* uv = uvs.GetItems();
    const QueuedFace* queued = queuedFaces.GetItems();
    const unsigned char* bytes = block.GetItems();
    uint16_t* numbers = faceMaterialNumbers.GetItems();
    auto fill = [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k < to; ++k) {
            const QueuedFace& q = queued[k];
            const unsigned char* e = bytes + q.entry;
            const int f = first + int(k);
            int v[4];
            uint32_t t[4];
            for (int c = 0; c < q.count; ++c) {
                const unsigned char* corner = e + 5 + size_t(q.corners[c]) * 8;
                v[c] = int(Decode32(corner));
                t[c] = Decode32(corner + 4);
            }
            object.InitFaceSlot(f, q.count, v, uid + k);
            MFace& face = object.faces[f];
            // Only a material chunk of this object gives the face a material.
            face.material = -1;
            for (int c = 0; c < q.count; ++c)
                if (t[c] < uvEntries)
                    face.uv[c] = {uv[size_t(t[c]) * 2], uv[size_t(t[c]) * 2 + 1]};
            numbers[f] = Decode16(e + 3);
        }
    };
    // The slots filled before are committed meanwhile: committing reads
    // those slots and writes the vertices and their lists, filling writes
    // only the new slots.
    FThreadPool& pool = SharedThreadPool();
    const uint32_t ranges = Ranges(uint32_t(count), kFacesPerTask);
    if (ranges == 1 && previous == 0) {
        fill(0, uint32_t(count));
    } else {
        const int extra = previous > 0 ? 1 : 0;
        pool.Run(int(ranges) + extra, [&](int r) {
            if (r < extra) {
                CommitFilledFaces(previous);
                return;
            }
            r -= extra;
            fill(uint32_t(uint64_t(count) * uint32_t(r) / ranges), uint32_t(uint64_t(count) * uint32_t(r + 1) / ranges));
        });
    }
    if (object.faceSlots < first) {
        // Faces before were left out: these move down, numbered after them.
        const int to = object.faceSlots;
        std::memmove(static_cast<void*>(object.faces.GetItems() + to), object.faces.GetItems() + first,
                     size_t(count) * sizeof(MFace));
        std::memmove(numbers + to, numbers + first, size_t(count) * sizeof(uint16_t));
        for (int k = 0; k < count; ++k)
            object.faces[to + k].uid = object.nextFaceUID + uint32_t(k);
        std::memset(static_cast<void*>(object.faces.GetItems() + to + count), 0,
                    size_t(first - to) * sizeof(MFace));
    }
    filledFaces = count;
}

void LoaderCOB::FinishFaces()
{
    AddQueuedFaces();
    CommitFilledFaces(filledFaces);
    filledFaces = 0;
}

void LoaderCOB::CommitFilledFaces(int count)
{
    MObject& object = *currentObject;
    const int first = object.faceSlots;
    // In slot order, while the slots are warm; it stops at a face whose
    // corners' lists cannot grow.
    int done = object.CommitFaceSlots(count);
    object.TakeFaceUIDs(done);
    if (done == count)
        return;
    // That face is left out and the later ones move down, each tried alone.
    for (int k = done + 1; k < count; ++k) {
        const int to = object.faceSlots;
        object.faces[to] = object.faces[first + k];
        faceMaterialNumbers[to] = faceMaterialNumbers[first + k];
        object.faces[to].uid = object.nextFaceUID;
        if (object.CommitFaceSlots(1) == 1)
            object.TakeFaceUIDs(1);
    }
    // Slots past the faces are as fresh ones are.
    std::memset(static_cast<void*>(object.faces.GetItems() + object.faceSlots), 0,
                size_t(first + count - object.faceSlots) * sizeof(MFace));
}

bool LoaderCOB::ReadMat1()
{
    if (majorVersion > 0)
        return false;
    auto material = std::make_unique<MMaterial>();
    const int number = U2();
    Skip(3);  // shader, facet, auto-facet angle
    for (float& c : material->color)
        c = F4();
    material->alpha = F4();
    material->ambient = F4();
    material->specular = F4();
    material->power = F4() * 100.0f;
    F4();  // index of refraction

    // Without a texture entry the corners keep u and take 1 - v, as
    // textured ones do at repeat 1 and offset 0.
    float offsetU = 0.0f, offsetV = 0.0f, repeatU = 1.0f, repeatV = 1.0f;
    try {
        while (uint64_t(GetPosition()) + 2 <= chunkEnd) {
            const char mark = char(U1());
            if (char(U1()) != ':')
                continue;
            if (mark == 'e') {
                U1();
                ReadString();
            } else if (mark == 't') {
                U1();
                ReadString();
                const float ou = F4(), ov = F4(), ru = F4(), rv = F4();
                material->textureName = AnsiToWide(FileNamePart(stringBuffer).c_str());
                material->changed = true;
                offsetU = ou;
                offsetV = ov;
                repeatU = ru;
                repeatV = rv;
            } else if (mark == 'b') {
                U1();
                ReadString();
                material->bumpName = AnsiToWide(FileNamePart(stringBuffer).c_str());
                material->changed = true;
                Skip(5 * 4);
            }
        }
    } catch (const Overrun&) {
        // An entry cut off by the chunk's end is not taken; the rest is.
    }

    const int m = document->addMaterial(material.get());
    if (m < 0)
        return true;
    material.release();
    if (!currentObject)
        return true;
    const int faces = std::min(currentObject->faceSlots, faceMaterialNumbers.GetCount());
    const uint16_t* numbers = faceMaterialNumbers.GetItems();
    MFace* slots = currentObject->faces.GetItems();
    RunOverRanges(faces, kFacesPerTask, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            if (numbers[f] != number)
                continue;
            MFace& face = slots[f];
            face.material = m;
            for (int k = 0; k < face.numVertex; ++k) {
                MCoordinate& uv = face.uv[k];
                uv = {Finite(uv.u * repeatU + offsetU), Finite(1.0f - (uv.v * repeatV + offsetV))};
            }
        }
    });
    return true;
}

bool LoaderCOB::ReadVCol()
{
    return true;
}

void LoaderCOB::MergeMaterials()
{
    for (int i = 0; i < document->materialCount; ++i) {
        if (!document->isValidMaterial(i))
            continue;
        for (int j = i + 1; j < document->materialCount; ++j)
            if (document->isValidMaterial(j) &&
                MMaterial::IsSameAs(document->materials[i], document->materials[j]))
                document->mergeMaterial(j, i);
    }
}

MDocument* ImportCOBFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    LoaderCOB loader(progress, user);
    if (!loader.Open(path))
        return nullptr;
    try {
        loader.Load();
        if (progress)
            progress(1.0f, user);
        if (loader.document->countObject() > 0) {
            MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Cob);
            RunImportDialog(values, loader.document, GetImportDialogSetup(MImportDialogKind::Cob).faceFlag);
            loader.MergeMaterials();
        }
    } catch (const import_exception&) {
        OutputDebugStringW(L"ImpCOB: Failed to load!\r\n");
        loader.Close();
        return nullptr;
    }
    loader.Close();
    return loader.TakeDocument();
}
