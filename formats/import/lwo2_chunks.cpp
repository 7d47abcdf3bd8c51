// The LWO2 chunks of the LightWave reader: layers, tags and surfaces, vertex
// maps per point and per corner, and image clips.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/import/loader_lwo.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"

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
    while (More()) {
        const uint32_t point = uint32_t(ReadIndex());
        for (int k = 0; k < dimension; ++k) {
            const float v = F4();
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
    pages.Start(*object);
    // The polygon numbers of PTAG and VMAD count within this chunk; the
    // corners are mapped when a VMAD asks for them.
    apexes.Clear();
    apexesBuilt = false;
    polsFirstFace = object->faceSlots;
    polsPolygonCount = 0;

    PendingFaces added(*object, &pages);
    // The faces are committed before anything reads them, also when the
    // chunk's last polygon runs past it.
    auto commit = [&] {
        std::vector<int> dropped;
        added.Commit(&dropped);
        DropFacePolygons(dropped);
    };
    try {
        ReadPolygonList(added);
    } catch (const Overrun&) {
        commit();
        throw;
    }
    commit();
    // Without vertex maps there is nothing to give the corners.
    if (pointUVs.empty() && pointColors.empty())
        return;
    for (int f = 0; f < object->faceSlots; ++f) {
        MFace& face = object->faces[f];
        for (int c = 0; c < face.numVertex; ++c) {
            const size_t v = size_t(face.index[c]);
            if (v < pointUVs.size())
                face.uv[c] = pointUVs[v];
            if (v < pointColors.size())
                face.color[c] = pointColors[v];
        }
    }
}

void LoaderLWO::ReadPolygonList(PendingFaces& added)
{
    std::vector<int> points, faces;
    while (More()) {
        if (!ReadBufferedPolygon(points)) {
            const int n = U2() & 0x3FF;
            points.resize(size_t(n));
            for (int& p : points)
                p = ReadIndex();
        }
        const uint32_t polygon = polsPolygonCount++;
        AddPolygon(points, faces, &added);
        for (int f : faces) {
            // Faces come in slot order: most follow the last one named.
            if (facePolygons.size() == size_t(f)) {
                facePolygons.push_back(int(polygon));
                continue;
            }
            if (facePolygons.size() < size_t(f))
                facePolygons.resize(size_t(f) + 1, -1);
            facePolygons[size_t(f)] = int(polygon);
        }
        if (polsPolygonCount % 512 == 0)
            Progress();
    }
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

size_t LoaderLWO::BufferedInRegion(const unsigned char*& bytes) const
{
    const size_t held = Buffered(bytes);
    const uint32_t position = GetPosition();
    return position >= regionEnd ? 0 : std::min<size_t>(held, regionEnd - position);
}

bool LoaderLWO::ReadBufferedPolygon(std::vector<int>& points)
{
    const unsigned char* b;
    const size_t held = BufferedInRegion(b);
    if (held < 2)
        return false;
    const size_t n = size_t((b[0] << 8 | b[1]) & 0x3FF);
    points.resize(n);
    size_t at = 2;
    for (size_t k = 0; k < n; ++k) {
        // A VX index: two bytes, or four after a 0xFF lead.
        if (held - at < 2)
            return false;
        const uint32_t first = uint32_t(b[at] << 8 | b[at + 1]);
        if (first < 0xFF00) {
            points[k] = int(first);
            at += 2;
            continue;
        }
        if (held - at < 4)
            return false;
        points[k] = int((first << 16 | uint32_t(b[at + 2] << 8 | b[at + 3])) & 0xFFFFFF);
        at += 4;
    }
    Advance(at);
    return true;
}

void LoaderLWO::ReadPolygonTags(uint32_t)
{
    char type[4];
    ID4(type);
    MObject* object = LayerObject();
    if (!IsId(type, "SURF"))
        return;
    std::vector<int> table;
    while (More()) {
        uint32_t polygon;
        int tag;
        const unsigned char* b;
        if (BufferedInRegion(b) >= 6) {
            // A VX index (two bytes, or four after a 0xFF lead), then U2.
            const size_t at = b[0] == 0xFF ? 4 : 2;
            polygon = at == 2 ? uint32_t(b[0] << 8 | b[1])
                              : (uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
            tag = b[at] << 8 | b[at + 1];
            Advance(at + 2);
        } else {
            polygon = uint32_t(ReadIndex());
            tag = U2();
        }
        // Numbers past the latest POLS chunk name no face.
        if (polygon >= polsPolygonCount)
            continue;
        if (table.size() <= polygon)
            table.resize(size_t(polygon) + 1, -1);
        table[polygon] = tag < document->materialCount ? tag : -1;
    }
    for (int f = polsFirstFace; f < object->faceSlots && size_t(f) < facePolygons.size(); ++f) {
        const int polygon = facePolygons[size_t(f)];
        if (polygon >= 0 && size_t(polygon) < table.size())
            object->faces[f].material = table[size_t(polygon)];
    }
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
