#pragma once
// The faces a model reader filled into the object's slots past the used ones
// (InitFaceSlot with the uids that follow nextFaceUID), committed together
// on the shared pool's threads, as AddCheckedFace would have added them one
// by one. The reader must have checked every corner against the object's
// committed vertices.
#include <vector>

class MObject;

// Commits the n filled faces. When memory is short they are committed one by
// one: a face whose corners' lists cannot grow is left out and the later ones
// move down; dropped, when given, gets the slots the faces left out were
// filled into, in order.
void CommitFilledFaces(MObject& object, int n, std::vector<int>* dropped);
