// ImportCOBFile: a binary trueSpace object file, one object per polygon
// chunk, with its materials.
#include "formats/import/loader_cob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/import/import_dialog.h"
#include "formats/import/import_faces.h"
#include "foundation/file_names.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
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

size_t LoaderCOB::BufferedInChunk(const unsigned char*& bytes) const
{
    const size_t held = Buffered(bytes);
    const uint32_t position = GetPosition();
    return position >= chunkEnd ? 0 : std::min<size_t>(held, chunkEnd - position);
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
    if (progress && GetFileSize() > 0)
        progress(float(double(GetPosition()) / double(GetFileSize())), user);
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
    faceMaterialNumbers.clear();

    Skip(12 * 4);  // the local axes
    float rows[3][4];
    for (auto& row : rows)
        for (float& value : row)
            value = F4();

    // Reservations never exceed what the chunk can hold.
    const uint32_t vertexCount = U4();
    currentObject->ResizeVertexBuffer(int(std::min(vertexCount, ChunkBytesLeft() / 12)), false);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        float x, y, z;
        const unsigned char* b;
        if (BufferedInChunk(b) >= 12) {
            x = DecodeF4(b);
            y = DecodeF4(b + 4);
            z = DecodeF4(b + 8);
            Advance(12);
        } else {
            x = F4();
            y = F4();
            z = F4();
        }
        MPoint p;
        p.x = Finite(rows[0][0] * x + rows[0][1] * y + rows[0][2] * z + rows[0][3]);
        p.y = Finite(rows[1][0] * x + rows[1][1] * y + rows[1][2] * z + rows[1][3]);
        p.z = Finite(rows[2][0] * x + rows[2][1] * y + rows[2][2] * z + rows[2][3]);
        currentObject->AddVertex(p);
        if ((i + 1) % kProgressStep == 0)
            Progress();
    }

    const uint32_t uvCount = U4();
    std::vector<float> uvs;
    uvs.reserve(size_t(std::min(uvCount, ChunkBytesLeft() / 8)) * 2);
    for (uint32_t i = 0; i < uvCount; ++i) {
        uvs.push_back(F4());
        uvs.push_back(F4());
    }

    const uint32_t faceCount = U4();
    const uint32_t reserve = std::min(faceCount, ChunkBytesLeft() / kSmallestFaceEntry);
    currentObject->ResizeFaceBuffer(int(reserve), false);
    faceMaterialNumbers.reserve(reserve);
    for (faceEntries = 0; faceEntries < faceCount;) {
        ReadFace(uvs);
        if (++faceEntries % kProgressStep == 0)
            Progress();
    }
    return true;
}

void LoaderCOB::ReadFace(const std::vector<float>& uvs)
{
    const uint8_t flags = U1();
    const uint16_t n = U2();
    if (flags == kHoleFlags) {
        Skip(uint64_t(n) * 8);
        return;
    }
    const int materialNumber = U2();
    Need(uint64_t(n) * 8);
    cornerVertices.resize(n);
    cornerUVs.resize(n);
    const unsigned char* b;
    if (Buffered(b) >= size_t(n) * 8) {
        for (uint16_t k = 0; k < n; ++k, b += 8) {
            cornerVertices[k] = Decode32(b);
            cornerUVs[k] = Decode32(b + 4);
        }
        Advance(size_t(n) * 8);
    } else {
        for (uint16_t k = 0; k < n; ++k) {
            cornerVertices[k] = Read32();
            cornerUVs[k] = Read32();
        }
    }
    if (n < 3)
        return;
    const uint32_t vertexCount = uint32_t(currentObject->vertexSlots);
    for (uint32_t v : cornerVertices)
        if (v >= vertexCount)
            return;

    const size_t uvEntries = uvs.size() / 2;
    auto addFace = [&](const int* corners, int count) {
        int v[4];
        for (int k = 0; k < count; ++k)
            v[k] = int(cornerVertices[size_t(corners[k])]);
        const int f = AddCheckedFace(*currentObject, count, v);
        if (f < 0)
            return;
        MFace& face = currentObject->faces[f];
        // Only a material chunk of this object gives the face a material.
        face.material = -1;
        for (int k = 0; k < count; ++k) {
            const uint32_t uv = cornerUVs[size_t(corners[k])];
            if (uv < uvEntries)
                face.uv[k] = {uvs[size_t(uv) * 2], uvs[size_t(uv) * 2 + 1]};
        }
        if (faceMaterialNumbers.size() <= size_t(f))
            faceMaterialNumbers.resize(size_t(f) + 1, -1);
        faceMaterialNumbers[size_t(f)] = materialNumber;
    };
    if (n <= 4) {
        static const int order[4] = {0, 1, 2, 3};
        addFace(order, n);
        return;
    }
    MPolyFace polygon(document);
    for (uint32_t v : cornerVertices)
        polygon.AddPoint(currentObject->vertices[v].pos);
    MVector<MTriIndex> triangles(document);
    polygon.Triangulate(&triangles);
    for (int i = 0; i < triangles.GetCount(); ++i)
        addFace(triangles[i].index, 3);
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
    for (size_t f = 0; f < faceMaterialNumbers.size(); ++f) {
        if (faceMaterialNumbers[f] != number)
            continue;
        MFace& face = currentObject->faces[int(f)];
        face.material = m;
        for (int k = 0; k < face.numVertex; ++k) {
            MCoordinate& uv = face.uv[k];
            uv = {Finite(uv.u * repeatU + offsetU), Finite(1.0f - (uv.v * repeatV + offsetV))};
        }
    }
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
