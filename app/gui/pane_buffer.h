#pragma once
// The back buffer of a view pane drawn by the GDI lines or the software
// renderer, and the tool overlay shown over it: a draw renders into the
// image, and the panel shows the image with the overlay's marks on top.
#include <cstdint>
#include <vector>

#include <QImage>

#include "rasterizer/zrrend.h"
#include "tools/pane_overlay.h"

class QPainter;

class TPaneBuffer : public MPaneOverlay {
public:
    // The image at the pane's size, kept when the size is the same.
    QImage& Image(int width, int height);
    const QImage& Image() const { return image; }
    // The software renderer's target, copying each frame into the image.
    ZrrBlitTarget Target();
    // A new picture: plain lines end, toggled marks stay.
    void Rendered();
    // The image with the overlay, at (0, 0).
    void Show(QPainter& painter) const;

    void ToggleBar(int x, int y, int width, int height) override;
    void ToggleLine(int x0, int y0, int x1, int y1) override;
    void DrawLine(int x0, int y0, int x1, int y1, uint32_t color) override;

    // Set by a draw outside a paint event; the next paint only shows.
    bool fresh = false;

private:
    struct Mark {
        bool bar;
        int x0, y0, x1, y1;
        uint32_t color;
        bool operator==(const Mark&) const = default;
    };
    void Toggle(const Mark& mark);
    static int32_t Blit(void* context, const ZrrFrame* frame, int32_t x, int32_t y, int32_t width, int32_t height);

    QImage image;
    std::vector<Mark> toggled;
    std::vector<Mark> lines;
};
