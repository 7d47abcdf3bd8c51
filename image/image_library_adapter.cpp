#include "image/image_library_adapter.h"

#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/image_library.h"

namespace {

class MDibImageLibrary final : public MImageLibrary {
public:
    DibStream* NewDibStream() override { return new DibStream; }
    void AddRef(DibStream* bitmap) override { bitmap->AddRef(); }
    void Release(DibStream* bitmap) override { bitmap->Release(); }

    // An empty bitmap measures 0 rather than reading a missing header.
    int GetWidth(const DibStream* bitmap) const override { return bitmap->header ? bitmap->GetWidth() : 0; }
    int GetHeight(const DibStream* bitmap) const override { return bitmap->header ? bitmap->header->biHeight : 0; }
    int GetStride(const DibStream* bitmap) const override { return bitmap->header ? bitmap->GetStride() : 0; }

    bool ConvertBitCount(DibStream* bitmap, int bitCount, int method) override
    {
        return bitmap->ConvertBitCount(bitCount, method);
    }
    bool SetTopDown(DibStream* bitmap, bool topDown) override { return bitmap->SetTopDown(topDown); }

    bool LoadImageFile(const std::wstring& path, DibStream* bitmap) override
    {
        if (::LoadImageFile(path.c_str(), bitmap))
            return true;
        // A reader may stop half-way; the model is promised no picture.
        bitmap->Clear();
        return false;
    }
};

MDibImageLibrary gDibImageLibrary;

} // namespace

void InstallImageLibrary()
{
    SetImageLibrary(&gDibImageLibrary);
}
