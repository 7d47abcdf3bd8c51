#include "model/mapping.h"

#include "model/image_library.h"

MMapping::~MMapping()
{
    if (bitmap)
        GetImageLibrary().Release(bitmap);
}
