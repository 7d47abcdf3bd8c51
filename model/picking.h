#pragma once
// Screen-space picking on an object's geometry of its current view. The
// caller brings the geometry to the state a query needs first (projection by
// MScene::ProjectObject, then UpdateFront for the front-facing flags); a
// query never projects on its own and reports a missing state to the
// debugger output.
//
// Flags:
//   1    front-facing elements only (needs UpdateFront)
//   2    skip hidden elements
//   4    skip elements with a clipped corner
//   8    edges and faces: cut elements at the near plane instead of skipping
//        them; GetNearVertex2D: skip vertices deeper than the point
//   0x10 edges: skip closest points deeper than the point
//   0x20 edges: skip two-corner faces
#include "foundation/point.h"

class MObject;
class MScene;
class MScreenIndex;

// An edge found by GetNearLine2D: the edge runs from corner to the next
// corner of face; t is the closest point's place along it from corner.
struct MLineHit {
    int face = -1;
    int corner = -1;
    float t = 0.0f;
};

// The distance GetNearLine2D returns when no edge was found, and on a
// missing state: the square root of the initial best 3.4e34, about 1.84e17,
// so that no caller's distance limit accepts it.
inline constexpr float kNoLineDistance = 1.8439089e17f;

// Sets the front flags of the faces and their corner vertices; hidden faces
// and faces with a clipped corner are never front-facing.
void UpdateFront(MObject* object);

// The live vertex nearest to p by |dx| + |dy| among those with both |dx|
// and |dy| within the tolerance (SelectVertexDistance when tolerance is
// null), the lower slot on a tie; filter, when given, has one byte per slot
// and 0 excludes the vertex. On a hit the distance is written back through
// tolerance. -1 when none.
int GetNearVertex2D(MObject* object, const MPoint& p, float* tolerance, int flags,
                    const unsigned char* filter);

// The edge nearest to p in x and y and the screen distance to it; the first
// edge in face and corner order wins a tie. There is no tolerance: callers
// compare the distance with SelectLineDistance. hit is reset first, so a
// miss or a missing state leaves face -1 and returns kNoLineDistance. The
// scene is read for the near-plane cuts of flag 8.
float GetNearLine2D(MObject* object, MScene* scene, const MPoint& p, MLineHit* hit, int flags);

// The face of three or more corners under p with the smallest depth there,
// the lower slot at equal depth; hit, when given, gets (p.x, p.y, depth).
// -1 when none.
int GetFrontFace(MObject* object, MScene* scene, const MPoint& p, MPoint* hit, int flags);

// The screen index the queries share, made from the current projection
// when it has none yet; null without a projection or when memory is short.
const MScreenIndex* GetScreenIndex(MObject* object);

// Brings the object's geometry of its current view up to the state a query
// or a renderer needs: flags bit 2 the projected points with their clip and
// hidden flags, bit 8 also the front flags (callers pass 2 or 10). Work
// already done since the last invalidation is not repeated. False when the
// scene cannot project the object for lack of memory.
bool EnsureObjectProjection(MObject* object, MScene* scene, int flags);
