#pragma once
// Adding the faces of a model file whose reader has already checked every
// corner against the object's vertices, all of them live.
class MObject;

// What MObject::AddFace does for such corners (n from 1 to 4), without its
// checks: the new face's slot, or -1 with nothing changed when memory is
// short.
int AddCheckedFace(MObject& object, int n, const int* vertexIndices);
