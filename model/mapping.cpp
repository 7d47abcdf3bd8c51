/*
 * Loads, converts, saves and shares one image for the materials, and keeps the list of device
 * textures made from it. Load notes the size and bit count as the file delivered them before
 * ConvertImage changes the depth, and Save later compares the two depths to decide what may be
 * written and how. Device entries are freed through a table of functions indexed by apiKind, so a
 * renderer must register its function before an entry with a handle is dropped. Replacing the
 * picture by Load therefore starts with the device entries.
 */
#include "model/mapping.h"

#include <unistd.h>

#include <algorithm>

#include "foundation/debug_print.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "model/image_library.h"
#include "platform/files.h"

namespace {

constexpr int kDeviceKinds = 8;
MMapping::DeviceTextureRelease gReleases[kDeviceKinds] = {};

// The extensions with a reader of their own, in the order they are tried;
// the others go to the image plug-ins.
bool HasOwnReader(const std::wstring& extension)
{
    for (const wchar_t* own : {L"bmp", L"ppm", L"tga", L"png", L"jpg", L"jpeg", L"iff"})
        if (CompareWideNoCase(extension.c_str(), own) == 0)
            return true;
    return false;
}

std::wstring ExtensionOf(const std::wstring& path)
{
    std::wstring extension;
    GetFileExtensionW(extension, path.c_str());
    return extension;
}

bool IsExtension(const std::wstring& extension, const wchar_t* name)
{
    return CompareWideNoCase(extension.c_str(), name) == 0;
}

} // namespace

void MMapping::RegisterDeviceTextureRelease(int apiKind, DeviceTextureRelease release)
{
    // A kind outside 0 to 7 is ignored. Registering a kind again replaces its function, and null
    // takes it out.
    if (apiKind >= 0 && apiKind < kDeviceKinds)
        gReleases[apiKind] = release;
}

MMapping::MMapping(DibStream* image)
{
    dib = image;
    if (dib)
        TakeImageSize();
}

MMapping::~MMapping()
{
    ReleaseDeviceTextures();
    ReleaseDib();
}

void MMapping::TakeImageSize()
{
    const MImageLibrary& images = GetImageLibrary();
    const int height = images.GetHeight(dib);
    imageWidth = images.GetWidth(dib);
    // The sign of the height is dropped, so -480 is kept as 480.
    imageHeight = height < 0 ? -height : height;
    imageBitCount = images.GetBitCount(dib);
}

bool MTexture::ConvertImage()
{
    return GetImageLibrary().ConvertBitCount(dib, 32, 0);
}

bool MAlphaMap::ConvertImage()
{
    return GetImageLibrary().ConvertBitCount(dib, 8, 0);
}

bool MBumpMap::ConvertImage()
{
    return GetImageLibrary().ConvertBitCount(dib, 8, 0);
}

bool MMapping::Load(const wchar_t* file)
{
    // A reload passes the map's own name, which the assignment below would
    // overwrite while it is read.
    const std::wstring source = file ? file : L"";
    // The entries show the former picture. With them gone FindDeviceTexture gives null, and a
    // renderer has to make its texture anew.
    ReleaseDeviceTextures();
    fileName = source;
    // Taken before reading, so that a file written again during the read
    // counts as changed afterwards.
    fileTime = 0;
    GetFileLastWriteTime(source.c_str(), fileTime);

    MImageLibrary& images = GetImageLibrary();
    // A reload reads into the image already held; a new one is made only when there is none.
    if (!dib)
        dib = images.NewDibStream();
    if (!dib) {
        fileName.clear();
        fileTime = 0;
        return false;
    }
    if (images.LoadImageFile(source, dib) && images.GetWidth(dib) > 0) {
        // Must come before ConvertImage: a 24-bit picture loaded as an alpha map then has
        // imageBitCount 24 beside an 8-bit image, which is how Save knows that the file holds
        // colour.
        TakeImageSize();
        if (ConvertImage()) {
            edited = false;
            images.SetTopDown(dib, true);
            return true;
        }
    } else {
        const std::wstring extension = ExtensionOf(source);
        // Both conditions count: a file that exists but cannot be read, or a missing one that only
        // a plug-in could read, goes on to the failure report.
        if (HasOwnReader(extension) && !FileExists(source)) {
            if (MakePlaceholder(extension))
                return true;
            ReleaseDib();
            fileName.clear();
            return false;
        }
    }
    DebugPrint((L"Failed to load a texture image '" + source + L"'.").c_str(), 1);
    // Reached after a failed read and also after a failed conversion. The error name is asked of
    // the image, so it is fetched before ReleaseDib.
    const std::wstring error = images.GetErrorName(dib);
    if (!error.empty())
        DebugPrint(error.c_str(), 1);
    ReleaseDib();
    fileName.clear();
    fileTime = 0;
    return false;
}

bool MMapping::MakePlaceholder(const std::wstring& extension)
{
    MImageLibrary& images = GetImageLibrary();
    if (!images.MakeWhite(dib, 256) || !ConvertImage())
        return false;
    imageWidth = 256;
    imageHeight = 256;
    // Read after the conversion: a texture has 32 here, lowered to 24 below for bmp and ppm, while
    // alpha and bump maps stay at 8.
    imageBitCount = images.GetBitCount(dib);
    // Those files hold colour at 24 bits, which a later save writes back.
    if ((IsExtension(extension, L"bmp") || IsExtension(extension, L"ppm")) && imageBitCount > 8)
        imageBitCount = 24;
    edited = false;
    images.SetTopDown(dib, true);
    return true;
}

bool MMapping::Save()
{
    if (!dib || fileName.empty())
        return false;
    MImageLibrary& images = GetImageLibrary();
    const std::wstring extension = ExtensionOf(fileName);
    const bool bmp = IsExtension(extension, L"bmp");
    const bool ppm = IsExtension(extension, L"ppm");
    bool known = bmp || ppm;
    for (const wchar_t* other : {L"tga", L"png", L"jpg", L"jpeg", L"iff"})
        known = known || IsExtension(extension, other);
    // Images that came through a plug-in end here, since only these seven extensions are written.
    if (!known)
        return false;
    const int bitCount = images.GetBitCount(dib);
    // An alpha or bump map holds grey levels made from the picture; written
    // over a colour file it would turn that picture grey for every material
    // that uses it as a texture.
    if (bitCount == 8 && imageBitCount > 8 && GetKind() != 1) {
        DebugPrint((L"MMapping::Save() : The map is not written over the colour image '" + fileName + L"'.")
                       .c_str(),
                   0);
        return false;
    }
    // True for a texture whose bmp or ppm file held 24 bits. For bmp the reduction is done on a
    // clone, so that the 32-bit image in memory stays as it is.
    const bool keep24 = imageBitCount == 24 && bitCount == 32 && (bmp || ppm);
    bool saved;
    if (keep24 && bmp) {
        DibStream* copy = images.Clone(dib);
        saved = copy && images.ConvertBitCount(copy, 24, 0) && images.SaveImageFile(fileName, copy);
        if (copy)
            images.Release(copy);
    } else {
        saved = images.SaveImageFile(fileName, dib);
    }
    if (!saved)
        return false;
    // TakeImageSize reads the 32 bits of the held image. Putting 24 back makes the next save take
    // the same way again.
    const int kept = imageBitCount;
    TakeImageSize();
    if (keep24)
        imageBitCount = kept;
    // Without the new time IsFileModified would report the map's own save as a change from
    // outside.
    GetFileLastWriteTime(fileName.c_str(), fileTime);
    edited = false;
    return true;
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

void MMapping::SetDib(DibStream* image)
{
    // Size, bit count, file name and device textures keep their former values; only the image and
    // the edited mark change.
    ReleaseDib();
    dib = image;
}

void MMapping::ReleaseDib()
{
    if (dib)
        GetImageLibrary().Release(dib);
    dib = nullptr;
    edited = false;
}

bool MMapping::IsFileModified() const
{
    uint64_t time = 0;
    // The times are compared for inequality, so an older file put in the place of the loaded one
    // counts as changed too.
    return !fileName.empty() && GetFileLastWriteTime(fileName.c_str(), time) && time != fileTime;
}

bool MMapping::IsReadOnly() const
{
    std::string path;
    if (fileName.empty() || !FileExists(fileName) || !WidePathToSystem(fileName, path))
        return false;
    // False is also the answer for a missing file and for a path that cannot be converted, so it
    // does not prove that writing will work.
    return ::access(ResolveSystemPath(path).c_str(), W_OK) != 0;
}

MMapping::TextureHandleObject* MMapping::FindDeviceTexture(const void* device)
{
    // The device pointer alone is the key, so AddDeviceTexture never gives a device a second
    // entry, even under another apiKind.
    for (TextureHandleObject& entry : deviceTextures)
        if (entry.ownerDevice == device)
            return &entry;
    return nullptr;
}

bool MMapping::HasDeviceTexture(const void* device) const
{
    return std::any_of(deviceTextures.begin(), deviceTextures.end(),
                       [device](const TextureHandleObject& entry) { return entry.ownerDevice == device; });
}

MMapping::TextureHandleObject* MMapping::AddDeviceTexture(int apiKind, void* device)
{
    if (!dib)
        return nullptr;
    if (TextureHandleObject* entry = FindDeviceTexture(device))
        return entry;
    deviceTextures.push_back({apiKind, device, 0});
    // The pointer lasts only until an entry is added or removed, because the vector may move its
    // elements.
    return &deviceTextures.back();
}

bool MMapping::ReleaseDeviceTexture(const void* device)
{
    const auto it = std::find_if(deviceTextures.begin(), deviceTextures.end(),
                                 [device](const TextureHandleObject& entry) { return entry.ownerDevice == device; });
    if (it == deviceTextures.end())
        return false;
    // Runs before the erase, as the function works on the entry itself. A handle of 0 means that
    // no texture was made.
    if (it->textureHandle != 0 && it->apiKind >= 0 && it->apiKind < kDeviceKinds && gReleases[it->apiKind])
        gReleases[it->apiKind](*it);
    deviceTextures.erase(it);
    return true;
}

void MMapping::ReleaseDeviceTextures()
{
    // Each round erases the front entry, so the loop ends even where no release function is
    // registered.
    while (!deviceTextures.empty())
        ReleaseDeviceTexture(deviceTextures.front().ownerDevice);
}
