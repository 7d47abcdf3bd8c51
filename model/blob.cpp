#include "model/blob.h"

int MBlobObject::AddBlob(MBlob* blob)
{
    if (!blob || !blobs.Add(blob))
        return -1;
    return blobs.GetCount() - 1;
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
