/*
 * Holds an uncompressed bitmap in memory as two blocks: a header, followed directly by a grey
 * colour table at 8 bits per pixel, and the pixel rows. Create releases any earlier bitmap first
 * and sets the members only when both blocks exist, so a failure leaves the object empty. Draw
 * lends pointers to these blocks to the target's blit function and returns its result, or 0 when
 * there is no bitmap or no blit.
 */
#include "rasterizer/dib_stream.h"

#include "rasterizer/large_block.h"

#include <cstdlib>
#include <cstring>

namespace zrr {

bool DibStream::Create(int32_t width, int32_t height, int32_t bitCount)
{
    Free();
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // A negative height is accepted and keeps its sign in the header. It is widened before
    // negation because -INT32_MIN does not fit in 32 bits.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    const int64_t stride = width > 0 ? StrideFor(width, bitCount) : 0;
    const int64_t imageSize = stride * rows;
    // A width of 0 or less gave a stride of 0, so it is refused here together with a height of 0.
    if (imageSize <= 0 || stride > INT32_MAX || imageSize > UINT32_MAX)
        return false;

    const size_t tableEntries = bitCount == 8 ? 256 : 0;
    auto* header = static_cast<ZrrBitmapInfoHeader*>(std::malloc(sizeof(ZrrBitmapInfoHeader) + tableEntries * 4));
    auto* bits = static_cast<uint8_t*>(AllocateBlock(static_cast<size_t>(imageSize)));
    // Either allocation may have failed alone; std::free ignores null, so both can be passed to
    // it.
    if (!header || !bits) {
        std::free(header);
        std::free(bits);
        return false;
    }
    std::memset(header, 0, sizeof(ZrrBitmapInfoHeader));
    header->biSize = sizeof(ZrrBitmapInfoHeader);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<uint16_t>(bitCount);
    header->biCompression = 0;
    header->biSizeImage = static_cast<uint32_t>(imageSize);
    header->biClrUsed = static_cast<uint32_t>(tableEntries);
    auto* table = reinterpret_cast<uint8_t*>(header + 1);
    for (size_t i = 0; i < tableEntries; ++i) {
        // Each index becomes its own grey: entry 200 holds 200, 200, 200 and a zero fourth byte.
        table[4 * i + 0] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
        table[4 * i + 3] = 0;
    }
    header_ = header;
    bits_ = bits;
    stride_ = static_cast<int32_t>(stride);
    return true;
}

void DibStream::Free()
{
    std::free(header_);
    std::free(bits_);
    header_ = nullptr;
    bits_ = nullptr;
    stride_ = 0;
}

int32_t DibStream::Draw(const ZrrBlitTarget* target, int32_t x, int32_t y)
{
    if (!bits_ || !target || !target->blit)
        return 0;
    const int32_t height = header_->biHeight < 0 ? -header_->biHeight : header_->biHeight;
    ZrrFrame frame;
    frame.header = header_;
    frame.colorTable = ColorTable();
    frame.bits = bits_;
    frame.width = header_->biWidth;
    frame.height = height;
    frame.stride = stride_;
    frame.bitsPerPixel = header_->biBitCount;
    return target->blit(target->context, &frame, x, y, frame.width, height);
}

}  // namespace zrr
