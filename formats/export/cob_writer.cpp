// The trueSpace COB writer: a binary Caligari file with one PolH chunk per
// object, each followed by its Unit and Mat1 chunks, grouped when there are
// two or more objects. Each chunk is built in a CobMemory and written after
// its header.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/export/coordinate_list.h"
#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_support.h"
#include "foundation/memory_buffer.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/ticks.h"

namespace {

// The little-endian chunk buffer of the format.
using CobMemory = MMemory;

// Lengths are stored in 16-bit fields, and this is the largest value that stays positive when such
// a field is read as signed.
constexpr int kMaxNameLength = 32767;

// Writes one COB file through a borrowed MExportFile. The file, document and option values are
// held by pointer or reference, so they must outlive the saver. Write drives the order: header,
// optional group, objects with their Unit and Mat1 chunks, then the end chunk. Children name their
// parent by chunk id, so a parent has to be written first to obtain its id.
class SaverCOB {
public:
    SaverCOB(MExportFile& file, MDocument* document, const MExportOptionValues& values, uint32_t seed)
        : file(file), document(document), values(values), conversion(values)
    {
        std::minstd_rand random(seed);
        // The start value lies in 1 to 32768 and depends on the seed alone, so equal seeds give
        // equal chunk ids. NextChunkId increments before returning, which makes the first id at
        // least 2 and keeps 0 free to mean "no parent".
        counter = int32_t(random() % 32768) + 1;
    }

    bool Write();

private:
    int32_t NextChunkId() { return ++counter; }
    void WriteHeader();
    int32_t WriteChunk(const char type[4], int16_t major, int16_t minor, int32_t parent, const CobMemory& data);
    int32_t WriteGroup(int32_t parent);
    // False when memory was short or a name does not fit its field.
    bool WritePolygonObject(int32_t parent, const MObject& object);
    bool WriteMaterial(int32_t parent, const MMaterial& material, int number, const MObject& object);
    void WriteEnd();

    MExportFile& file;
    MDocument* document;
    const MExportOptionValues& values;
    MExportConversion conversion;
    int32_t counter = 0;
};

// Writes a zero short, the byte count and then the bytes without a terminator. The length is
// tested first, so a refused name leaves the buffer untouched.
bool AppendName(CobMemory& m, const std::string& name)
{
    if (name.size() > size_t(kMaxNameLength))
        return false;
    m.AppendShort(0);
    m.AppendShort(uint16_t(name.size()));
    m.Append(name.data(), int(name.size()));
    return true;
}

void AppendFloats(CobMemory& m, std::initializer_list<float> values)
{
    for (float v : values)
        m.AppendFloat(v);
}

// The fixed axes and position blocks of groups and polygon objects.
void AppendAxesAndPosition(CobMemory& m)
{
    AppendFloats(m, {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    // Three rows of four: an identity rotation with zero translation. Vertices therefore have to
    // be written in their final positions.
    AppendFloats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
}

// A map as the format names it: the folder text and the file name as they
// stand, in the system code page; false when the name is too long.
bool AppendMap(CobMemory& m, char letter, const std::wstring& folder, const std::wstring& name)
{
    // Converted before measuring, because the limit and the length field count bytes of the code
    // page, not wide characters.
    const std::string text = WideToAnsi(folder.c_str()) + WideToAnsi(name.c_str());
    if (text.size() > size_t(kMaxNameLength))
        return false;
    m.AppendByte(uint8_t(letter));
    m.AppendByte(':');
    m.AppendByte(2);
    m.AppendShort(uint16_t(text.size()));
    m.Append(text.data(), int(text.size()));
    return true;
}

void SaverCOB::WriteHeader()
{
    char header[32];
    std::memset(header, ' ', sizeof header);
    // Copies the 18 characters without their terminator; the rest of the 32-byte header stays
    // blank up to the closing newline.
    std::memcpy(header, "Caligari V00.01BLH", 18);
    header[31] = '\n';
    file.Write(header, sizeof header);
}

int32_t SaverCOB::WriteChunk(const char type[4], int16_t major, int16_t minor, int32_t parent, const CobMemory& data)
{
    // The end chunk has id 0 and does not advance the counter. Types are compared and written as
    // exactly four characters, hence the trailing space in "END ".
    const int32_t id = std::memcmp(type, "END ", 4) == 0 ? 0 : NextChunkId();
    CobMemory header;
    header.Append(type, 4);
    header.AppendShort(uint16_t(major));
    header.AppendShort(uint16_t(minor));
    header.AppendInt(uint32_t(id));
    header.AppendInt(uint32_t(parent));
    // The size covers the data alone, not the 20 header bytes. It is known here because the caller
    // has finished the buffer beforehand.
    header.AppendInt(uint32_t(data.length));
    file.Write(header.data, size_t(header.length));
    file.Write(data.data, size_t(data.length));
    return id;
}

int32_t SaverCOB::WriteGroup(int32_t parent)
{
    CobMemory data;
    AppendName(data, "");
    AppendAxesAndPosition(data);
    // Real ids are positive, so -1 is free to signal that memory ran out.
    return data.IsFailed() ? -1 : WriteChunk("Grou", 0, 1, parent, data);
}

bool SaverCOB::WritePolygonObject(int32_t parent, const MObject& object)
{
    const MCoordinateList uvs(&object);
    if (!uvs.IsBuilt())
        return false;
    // Per-object material numbers by first use; the last slot is "none".
    std::vector<int> numbers(size_t(std::max(document->materialCount, 0)) + 1, -1);
    // The reverse of numbers: entry n holds the document index of the material numbered n, or -1
    // for "none".
    std::vector<int> numbered;
    // Gives each material the next number when it is first met; every invalid index shares the
    // last slot. Faces with materials 5, 2, 5, -1 get 0, 1, 0, 2, and numbered becomes {5, 2, -1}.
    auto numberOf = [&](int material) {
        const size_t slot = document->isValidMaterial(material) ? size_t(material) : numbers.size() - 1;
        if (numbers[slot] < 0) {
            numbers[slot] = int(numbered.size());
            numbered.push_back(slot == numbers.size() - 1 ? -1 : material);
        }
        return numbers[slot];
    };

    CobMemory data;
    if (!AppendName(data, object.name))
        return false;
    AppendAxesAndPosition(data);
    // All vertex slots are written in order, so the indices in the faces can be stored unchanged.
    data.AppendInt(uint32_t(object.vertexSlots));
    for (int v = 0; v < object.vertexSlots; ++v) {
        const MPoint p = conversion.Point(object.vertices[v].pos);
        AppendFloats(data, {p.x, p.y, p.z});
    }
    data.AppendInt(uint32_t(uvs.count));
    // The v axis is turned over: 0.25 becomes 0.75. The order must stay that of the list, since
    // uvs.indices refers to it.
    for (const MCoordinate& uv : uvs.coordinates)
        AppendFloats(data, {uv.u, 1.0f - uv.v});
    data.AppendInt(uint32_t(object.faceSlots));
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        const int n = face.numVertex;
        data.AppendByte(0);
        data.AppendShort(uint16_t(n));
        // This call also fills numbered, so the material chunks cannot be written until the face
        // loop is done.
        data.AppendShort(uint16_t(numberOf(face.material)));
        for (int j = 0; j < n; ++j) {
            // Reverses the winding when the conversion asks for it: four corners go out as 3, 2,
            // 1, 0. Position and UV indices both use k, so they stay paired.
            const int k = conversion.flipFaces ? n - 1 - j : j;
            data.AppendInt(uint32_t(face.index[k]));
            data.AppendInt(uint32_t(uvs.indices[size_t(f) * 4 + size_t(k)]));
        }
    }
    // The appends above are not checked one by one; this test keeps a failed buffer from reaching
    // the file.
    if (data.IsFailed())
        return false;
    // The id returned here becomes the parent of the Unit and Mat1 chunks below.
    const int32_t id = WriteChunk("PolH", 0, 4, parent, data);

    CobMemory unit;
    unit.AppendShort(uint16_t(values.unit));
    WriteChunk("Unit", 0, 1, id, unit);
    // A default-constructed material is written for the -1 entry, so faces without a valid
    // material still refer to an existing Mat1 chunk.
    const MMaterial fresh;
    for (size_t number = 0; number < numbered.size(); ++number) {
        const int material = numbered[number];
        if (!WriteMaterial(id, material < 0 ? fresh : *document->materials[material], int(number), object))
            return false;
    }
    return true;
}

// Shading and smoothing angle come from the object, not the material, so a material used by two
// objects is written once under each, possibly with different values.
bool SaverCOB::WriteMaterial(int32_t parent, const MMaterial& material, int number, const MObject& object)
{
    CobMemory data;
    data.AppendShort(uint16_t(number));
    data.AppendByte(object.shading == 1 ? 'p' : 'f');
    data.AppendByte('a');
    // The angle is limited to 0 to 179 so it fits a byte, and the cast drops the fraction: 59.5
    // gives 59, 200 gives 179.
    data.AppendByte(uint8_t(std::clamp(object.smoothAngle, 0.0f, 179.0f)));
    AppendFloats(data, {material.color[0], material.color[1], material.color[2], material.alpha, material.ambient,
                        material.specular, float(double(material.power) * 0.01), 1.0f});
    if (!material.textureName.empty()) {
        if (!AppendMap(data, 't', values.texturePath, material.textureName))
            return false;
        AppendFloats(data, {0, 0, 1, 1});
    }
    if (!material.bumpName.empty()) {
        if (!AppendMap(data, 'b', values.bumpPath, material.bumpName))
            return false;
        AppendFloats(data, {0, 0, 1, 1, 1});
    }
    if (data.IsFailed())
        return false;
    WriteChunk("Mat1", 0, 5, parent, data);
    return true;
}

void SaverCOB::WriteEnd()
{
    WriteChunk("END ", 1, 0, 0, CobMemory());
}

bool SaverCOB::Write()
{
    WriteHeader();
    int chosen = 0;
    // Counted ahead of the main loop because the group chunk must precede its members and supply
    // their parent id. With fewer than two chosen objects, parent stays 0.
    for (int i = 0; i < document->objectCount; ++i)
        chosen += IsChosenObject(document->objects[i], values.checkVisible);
    int32_t parent = 0;
    if (chosen >= 2 && (parent = WriteGroup(0)) < 0)
        return false;
    for (int i = 0; i < document->objectCount; ++i) {
        if (!IsChosenObject(document->objects[i], values.checkVisible))
            continue;
        const MPreparedObject prepared =
            PrepareExportObject(document->objects[i], true, MFreezeFailure::Skip, true);
        // Running out of memory ends the export, whereas an empty result without that flag merely
        // leaves the object out.
        if (prepared.outOfMemory)
            return false;
        if (prepared.object && !WritePolygonObject(parent, *prepared.object))
            return false;
        file.Spill();
    }
    WriteEnd();
    return true;
}

} // namespace

bool WriteCOBFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values, uint32_t seed)
{
    MExportFile file;
    if (!file.Open(path))
        return false;
    SaverCOB saver(file, document, values, seed);
    // Commit is reached only if every chunk was built; a failed Write returns false without it.
    return saver.Write() && file.Commit();
}

bool ExportCOBFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    // The dialog fills values before the writer uses them, and when it returns false no file is
    // opened. The tick count as seed varies the chunk ids between exports.
    return RunExportDialog(MExportDialogKind::Cob, values, cancelled) && WriteCOBFile(path, document, values, GetTickCount());
}
