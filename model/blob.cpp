/*
 * Implements blobs and the object that lists them. UpdateTransform builds a blob's world matrix,
 * UpdateInverse derives the inverse from it, and WorldToLocal relies on both, so they must run in
 * that order after a change. In the list, a blob's index is its handle: deleting leaves a null
 * slot, and only Compact renumbers.
 */
#include "model/blob.h"

#include "model/object.h"

MBlob::~MBlob() { delete proxy; }

void MBlob::CopyTo(MBlob* dst) const
{
    dst->position = position;
    dst->scale = scale;
    dst->angle = angle;
    dst->power = power;
}

void MBlobTorus::CopyTo(MBlob* dst) const
{
    MBlob::CopyTo(dst);
    if (auto* ring = dynamic_cast<MBlobTorus*>(dst))
        ring->weight = weight;
}

void MBlobTube::CopyTo(MBlob* dst) const
{
    MBlob::CopyTo(dst);
    if (auto* ring = dynamic_cast<MBlobTube*>(dst))
        ring->weight = weight;
}

void MBlob::UpdateTransform() { world.SetTransform(scale, angle, position); }

bool MBlob::UpdateInverse() { return ZRMatrix::Inverse3x3(world, inverse); }

MPoint MBlob::WorldToLocal(const MPoint& p) const
{
    MPoint local;
    // The inverse covers only the 3x3 part, so the translation is subtracted first.
    ZRMatrix::TransformVector(local, inverse, p - world.GetTranslation());
    return local;
}

MBlobObject* MBlobObject::Clone() const
{
    auto* copy = new MBlobObject;
    for (const MBlob* blob : blobs) {
        // Empty slots are left out, so indices may differ in the clone: A, null, B becomes A, B.
        if (!blob)
            continue;
        MBlob* twin = blob->Clone();
        if (copy->AddBlob(twin) < 0) {
            // A failed AddBlob has not taken the blob over, so it is deleted here.
            delete twin;
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

int MBlobObject::AddBlob(MBlob* blob)
{
    if (!blob || !blobs.Add(blob))
        return -1;
    return blobs.GetCount() - 1;
}

bool MBlobObject::DeleteBlob(int index)
{
    if (!GetBlob(index))
        return false;
    delete blobs[index];
    blobs[index] = nullptr;
    return true;
}

MBlob* MBlobObject::GetBlob(int index) const
{
    if (index < 0 || index >= blobs.GetCount())
        return nullptr;
    return blobs[index];
}

int MBlobObject::CountBlob() const
{
    int n = 0;
    for (const MBlob* blob : blobs)
        n += blob != nullptr;
    return n;
}

void MBlobObject::Compact()
{
    // kept never runs ahead of i, so no unread slot is overwritten.
    int kept = 0;
    for (int i = 0; i < blobs.GetCount(); ++i) {
        if (blobs[i])
            blobs[kept++] = blobs[i];
    }
    // The tail now holds pointers that moved forward; they must not be
    // deleted with the slots.
    for (int i = kept; i < blobs.GetCount(); ++i)
        blobs[i] = nullptr;
    blobs.SetCount(kept);
}
