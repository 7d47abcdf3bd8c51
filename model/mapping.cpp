#include "model/mapping.h"

#include "foundation/debug_print.h"
#include "foundation/file_names.h"
#include "model/image_library.h"

MMapping::~MMapping()
{
    ReleaseDib();
}

bool MMapping::Load(const wchar_t* file)
{
    // A reload passes the map's own path, which the assignment below would
    // overwrite while it is read.
    const std::wstring source = file ? file : L"";
    fileName = source;
    // Taken before reading, so that a file written again during the read
    // counts as changed afterwards.
    GetFileLastWriteTime(source.c_str(), fileTime);

    MImageLibrary& images = GetImageLibrary();
    if (!dib)
        dib = images.NewDibStream();
    if (!dib) {
        fileName.clear();
        fileTime = 0;
        return false;
    }
    if (images.LoadImageFile(source, dib)) {
        edited = false;
        return true;
    }
    DebugPrint((L"Failed to load a texture image '" + source + L"'.").c_str(), 1);
    ReleaseDib();
    fileName.clear();
    fileTime = 0;
    return false;
}

int MMapping::AddRef()
{
    return ++refCount;
}

int MMapping::Release()
{
    const int left = --refCount;
    if (left > 0)
        return left;
    delete this;
    return 0;
}

bool MMapping::IsFileModified() const
{
    uint64_t time = 0;
    return !fileName.empty() && GetFileLastWriteTime(fileName.c_str(), time) && time != fileTime;
}

void MMapping::ReleaseDib()
{
    if (dib)
        GetImageLibrary().Release(dib);
    dib = nullptr;
    edited = false;
}
