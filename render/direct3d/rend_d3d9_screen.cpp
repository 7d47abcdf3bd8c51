// The screen-space passes of the Direct3D 9 renderer: background images in
// tiles of 256 x 256 and the text labels, both as textured quads in pixels
// from the view centre. Tiles keep their textures while the picture under
// them is unchanged; labels are made each frame.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "image/text_bitmap.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/scene.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "settings/settings_record.h"

namespace RendD3D9 {

namespace {

// Two passes draw textured quads under the same screen-space transforms: RenderBackImage cuts each
// visible picture into tiles, and RenderFont builds a small alpha image for each label. Both call
// ScreenTransforms before drawing and SceneTransforms at the end, so the scene's view and
// projection are back in place when they return. The tiles live in gKeptTiles, where KeptTile
// finds or adds them and marks them as used. DropUnusedTiles reads and then clears those marks, so
// it has to run after the box's background has been drawn in a frame.
constexpr int kTile = 256;
constexpr int kLabelWidth = 64, kLabelHeight = 16;

// DrawStrip passes this struct's size as the vertex stride, so the fields must stay packed in this
// order: 12 bytes of position, 4 of colour and 8 of texture coordinates make 24.
struct ScreenVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 24);

// Draws the four corners as two triangles, 0-1-2 and 1-2-3, so callers must give them in zigzag
// order and not around the rim. DrawPrimitiveUP leaves stream 0 unset, so a later draw from a
// vertex buffer has to set its stream again.
void DrawStrip(const ScreenVertex (&quad)[4])
{
    IDirect3DDevice9* device = gRenderD3D9Info.device;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (SUCCEEDED(device->CreateVertexDeclaration(D3D9FormatElements(0x142), &declaration))) {
        device->SetVertexDeclaration(declaration);
        // The device holds its own reference to the declaration it was given, so dropping this one
        // here does not destroy it while it is in use.
        declaration->Release();
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

// The vertices are already in pixels from the view centre, so the view matrix must do nothing and
// the projection alone scales them.
void ScreenTransforms()
{
    const D3DMATRIX identity = ToD3D(ZRMatrix());
    const D3DMATRIX screen = ToD3D(gRenderD3D9Info.screenMatrix);
    gRenderD3D9Info.device->SetTransform(D3DTS_VIEW, &identity);
    gRenderD3D9Info.device->SetTransform(D3DTS_PROJECTION, &screen);
}

void SceneTransforms()
{
    const D3DMATRIX view = ToD3D(gRenderD3D9Info.worldView);
    const D3DMATRIX projection = ToD3D(gRenderD3D9Info.projection);
    gRenderD3D9Info.device->SetTransform(D3DTS_VIEW, &view);
    gRenderD3D9Info.device->SetTransform(D3DTS_PROJECTION, &projection);
}

// Moves an edge beyond the limit onto it and cuts the texture fraction by
// the same part of the extent: low and high are the edges, fLow and fHigh
// their texture coordinates.
void Clip(float& low, float& high, float& fLow, float& fHigh, float limit)
{
    // Both cuts use the extent and span from before clipping, so trimming the low side does not
    // disturb the high side. With edges -300 and 100, fractions 0 to 1 and limit 200, low becomes
    // -200 and fLow becomes 100 / 400 = 0.25. An empty extent returns early, before the division.
    const float extent = high - low;
    if (extent <= 0.0f)
        return;
    const float span = fHigh - fLow;
    if (low < -limit) {
        fLow += span * (-limit - low) / extent;
        low = -limit;
    }
    if (high > limit) {
        fHigh -= span * (high - limit) / extent;
        high = limit;
    }
}

// A background tile kept from frame to frame with its texture: its image
// is made again only when the picture's pixels under it changed.
struct KeptTileEntry {
    // Box, image, row0 and col0 together are the key; the two pointers are compared as addresses
    // only.
    const D3D9BoxDevice* box;
    const DibStream* image;
    int row0, col0;
    std::unique_ptr<MTexture> map;
    // Set when KeptTile hands the tile out, cleared by DropUnusedTiles.
    bool used;
};
// Entries move when the vector grows or shrinks, but each MTexture stays where it is on the heap,
// so a pointer from KeptTile holds until its entry is erased.
std::vector<KeptTileEntry> gKeptTiles;

// The tile's rows from the top of the picture into a 256 x 256 image whose
// texture's last row is the picture's top row; true when they differ from
// what the image held.
bool CopyTile(DibStream* tile, const DibStream* picture, int row0, int col0, int rows, int cols)
{
    bool changed = false;
    for (int y = 0; y < rows; ++y) {
        // Three bytes a pixel: for a picture 300 wide the second tile starts at byte 768 of the
        // row and takes 44 * 3 = 132 bytes.
        const uint8_t* from = picture->GetRowPtr(row0 + y) + size_t(col0) * 3;
        uint8_t* to = tile->GetRowPtr(y);
        if (std::memcmp(to, from, size_t(cols) * 3) != 0) {
            std::memcpy(to, from, size_t(cols) * 3);
            changed = true;
        }
    }
    return changed;
}

// The box's texture of one tile of picture, kept or made; null when its
// image cannot be made.
MTexture* KeptTile(D3D9BoxDevice* box, const DibStream* picture, int row0, int col0, int rows, int cols)
{
    for (KeptTileEntry& e : gKeptTiles) {
        if (e.box != box || e.image != picture || e.row0 != row0 || e.col0 != col0)
            continue;
        e.used = true;
        // The copy has to be the first operand, because it must run even when the texture is
        // missing; the other way round, the upload could take old pixels.
        if (CopyTile(e.map->dib, picture, row0, col0, rows, cols) || !e.map->GetD3D9Texture(box))
            e.map->UpdateD3D9Texture(box);
        return e.map.get();
    }
    auto* tile = new DibStream;
    if (!tile->Create(kTile, kTile, 24)) {
        tile->Release();
        return nullptr;
    }
    // Tiles at the right and bottom of a picture cover only part of the image, and CopyTile never
    // writes the rest, so it is zeroed once here.
    std::memset(tile->GetBits(), 0, tile->GetImageSize());
    CopyTile(tile, picture, row0, col0, rows, cols);
    gKeptTiles.push_back({box, picture, row0, col0, std::make_unique<MTexture>(tile), true});
    MTexture* map = gKeptTiles.back().map.get();
    map->UpdateD3D9Texture(box);
    return map;
}

} // namespace

// Tiles of this box that the frame did not draw go, with their textures.
void DropUnusedTiles()
{
    const D3D9BoxDevice* box = gRenderD3D9Info.paintBox;
    // Erasing comes before clearing the marks. A tile drawn in one frame survives that frame's
    // call with its mark cleared, and goes at the next call unless it was drawn again. Tiles of
    // other boxes are left alone.
    std::erase_if(gKeptTiles, [box](const KeptTileEntry& e) { return e.box == box && !e.used; });
    for (KeptTileEntry& e : gKeptTiles)
        if (e.box == box)
            e.used = false;
}

void ReleaseKeptTiles(const D3D9BoxDevice* box)
{
    // Marks do not count here. Entries left behind would match a later box that happened to get
    // the same address.
    std::erase_if(gKeptTiles, [box](const KeptTileEntry& e) { return e.box == box; });
}

void RenderBackImage(MScene* scene)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DDevice9* device = info.device;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // With depth off the tiles neither test nor write it, so nothing drawn later is hidden behind
    // them.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ScreenTransforms();
    const float hw = info.halfWidth, hh = info.halfHeight;
    bool drawn = false;
    bool stop = false;
    for (int i = 0; i < scene->backImages.GetCount() && !stop; ++i) {
        const MBackImage* image = scene->backImages[i];
        const DibStream* dib = image ? image->bitmap : nullptr;
        // Only 24-bit pictures pass, since CopyTile counts three bytes for each pixel.
        if (!dib || !dib->HasBits() || dib->GetBitCount() != 24)
            continue;
        const MBoundingBox2& r = image->placement;
        if (r.min.x == r.max.x || r.min.y == r.max.y)
            continue;
        const float c0[2] = {r.min.x, r.min.y};
        const float c1[2] = {r.max.x, r.max.y};
        float s0[2], s1[2];
        int pixel[2];
        scene->Plane2DToScreenXY(c0, s0, pixel);
        scene->Plane2DToScreenXY(c1, s1, pixel);
        // Sorting the corners makes a placement that runs backwards on the screen give the same
        // box, so the picture is not mirrored.
        const float boxLeft = std::min(s0[0], s1[0]), boxRight = std::max(s0[0], s1[0]);
        const float boxBottom = std::min(s0[1], s1[1]), boxTop = std::max(s0[1], s1[1]);
        if (boxRight <= -hw || boxLeft >= hw || boxTop <= -hh || boxBottom >= hh)
            continue;
        const float boxWidth = boxRight - boxLeft, boxHeight = boxTop - boxBottom;
        const int width = dib->GetWidth(), height = dib->GetHeight();
        for (int row0 = 0; row0 < height && !stop; row0 += kTile) {
            const int rows = std::min(kTile, height - row0);
            for (int col0 = 0; col0 < width; col0 += kTile) {
                const int cols = std::min(kTile, width - col0);
                // Each edge is worked out from the whole box, not by adding tile widths, so a
                // tile's right edge and its neighbour's left edge are the same number and no gap
                // opens. A picture 600 wide in a box 300 wide has its third tile at 300 * 512 /
                // 600 = 256 from the left.
                float left = boxLeft + boxWidth * static_cast<float>(col0) / static_cast<float>(width);
                float right = boxLeft + boxWidth * static_cast<float>(col0 + cols) / static_cast<float>(width);
                float top = boxTop - boxHeight * static_cast<float>(row0) / static_cast<float>(height);
                float bottom = boxTop - boxHeight * static_cast<float>(row0 + rows) / static_cast<float>(height);
                if (right <= -hw || left >= hw || top <= -hh || bottom >= hh)
                    continue;
                float u0 = 0.0f, u1 = static_cast<float>(cols) / kTile;
                // The picture's top row is the texture's last, so v falls towards the bottom. A
                // tile of 64 rows runs from 0.9999 down to 0.7499; a full one would reach -0.0001,
                // which the max below lifts to 0.
                float vBottom = 0.9999f - static_cast<float>(rows) / kTile, vTop = 0.9999f;
                // The limit is twice the half size, so for hw = 400 edges are held within -800 to
                // 800. This bounds the coordinates of a picture zoomed far beyond the view.
                Clip(left, right, u0, u1, 2.0f * hw);
                Clip(bottom, top, vBottom, vTop, 2.0f * hh);
                vBottom = std::max(vBottom, 0.0f);
                // Only tiles that passed the view test get here, so those out of view stay
                // unmarked and are dropped.
                MTexture* map = KeptTile(info.paintBox, dib, row0, col0, rows, cols);
                if (!map) {
                    DebugPrint(L"[RendD3D9] RenderBackImage: not enough memory.\n", 1);
                    // Ends the row and image loops as well, yet the states below are still put
                    // back.
                    stop = true;
                    break;
                }
                IDirect3DTexture9* texture = map->GetD3D9Texture(info.paintBox);
                // The tile stays in gKeptTiles, and KeptTile tries its texture again when it is
                // next asked for.
                if (!texture)
                    continue;
                device->SetTexture(0, texture);
                // Edges are measured upwards and the quad's y runs downwards, hence the minus
                // signs.
                const ScreenVertex quad[4] = {
                    {right, -bottom, 0.0001f, 0xFFFFFFFFu, u1, vBottom},
                    {left, -bottom, 0.0001f, 0xFFFFFFFFu, u0, vBottom},
                    {right, -top, 0.0001f, 0xFFFFFFFFu, u1, vTop},
                    {left, -top, 0.0001f, 0xFFFFFFFFu, u0, vTop},
                };
                DrawStrip(quad);
                drawn = true;
            }
        }
    }
    if (drawn)
        device->SetTexture(0, nullptr);
    const DWORD filter = gIniInfo.Direct3DBilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    SceneTransforms();
}

void RenderFont()
{
    RenderD3D9Info& info = gRenderD3D9Info;
    MDocument* doc = info.document;
    if (doc->stringObjects.GetCount() == 0)
        return;
    std::unique_ptr<MTextBitmap> bitmap = CreateTextBitmap();
    if (!bitmap)
        return;
    IDirect3DDevice9* device = info.device;
    DisableAlphaStage();
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    NoShaders();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Blending is still on when the pass returns, and this flag records that.
    info.alphaBlendOn = true;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetTexture(1, nullptr);
    info.boundTexture[1] = nullptr;
    ScreenTransforms();
    const MScene* scene = info.scene;
    // Moves labels from the scene's centre pixel to the view centre. With halfWidth 400 and
    // centerX 500, dx is 100, to the right; with halfHeight 300 and centerY 350, dy is -50, which
    // is downwards.
    const float dx = static_cast<float>(scene->centerX) - info.halfWidth;
    const float dy = info.halfHeight - static_cast<float>(scene->centerY);
    for (int i = 0; i < doc->stringObjects.GetCount(); ++i) {
        const MStringObject* label = doc->stringObjects[i];
        if (!label || !bitmap->SetText(label->text))
            continue;
        // What fits the 64 x 16 image: a larger text is cut at its right
        // and bottom.
        const int w = std::min(bitmap->GetWidth(), kLabelWidth);
        const int h = std::min(bitmap->GetHeight(), kLabelHeight);
        if (w <= 0 || h <= 0)
            continue;
        auto* image = new DibStream;
        if (!image->Create(kLabelWidth, kLabelHeight, 8)) {
            image->Release();
            DebugPrint(L"[RendD3D9] RenderFont: not enough memory.\n", 1);
            // No further label is tried, but the scene's transforms are still restored below.
            break;
        }
        std::memset(image->GetBits(), 0, image->GetImageSize());
        // Texture row r, the image's memory row r, holds the text's row r
        // from the top, so that v = 0 is the label's top whatever its height.
        const size_t stride = size_t(image->GetStride());
        for (int r = 0; r < h; ++r) {
            // The text bitmap has three bytes a pixel; the first alone decides between full and
            // zero alpha.
            const uint8_t* text = bitmap->GetRow(r);
            uint8_t* out = image->GetBits() + size_t(r) * stride;
            for (int c = 0; c < w; ++c)
                out[c] = text[c * 3] != 0 ? 0xFF : 0;
        }
        MAlphaMap map(image);
        if (!map.UpdateD3D9Texture(info.paintBox))
            continue;
        device->SetTexture(0, map.GetD3D9Texture(info.paintBox));
        const float x = label->x + dx, y = label->y + dy;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The quad is only as large as the text, so it takes only that part of the image: 40 x 12
        // gives u = 0.625 and v = 0.75.
        const float u = fw / kLabelWidth, v = fh / kLabelHeight;
        // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels
        // up with pixels one to one and keeps the text sharp.
        const ScreenVertex quad[4] = {
            {x - 0.5f, -y - 0.5f, 0.0001f, 0xFF000000u, 0.0f, 0.0f},
            {x + fw - 0.5f, -y - 0.5f, 0.0001f, 0xFF000000u, u, 0.0f},
            {x - 0.5f, fh - y - 0.5f, 0.0001f, 0xFF000000u, 0.0f, v},
            {x + fw - 0.5f, fh - y - 0.5f, 0.0001f, 0xFF000000u, u, v},
        };
        DrawStrip(quad);
        // A bound texture is held by the device, so it is unbound before its release. The
        // boundTexture entry must follow, as SurfaceWriter picks its vertex format by it.
        device->SetTexture(0, nullptr);
        info.boundTexture[0] = nullptr;
        map.ReleaseDeviceTexture(info.paintBox);
    }
    SceneTransforms();
}

} // namespace RendD3D9
