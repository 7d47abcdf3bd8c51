// Pieces of cut faces with their interpolated corners.
#include "tools/modelling/cut_face_builder.h"

#include <cmath>
#include <vector>

#include "foundation/color.h"
#include "foundation/poly_face.h"
#include "model/document.h"
#include "model/object.h"

// Mixes the four bytes separately as fractions of 1, so no channel carries into the next. At s = 0
// the fractions are those of a, at s = 1 those of b; bytes 0 and 255 with s = 0.25 give 0.25.
uint32_t InterpolateColor(uint32_t a, uint32_t b, float s)
{
    float mixed[4];
    for (int c = 0; c < 4; ++c) {
        const float x = float((a >> (8 * c)) & 0xFF) / 255.0f;
        const float y = float((b >> (8 * c)) & 0xFF) / 255.0f;
        mixed[c] = x * (1.0f - s) + y * s;
    }
    // Alpha packed as ColorToRGB32 packs the other channels.
    const float alpha[3] = {mixed[3], 0.0f, 0.0f};
    return ColorToRGB32(mixed) | (ColorToRGB32(alpha) << 24);
}

CutCorner OldCorner(const MFace& face, int k)
{
    return CutCorner{face.index[k], face.uv[k], face.color[k]};
}

CutCorner EdgeCorner(const MFace& face, int k, int vertex, float s)
{
    // The edge of the last corner closes the polygon: corner 3 of a quad runs to corner 0.
    const int next = (k + 1) % face.numVertex;
    const MCoordinate& a = face.uv[k];
    const MCoordinate& b = face.uv[next];
    return CutCorner{vertex, MCoordinate{a.u * (1.0f - s) + b.u * s, a.v * (1.0f - s) + b.v * s},
                     InterpolateColor(face.color[k], face.color[next], s)};
}

// The face passed as old is still read after pieces have been added, so it must stay valid for the
// whole call.
bool AddCutPieces(MObject* object, const MFace& old, const CutPiece* pieces, int count)
{
    // New faces lie from this slot on, which lets a failure at a later piece undo the earlier
    // ones: with 12 slots before the call, slots 12 and up are deleted.
    const int first = object->faceSlots;
    for (int p = 0; p < count; ++p) {
        const CutPiece& piece = pieces[p];
        int v[4] = {0, 0, 0, 0};
        for (int c = 0; c < piece.count; ++c)
            v[c] = piece.corners[c].vertex;
        const int f = object->AddFace(piece.count, v);
        if (f < 0) {
            for (int g = first; g < object->faceSlots; ++g)
                object->DeleteFace(g, false);
            return false;
        }
        MFace& face = object->faces[f];
        for (int c = 0; c < piece.count; ++c) {
            face.uv[c] = piece.corners[c].uv;
            face.color[c] = piece.corners[c].color;
        }
        face.material = old.material;
        face.hidden = old.hidden;
    }
    return true;
}

bool AddCutPolygon(MObject* object, const MFace& old, const CutCorner* corners, int count)
{
    if (count <= 4) {
        CutPiece piece{count, {}};
        for (int c = 0; c < count; ++c)
            piece.corners[c] = corners[c];
        return AddCutPieces(object, old, &piece, 1);
    }
    MPolyFace polygon(object->document);
    for (int c = 0; c < count; ++c)
        polygon.AddPoint(object->vertices[corners[c].vertex].pos);
    // The triangle indices below pick entries of corners by the order in which the points were
    // added, so a point that was not taken would shift them.
    if (polygon.GetPointCount() != count)
        return false;
    MVector<MTriIndex> triangles(object->document);
    polygon.Triangulate(&triangles);
    std::vector<CutPiece> pieces;
    for (const MTriIndex& t : triangles)
        pieces.push_back(CutPiece{3, {corners[t.index[0]], corners[t.index[1]], corners[t.index[2]]}});
    // A polygon of n corners splits into n - 2 triangles, 3 for five corners. With any other
    // number the function returns before a face has been added, so nothing needs undoing.
    if (int(pieces.size()) != count - 2)
        return false;
    return AddCutPieces(object, old, pieces.data(), int(pieces.size()));
}
