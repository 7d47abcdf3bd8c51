#pragma once
// The brushes of texture painting. A BrushOption is one stamp: its size, the
// place of its top-left pixel relative to the painted pixel and one or two
// byte blocks whose meaning depends on its kind:
//   kBrushPlain    values: width x height coverage bytes (0..255)
//   kBrushCrayon   values: paper pattern, extra: shape coverage (same size,
//                  width and height powers of two)
//   kBrushTexture  values: width x height x 3 bytes B, G, R; extra: the same
//                  pattern in grey
// Blocks run top row first, without padding. Figures (grey stamps) and
// textures (colour patterns) are kept in lists by the brush panel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_file_io.h"

enum BrushKind : int32_t { kBrushNone = 0, kBrushPlain = 1, kBrushCrayon = 2, kBrushTexture = 3 };

class BrushOption {
public:
    virtual ~BrushOption();

    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    std::vector<uint8_t> values;
    std::vector<uint8_t> extra;
    int32_t kind = kBrushNone;
};

// The offsets that centre a stamp of that size read from an image or a file.
int32_t CentredBrushOffset(int32_t size);

// A grey stamp with its 32 x 32 thumbnail (8 bits).
class FigureOption : public BrushOption {
public:
    ~FigureOption() override;
    // Dark pixels of the image paint: values are 255 - grey. False, nothing
    // changed, when the image cannot be read.
    bool LoadImage(const std::wstring& path);
    // The thumbnail from the values (the picture 255 - value), centred on a
    // white 32 x 32 canvas.
    bool MakeThumbnail();

    DibReference thumbnail;
};

// A colour pattern with its 40 x 40 thumbnails at 24 and 8 bits.
class TextureOption : public BrushOption {
public:
    ~TextureOption() override;
    bool LoadImage(const std::wstring& path);

    DibReference thumbnail;
    DibReference grayThumbnail;
};

// A list of figures or textures with the current one and the first shown.
class BrushOptions {
public:
    BrushOptions() = default;
    BrushOptions(const BrushOptions&) = delete;
    BrushOptions& operator=(const BrushOptions&) = delete;

    // A new item read from an image file, or null.
    virtual std::unique_ptr<BrushOption> CreateFromFile(const std::wstring& path) = 0;
    virtual ~BrushOptions();
    // Appends an empty item and returns it.
    virtual BrushOption* AddNew() = 0;

    // The new item's index, or -1 when the image could not be read.
    int AddFromFile(const std::wstring& path);
    // Removes the item; the first shown and the current index stay inside
    // the list for a strip of shownCount thumbnails.
    void Delete(int index, int shownCount);
    // Null when the current index lies outside the list.
    BrushOption* GetCurrent() const;
    void Clear();
    int GetCount() const { return int(items.size()); }
    BrushOption* GetItem(int index) const { return items[size_t(index)].get(); }

    std::vector<std::unique_ptr<BrushOption>> items;
    int current = 0;
    int firstVisible = 0;
};

class FigureOptions : public BrushOptions {
public:
    std::unique_ptr<BrushOption> CreateFromFile(const std::wstring& path) override;
    ~FigureOptions() override;
    BrushOption* AddNew() override;
    FigureOption* GetFigure(int index) const { return static_cast<FigureOption*>(GetItem(index)); }
};

class TextureOptions : public BrushOptions {
public:
    std::unique_ptr<BrushOption> CreateFromFile(const std::wstring& path) override;
    ~TextureOptions() override;
    BrushOption* AddNew() override;
    TextureOption* GetTexture(int index) const { return static_cast<TextureOption*>(GetItem(index)); }
};
