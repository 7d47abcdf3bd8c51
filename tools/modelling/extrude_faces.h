#pragma once
// The extrusion engine of the extrude tool and the push-out operation: the
// selected faces of the visible, unlocked objects leave their surface and
// are joined to it by side quads. Normal extrusion moves faces along their
// normals and keeps touching faces joined; bevel extrusion takes each face
// by itself and insets it. Neither records undo nor asks for a redraw; both
// report only error bit 8.
#include "foundation/point.h"

class MDocument;
class MObject;
struct EditCallbackInfo;
struct EditOption;

// distance along the unit normal of face, zero on the axes the option
// disables (and for faces that are not triangles or quads).
MPoint ExtrudeNormalOffset(const MObject* object, int face, float distance, const EditOption& option);
// The move of corner of face: out of the face by distance and inwards by
// |distance|, so that the inset edges lie |distance| inside the old ones.
MPoint ExtrudeBevelOffset(const MObject* object, int face, int corner, float distance,
                          const EditOption& option);

// Replaces the selection by the new top faces (and the side faces with
// selectSides).
void ExtrudeFacesNormal(MDocument* doc, const EditOption* option, EditCallbackInfo* info, float distance,
                        bool selectSides);
// Selects the new top faces (and sides) beside what was selected before.
void ExtrudeFacesBevel(MDocument* doc, const EditOption* option, EditCallbackInfo* info, float distance,
                       bool selectSides);
