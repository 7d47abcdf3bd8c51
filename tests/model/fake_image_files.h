#pragma once
// An image library for the model's tests that reads real files without
// decoding them: a file's picture is its bytes, and a file whose bytes begin
// with "bad" does not decode. It counts its reads and the bitmaps alive, so
// the tests see when a file is read and when a bitmap is given back.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/image_library.h"
#include "platform/files.h"

struct FakePicture {
    int references = 1;
    std::string bytes;
    int bitCount = 24;
};

class FakeImageFiles : public MImageLibrary {
public:
    FakeImageFiles() { SetImageLibrary(this); }
    ~FakeImageFiles() override { SetImageLibrary(nullptr); }
    FakeImageFiles(const FakeImageFiles&) = delete;
    FakeImageFiles& operator=(const FakeImageFiles&) = delete;

    static FakePicture& Picture(const DibStream* bitmap)
    {
        return *reinterpret_cast<FakePicture*>(const_cast<DibStream*>(bitmap));
    }

    DibStream* NewDibStream() override
    {
        ++alive;
        return reinterpret_cast<DibStream*>(new FakePicture);
    }
    void AddRef(DibStream* bitmap) override { ++Picture(bitmap).references; }
    void Release(DibStream* bitmap) override
    {
        if (--Picture(bitmap).references == 0) {
            delete &Picture(bitmap);
            --alive;
        }
    }
    // One row of one byte per file byte.
    int GetWidth(const DibStream* bitmap) const override { return int(Picture(bitmap).bytes.size()); }
    int GetHeight(const DibStream* bitmap) const override { return Picture(bitmap).bytes.empty() ? 0 : 1; }
    int GetStride(const DibStream* bitmap) const override { return (GetWidth(bitmap) + 3) & ~3; }
    int GetBitCount(const DibStream* bitmap) const override { return Picture(bitmap).bitCount; }
    bool ConvertBitCount(DibStream* bitmap, int bitCount, int) override
    {
        Picture(bitmap).bitCount = bitCount;
        return true;
    }
    bool SetTopDown(DibStream*, bool) override { return false; }
    bool LoadImageFile(const std::wstring& path, DibStream* bitmap) override
    {
        ++reads[path];
        FakePicture& picture = Picture(bitmap);
        picture.bytes.clear();
        std::string bytes;
        if (!ReadWholeFile(path, bytes, 1 << 20) || bytes.rfind("bad", 0) == 0)
            return false;
        picture.bytes = bytes;
        picture.bitCount = 24;
        return true;
    }
    bool SaveImageFile(const std::wstring& path, DibStream* bitmap) override
    {
        saved.push_back({path, Picture(bitmap).bitCount});
        return WriteFileReplacing(path, Picture(bitmap).bytes);
    }
    DibStream* Clone(const DibStream* bitmap) override
    {
        ++alive;
        return reinterpret_cast<DibStream*>(new FakePicture{1, Picture(bitmap).bytes, Picture(bitmap).bitCount});
    }
    bool MakeWhite(DibStream* bitmap, int size) override
    {
        Picture(bitmap).bytes.assign(size_t(size), 'W');
        Picture(bitmap).bitCount = 8;
        return true;
    }

    // Bitmaps made and not yet given back.
    int alive = 0;
    // Reads by path as the model passed it.
    std::map<std::wstring, int> reads;
    // Writes by path with the depth written.
    std::vector<std::pair<std::wstring, int>> saved;
};
