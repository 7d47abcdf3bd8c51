#pragma once
// Frames of the software renderer's tests: a blit target that keeps what
// it is given, and a document on the front view sized to a small pane.
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/document.h"
#include "model/scene.h"
#include "rasterizer/zrrend.h"

struct CapturedFrame {
    int width = 0, height = 0, bpp = 0, stride = 0, blits = 0;
    std::vector<uint8_t> bytes;

    ZrrBlitTarget Target() { return {&CapturedFrame::Blit, this}; }

    static int32_t Blit(void* context, const ZrrFrame* frame, int32_t, int32_t, int32_t, int32_t height)
    {
        auto* self = static_cast<CapturedFrame*>(context);
        ++self->blits;
        self->width = frame->width;
        self->height = frame->height;
        self->bpp = frame->bitsPerPixel;
        self->stride = frame->stride;
        self->bytes.assign(frame->bits, frame->bits + size_t(frame->stride) * frame->height);
        return height;
    }

    // 0x00RRGGBB of a pixel at 24 or 32 bits.
    uint32_t Rgb(int x, int y) const
    {
        const uint8_t* p = bytes.data() + size_t(y) * stride + size_t(x) * (bpp / 8);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    bool operator==(const CapturedFrame& o) const
    {
        return width == o.width && height == o.height && bpp == o.bpp && bytes == o.bytes;
    }
};

// The document's front view (screen x = world x, screen y = world y)
// sized to the pane, as the main window leaves it before a draw.
inline MScene* UseFrontView(MDocument& doc, int width, int height)
{
    doc.setCurrentView(2);
    doc.initSceneSize(width, height);
    doc.currentScene->SetPickClipped(true);
    return doc.currentScene;
}

// Starts a reference frame as the renderer's entry does.
inline void BeginReference(int bpp, bool zbuffer, int width, int height, uint32_t background)
{
    zrrSetRenderBpp(bpp);
    zrrZBufferEnable(zbuffer ? 1 : 0);
    zrrInitBuffer(width, height);
    zrrSetColor(background);
    zrrClear();
    zrrAlphaEnable(1);
}

inline void EndReference(CapturedFrame& frame)
{
    ZrrBlitTarget target = frame.Target();
    zrrRender(&target, 0, 0);
    zrrDestroy();
}
