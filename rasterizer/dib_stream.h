// The frame buffer's bitmap: a device-independent bitmap header with its
// colour table in one block and the pixel rows in another. The library's own
// copy of the design, kept out of the exported names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/zrrend.h"

namespace zrr {

class DibStream {
public:
    DibStream() = default;
    ~DibStream() { Free(); }
    DibStream(const DibStream&) = delete;
    DibStream& operator=(const DibStream&) = delete;

    // A negative height makes the rows run top-down. Depths 8, 16, 24 and 32;
    // at 8 bits the colour table holds the grey ramp. False, with no blocks
    // left, for another depth, an empty pixel block or a failed allocation.
    bool Create(int32_t width, int32_t height, int32_t bitCount);
    void Free();

    static int64_t StrideFor(int64_t width, int32_t bitCount) { return ((width * bitCount + 31) / 32) * 4; }
    int32_t GetStride() const { return stride_; }
    const ZrrBitmapInfoHeader* Header() const { return header_; }
    uint8_t* ColorTable() { return header_ && header_->biBitCount == 8 ? reinterpret_cast<uint8_t*>(header_ + 1) : nullptr; }
    uint8_t* Bits() { return bits_; }

    // One 1:1 copy of the whole bitmap through the target's blit callback;
    // 0 without pixels.
    int32_t Draw(const ZrrBlitTarget* target, int32_t x, int32_t y);

private:
    ZrrBitmapInfoHeader* header_ = nullptr;
    uint8_t* bits_ = nullptr;
    int32_t stride_ = 0;
};

}  // namespace zrr
