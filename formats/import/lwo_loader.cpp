// The LightWave reader's common part: the entry, the FORM header, the
// primitive values, the chunk walk and the LWOB chunks.
#include "formats/import/loader_lwo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "formats/import/file_bytes.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_faces.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/text_encoding.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/ui_services.h"

namespace {

// Every 512th point or polygon reports progress.
constexpr uint32_t kProgressStep = 512;

// Cuts at whichever of the two separators comes last, so "C:\\art/wood.tga" gives "wood.tga"; a
// path without either comes back whole.
std::string FileNamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Folds only A to Z, so the result doesn't depend on the locale and bytes above 127 must match
// exactly.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Appends without sorting and only notes when a key arrives below the last one. Equal keys keep
// the sorted flag, so input already in order never costs a sort.
void LWOApexManager::Insert(const LWOApex& key, const ZRApex& value)
{
    if (!entries.empty() && key < entries.back().key)
        sorted = false;
    entries.push_back({key, value});
}

void LWOApexManager::Clear()
{
    entries.clear();
    sorted = true;
}

// Sorts on the first lookup after an out-of-order Insert, then collects the run of equal keys by
// binary search. The sort is stable, so values under one key come out in the order they were
// inserted. The old contents of out are dropped even when nothing is found.
bool LWOApexManager::Find(const LWOApex& key, std::vector<ZRApex>* out)
{
    if (!sorted) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        sorted = true;
    }
    out->clear();
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& e, const LWOApex& k) { return e.key < k; });
    for (; it != entries.end() && it->key == key; ++it)
        out->push_back(it->value);
    return !out->empty();
}

// A volume name gains a root separator: "Disk:maps/a.tga" becomes "Disk:\\maps\\a.tga".
std::string ConvertLWOPath(const std::string& in)
{
    std::string out;
    out.reserve(in.size() + 4);
    for (char c : in) {
        if (c == '/')
            out += '\\';
        else if (c == ':')
            out += ":\\";
        else
            out += c;
    }
    return out;
}

// Narrows the loader's readable range to size bytes from here, but never past the enclosing
// region. The sum is taken in 64 bits so that a huge size can't wrap round to a small end.
LoaderLWO::Region::Region(LoaderLWO& loader, uint32_t size) : loader(loader), saved(loader.regionEnd)
{
    const uint64_t wanted = uint64_t(loader.GetPosition()) + size;
    end = uint32_t(std::min<uint64_t>(wanted, saved));
    loader.regionEnd = end;
}

// Moves to the region's end however much of it was read, so the next record starts in the right
// place even after an early exit. Regions must end in the reverse order of their making, because
// each puts back the end it saved.
LoaderLWO::Region::~Region()
{
    // A region that the file does not hold ends at the file's end; reading
    // into it has already failed.
    loader.Seek(end);
    loader.regionEnd = saved;
}

LoaderLWO::LoaderLWO(ImportProgressCallback progress, void* user) : progress(progress), user(user)
{
    byteOrder = 0;
}

LoaderLWO::~LoaderLWO() = default;

// Passes ownership to the caller and clears the borrowed pointers, so the loader no longer refers
// to a document it doesn't own.
MDocument* LoaderLWO::TakeDocument()
{
    document = nullptr;
    currentObject = nullptr;
    return ownedDocument.release();
}

void LoaderLWO::ID4(char out[4])
{
    Need(4);
    ReadBytes(out, 4);
}

// Returns the length without the NUL. "abc" and its NUL fill 4 bytes and need no pad; "ab" and its
// NUL fill 3, so one more byte is consumed.
int LoaderLWO::ReadString(std::string& out)
{
    // A string that its region cuts short ends there.
    out.clear();
    while (More()) {
        const char c = char(U1());
        if (c == '\0')
            break;
        out += c;
    }
    // The pad byte that makes the string with its NUL even, when the region
    // holds it.
    if ((out.size() + 1) % 2 != 0 && More())
        U1();
    return int(out.size());
}

int LoaderLWO::SkipString()
{
    std::string ignored;
    return ReadString(ignored);
}

uint32_t LoaderLWO::ReadChunkHeader()
{
    ReadBytes(chunkId, 4);
    return ReadInt32();
}

bool LoaderLWO::IsChunk(const char* id) const
{
    return std::memcmp(chunkId, id, 4) == 0;
}

void LoaderLWO::Progress()
{
    ProgressAt(GetPosition());
}

void LoaderLWO::ProgressAt(uint32_t position)
{
    if (progress && GetFileSize() > 0)
        progress(float(double(position) / double(GetFileSize())), user);
}

// Throws code 1 for a file that is neither LWOB nor LWO2 and code 2 for LWLO; both are decided
// before a document is made.
bool LoaderLWO::Load()
{
    char id[4];
    ReadBytes(id, 4);
    if (std::memcmp(id, "FORM", 4) != 0)
        throw import_exception(1);
    const uint32_t size = ReadInt32();
    char type[4];
    ReadBytes(type, 4);
    // The FORM size counts the four type bytes just read. The value is signed so that a size below
    // 4, or a last chunk that claims too much, takes it to zero or less and ends the walk.
    formBytesLeft = int64_t(size) - 4;
    const bool lwob = std::memcmp(type, "LWOB", 4) == 0;
    const bool lwo2 = std::memcmp(type, "LWO2", 4) == 0;
    if (std::memcmp(type, "LWLO", 4) == 0)
        throw import_exception(2);
    if (!lwob && !lwo2)
        throw import_exception(1);

    ownedDocument = std::make_unique<MDocument>();
    document = ownedDocument.get();
    if (lwob) {
        currentObject = document->getObject(0);
        // A document that could not have its object when memory is short.
        if (!currentObject)
            throw std::bad_alloc();
        currentObject->SetName("");
    } else {
        // LWO2 geometry needs a layer first: until one sets the current object, LayerObject throws
        // code 4.
        document->clearObject();
        currentObject = nullptr;
    }
    Walk(lwo2);
    return true;
}

// Visits the chunks in file order, which matters because later chunks refer to points, names and
// faces gathered by earlier ones. An Overrun costs only the rest of its chunk; other exceptions
// end the import.
void LoaderLWO::Walk(bool lwo2)
{
    while (formBytesLeft > 0) {
        // A FORM that claims more than the file holds ends with the file.
        if (chunkDataPosition >= GetFileSize())
            break;
        const uint32_t size = NextChunk();
        if (size == 0 && !lwo2)
            break;
        // Limits reads to this chunk; the sum is clamped to 32 bits rather than wrapped.
        regionEnd = uint32_t(std::min<uint64_t>(uint64_t(chunkDataPosition) + size, UINT32_MAX));
        try {
            if (lwo2)
                DispatchLWO2(size);
            else
                DispatchLWOB(size);
        } catch (const Overrun&) {
            // The chunk's last record did not fit in it: the chunk ends here.
        }
        // Placed after the catch so that it also runs for a chunk that was cut short.
        pages.Finish();
        // Counts the 8 header bytes and the pad: a chunk of 5 bytes takes 5 + 8 + 1 = 14.
        formBytesLeft -= int64_t(size) + 8 + (size & 1);
        SkipChunk();
        // IFF pads a chunk of odd size with one byte.
        if ((size & 1) != 0 && chunkDataPosition < GetFileSize()) {
            Seek(chunkDataPosition + 1);
            chunkDataPosition = GetPosition();
        }
        Progress();
    }
}

void LoaderLWO::DispatchLWOB(uint32_t size)
{
    if (IsChunk("PNTS"))
        ReadPoints(size);
    else if (IsChunk("POLS"))
        ReadPolygonsLWOB(size);
    else if (IsChunk("PCHS")) {
        // Patches have the same record layout as polygons; only this setting, which holds for the
        // whole object, differs.
        currentObject->patchType = 2;
        ReadPolygonsLWOB(size);
    } else if (IsChunk("SRFS"))
        ReadSurfaceNames(size);
    else if (IsChunk("SURF"))
        ReadSurfaceLWOB(size);
}

MObject* LoaderLWO::LayerObject()
{
    if (!currentObject)
        throw import_exception(4);
    return currentObject;
}

// Adds p to the current object with its corner order reversed and lists the faces made. Fewer than
// two corners or an index outside the vertex slots gives false and adds nothing. True doesn't
// promise a face, since the checked add can refuse one, so callers go by faces.
bool LoaderLWO::AddPolygon(const std::vector<int>& p, std::vector<int>& faces)
{
    faces.clear();
    const int n = int(p.size());
    if (n < 2)
        return false;
    auto addFace = [&](int corners, const int* v) {
        pages.BeforeAddFace(*currentObject);
        return AddCheckedFace(*currentObject, corners, v);
    };
    const int vertexCount = currentObject->vertexSlots;
    for (int v : p)
        if (v < 0 || v >= vertexCount)
            return false;
    if (n <= 4) {
        int reversed[4];
        for (int k = 0; k < n; ++k)
            reversed[k] = p[size_t(n - 1 - k)];
        const int f = addFace(n, reversed);
        if (f >= 0)
            faces.push_back(f);
        return true;
    }
    MPolyFace polygon(document);
    // The triangulation works on positions, so its indices count corners of p, not vertices of the
    // object. They are mapped back through p below, last corner first, to match the reversal of
    // the small faces.
    for (int v : p)
        polygon.AddPoint(currentObject->vertices[v].pos);
    MVector<MTriIndex> triangles(document);
    polygon.Triangulate(&triangles);
    for (int i = 0; i < triangles.GetCount(); ++i) {
        const int* t = triangles[i].index;
        const int corners[3] = {p[size_t(t[2])], p[size_t(t[1])], p[size_t(t[0])]};
        const int f = addFace(3, corners);
        if (f >= 0)
            faces.push_back(f);
    }
    return true;
}

// Decodes 12 bytes per point straight into vertex slots, in the order of the file, so polygon
// indices can be used as they are.
void LoaderLWO::ReadPoints(uint32_t size)
{
    MObject* object = LayerObject();
    // Reserved from the chunk size, but never beyond what the file holds; a
    // file that ends early fails once the points it holds are read.
    const uint32_t count = size / 12;
    const uint32_t start = GetPosition();
    object->ResizeVertexBuffer(object->vertexSlots + int(std::min(size, GetBytesLeft()) / 12), false);
    const unsigned char* b;
    ImportFileBytes held;
    const uint32_t whole = uint32_t(TakeBytes(count * 12, b, held) / 12);
    for (uint32_t i = kProgressStep; i <= whole; i += kProgressStep)
        ProgressAt(start + 12 * i);
    if (whole < count)
        throw import_exception(-2);
    const int first = object->vertexSlots;
    // The early reservation may have failed, so the capacity is checked again before slots are
    // written directly.
    if (int64_t(first) + whole > INT_MAX ||
        (object->GetVertexCapacity() - first < int64_t(whole) && !object->ResizeVertexBuffer(first + int(whole), true)))
        throw std::bad_alloc();
    // Each vertex's UID is fixed by its position in the chunk, so the threads share no counter;
    // the UIDs are taken and the slots committed only once all are filled.
    const uint32_t uid = object->nextVertexUID;
    RunOverRanges(int(whole), 1 << 15, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const unsigned char* p = b + 12 * size_t(i);
            object->InitVertexSlot(first + i, {BufferedF4(p), BufferedF4(p + 4), BufferedF4(p + 8)}, uid + uint32_t(i));
        }
    });
    object->TakeVertexUIDs(int(whole));
    object->CommitVertexSlots(int(whole));
}

// Each record is a corner count, that many indices and a surface number, all of 2 bytes.
void LoaderLWO::ReadPolygonsLWOB(uint32_t size)
{
    MObject* object = currentObject;
    // A two-corner record, the smallest that can give a face, takes 2 + 4 + 2 = 8 bytes.
    object->ResizeFaceBuffer(object->faceSlots + int(std::min(size, GetBytesLeft()) / 8), false);
    pages.Start(*object);
    std::vector<int> points, faces;
    for (uint32_t polygon = 1; More(); ++polygon) {
        const int n = U2();
        points.resize(size_t(n));
        for (int& p : points)
            p = U2();
        // Surface numbers start at 1 and are stored from 0: -3 becomes 3 and is kept as 2. Number
        // 0 is kept as -1, which matches no name.
        int surface = int16_t(U2());
        if (surface < 0) {
            // Detail polygons follow: their count, then polygons read as
            // these are; this one takes the surface |k|.
            surface = -surface;
            U2();
        }
        // A polygon cut into triangles records its surface once per triangle, because
        // ReadSurfaceLWOB uses the position in faceSurfaces as the face index.
        if (AddPolygon(points, faces))
            for (size_t i = 0; i < faces.size(); ++i)
                faceSurfaces.push_back(surface - 1);
        if (polygon % kProgressStep == 0)
            Progress();
    }
}

void LoaderLWO::ReadSurfaceNames(uint32_t)
{
    std::string name;
    while (More()) {
        ReadString(name);
        tags.push_back(name);
    }
}

// Turns one surface into a material and gives it to the faces already read with that surface, so
// the name list and the polygons must come first. A name not in the list is ignored; of equal
// names the first counts.
void LoaderLWO::ReadSurfaceLWOB(uint32_t)
{
    std::string name;
    ReadString(name);
    int tag = -1;
    for (size_t i = 0; i < tags.size() && tag < 0; ++i)
        if (EqualsIgnoringAsciiCase(tags[i], name))
            tag = int(i);
    if (tag < 0)
        return;
    auto material = std::make_unique<MMaterial>();
    material->SetName(tags[size_t(tag)].c_str());
    while (More()) {
        char id[4];
        ID4(id);
        const uint16_t z = U2();
        // Declared outside the try so that it outlives the catch: after an unknown or overlong
        // value, its destructor still moves to the next sub-chunk.
        Region sub(*this, z);
        try {
            auto is = [&](const char* s) { return std::memcmp(id, s, 4) == 0; };
            if (is("COLR")) {
                for (float& c : material->color)
                    c = float(U1()) / 255.0f;
            } else if (is("DIFF")) {
                // Fixed point with 256 as one: 128 gives 0.5.
                material->diffuse = float(U2()) / 256.0f;
            } else if (is("VDIF")) {
                material->diffuse = F4();
            } else if (is("SPEC")) {
                material->specular = float(U2()) / 256.0f;
            } else if (is("VSPC")) {
                material->specular = F4();
            } else if (is("TRAN")) {
                // Transparency is the reverse of alpha: 64 gives 1 - 0.25 = 0.75.
                material->alpha = 1.0f - float(U2()) / 256.0f;
            } else if (is("VTRN")) {
                material->alpha = 1.0f - F4();
            } else if (is("LUMI")) {
                material->emissive = float(U2()) / 256.0f;
            } else if (is("VLUM")) {
                material->emissive = F4();
            } else if (is("TIMG") || is("TALP")) {
                // The path ends at its NUL or at the sub-chunk's end.
                std::string path;
                while (More()) {
                    const char c = char(U1());
                    if (c == '\0')
                        break;
                    path += c;
                }
                (is("TIMG") ? material->textureName : material->alphaName) = AnsiToWide(FileNamePart(path).c_str());
                material->changed = true;
            } else if (is("SMAN")) {
                // Radians to degrees: 0.5236 gives about 30. The angle belongs to the object, so
                // the last surface that has one decides.
                currentObject->SetSmoothAngle(F4() * 180.0f / 3.14159265358979f);
            }
        } catch (const Overrun&) {
            // A value longer than its sub-chunk is not taken.
        }
    }
    // The document owns the material only once it has an index; on failure the unique_ptr still
    // frees it.
    const int index = document->addMaterial(material.get());
    if (index < 0)
        return;
    material.release();
    for (size_t f = 0; f < faceSurfaces.size(); ++f)
        if (faceSurfaces[f] == tag)
            currentObject->faces[int(f)].material = index;
}

// Returns a document the caller owns, or null on failure, when the loader's own pointer frees
// whatever was built.
MDocument* ImportLWOFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    LoaderLWO loader(progress, user);
    if (!loader.Open(path))
        return nullptr;
    try {
        loader.Load();
        if (progress)
            progress(1.0f, user);
        if (loader.document->countObject() > 0) {
            MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Lwo);
            RunImportDialog(values, loader.document, GetImportDialogSetup(MImportDialogKind::Lwo).faceFlag);
        }
    } catch (const import_exception& e) {
        // Only an unsupported format is shown to the user; other failures just go to the debug
        // output.
        if (e.code == 1 || e.code == 2)
            ShowMessageBox(L"This format isn't supported!", L"Import LWO", MBoxIcon::Warning);
        if (e.code == 4)
            OutputDebugStringW(L"ImpLWO: No layer in LWO2!\r\n");
        OutputDebugStringW(L"ImpLWO: Failed to load!\r\n");
        loader.Close();
        return nullptr;
    } catch (const std::bad_alloc&) {
        OutputDebugStringW(L"ImpLWO: Failed to load!\r\n");
        loader.Close();
        return nullptr;
    }
    loader.Close();
    return loader.TakeDocument();
}
