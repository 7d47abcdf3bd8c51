#include "paint/back_image_load.h"

#include <memory>

#include "foundation/debug_print.h"
#include "model/back_image.h"
#include "model/scene.h"

MBackImage* FirstBackImage(const MScene* scene)
{
    for (MBackImage* image : scene->backImages)
        if (image)
            return image;
    return nullptr;
}

bool ReplaceBackImages(MScene* scene, const std::wstring& path, const wchar_t* caller)
{
    auto image = std::make_unique<MBackImage>();
    if (!image->Load(path)) {
        DebugPrint((std::wstring(caller) + L" : cannot load the background image '" + path + L"'.").c_str(), 0);
        return false;
    }
    // One slot, made before anything is deleted: shrinking needs no memory,
    // and a list that cannot grow to one slot keeps what it had.
    if (!scene->ResizeBackImages(1)) {
        DebugPrint((std::wstring(caller) + L" : not enough memory.").c_str(), 1);
        return false;
    }
    delete scene->backImages[0];
    scene->backImages[0] = image.release();
    return true;
}
