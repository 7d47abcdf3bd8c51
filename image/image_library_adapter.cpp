/*
 * Implements the model's bitmap interface by passing each call on to DibStream or to the picture
 * file functions. Where the two sides differ it adds the missing guarantee: measures of 0 for an
 * empty bitmap, a cleared bitmap after a failed load, and an error name as a wide string. The
 * single instance holds no data; all state is in the bitmaps passed in.
 */
#include "image/image_library_adapter.h"

#include <cstring>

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
    // Taken from the header with its sign, so a top-down bitmap gives a negative height.
    int GetHeight(const DibStream* bitmap) const override { return bitmap->header ? bitmap->header->biHeight : 0; }
    int GetStride(const DibStream* bitmap) const override { return bitmap->header ? bitmap->GetStride() : 0; }

    int GetBitCount(const DibStream* bitmap) const override { return bitmap->header ? bitmap->GetBitCount() : 0; }

    bool ConvertBitCount(DibStream* bitmap, int bitCount, int method) override
    {
        return bitmap->ConvertBitCount(bitCount, method);
    }
    bool SetTopDown(DibStream* bitmap, bool topDown) override { return bitmap->SetTopDown(topDown); }

    bool LoadImageFile(const std::wstring& path, DibStream* bitmap) override
    {
        // The leading :: is needed: the member of the same name hides the global function, and
        // since the path converts back to a wstring, the call would recurse without end.
        if (::LoadImageFile(path.c_str(), bitmap))
            return true;
        // A reader may stop half-way; the model is promised no picture.
        bitmap->Clear();
        return false;
    }

    bool SaveImageFile(const std::wstring& path, DibStream* bitmap) override
    {
        // A bitmap without pixels is refused before any writer gets to open the file.
        return bitmap->HasBits() && ::SaveImageFile(path.c_str(), bitmap);
    }

    DibStream* Clone(const DibStream* bitmap) override { return const_cast<DibStream*>(bitmap)->Clone(); }

    bool MakeWhite(DibStream* bitmap, int size) override
    {
        // The negative height asks for top-down rows. At 8 bits a pixel is one byte, so size bytes
        // fill the visible part of a row and leave its padding alone.
        if (!bitmap->Create(size, -size, 8))
            return false;
        bitmap->SetGrayPalette();
        for (int y = 0; y < size; ++y)
            std::memset(bitmap->GetRowPtr(y), 255, size_t(size));
        return true;
    }

    std::wstring GetErrorName(const DibStream* bitmap) const override
    {
        if (bitmap->error == kDibErrorNone)
            return {};
        const char* name = GetDibErrorName(bitmap->error);
        // Each char is widened by itself, which is right for plain ASCII names. A code without a
        // name gives an empty string, the same as no error.
        return name ? std::wstring(name, name + std::strlen(name)) : std::wstring();
    }
};

MDibImageLibrary gDibImageLibrary;

} // namespace

void InstallImageLibrary()
{
    SetImageLibrary(&gDibImageLibrary);
}
