/*
 * Flattens a document or an undo level into a DocState of plain copies, then compares two of them
 * and reports the differing fields by place and name. Both SaveCopy overloads go through the same
 * Add functions, so a state saved from a document can be held against a level or against the
 * document after an undo. SameDocument walks the two states in step, feeding a Differences
 * collector that carries the current place. IsUsable works on the live object instead and checks
 * the lookup structures that the copies leave out.
 */
#pragma once
// Saved copies of a document, made by the tests themselves and independent
// of the snapshot code under test, and their field-by-field comparison: the
// objects in list order (empty slots do not count: a restore closes them)
// with every vertex and face slot, the material slots, the metaballs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/blob.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"

namespace undo_checks {

// An empty slot is the default value with present false, so two empty slots compare equal and an
// empty one differs from a filled one at least in present.
struct MaterialCopy {
    bool present = false;
    int uid = 0;
    std::string name;
    int shader = 0, projectionType = 0;
    float color[3] = {};
    float alpha = 0, diffuse = 0, ambient = 0, emissive = 0, specular = 0, power = 0;
    std::wstring textureName;
};

// AddBlobs fills this by position, so the order of the fields here must stay the order of its
// initialiser.
struct BlobCopy {
    int type = 0;
    MPoint position, scale;
    float head = 0, pitch = 0, bank = 0;
    float power = 0;
    // The ring shapes' cross-section.
    float weight = 0;
};

// An object's own fields.
struct ObjectHeader {
    // A new field needs a line in AddObject and one in CompareHeader. Without the first it stays
    // zero on both sides and compares equal; without the second a difference goes unseen.
    uint32_t uid;
    std::string name;
    int depth;
    int type, folding, visible, lock, shading, patchType, mirrorType, mirrorAxis, latheType, latheAxis;
    int patchSegment, latheSegment, colorValid, selectColorValid, renderFlagsOn, renderFlagsOff;
    float smoothAngle, mirrorDistance;
    float color[3], selectColor[3];
    MPoint scaling, translation;
    float rotation[3];
    uint32_t nextVertexUID, nextFaceUID;
    int vertexSlots, faceSlots, liveVertexCount, liveFaceCount;
};

// The first three lists run in parallel: entry i of headers, vertices and faces belongs to the
// same object, which SameDocument relies on when it indexes them together.
struct DocState {
    std::vector<ObjectHeader> headers;
    std::vector<std::vector<MVertex>> vertices;
    std::vector<std::vector<MFace>> faces;
    std::vector<MaterialCopy> materials;
    std::vector<BlobCopy> blobs;
};

inline void AddObject(DocState& state, const MObject& o)
{
    ObjectHeader h{};
    h.uid = o.uid;
    h.name = o.name;
    h.depth = o.depth;
    h.type = o.type;
    h.folding = o.folding;
    h.visible = o.visible;
    h.lock = o.lock;
    h.shading = o.shading;
    h.patchType = o.patchType;
    h.mirrorType = o.mirrorType;
    h.mirrorAxis = o.mirrorAxis;
    h.latheType = o.latheType;
    h.latheAxis = o.latheAxis;
    h.patchSegment = o.patchSegment;
    h.latheSegment = o.latheSegment;
    h.colorValid = o.colorValid;
    h.selectColorValid = o.selectColorValid;
    h.renderFlagsOn = o.renderFlagsOn;
    h.renderFlagsOff = o.renderFlagsOff;
    h.smoothAngle = o.smoothAngle;
    h.mirrorDistance = o.mirrorDistance;
    std::copy(o.color, o.color + 3, h.color);
    std::copy(o.selectColor, o.selectColor + 3, h.selectColor);
    h.scaling = o.scaling;
    h.translation = o.translation;
    h.rotation[0] = o.rotation.head;
    h.rotation[1] = o.rotation.pitch;
    h.rotation[2] = o.rotation.bank;
    h.nextVertexUID = o.nextVertexUID;
    h.nextFaceUID = o.nextFaceUID;
    h.vertexSlots = o.vertexSlots;
    h.faceSlots = o.faceSlots;
    h.liveVertexCount = o.liveVertexCount;
    h.liveFaceCount = o.liveFaceCount;
    state.headers.push_back(h);
    // Whole slot ranges are copied, deleted records included, so a restore must also bring back
    // what the dead slots held and keep the numbering of the live ones.
    state.vertices.emplace_back(o.vertices.GetItems(), o.vertices.GetItems() + o.vertexSlots);
    state.faces.emplace_back(o.faces.GetItems(), o.faces.GetItems() + o.faceSlots);
}

// A null material still adds an entry, since closing the gap would shift the slot numbers of the
// ones after it: with slots 0 and 2 filled, the copy has three entries.
inline void AddMaterial(DocState& state, const MMaterial* m)
{
    MaterialCopy c;
    if (m) {
        c.present = true;
        c.uid = m->uid;
        c.name = m->name;
        c.shader = m->shader;
        c.projectionType = m->projectionType;
        std::copy(m->color, m->color + 3, c.color);
        c.alpha = m->alpha;
        c.diffuse = m->diffuse;
        c.ambient = m->ambient;
        c.emissive = m->emissive;
        c.specular = m->specular;
        c.power = m->power;
        c.textureName = m->textureName;
    }
    state.materials.push_back(c);
}

// Blobs are closed up over empty slots, and no list at all gives the same result as an empty one.
// Two states therefore match when they hold the same blobs in the same order.
inline void AddBlobs(DocState& state, const MBlobObject* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->CountSlots(); ++i) {
        const MBlob* b = list->GetBlob(i);
        if (!b)
            continue;
        float weight = 0;
        if (const auto* torus = dynamic_cast<const MBlobTorus*>(b))
            weight = torus->weight;
        else if (const auto* tube = dynamic_cast<const MBlobTube*>(b))
            weight = tube->weight;
        state.blobs.push_back({b->GetType(), b->position, b->scale, b->angle.head, b->angle.pitch,
                               b->angle.bank, b->power, weight});
    }
}

// Object numbers in a later report count the present objects, not the list slots: with slot 1
// empty, the object in slot 2 is object 1. Materials keep their slot numbers.
inline DocState SaveCopy(const MDocument& doc)
{
    DocState state;
    for (int i = 0; i < doc.objectCount; ++i) {
        if (doc.objects[i])
            AddObject(state, *doc.objects[i]);
    }
    for (int i = 0; i < doc.materialCount; ++i)
        AddMaterial(state, doc.materials[i]);
    AddBlobs(state, doc.blobs);
    return state;
}

inline DocState SaveCopy(const MUndoObject& level)
{
    DocState state;
    for (const MObject* o : level.objects) {
        if (o)
            AddObject(state, *o);
    }
    for (const MMaterial* m : level.materials)
        AddMaterial(state, m);
    AddBlobs(state, level.blobs);
    return state;
}

// Collects the names of the fields that differ. The place (object 2 face
// 7) is kept as numbers and spelt out only for a difference, so comparing a
// large document costs no text.
class Differences {
public:
    // Holds for the checks that follow until the next call. The pointers are stored, not the text,
    // so pass string literals or other strings that outlive the collector.
    void At(const char* part, size_t index, const char* item = nullptr, size_t itemIndex = 0)
    {
        place = {part, index, item, itemIndex};
    }
    // Compares exactly, with the type's own ==. Writing it as a negated equality makes a NaN float
    // count as different, even from another NaN.
    template <typename T>
    void Check(const char* field, const T& expected, const T& actual)
    {
        if (!(expected == actual))
            Note(field);
    }
    // No tolerance: a restore has to return the same values. Elements are noted one by one, so a
    // change in the third colour component reads color[2].
    void CheckFloats(const char* field, const float* expected, const float* actual, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!(expected[i] == actual[i]))
                Note(field, i);
        }
    }
    // Counts before it looks at the limit, so Result still gives the full number: with 15
    // differences the text spells out 12 and the message says 15. An element of -1 leaves out the
    // brackets.
    void Note(const char* field, int element = -1)
    {
        if (++count > 12)
            return;
        text << "\n  " << place.part << " " << place.index;
        if (place.item)
            text << " " << place.item << " " << place.itemIndex;
        text << " " << field;
        if (element >= 0)
            text << "[" << element << "]";
    }
    ::testing::AssertionResult Result() const
    {
        if (count == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << count << " fields differ:" << text.str();
    }

private:
    struct Place {
        const char* part;
        size_t index;
        const char* item;
        size_t itemIndex;
    };
    // Used by the checks made before the first At, such as the object count.
    Place place{"document", 0, nullptr, 0};
    int count = 0;
    std::ostringstream text;
};

inline void CompareVertex(Differences& d, const MVertex& e, const MVertex& a)
{
    d.Check("uid", e.uid, a.uid);
    d.Check("refCount", e.refCount, a.refCount);
    d.Check("pos", e.pos, a.pos);
    d.Check("weight", e.weight, a.weight);
    d.Check("hidden", e.hidden, a.hidden);
    d.Check("fixed", e.fixed, a.fixed);
    d.Check("select", e.select, a.select);
}

inline void CompareFace(Differences& d, const MFace& e, const MFace& a)
{
    d.Check("uid", e.uid, a.uid);
    d.Check("numVertex", e.numVertex, a.numVertex);
    // The four corners are compared whatever numVertex says, so in a triangle or a deleted face
    // the unused corners must match as well. The noted name carries no corner number.
    for (int c = 0; c < 4; ++c) {
        d.Check("index", e.index[c], a.index[c]);
        d.Check("edgeLink", e.edgeLink[c].face, a.edgeLink[c].face);
        d.Check("uv", e.uv[c], a.uv[c]);
        d.Check("color", e.color[c], a.color[c]);
        d.Check("edgeSelect", e.edgeSelect[c], a.edgeSelect[c]);
    }
    d.Check("material", e.material, a.material);
    d.Check("hidden", e.hidden, a.hidden);
    d.Check("fixed", e.fixed, a.fixed);
    d.Check("uvSelect", e.uvSelect, a.uvSelect);
    d.Check("select", e.select, a.select);
}

inline void CompareHeader(Differences& d, const ObjectHeader& e, const ObjectHeader& a)
{
    d.Check("uid", e.uid, a.uid);
    d.Check("name", e.name, a.name);
    d.Check("depth", e.depth, a.depth);
    d.Check("type", e.type, a.type);
    d.Check("folding", e.folding, a.folding);
    d.Check("visible", e.visible, a.visible);
    d.Check("lock", e.lock, a.lock);
    d.Check("shading", e.shading, a.shading);
    d.Check("patchType", e.patchType, a.patchType);
    d.Check("patchSegment", e.patchSegment, a.patchSegment);
    d.Check("mirrorType", e.mirrorType, a.mirrorType);
    d.Check("mirrorAxis", e.mirrorAxis, a.mirrorAxis);
    d.Check("mirrorDistance", e.mirrorDistance, a.mirrorDistance);
    d.Check("latheType", e.latheType, a.latheType);
    d.Check("latheAxis", e.latheAxis, a.latheAxis);
    d.Check("latheSegment", e.latheSegment, a.latheSegment);
    d.Check("renderFlagsOn", e.renderFlagsOn, a.renderFlagsOn);
    d.Check("renderFlagsOff", e.renderFlagsOff, a.renderFlagsOff);
    d.Check("smoothAngle", e.smoothAngle, a.smoothAngle);
    d.Check("colorValid", e.colorValid, a.colorValid);
    d.CheckFloats("color", e.color, a.color, 3);
    d.Check("selectColorValid", e.selectColorValid, a.selectColorValid);
    d.CheckFloats("selectColor", e.selectColor, a.selectColor, 3);
    d.Check("scaling", e.scaling, a.scaling);
    d.Check("translation", e.translation, a.translation);
    d.CheckFloats("rotation", e.rotation, a.rotation, 3);
    d.Check("nextVertexUID", e.nextVertexUID, a.nextVertexUID);
    d.Check("nextFaceUID", e.nextFaceUID, a.nextFaceUID);
    // The slot counts matter for more than themselves: SameDocument walks the records that both
    // sides have, so a missing or extra one shows up here.
    d.Check("vertexSlots", e.vertexSlots, a.vertexSlots);
    d.Check("faceSlots", e.faceSlots, a.faceSlots);
    d.Check("liveVertexCount", e.liveVertexCount, a.liveVertexCount);
    d.Check("liveFaceCount", e.liveFaceCount, a.liveFaceCount);
}

inline ::testing::AssertionResult SameDocument(const DocState& expected, const DocState& actual)
{
    Differences d;
    d.Check("object count", expected.headers.size(), actual.headers.size());
    const size_t objects = std::min(expected.headers.size(), actual.headers.size());
    for (size_t i = 0; i < objects; ++i) {
        d.At("object", i);
        CompareHeader(d, expected.headers[i], actual.headers[i]);
        const auto& ev = expected.vertices[i];
        const auto& av = actual.vertices[i];
        for (size_t k = 0; k < std::min(ev.size(), av.size()); ++k) {
            d.At("object", i, "vertex", k);
            CompareVertex(d, ev[k], av[k]);
        }
        const auto& ef = expected.faces[i];
        const auto& af = actual.faces[i];
        for (size_t k = 0; k < std::min(ef.size(), af.size()); ++k) {
            d.At("object", i, "face", k);
            CompareFace(d, ef[k], af[k]);
        }
    }
    // Without this the count below would be reported under the last vertex or face visited.
    d.At("document", 0);
    d.Check("material slots", expected.materials.size(), actual.materials.size());
    for (size_t i = 0; i < std::min(expected.materials.size(), actual.materials.size()); ++i) {
        const MaterialCopy& e = expected.materials[i];
        const MaterialCopy& a = actual.materials[i];
        d.At("material", i);
        d.Check("present", e.present, a.present);
        d.Check("uid", e.uid, a.uid);
        d.Check("name", e.name, a.name);
        d.Check("shader", e.shader, a.shader);
        d.Check("projectionType", e.projectionType, a.projectionType);
        d.CheckFloats("color", e.color, a.color, 3);
        // Packed into one call, so the report gives an index into this order: [3] is emissive.
        const float ef[] = {e.alpha, e.diffuse, e.ambient, e.emissive, e.specular, e.power};
        const float af[] = {a.alpha, a.diffuse, a.ambient, a.emissive, a.specular, a.power};
        d.CheckFloats("alpha diffuse ambient emissive specular power", ef, af, 6);
        d.Check("textureName", e.textureName, a.textureName);
    }
    d.At("document", 0);
    d.Check("blob count", expected.blobs.size(), actual.blobs.size());
    for (size_t i = 0; i < std::min(expected.blobs.size(), actual.blobs.size()); ++i) {
        const BlobCopy& e = expected.blobs[i];
        const BlobCopy& a = actual.blobs[i];
        d.At("blob", i);
        d.Check("type", e.type, a.type);
        d.Check("position", e.position, a.position);
        d.Check("scale", e.scale, a.scale);
        const float ea[] = {e.head, e.pitch, e.bank, e.power, e.weight};
        const float aa[] = {a.head, a.pitch, a.bank, a.power, a.weight};
        d.CheckFloats("head pitch bank power weight", ea, aa, 5);
    }
    return d.Result();
}

// What a restored object must have beyond its records: every vertex's face
// list names exactly the faces that use it, and the uid maps find every live
// record.
inline ::testing::AssertionResult IsUsable(MObject& o)
{
    // Built from the face corners alone, as the reference to hold the object's own lists against.
    // A deleted face has numVertex 0 and adds nothing. Faces are visited in rising order, so the
    // entries come out sorted, and a face that used a vertex in two corners would be entered
    // twice.
    std::vector<std::vector<int>> uses(size_t(o.vertexSlots));
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        for (int c = 0; c < face.numVertex; ++c)
            uses[size_t(face.index[c])].push_back(f);
    }
    for (int v = 0; v < o.vertexSlots; ++v) {
        const MRelateFaceForVertex& list = o.faceLists[v];
        // Sorted in a copy because the order inside a face list is free and the object must stay
        // as it is. An unused vertex needs an empty list.
        std::vector<int> listed(list.faces(), list.faces() + list.count);
        std::sort(listed.begin(), listed.end());
        if (listed != uses[size_t(v)])
            return ::testing::AssertionFailure() << o.name << ": face list of vertex " << v << " is wrong";
        // Only live records have to be found by uid. A refCount above 0 marks a live vertex, and
        // the map must return its slot v, not just some slot.
        if (o.vertices[v].refCount > 0 && o.getVertexIndexByID(o.vertices[v].uid) != v)
            return ::testing::AssertionFailure() << o.name << ": vertex uid " << o.vertices[v].uid << " not found";
    }
    for (int f = 0; f < o.faceSlots; ++f) {
        if (o.faces[f].numVertex > 0 && o.getFaceIndexByID(o.faces[f].uid) != f)
            return ::testing::AssertionFailure() << o.name << ": face uid " << o.faces[f].uid << " not found";
    }
    return ::testing::AssertionSuccess();
}

} // namespace undo_checks
