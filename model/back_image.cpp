#include "model/back_image.h"

#include <climits>
#include <cstdint>

#include "model/image_library.h"
#include "model/scene.h"

MBackImage::~MBackImage()
{
    if (bitmap)
        GetImageLibrary().Release(bitmap);
}

bool MBackImage::Load(const std::wstring& path)
{
    MImageLibrary& library = GetImageLibrary();
    if (bitmap) {
        library.Release(bitmap);
        bitmap = nullptr;
    }
    DibStream* loaded = library.NewDibStream();
    if (!loaded)
        return false;
    if (!library.LoadImageFile(path, loaded)) {
        library.Release(loaded);
        return false;
    }
    bitmap = loaded;
    imageFile = path;
    // The renderers draw 24-bit top-down rows; a picture the library cannot
    // convert is still shown as it came.
    library.ConvertBitCount(bitmap, 24, 0);
    library.SetTopDown(bitmap, true);
    imageWidth = library.GetWidth(bitmap);
    const int64_t rows = library.GetHeight(bitmap);
    imageHeight = int(rows < 0 ? (-rows > INT_MAX ? INT_MAX : -rows) : rows);
    const float halfWidth = float(imageWidth) / 2.0f;
    const float halfHeight = float(imageHeight) / 2.0f;
    placement = MBoundingBox2(-halfWidth, -halfHeight, halfWidth, halfHeight);
    return true;
}

MBackImage* MBackImage::Clone() const
{
    auto* copy = new MBackImage;
    if (bitmap) {
        GetImageLibrary().AddRef(bitmap);
        copy->bitmap = bitmap;
    }
    copy->imageWidth = imageWidth;
    copy->imageHeight = imageHeight;
    copy->placement = placement;
    copy->imageFile = imageFile;
    return copy;
}

// --- the scene's list --------------------------------------------------------------

MBackImage* MScene::AddBackImage(const std::wstring& path)
{
    auto* image = new MBackImage;
    if (!image->Load(path) || !backImages.Add(image)) {
        delete image;
        return nullptr;
    }
    return image;
}

void MScene::ClearBackImages()
{
    backImages.Clear();
}

bool MScene::ResizeBackImages(int n)
{
    if (n < 0)
        return false;
    const int count = backImages.GetCount();
    if (n < count) {
        // Taken off the end one by one, which needs no memory; only then is
        // the buffer trimmed, and a failed trim just keeps the spare slots.
        for (int i = count - 1; i >= n; --i) {
            MBackImage* image = backImages[i];
            backImages.RemoveAt(i);
            delete image;
        }
        backImages.Pointers().ResizeBuffer(n);
        return true;
    }
    if (n > count) {
        // A failed SetCount keeps the count, so every image stays listed.
        if (!backImages.SetCount(n))
            return false;
        for (int i = count; i < n; ++i)
            backImages[i] = nullptr;
    }
    return true;
}
