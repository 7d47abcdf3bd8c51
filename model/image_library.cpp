#include "model/image_library.h"

namespace {

// Stands in while no image library is installed (headless tools and tests):
// it makes no bitmaps, so no caller ever holds one of its own.
class MEmptyImageLibrary final : public MImageLibrary {
public:
    DibStream* NewDibStream() override { return nullptr; }
    void AddRef(DibStream*) override {}
    void Release(DibStream*) override {}
    int GetWidth(const DibStream*) const override { return 0; }
    int GetHeight(const DibStream*) const override { return 0; }
    int GetStride(const DibStream*) const override { return 0; }
    bool ConvertBitCount(DibStream*, int, int) override { return false; }
    bool SetTopDown(DibStream*, bool) override { return false; }
    bool LoadImageFile(const std::wstring&, DibStream*) override { return false; }
};

MEmptyImageLibrary gEmptyLibrary;
MImageLibrary* gLibrary = &gEmptyLibrary;

} // namespace

void SetImageLibrary(MImageLibrary* library)
{
    gLibrary = library ? library : &gEmptyLibrary;
}

MImageLibrary& GetImageLibrary()
{
    return *gLibrary;
}
