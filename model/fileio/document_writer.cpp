// The chunks of the native document as SaveDocumentFile writes them, in the
// writer's order: header, Scene, BackImage, Material, Object..., Blob, Eof.
#include "model/fileio/document_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/text_encoding.h"
#include "foundation/thread_pool.h"
#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/fileio/zro_output.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/files.h"
#include "settings/settings_record.h"

namespace {

// The bytes a chunk of lines is expected to fill when a block is written on
// the shared thread pool; smaller blocks are written on the calling thread.
// A chunk's piece of this size or more is given whole huge pages.
constexpr size_t kBytesPerChunk = size_t(2) << 20;
constexpr int kChunksPerThread = 4;

// Where a save puts its bytes as they are ready: the chunks of a big block
// go to the file in order while later ones are still being formatted.
class SaveSink {
public:
    explicit SaveSink(FILE* stream) : stream_(stream) {}

    // Writes the bytes of out so far and empties it, keeping its room.
    void Take(ZROWriteStream& out)
    {
        for (const std::string_view piece : out.Pieces())
            ok_ = ok_ && std::fwrite(piece.data(), 1, piece.size(), stream_) == piece.size();
        out.Clear();
    }
    bool ok() const { return ok_; }

private:
    FILE* stream_;
    bool ok_ = true;
};

// line(i, out) for every i in [0, count), in order into out. Large blocks are
// formatted in chunks on the shared pool into pieces of their own, which out
// then takes over in order. With a sink, each piece is written as soon as
// those before it are, and its room goes to a chunk not yet begun: fresh
// pages, whose first touch on many threads at once costs more than the
// formatting, are then needed for the chunks in flight only.
template <typename Line>
void WriteLines(int count, size_t bytesPerLine, ZROWriteStream& out, SaveSink* sink, const Line& line)
{
    FThreadPool& pool = SharedThreadPool();
    const int threads = pool.ThreadCount();
    const int64_t fill = int64_t(count) * int64_t(bytesPerLine) / int64_t(kBytesPerChunk);
    const int chunks = threads == 1 ? 1 : int(std::clamp<int64_t>(fill, 1, threads * kChunksPerThread));
    if (chunks == 1) {
        for (int i = 0; i < count; ++i)
            line(i, out);
        return;
    }
    if (sink)
        sink->Take(out);
    std::vector<ZROWriteStream> pieces(static_cast<size_t>(chunks));
    std::mutex order;
    std::vector<uint8_t> done(static_cast<size_t>(chunks));
    std::vector<ZROWriteStream> spare;
    size_t written = 0;
    auto first = [&](int c) { return int(int64_t(c) * count / chunks); };
    pool.Run(chunks, [&](int c) {
        ZROWriteStream& piece = pieces[size_t(c)];
        if (sink) {
            const std::lock_guard<std::mutex> lock(order);
            if (!spare.empty()) {
                piece = std::move(spare.back());
                spare.pop_back();
            }
        }
        piece.Reserve(size_t(first(c + 1) - first(c)) * bytesPerLine);
        for (int i = first(c); i < first(c + 1); ++i)
            line(i, piece);
        if (!sink)
            return;
        const std::lock_guard<std::mutex> lock(order);
        done[size_t(c)] = 1;
        for (; written < pieces.size() && done[written]; ++written) {
            sink->Take(pieces[written]);
            spare.push_back(std::move(pieces[written]));
            pieces[written] = ZROWriteStream();
        }
    });
    if (!sink) {
        for (ZROWriteStream& piece : pieces)
            out.Append(std::move(piece));
    }
}

// The slot of each valid material in the written list, -1 for the others:
// faces then name the line their material is written on, also in a
// document whose material list has gaps.
std::vector<int> MaterialNumbers(const MDocument* document)
{
    std::vector<int> numbers(size_t(document->materialCount), -1);
    int next = 0;
    for (int i = 0; i < document->materialCount; ++i) {
        if (document->isValidMaterial(i))
            numbers[size_t(i)] = next++;
    }
    return numbers;
}

void WriteScene(const MDocument* document, ZROWriteStream& out, int flags)
{
    const bool compatible = (flags & kZroCompatible) != 0;
    const MScene* scene = document->scenes[0];
    const float offset[3] = {scene->cameraOffset.x, scene->cameraOffset.y, scene->cameraOffset.z};
    const float center[3] = {scene->rotationCenter.x, scene->rotationCenter.y, scene->rotationCenter.z};
    out.Text("Scene {").EndLine();
    out.Text("\tpos").Fixed3(offset, 4).EndLine();
    out.Text("\tlookat").Fixed3(center, 4).EndLine();
    out.Text("\thead ").Fixed(scene->head, 4).EndLine();
    out.Text("\tpich ").Fixed(scene->pitch, 4).EndLine();
    if (!compatible)
        out.Text("\tbank ").Fixed(scene->bank, 4).EndLine();
    out.Text("\tortho ").Int(scene->ortho ? 1 : 0).EndLine();
    out.Text("\tzoom2 ").Fixed(scene->zoom, 4).EndLine();
    if (scene->ortho && scene->savedZoom > 0.0f && !compatible)
        out.Text("\tzoom_pers ").Fixed(scene->savedZoom, 4).EndLine();
    out.Text("\tamb").Fixed3(document->ambientColor, 3).EndLine();
    if (!compatible) {
        int lights = document->lightCount;
        lights = lights < 0 ? 0 : (lights > MDocument::kLightCount ? MDocument::kLightCount : lights);
        out.Text("\tdirlights ").Int(lights).Text(" {").EndLine();
        for (int i = 0; i < lights; ++i) {
            const MPoint& d = document->lightDirections[i];
            const float direction[3] = {d.x, d.y, d.z};
            out.Text("\t\tlight {").EndLine();
            out.Text("\t\t\tdir").Fixed3(direction, 3).EndLine();
            out.Text("\t\t\tcolor").Fixed3(document->lightColors[i], 3).EndLine();
            out.Text("\t\t}").EndLine();
        }
        out.Text("\t}").EndLine();
    }
    out.Text("}").EndLine();
}

// Images whose file was missing at load time are written as well: their
// path and placement are kept for the next machine that has the file.
void WriteBackImages(const MDocument* document, ZROWriteStream& out)
{
    bool any = false;
    for (int view = 0; view < MDocument::kViewCount; ++view) {
        for (const MBackImage* image : document->scenes[view]->backImages) {
            if (!image)
                continue;
            if (!any)
                out.Text("BackImage {").EndLine();
            any = true;
            const MBoundingBox2& r = image->placement;
            out.Char('\t').Text(kZroViewNames[view]).Char(' ');
            out.Quoted(WideToAnsi(image->imageFile.c_str()).c_str());
            const float box[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
            for (float value : box)
                out.Char(' ').Fixed(value, 3);
            out.EndLine();
        }
    }
    if (any)
        out.Text("}").EndLine();
}

void WriteMapItem(ZROWriteStream& out, const char* keyword, const std::wstring& path)
{
    if (path.empty())
        return;
    out.Char(' ').Text(keyword).Char('(').Quoted(WideToAnsi(path.c_str()).c_str()).Char(')');
}

void WriteTriple(ZROWriteStream& out, const char* keyword, const float v[3])
{
    out.Char(' ').Text(keyword).Char('(');
    for (int i = 0; i < 3; ++i) {
        if (i)
            out.Char(' ');
        out.Fixed(v[i], 3);
    }
    out.Char(')');
}

void WriteMaterials(const MDocument* document, ZROWriteStream& out, int flags)
{
    const int n = document->countMaterial(false);
    if (n <= 0)
        return;
    const bool compatible = (flags & kZroCompatible) != 0;
    out.Text("Material ").Int(n).Text(" {").EndLine();
    for (int i = 0; i < document->materialCount; ++i) {
        if (!document->isValidMaterial(i))
            continue;
        const MMaterial* m = document->materials[i];
        out.Char('\t').Quoted(m->name);
        if ((flags & kZroWriteIdentifiers) && !compatible)
            out.Text(" uid(").Unsigned(uint32_t(m->uid)).Char(')');
        out.Text(" col(");
        for (int c = 0; c < 3; ++c)
            out.Fixed(m->color[c], 3).Char(' ');
        out.Fixed(m->alpha, 3).Char(')');
        out.Text(" dif(").Fixed(m->diffuse, 3).Text(") amb(").Fixed(m->ambient, 3);
        out.Text(") emi(").Fixed(m->emissive, 3).Char(')');
        out.Text(" spc(").Fixed(m->specular, 3).Text(") power(").Fixed(m->power, 2).Char(')');
        WriteMapItem(out, "tex", m->textureName);
        WriteMapItem(out, "aplane", m->alphaName);
        WriteMapItem(out, "bump", m->bumpName);
        if (m->projectionType != 0 && !compatible) {
            const MPoint& p = m->projectionPosition;
            const MPoint& s = m->projectionScale;
            const ZRAngle& a = m->projectionAngle;
            const float position[3] = {p.x, p.y, p.z};
            const float scale[3] = {s.x, s.y, s.z};
            const float angle[3] = {a.head, a.pitch, a.bank};
            out.Text(" proj_type(").Int(m->projectionType).Char(')');
            WriteTriple(out, "proj_pos", position);
            WriteTriple(out, "proj_scale", scale);
            WriteTriple(out, "proj_angle", angle);
        }
        out.EndLine();
    }
    out.Text("}").EndLine();
}

// The object's place in the hierarchy and its transform, written only when
// they differ from a new object's, so flat documents keep their old bytes.
void WritePlacement(const MObject* object, ZROWriteStream& out)
{
    if (object->depth != 0)
        out.Text("\tdepth ").Int(object->depth).EndLine();
    if (object->folding != 0)
        out.Text("\tfolding ").Unsigned(object->folding).EndLine();
    const MPoint& s = object->scaling;
    const MPoint& t = object->translation;
    const ZRAngle& r = object->rotation;
    const float items[3][3] = {{s.x, s.y, s.z}, {r.head, r.pitch, r.bank}, {t.x, t.y, t.z}};
    const float defaults[3] = {1.0f, 0.0f, 0.0f};
    const char* keywords[3] = {"\tscale", "\trotation", "\ttranslation"};
    for (int k = 0; k < 3; ++k) {
        const float* v = items[k];
        if (v[0] == defaults[k] && v[1] == defaults[k] && v[2] == defaults[k])
            continue;
        out.Text(keywords[k]);
        for (int i = 0; i < 3; ++i)
            out.Char(' ').Exact(v[i]);
        out.EndLine();
    }
}

void WriteVertices(const MObject* object, int liveVertices, ZROWriteStream& out, SaveSink* sink)
{
    const MVertex* v = object->vertices.GetItems();
    if (gIniInfo.ZROFormat == kZroBinaryVertices) {
        out.Text("\tBVertex ").Int(liveVertices).Text(" {").EndLine();
        out.Text("\t\tVector ").Int(liveVertices).Text(" [").Int(int64_t(liveVertices) * 12).Char(']');
        out.EndLine();
        for (int i = 0; i < object->vertexSlots; ++i) {
            if (v[i].refCount == 0)
                continue;
            // The block is three little-endian floats a vertex, as MPoint is
            // in memory here.
            static_assert(sizeof(MPoint) == 12 && std::endian::native == std::endian::little);
            out.Raw(&v[i].pos, sizeof(MPoint));
        }
    } else {
        // Other values of the setting are taken as text: writing no block
        // would make a file whose faces name vertices it lacks.
        out.Text("\tvertex ").Int(liveVertices).Text(" {").EndLine();
        WriteLines(object->vertexSlots, 40, out, sink, [v](int i, ZROWriteStream& lines) {
            if (v[i].refCount == 0)
                return;
            const MPoint& p = v[i].pos;
            lines.Text("\t\t").Fixed(p.x, 4).Char(' ').Fixed(p.y, 4).Char(' ').Fixed(p.z, 4).EndLine();
        });
    }
    out.Text("\t}").EndLine();
}

void WriteVertexUids(const MObject* object, ZROWriteStream& out)
{
    const MVertex* v = object->vertices.GetItems();
    out.Text("\tvertexattr {").EndLine();
    out.Text("\t\tuid {").EndLine();
    for (int i = 0; i < object->vertexSlots; ++i) {
        if (v[i].refCount != 0)
            out.Text("\t\t\t").Unsigned(v[i].uid).EndLine();
    }
    out.Text("\t\t}").EndLine();
    out.Text("\t}").EndLine();
}

void WriteFace(const MFace& f, const int* vertexNumbers, const std::vector<int>* materialNumbers,
               int flags, ZROWriteStream& out)
{
    const int n = f.numVertex;
    out.Text("\t\t").Int(n).Text(" V(");
    for (int c = 0; c < n; ++c) {
        if (c)
            out.Char(' ');
        out.Int(vertexNumbers ? vertexNumbers[f.index[c]] : f.index[c]);
    }
    out.Char(')');
    int material = f.material;
    if (materialNumbers)
        material = material >= 0 && size_t(material) < materialNumbers->size() ? (*materialNumbers)[size_t(material)] : -1;
    if (material >= 0)
        out.Text(" M(").Int(material).Char(')');
    if (flags & kZroWriteIdentifiers)
        out.Text(" UID(").Unsigned(f.uid).Char(')');
    bool anyUV = false, anyColor = false;
    for (int c = 0; c < n; ++c) {
        anyUV = anyUV || f.uv[c].u != 0.0f || f.uv[c].v != 0.0f;
        anyColor = anyColor || f.color[c] != 0xFFFFFFFFu;
    }
    if (anyUV) {
        out.Text(" UV(");
        for (int c = 0; c < n; ++c) {
            if (c)
                out.Char(' ');
            out.Fixed(f.uv[c].u, 5).Char(' ').Fixed(f.uv[c].v, 5);
        }
        out.Char(')');
    }
    // Corner colours come last: a reader that does not know the item stops
    // before it and loses nothing else.
    if (anyColor) {
        out.Text(" COL(");
        for (int c = 0; c < n; ++c) {
            if (c)
                out.Char(' ');
            out.Unsigned(f.color[c]);
        }
        out.Char(')');
    }
    out.EndLine();
}

void WriteObjectBody(const MObject* object, ZROWriteStream& out, int flags,
                     const std::vector<int>* materialNumbers, SaveSink* sink)
{
    const bool compatible = (flags & kZroCompatible) != 0;
    out.Text("Object ").Quoted(object->name).Text(" {").EndLine();
    if ((flags & kZroWriteIdentifiers) && !compatible)
        out.Text("\tuid ").Unsigned(object->uid).EndLine();
    if (object->patchType != 0) {
        out.Text("\tpatch ").Unsigned(object->patchType).EndLine();
        out.Text("\tsegment ").Int(object->patchSegment).EndLine();
    }
    out.Text("\tvisible ").Unsigned(object->visible).EndLine();
    out.Text("\tlocking ").Unsigned(object->lock).EndLine();
    out.Text("\tshading ").Unsigned(object->shading).EndLine();
    out.Text("\tfacet ").Fixed(object->smoothAngle, 1).EndLine();
    out.Text("\tcolor").Fixed3(object->color, 3).EndLine();
    out.Text("\tcolor_type ").Int(object->colorValid).EndLine();
    if (object->mirrorType != 0) {
        out.Text("\tmirror ").Unsigned(object->mirrorType).EndLine();
        out.Text("\tmirror_axis ").Unsigned(object->mirrorAxis).EndLine();
        if (object->mirrorDistance < kZroNoMirrorLimit)
            out.Text("\tmirror_dis ").Fixed(object->mirrorDistance, 3).EndLine();
    }
    if (object->latheType != 0) {
        out.Text("\tlathe ").Unsigned(object->latheType).EndLine();
        out.Text("\tlathe_axis ").Unsigned(object->latheAxis).EndLine();
        out.Text("\tlathe_seg ").Int(object->latheSegment).EndLine();
    }
    WritePlacement(object, out);

    // Deleted slots are left out; the corners are renumbered only when there
    // are any.
    const MVertex* v = object->vertices.GetItems();
    std::vector<int> numbers;
    int liveVertices = 0;
    for (int i = 0; i < object->vertexSlots; ++i)
        liveVertices += v[i].refCount != 0;
    if (liveVertices != object->vertexSlots) {
        numbers.assign(size_t(object->vertexSlots), -1);
        int next = 0;
        for (int i = 0; i < object->vertexSlots; ++i) {
            if (v[i].refCount != 0)
                numbers[size_t(i)] = next++;
        }
    }
    WriteVertices(object, liveVertices, out, sink);
    if (flags & kZroWriteIdentifiers)
        WriteVertexUids(object, out);

    const MFace* f = object->faces.GetItems();
    int liveFaces = 0;
    for (int i = 0; i < object->faceSlots; ++i)
        liveFaces += f[i].numVertex >= 1 && f[i].numVertex <= 4;
    out.Text("\tface ").Int(liveFaces).Text(" {").EndLine();
    const int* vertexNumbers = numbers.empty() ? nullptr : numbers.data();
    WriteLines(object->faceSlots, 48, out, sink, [&](int i, ZROWriteStream& lines) {
        if (f[i].numVertex >= 1 && f[i].numVertex <= 4)
            WriteFace(f[i], vertexNumbers, materialNumbers, flags, lines);
    });
    out.Text("\t}").EndLine();
    out.Text("}").EndLine();
}

void WriteBlobs(const MDocument* document, ZROWriteStream& out)
{
    const MBlobObject* blobs = document->blobs;
    const int n = blobs ? blobs->CountBlob() : 0;
    if (n <= 0)
        return;
    out.Text("Blob blob1 ").Int(n).Text(" {").EndLine();
    for (int i = 0; i < blobs->CountSlots(); ++i) {
        if (const MBlob* blob = blobs->GetBlob(i))
            WriteBlobShape(blob, out);
    }
    out.Text("}").EndLine();
}

// A rough size of the text, so that the buffer grows once or twice.
size_t EstimateSize(const MDocument* document)
{
    size_t bytes = 4096;
    for (int i = 0; i < document->objectCount; ++i) {
        if (const MObject* o = document->objects[i])
            bytes += size_t(o->vertexSlots) * 32 + size_t(o->faceSlots) * 48;
    }
    return bytes;
}

} // namespace

bool WriteObjectChunk(const MObject* object, ZROWriteStream& out, int flags)
{
    std::vector<int> materialNumbers;
    if (object->document)
        materialNumbers = MaterialNumbers(object->document);
    WriteObjectBody(object, out, flags, object->document ? &materialNumbers : nullptr, nullptr);
    return true;
}

bool WriteBlobShape(const MBlob* primitive, ZROWriteStream& out)
{
    const int type = primitive->GetType();
    if (type < 1 || type > 9)
        return false;
    out.Char('\t').Text(kZroBlobShapeNames[type - 1]).Text(" {").EndLine();
    if (type == kZroTorusType)
        out.Text("\t\tweight ").Fixed(static_cast<const MBlobTorus*>(primitive)->weight, 3).EndLine();
    else if (type == kZroTubeType)
        out.Text("\t\tweight ").Fixed(static_cast<const MBlobTube*>(primitive)->weight, 3).EndLine();
    const float pos[3] = {primitive->position.x, primitive->position.y, primitive->position.z};
    const float scale[3] = {primitive->scale.x, primitive->scale.y, primitive->scale.z};
    // The text carries the wrapped angles; the primitive keeps its own.
    ZRAngle angle = primitive->angle;
    angle.Normalize();
    const float degrees[3] = {angle.head, angle.pitch, angle.bank};
    out.Text("\t\tpos").Fixed3(pos, 4).EndLine();
    out.Text("\t\tscale").Fixed3(scale, 4).EndLine();
    out.Text("\t\tangle").Fixed3(degrees, 4).EndLine();
    out.Text("\t\tpower ").Fixed(primitive->power, 4).EndLine();
    out.Text("\t}").EndLine();
    return true;
}

namespace {

// The whole file into out, or through out into sink when there is one.
void WriteDocumentTo(const MDocument* document, int flags, const std::wstring* xmlName, ZROWriteStream& out,
                     SaveSink* sink)
{
    if (flags & kZroWriteObject)
        out.Reserve(EstimateSize(document));
    out.Text("Zorvane Document").EndLine();
    out.Text("Format Text Ver 1.0").EndLine();
    out.EndLine();
    if (xmlName) {
        out.Text("IncludeXml ").Quoted(WideToAnsi(xmlName->c_str()).c_str()).EndLine();
        out.EndLine();
    }
    if (flags & kZroWriteScene)
        WriteScene(document, out, flags);
    if (flags & kZroWriteBackImage)
        WriteBackImages(document, out);
    if (flags & kZroWriteMaterial)
        WriteMaterials(document, out, flags);
    if (flags & kZroWriteObject) {
        const std::vector<int> materialNumbers = MaterialNumbers(document);
        for (int i = 0; i < document->objectCount; ++i) {
            if (const MObject* object = document->objects[i])
                WriteObjectBody(object, out, flags, &materialNumbers, sink);
        }
    }
    if (flags & kZroWriteBlob)
        WriteBlobs(document, out);
    out.Text("Eof").EndLine();
}

} // namespace

void WriteDocument(const MDocument* document, int flags, const std::wstring* xmlName, ZROWriteStream& out)
{
    WriteDocumentTo(document, flags, xmlName, out, nullptr);
}

bool SaveDocumentFile(const std::wstring& path, const MDocument* document, int flags,
                      const std::wstring* xmlName)
{
    if (!document)
        return false;
    try {
        ReplacingFile file;
        FILE* stream = file.Open(path);
        if (!stream)
            return false;
        SaveSink sink(stream);
        ZROWriteStream out;
        WriteDocumentTo(document, flags, xmlName, out, &sink);
        sink.Take(out);
        return sink.ok() && file.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
