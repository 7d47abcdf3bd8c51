#pragma once
// PendingFaces: the faces of a model file filled into the object's slots
// past the used ones and committed together on the shared pool's threads,
// as AddCheckedFace would have added them one by one. The reader must have
// checked every corner against the object's committed vertices.
#include <vector>

class FreshSlotPages;
class MObject;

class PendingFaces {
public:
    // pages, when given, is finished before the buffer moves.
    // Faces still pending when it goes are not committed: the reader failed
    // and its document goes too.
    PendingFaces(MObject& object, FreshSlotPages* pages);
    PendingFaces(const PendingFaces&) = delete;
    PendingFaces& operator=(const PendingFaces&) = delete;

    // The slot the face takes, the buffer doubled when full; -1, nothing
    // added, when it cannot grow.
    int Add(int n, const int* vertexIndices);
    // Commits the pending faces. When memory is short they are committed one
    // by one: a face whose corners' lists cannot grow is left out and the
    // later ones move down; dropped, when given, gets the slots Add gave
    // the faces left out, in order.
    void Commit(std::vector<int>* dropped);

private:
    MObject& object;
    FreshSlotPages* pages;
    int pending = 0;
};

// PendingFaces::Commit of n faces a reader filled into the slots past the
// used ones itself (InitFaceSlot with the uids that follow nextFaceUID).
void CommitFilledFaces(MObject& object, int n, std::vector<int>* dropped);
