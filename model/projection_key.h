#pragma once
// Keeping the projected geometry of what did not change: a pane's redraw
// drops only the projections made from another state of their object or
// from another camera, so a redraw of an unchanged view projects nothing.
#include "model/geometry.h"

class MDocument;
class MObject;
class MScene;

// What MScene::ProjectVertices depends on of the scene now.
MProjectionKey ProjectionKeyOf(const MScene& scene);

// State 0 for the current view's geometry of the object and of its
// companion mesh, each when it is stale against key; the number dropped.
int InvalidateStaleGeometry(MObject& object, const MProjectionKey& key);

// The same for every object and temporary object of the document in its
// current view; the number dropped.
int InvalidateStaleProjections(MDocument& document);
