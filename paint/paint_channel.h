#pragma once
// The pixel work of texture painting. A PaintChannel is one painted map (the
// 32-bit colour texture, or an 8-bit alpha or bump map) with its two undo
// levels: the snapshot taken before each stroke and the push buffer kept on
// demand. PaintChannels holds the three maps, their common size and the
// coverage mask of the running stroke.
//
// Stamps take a rectangle x0 <= x < x1, y0 <= y < y1 in non-negative
// coordinates that may run past the right and bottom edges; they wrap round,
// so painting is seamless across tile borders. Each blend is recomputed from
// the snapshot through the mask, so overlapping stamps of one stroke count
// once. Stamps address rows from the start of the bits (mapping images are
// top-down); the fills honour either row order. A channel whose image is not
// of the given size or of its depth is left alone.
//
// Colours are 0x00RRGGBB, and 0xAARRGGBB where an alpha level rides along.
#include <cstddef>
#include <cstdint>
#include <memory>

class DibStream;

class PaintChannel {
public:
    PaintChannel() = default;
    PaintChannel(const PaintChannel&) = delete;
    PaintChannel& operator=(const PaintChannel&) = delete;
    virtual ~PaintChannel();

    void PushBackup();
    // The backup's header, palette and bits copied over the image (the size
    // may change); the backup stays for another pop.
    bool PopBackup();
    void DropBackup();
    bool HasBackup() const { return backup != nullptr; }

    // A block of the image's byte size, or none without an image.
    void AllocSnapshot();
    void TakeSnapshot();
    bool RestoreSnapshot();
    void FreeSnapshot();
    bool HasSnapshot() const { return snapshot != nullptr; }

    // True when the rectangle was painted.
    bool BlendGray(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask, int level);
    // Bytes B, G, R; alpha kept.
    bool BlendRGB(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask, uint32_t color);
    bool BlendRGBA(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask, uint32_t color);
    // pattern: patternWidth x patternHeight pixels of B, G, R, top row first,
    // anchored to the image origin; alpha kept.
    bool CopyPattern(int x0, int y0, int x1, int y1, int width, int height, int patternWidth, int patternHeight,
                     const uint8_t* pattern);

    // Marks in fillMask (width x height bytes, row 0 the top row) the pixels
    // 4-connected to the seed that match its value: 8-bit within tolerance,
    // 32-bit within 3 x tolerance summed over B, G, R (alpha ignored).
    bool FloodFillGray(int tolerance, int seedX, int seedY, int width, int height, uint8_t* fillMask);
    bool FloodFillRGB(int tolerance, int seedX, int seedY, int width, int height, uint8_t* fillMask);
    // Every marked pixel moves towards the level or colour by power (0..1).
    bool FillGray(int level, float power, int width, int height, const uint8_t* fillMask);
    bool FillRGB(uint32_t color, float power, int width, int height, const uint8_t* fillMask);
    bool FillRGBA(uint32_t color, float power, int width, int height, const uint8_t* fillMask);

    DibStream* image = nullptr;   // not owned: the paint window holds the reference
    DibStream* backup = nullptr;  // owned
    std::unique_ptr<uint8_t[]> snapshot;
    size_t snapshotSize = 0;

private:
    bool Fits(int width, int height, int bitCount) const;
    bool BlendBytes(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask, uint32_t color,
                    int bytes);
    bool FillBytes(uint32_t color, float power, int width, int height, const uint8_t* fillMask, int bitCount,
                   int bytes);
};

class PaintChannels {
public:
    PaintChannels() = default;
    PaintChannels(const PaintChannels&) = delete;
    PaintChannels& operator=(const PaintChannels&) = delete;
    virtual ~PaintChannels();

    bool HasImage() const;
    // Frees the old buffers, then makes the mask (false when it cannot be
    // had; no snapshots then) and each channel's snapshot.
    bool AllocBuffers(int width, int height);
    void FreeBuffers();
    bool HasBuffers() const { return mask != nullptr; }

    void TakeSnapshots();
    // True when any channel was restored.
    bool RestoreSnapshots();

    void PushBackups();
    // Texture, alpha, bump; the common size follows each image popped. When
    // the size changed the buffers are made anew at it, holding the popped
    // images as their snapshots, so no stroke or undo meets a stale size.
    bool PopBackups();
    void DropBackups();
    bool HasBackup() const;

    int32_t width = 0;
    int32_t height = 0;
    PaintChannel texture;
    PaintChannel alpha;
    PaintChannel bump;
    // width x height bytes, row-major: 0 untouched .. 255 fully painted.
    std::unique_ptr<uint8_t[]> mask;
};
