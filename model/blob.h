#pragma once
// The document's metaballs: MBlob is the base of the shaped fields that add
// up to one smooth surface, MBlobObject the list that owns them. The shapes
// and the polygoniser build on these.
#include "foundation/mvector.h"

class MBlob {
public:
    MBlob() = default;
    MBlob(const MBlob&) = delete;
    MBlob& operator=(const MBlob&) = delete;
    virtual ~MBlob() = default;

    // The shape: 1 sphere to 9 round cylinder.
    virtual int GetType() const = 0;
};

class MBlobObject {
public:
    MBlobObject() = default;
    MBlobObject(const MBlobObject&) = delete;
    MBlobObject& operator=(const MBlobObject&) = delete;
    virtual ~MBlobObject() = default;

    // Appends the blob in a new last slot and takes it over; -1 for null or
    // when the list cannot grow, the caller then still owning the blob.
    int AddBlob(MBlob* blob);
    // Null outside the slots or for an empty slot.
    MBlob* GetBlob(int index) const;
    // Non-empty slots.
    int CountBlob() const;
    // Deletes every blob and leaves no slots.
    void ClearBlob() { blobs.Clear(); }

private:
    // Slots may be empty (null) after a deletion.
    MPtVector<MBlob> blobs;
};
