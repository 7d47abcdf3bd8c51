#pragma once
// What the model asks of the image library's bitmaps. The library sits above
// the model, so the model sees DibStream only as an opaque handle and reaches
// it through this interface, which the library installs at start-up. Until
// then a library that holds and loads nothing answers every call.
#include <string>

class DibStream;

class MImageLibrary {
public:
    virtual ~MImageLibrary() = default;

    // An empty bitmap with one reference, or null.
    virtual DibStream* NewDibStream() = 0;
    virtual void AddRef(DibStream* bitmap) = 0;
    // Drops one reference; the last one deletes the bitmap.
    virtual void Release(DibStream* bitmap) = 0;

    virtual int GetWidth(const DibStream* bitmap) const = 0;
    // The bitmap header's height: negative for a top-down bitmap, its
    // absolute value the row count.
    virtual int GetHeight(const DibStream* bitmap) const = 0;
    // Bytes per pixel row.
    virtual int GetStride(const DibStream* bitmap) const = 0;

    virtual int GetBitCount(const DibStream*) const { return 0; }
    virtual bool ConvertBitCount(DibStream* bitmap, int bitCount, int method) = 0;
    virtual bool SetTopDown(DibStream* bitmap, bool topDown) = 0;
    // Reads an image file, the reader chosen by its extension; false leaves
    // the bitmap without a picture.
    virtual bool LoadImageFile(const std::wstring& path, DibStream* bitmap) = 0;

    // What the texture maps use besides; a library without them saves,
    // copies and makes nothing.
    //
    // Writes by the extension; false, with nothing written, for one without
    // a writer or when the writer fails.
    virtual bool SaveImageFile(const std::wstring&, DibStream*) { return false; }
    // A copy with one reference, or null.
    virtual DibStream* Clone(const DibStream*) { return nullptr; }
    // Makes the bitmap size x size at 8 bits with a grey-ramp colour table,
    // every pixel 255, top-down.
    virtual bool MakeWhite(DibStream*, int) { return false; }
    // The fixed English name of the bitmap's last error; empty for none.
    virtual std::wstring GetErrorName(const DibStream*) const { return {}; }
};

// Not owned; null puts the empty library back.
void SetImageLibrary(MImageLibrary* library);
// Never null.
MImageLibrary& GetImageLibrary();
