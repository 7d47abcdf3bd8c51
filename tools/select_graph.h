#pragma once
// The element graphs that the grow and route selections walk, read straight
// from the object: vertices linked along face sides (never across a quad's
// diagonal; a line links its two ends), faces linked through their edge
// neighbour records, centre to centre. Also the two element operations of a
// drag: applying its action and restoring the drag-begin state.
#include <cfloat>

#include "model/document.h"
#include "model/object.h"

class CommandSelectProcess;

// The distance of an element the search has not reached.
inline constexpr float kGrowUnreached = FLT_MAX;

// visit(neighbour, length) for each link of vertex v, in the order of v's
// face list; a neighbour shared by two faces comes twice.
template <typename Visit>
void ForEachVertexLink(const MObject* object, int v, Visit visit)
{
    const MRelateFaceForVertex& list = object->faceLists[v];
    const int32_t* faces = list.faces();
    const MPoint& p = object->vertices[v].pos;
    const auto link = [&](int w) { visit(w, (object->vertices[w].pos - p).Length()); };
    for (int k = 0; k < list.count; ++k) {
        const MFace& face = object->faces[faces[k]];
        const int n = face.numVertex;
        if (n < 2)
            continue;
        for (int j = 0; j < n; ++j) {
            if (face.index[j] != v)
                continue;
            link(face.index[(j + 1) % n]);
            if (n >= 3)
                link(face.index[(j + n - 1) % n]);
            break;
        }
    }
}

inline MPoint FaceCentre(const MObject* object, int f)
{
    const MFace& face = object->faces[f];
    MPoint sum{0.0f, 0.0f, 0.0f};
    for (int c = 0; c < face.numVertex; ++c)
        sum += object->vertices[face.index[c]].pos;
    return sum * (1.0f / float(face.numVertex));
}

// visit(neighbour, length) for each edge neighbour of face f, edge 0 first.
template <typename Visit>
void ForEachFaceLink(const MObject* object, int f, Visit visit)
{
    const MFace& face = object->faces[f];
    const MPoint centre = FaceCentre(object, f);
    for (int j = 0; j < face.numVertex; ++j) {
        const int g = face.edgeLink[j].face;
        if (g >= 0 && g < object->faceSlots)
            visit(g, (FaceCentre(object, g) - centre).Length());
    }
}

// The drag's elements: the vertices or the faces of one object.
struct MDragElements {
    MDocument* document;
    const MObject* object;
    int objectIndex;
    bool faces;

    int Count() const { return faces ? object->faceSlots : object->vertexSlots; }
    bool IsLive(int e) const
    {
        return faces ? object->faces[e].numVertex > 0 : object->vertices[e].refCount > 0;
    }
    bool IsSelected(int e) const
    {
        return faces ? document->isSelectFace(MSelectFace{objectIndex, e})
                     : document->isSelectVertex(MSelectVertex{objectIndex, e});
    }
    // True when a selection call was made.
    bool Set(int e, bool select) const
    {
        if (IsSelected(e) == select)
            return false;
        if (faces) {
            const MSelectFace f{objectIndex, e};
            select ? document->addSelectFace(f, true) : document->deleteSelectFace(f, true);
        } else {
            const MSelectVertex v{objectIndex, e};
            select ? document->addSelectVertex(v, true) : document->deleteSelectVertex(v, true);
        }
        return true;
    }
    template <typename Visit>
    void ForEachLink(int e, Visit visit) const
    {
        if (faces)
            ForEachFaceLink(object, e, visit);
        else
            ForEachVertexLink(object, e, visit);
    }
};

// The elements of the drag's start object: faces for a face action.
MDragElements DragElementsOf(CommandSelectProcess& tool);
