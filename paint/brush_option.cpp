/*
 * Loads figure and texture stamps from image files, makes their thumbnails and keeps the stamps in
 * lists. AddFromFile calls the list's own CreateFromFile, which builds the right item type and
 * runs its LoadImage; an item that fails to load is not added. Both LoadImage methods work on
 * local pictures and byte blocks and assign members only after the last check that can fail. A
 * list owns its items, so pointers from GetItem, GetCurrent or AddNew end with the item.
 */
#include "paint/brush_option.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/dib_stream.h"
#include "image/image_files.h"

namespace {

constexpr int kFigureThumbnailSide = 32;
constexpr int kTextureThumbnailSide = 40;

// The picture of the file at the depth asked, or null.
DibReference ReadBrushImage(const std::wstring& path, int bitCount)
{
    DibReference image(new DibStream);
    if (!LoadImageFile(path.c_str(), image.get()) || !image->HasBits() || !image->ConvertBitCount(bitCount, 0))
        return nullptr;
    return image;
}

// Rows top to bottom, packed, bytesPerPixel each.
std::vector<uint8_t> PackedRows(const DibStream& image, int bytesPerPixel)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    std::vector<uint8_t> out(size_t(width) * size_t(height) * size_t(bytesPerPixel));
    // Bitmap rows are padded to four bytes, so they are copied one at a time: 3 pixels of 24 bits
    // take 12 bytes there and 9 here.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(width) * size_t(bytesPerPixel), image.GetRowPtr(y),
                    size_t(width) * size_t(bytesPerPixel));
    return out;
}

}  // namespace

BrushOption::~BrushOption() = default;

int32_t CentredBrushOffset(int32_t size)
{
    // A size of 5 gives -2 and a size of 4 gives -1, so an even stamp has its extra pixel on the
    // right or lower side.
    return -int32_t(std::floor((double(size) - 1.0) / 2.0));
}

FigureOption::~FigureOption() = default;

bool FigureOption::LoadImage(const std::wstring& path)
{
    DibReference image = ReadBrushImage(path, 8);
    if (!image)
        return false;
    std::vector<uint8_t> coverage = PackedRows(*image, 1);
    const RGBQUAD* palette = image->GetColorTable();
    // Until this loop the bytes are palette indices; it looks up the grey level and inverts it, so
    // black, 0, becomes full coverage, 255.
    for (uint8_t& v : coverage)
        v = uint8_t(255 - palette[v].rgbBlue);
    // Read before ResizeCanvas turns this same picture into the thumbnail.
    const int w = image->GetWidth(), h = image->GetHeight();
    if (!image->ResizeCanvas(kFigureThumbnailSide, kFigureThumbnailSide, 255))
        return false;
    width = w;
    height = h;
    offsetX = CentredBrushOffset(w);
    offsetY = CentredBrushOffset(h);
    values = std::move(coverage);
    extra.clear();
    kind = kBrushPlain;
    thumbnail = std::move(image);
    return true;
}

bool FigureOption::MakeThumbnail()
{
    if (width <= 0 || height <= 0 || values.size() != size_t(width) * size_t(height))
        return false;
    DibReference image(new DibStream);
    // The negative height makes a top-down bitmap, the row order of values.
    if (!image->Create(width, -height, 8))
        return false;
    image->SetGrayPalette();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetRowPtr(y);
        const uint8_t* source = values.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = uint8_t(255 - source[x]);
    }
    if (!image->ResizeCanvas(kFigureThumbnailSide, kFigureThumbnailSide, 255))
        return false;
    thumbnail = std::move(image);
    return true;
}

TextureOption::~TextureOption() = default;

bool TextureOption::LoadImage(const std::wstring& path)
{
    DibReference image = ReadBrushImage(path, 24);
    if (!image)
        return false;
    // The grey copy is split off at full size, before either picture is cut down to its thumbnail.
    DibReference grey(image->Clone());
    if (!grey || !grey->HasBits() || !grey->ConvertBitCount(8, 0))
        return false;
    std::vector<uint8_t> colour = PackedRows(*image, 3);
    std::vector<uint8_t> greyRows = PackedRows(*grey, 1);
    const int w = image->GetWidth(), h = image->GetHeight();
    if (!image->ResizeCanvas(kTextureThumbnailSide, kTextureThumbnailSide, 0xFFFFFF) ||
        !grey->ResizeCanvas(kTextureThumbnailSide, kTextureThumbnailSide, 255))
        return false;
    width = w;
    height = h;
    offsetX = CentredBrushOffset(w);
    offsetY = CentredBrushOffset(h);
    values = std::move(colour);
    extra = std::move(greyRows);
    kind = kBrushTexture;
    thumbnail = std::move(image);
    grayThumbnail = std::move(grey);
    return true;
}

BrushOptions::~BrushOptions() = default;

int BrushOptions::AddFromFile(const std::wstring& path)
{
    std::unique_ptr<BrushOption> item = CreateFromFile(path);
    if (!item)
        return -1;
    items.push_back(std::move(item));
    return GetCount() - 1;
}

void BrushOptions::Delete(int index, int shownCount)
{
    if (index < 0 || index >= GetCount())
        return;
    items.erase(items.begin() + index);
    const int count = GetCount();
    // With 10 items and 4 shown from index 6, a deletion leaves 9; 6 + 4 passes the end, so the
    // strip moves back to 5. A list shorter than the strip starts at 0.
    if (count < firstVisible + shownCount)
        firstVisible = std::max(0, count - shownCount);
    // In an emptied list current becomes 0, for which GetCurrent returns null.
    if (current >= count)
        current = std::max(0, count - 1);
}

BrushOption* BrushOptions::GetCurrent() const
{
    return current >= 0 && current < GetCount() ? GetItem(current) : nullptr;
}

void BrushOptions::Clear()
{
    items.clear();
    current = 0;
    firstVisible = 0;
}

std::unique_ptr<BrushOption> FigureOptions::CreateFromFile(const std::wstring& path)
{
    auto figure = std::make_unique<FigureOption>();
    if (!figure->LoadImage(path))
        return nullptr;
    return figure;
}

FigureOptions::~FigureOptions() = default;

BrushOption* FigureOptions::AddNew()
{
    // GetFigure casts without a check, so this list must hold FigureOption items only. The new one
    // has no size and kind kBrushNone until the caller fills it.
    items.push_back(std::make_unique<FigureOption>());
    return items.back().get();
}

std::unique_ptr<BrushOption> TextureOptions::CreateFromFile(const std::wstring& path)
{
    auto texture = std::make_unique<TextureOption>();
    if (!texture->LoadImage(path))
        return nullptr;
    return texture;
}

TextureOptions::~TextureOptions() = default;

BrushOption* TextureOptions::AddNew()
{
    items.push_back(std::make_unique<TextureOption>());
    return items.back().get();
}
