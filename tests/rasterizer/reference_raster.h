// A slow, plain model of the rasterizer, written from its drawing rules
// alone and sharing nothing with the library, so that random drawing can be
// compared byte for byte. It keeps the rules' own edge-table sentinels
// (+-32767) and 32-bit-style formulas; the tests keep coordinates in the
// range where those are exact.
//
// Where the rules leave the behaviour open it models the library's choice:
// 8-bit Gouraud writers use the colour cube (textured ones ignore the texel,
// and the textured blends keep the depth); the depth-tested flat blend moves
// the fourth byte of a 32-bit pixel towards 255 by the integer weights;
// rounded channel results are clamped into their range; vertices beyond
// +-2^30 refuse the triangle.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ref {

// Draws pixels, boxes, lines, images and triangles into plain vectors, one pixel at a time, as an
// answer to compare another rasterizer with. The state setters only store values; initBuffer must
// succeed before a drawing call has any effect. Lines are clipped, rounded if they are float, and
// walked by stepLine. Triangle calls choose a kind and hand over to core, which sorts the corners,
// lets the edge walks record the ends of each row in the shared rows table, and then has span
// colour the rows. Round sends exact halves to the even neighbour under the default rounding mode,
// so 0.5 gives 0 and 1.5 gives 2.
inline int Round(float v) { return static_cast<int>(std::nearbyint(v)); }

// The members are public because the comparison reads the frame, its layout and the depths
// directly. Texture and alpha map pointers are borrowed, so their bytes must outlive their use
// here.
class Raster {
public:
    // ---- state -------------------------------------------------------
    int requestedBpp = 24;
    // zBufferOn decides whether the next initBuffer creates depths; hasZ tells whether the present
    // frame has them. Changing the first does not add or remove a buffer.
    bool zBufferOn = true, zTestOn = true, alphaOn = false;
    // Alpha is in the top byte, followed by red, green and blue; the starting value is opaque
    // black.
    uint32_t color = 0xFF000000u;

    bool frame = false;
    int bpp = 0, W = 0, H = 0, stride = 0;
    std::vector<uint8_t> pixels;
    bool hasZ = false;
    // One float per pixel in row order, without the padding that pixel rows may have.
    std::vector<float> depth;

    const uint8_t* tex = nullptr;  // null: the default white texel
    // The size is 1x1 while tex is null, so that each texture coordinate wraps to texel 0.
    int texW = 1, texH = 1, texStride = 4;
    const uint8_t* amap = nullptr;  // null: no alpha map
    int amW = 1, amH = 1, amStride = 1;

    // ---- frame buffer -------------------------------------------------
    int setRenderBpp(int b)
    {
        if (b != 8 && b != 16 && b != 24 && b != 32)
            return 0;
        // Takes effect at the next initBuffer; the present frame keeps its own bpp. A refused
        // value leaves the earlier request in place.
        requestedBpp = b;
        return 1;
    }

    int initBuffer(int w, int h)
    {
        // The old frame goes first, so a refused size leaves no frame at all and later drawing
        // calls do nothing.
        destroy();
        // With a width of at most 32767 the last column is 32766, which stays below the sentinel
        // that marks an empty row. The total is held to 2^27 pixels.
        if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || int64_t(w) * h > (int64_t(1) << 27))
            return 0;
        frame = true;
        bpp = requestedBpp;
        W = w;
        H = h;
        // Rows are rounded up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31)
        // / 32 = 4 units, so 16 bytes.
        stride = ((w * bpp + 31) / 32) * 4;
        pixels.assign(size_t(stride) * h, 0);
        // Depths start at 0.0 and not at the far value. Until clear sets them to 1.0, tested
        // drawing with a positive depth is rejected.
        hasZ = zBufferOn;
        if (hasZ)
            depth.assign(size_t(w) * h, 0.0f);
        return 1;
    }

    void destroy()
    {
        // W, H and bpp keep their old values, so callers must look at frame, not at the size, to
        // know whether there is anything to draw on.
        frame = false;
        hasZ = false;
        pixels.clear();
        depth.clear();
    }

    bool zTestActive() const { return frame && hasZ && zTestOn; }

    void clear()
    {
        if (!frame)
            return;
        // At 24 bits a row's length need not be a multiple of three bytes, so pixels are written
        // one by one and the padding keeps its bytes.
        if (bpp == 24) {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    putColour(x, y);
        } else {
            // Whole block, row padding included.
            for (size_t i = 0; i < pixels.size(); i += size_t(bpp / 8))
                writeCurrent(&pixels[i]);
        }
        // Depths are reset only if the buffer exists and the switch is still on. The zTestOn flag
        // plays no part here.
        if (zBufferOn && hasZ)
            std::fill(depth.begin(), depth.end(), 1.0f);
    }

    // ---- colour and state ----------------------------------------------
    static uint32_t channel(float c)
    {
        float v = c * 255.0f;
        // Written as a negated comparison so that NaN gives 0 as well. Both limits are handled
        // before rounding, which then sees only values between 0 and 255: 0.5 becomes 127.5 and
        // rounds to 128.
        if (!(v > 0.0f))
            return 0;
        if (v >= 255.0f)
            return 255;
        return uint32_t(Round(v));
    }
    void setColor(uint32_t c) { color = c; }
    void setColorf(float r, float g, float b)
    {
        // The three-channel form also sets alpha to 255, so it ends any translucency left by an
        // earlier colour.
        color = 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
    void setColor4f(float r, float g, float b, float a)
    {
        color = channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
    void zBufferEnable(int on) { zBufferOn = on != 0; }
    void zTestEnable(int on) { zTestOn = on != 0; }
    void alphaEnable(int on) { alphaOn = on != 0; }
    void setTexture(const uint8_t* d, int w, int h, int s)
    {
        if (!d) {
            tex = nullptr;
            texW = texH = 1;
            texStride = 4;
        } else if (w > 0 && h > 0 && std::abs(int64_t(s)) >= int64_t(w) * 4) {
            // Reached only if the sizes are positive and the stride covers a row; otherwise the
            // previous texture stays. The stride is compared by magnitude, so for a width of 4
            // both 16 and -16 are accepted.
            tex = d;
            texW = w;
            texH = h;
            texStride = s;
        }
    }
    void setAlphaMap(const uint8_t* d, int w, int h, int s)
    {
        if (!d) {
            amap = nullptr;
            amW = amH = 1;
            amStride = 1;
        } else if (w > 0 && h > 0 && std::abs(int64_t(s)) >= int64_t(w)) {
            // The same rule as for textures, but with one byte per texel, so the stride may be as
            // small as the width.
            amap = d;
            amW = w;
            amH = h;
            amStride = s;
        }
    }

    // ---- pixel access ---------------------------------------------------
    int cR() const { return (color >> 16) & 255; }
    int cG() const { return (color >> 8) & 255; }
    int cB() const { return color & 255; }
    int cA() const { return color >> 24; }
    // Each channel is cut to six levels, 0 to 5, and the three form a base-6 number. White gives
    // 36 * 5 + 6 * 5 + 5 = 215, the highest index used.
    uint8_t index8() const { return uint8_t(36 * (cR() / 43) + 6 * (cG() / 43) + cB() / 43); }
    // Five bits per channel with red on top and bit 15 unused; white is 0x7FFF.
    uint16_t word16() const { return uint16_t((cR() >> 3) << 10 | (cG() >> 3) << 5 | (cB() >> 3)); }

    // There is no range check here or in zAt, so callers must have clipped x and y to the frame.
    uint8_t* at(int x, int y) { return &pixels[size_t(y) * stride + size_t(x) * (bpp / 8)]; }
    float& zAt(int x, int y) { return depth[size_t(y) * W + x]; }
    uint16_t getWord(int x, int y)
    {
        uint8_t* p = at(x, y);
        // The word is put together from bytes, low byte first, so the result does not depend on
        // the host's byte order.
        return uint16_t(p[0] | p[1] << 8);
    }
    void setWord(int x, int y, int w)
    {
        uint8_t* p = at(x, y);
        p[0] = uint8_t(w & 255);
        p[1] = uint8_t((w >> 8) & 255);
    }

    void writeCurrent(uint8_t* p)
    {
        // Colour bytes go in the order blue, green, red, alpha. Alpha reaches the frame only at 32
        // bits.
        switch (bpp) {
        case 8: p[0] = index8(); break;
        case 16: p[0] = uint8_t(word16() & 255); p[1] = uint8_t(word16() >> 8); break;
        case 24: p[0] = uint8_t(cB()); p[1] = uint8_t(cG()); p[2] = uint8_t(cR()); break;
        case 32: p[0] = uint8_t(cB()); p[1] = uint8_t(cG()); p[2] = uint8_t(cR()); p[3] = uint8_t(cA()); break;
        }
    }
    void putColour(int x, int y) { writeCurrent(at(x, y)); }

    // ---- pixels, bitmaps, boxes ------------------------------------------
    void put(int x, int y)
    {
        if (frame && x >= 0 && y >= 0 && x < W && y < H)
            putColour(x, y);
    }

    void bitmap1(int x, int y, int w, int h, const uint8_t* bits)
    {
        if (!frame || !bits || w <= 0 || h <= 0)
            return;
        // Rows begin on byte boundaries and the lowest bit is the leftmost pixel: column 9 is bit
        // 1 of the second byte. Clear bits leave the frame as it was, and put drops pixels outside
        // it.
        int rowBytes = (w + 7) / 8;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                if (bits[i * rowBytes + j / 8] & (1 << (j % 8)))
                    put(x + j, y + i);
    }

    bool clipBox(int& x1, int& y1, int& x2, int& y2)
    {
        // Each corner is moved to the nearest frame edge on its own, after rejecting boxes that
        // lie wholly on one side. Corners may come in any order: with W = 10, x1 = 12 and x2 = -3
        // become 9 and 0 and are swapped at the end, so the callers' loops can count upwards.
        int maxX = W - 1, maxY = H - 1;
        if (x1 < 0 && x2 < 0)
            return false;
        if (x1 < 0) x1 = 0;
        if (x2 < 0) x2 = 0;
        if (x1 > maxX && x2 > maxX)
            return false;
        if (x1 > maxX) x1 = maxX;
        if (x2 > maxX) x2 = maxX;
        if (y1 < 0 && y2 < 0)
            return false;
        if (y1 < 0) y1 = 0;
        if (y2 < 0) y2 = 0;
        if (y1 > maxY && y2 > maxY)
            return false;
        if (y1 > maxY) y1 = maxY;
        if (y2 > maxY) y2 = maxY;
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        return true;
    }

    void box(int x1, int y1, int x2, int y2)
    {
        if (!frame || !clipBox(x1, y1, x2, y2))
            return;
        // Both corners belong to the box, so equal corners still draw one pixel.
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                putColour(x, y);
    }
    void box3(int x1, int y1, int x2, int y2, float z)
    {
        if (!frame)
            return;
        // Without a usable depth test the box is drawn plainly and the stored depths are left
        // alone.
        if (!(zTestOn && hasZ)) {
            box(x1, y1, x2, y2);
            return;
        }
        if (!clipBox(x1, y1, x2, y2))
            return;
        // Equal depth passes here, as it does for lines, whereas most triangle kinds need a
        // strictly smaller depth.
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (z <= zAt(x, y)) {
                    putColour(x, y);
                    zAt(x, y) = z;
                }
    }
    static bool roundCorner(float v, int& out)
    {
        // NaN cannot be ordered or rounded to a column, so it refuses the corner.
        if (std::isnan(v))
            return false;
        // Clamping to +-2^30 keeps the conversion to int defined. Corners that far out are moved
        // to the frame edge by clipBox afterwards.
        out = Round(std::max(-1073741824.0f, std::min(1073741824.0f, v)));
        return true;
    }
    void boxf(float x1, float y1, float x2, float y2)
    {
        int a, b, c, d;
        // One unusable corner value drops the whole box; nothing is drawn from the remaining ones.
        if (roundCorner(x1, a) && roundCorner(y1, b) && roundCorner(x2, c) && roundCorner(y2, d))
            box(a, b, c, d);
    }
    void box3f(float x1, float y1, float x2, float y2, float z)
    {
        int a, b, c, d;
        if (roundCorner(x1, a) && roundCorner(y1, b) && roundCorner(x2, c) && roundCorner(y2, d))
            box3(a, b, c, d, z);
    }
    // The origin moves to the middle of the frame, and gy also turns y upwards: with H = 10, a y
    // of 2 becomes row 3.
    float gx(float x) const { return float(W) * 0.5f + x; }
    float gy(float y) const { return float(H) * 0.5f - y; }
    void boxfg(float x1, float y1, float x2, float y2) { if (frame) boxf(gx(x1), gy(y1), gx(x2), gy(y2)); }
    void box3fg(float x1, float y1, float x2, float y2, float z)
    {
        if (frame)
            box3f(gx(x1), gy(y1), gx(x2), gy(y2), z);
    }

    // ---- lines ----------------------------------------------------------
    // Clipping by the four steps left, right, top, bottom; integer form.
    bool clipLineInt(long long& x1, long long& y1, float& z1, long long& x2, long long& y2, float& z2)
    {
        // Each step rejects the line if both ends lie outside one side, and otherwise moves the
        // single outside end onto it. The two ends then differ in that coordinate, so the divisors
        // are not zero. Later steps use the moved ends, so changing their order can change the
        // truncated results.
        long long maxX = W - 1, maxY = H - 1;
        // left
        if (x1 < 0 && x2 < 0) return false;
        // Depth and y are worked out before x1 is overwritten, because both need the old value.
        // For (-4, 0) to (4, 8), y1 becomes 0 - (8 * -4) / 8 = 4, and the line starts at (0, 4).
        if (x1 < 0) {
            z1 = z1 - ((z2 - z1) * float(x1)) / float(x2 - x1);
            y1 = y1 - ((y2 - y1) * x1) / (x2 - x1);
            x1 = 0;
        } else if (x2 < 0) {
            z2 = z2 - ((z1 - z2) * float(x2)) / float(x1 - x2);
            y2 = y2 - ((y1 - y2) * x2) / (x1 - x2);
            x2 = 0;
        }
        // right
        if (x1 > maxX && x2 > maxX) return false;
        // With W = 10, the line (12, 0) to (6, 6) gets y1 = 0 + (-3 * 6) / -6 = 3 and now starts
        // at (9, 3).
        if (x1 > maxX) {
            z1 = z1 + (float(maxX - x1) * (z2 - z1)) / float(x2 - x1);
            y1 = y1 + ((maxX - x1) * (y2 - y1)) / (x2 - x1);
            x1 = maxX;
        } else if (x2 > maxX) {
            z2 = z2 + (float(maxX - x2) * (z1 - z2)) / float(x1 - x2);
            y2 = y2 + ((maxX - x2) * (y1 - y2)) / (x1 - x2);
            x2 = maxX;
        }
        // top
        if (y1 < 0 && y2 < 0) return false;
        // Here x is recomputed for a line already cut at the left and right. The new x lies
        // between the two ends, so it stays inside the frame and needs no second check.
        if (y1 < 0) {
            z1 = z1 - ((z2 - z1) * float(y1)) / float(y2 - y1);
            x1 = x1 - ((x2 - x1) * y1) / (y2 - y1);
            y1 = 0;
        } else if (y2 < 0) {
            z2 = z2 - ((z1 - z2) * float(y2)) / float(y1 - y2);
            x2 = x2 - ((x1 - x2) * y2) / (y1 - y2);
            y2 = 0;
        }
        // bottom
        if (y1 > maxY && y2 > maxY) return false;
        if (y1 > maxY) {
            z1 = z1 + (float(maxY - y1) * (z2 - z1)) / float(y2 - y1);
            x1 = x1 + ((maxY - y1) * (x2 - x1)) / (y2 - y1);
            y1 = maxY;
        } else if (y2 > maxY) {
            z2 = z2 + (float(maxY - y2) * (z1 - z2)) / float(y1 - y2);
            x2 = x2 + ((maxY - y2) * (x1 - x2)) / (y1 - y2);
            y2 = maxY;
        }
        // Both ends are now within the frame, which stepLine relies on because it plots without
        // checking.
        return true;
    }

    bool clipLineFloat(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2)
    {
        // The same four steps without truncation, so fractions survive until the ends are rounded
        // afterwards.
        float maxX = float(W - 1), maxY = float(H - 1);
        if (x1 < 0 && x2 < 0) return false;
        // From (-2, 0) at depth 0 to (2, 4) at depth 1, the cut gives z1 = 0 - (1 * -2) / 4 = 0.5
        // and y1 = 2. As in the integer form, x1 has to change last.
        if (x1 < 0) {
            z1 = z1 - ((z2 - z1) * x1) / (x2 - x1);
            y1 = y1 - ((y2 - y1) * x1) / (x2 - x1);
            x1 = 0;
        } else if (x2 < 0) {
            z2 = z2 - ((z1 - z2) * x2) / (x1 - x2);
            y2 = y2 - ((y1 - y2) * x2) / (x1 - x2);
            x2 = 0;
        }
        if (x1 > maxX && x2 > maxX) return false;
        if (x1 > maxX) {
            z1 = z1 + ((maxX - x1) * (z2 - z1)) / (x2 - x1);
            y1 = y1 + ((maxX - x1) * (y2 - y1)) / (x2 - x1);
            x1 = maxX;
        } else if (x2 > maxX) {
            z2 = z2 + ((maxX - x2) * (z1 - z2)) / (x1 - x2);
            y2 = y2 + ((maxX - x2) * (y1 - y2)) / (x1 - x2);
            x2 = maxX;
        }
        if (y1 < 0 && y2 < 0) return false;
        if (y1 < 0) {
            z1 = z1 - ((z2 - z1) * y1) / (y2 - y1);
            x1 = x1 - ((x2 - x1) * y1) / (y2 - y1);
            y1 = 0;
        } else if (y2 < 0) {
            z2 = z2 - ((z1 - z2) * y2) / (y1 - y2);
            x2 = x2 - ((x1 - x2) * y2) / (y1 - y2);
            y2 = 0;
        }
        if (y1 > maxY && y2 > maxY) return false;
        if (y1 > maxY) {
            z1 = z1 + ((maxY - y1) * (z2 - z1)) / (y2 - y1);
            x1 = x1 + ((maxY - y1) * (x2 - x1)) / (y2 - y1);
            y1 = maxY;
        } else if (y2 > maxY) {
            z2 = z2 + ((maxY - y2) * (z1 - z2)) / (y1 - y2);
            x2 = x2 + ((maxY - y2) * (x1 - x2)) / (y1 - y2);
            y2 = maxY;
        }
        return true;
    }

    // Bresenham from the left end; depth grows by a constant float step.
    void stepLine(long long x1, long long y1, float z1, long long x2, long long y2, float z2, bool useDepth)
    {
        // Ends are ordered by x, depths included, because the error term breaks ties by direction.
        // A sloping line therefore covers the same pixels whichever end is given first.
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(z1, z2);
        }
        long long dx = x2 - x1, dy = y2 >= y1 ? y2 - y1 : y1 - y2;
        int ys = y2 >= y1 ? 1 : -1;
        long long x = x1, y = y1;
        float z = z1;
        // The lambda reads x, y and z by reference, so it plots the current position. The depth is
        // stored only when the pixel is drawn.
        auto plot = [&] {
            if (useDepth) {
                if (z <= zAt(int(x), int(y))) {
                    putColour(int(x), int(y));
                    zAt(int(x), int(y)) = z;
                }
            } else {
                putColour(int(x), int(y));
            }
        };
        // For (0, 0) to (4, 2), err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1),
        // (4,2). A single point also comes this way, with a zero depth step in place of a division
        // by zero, and is plotted once.
        if (dx >= dy) {
            float dz = dx == 0 ? 0.0f : (z2 - z1) / float(dx);
            long long err = dx / 2;
            for (long long i = 0; i <= dx; ++i) {
                plot();
                err -= dy;
                if (err < 0) {
                    err += dx;
                    y += ys;
                }
                x += 1;
                // The depth is built up by repeated addition. Computing it as z1 + i * dz would
                // round differently, and the comparison is on exact bits.
                z += dz;
            }
        } else {
            // This branch needs dy > dx >= 0, so dy cannot be zero. Steps now follow y, and x
            // moves when the error runs out.
            float dz = (z2 - z1) / float(dy);
            long long err = dy / 2;
            for (long long i = 0; i <= dy; ++i) {
                plot();
                err -= dx;
                if (err < 0) {
                    err += dy;
                    x += 1;
                }
                y += ys;
                z += dz;
            }
        }
    }

    void line3i(long long x1, long long y1, float z1, long long x2, long long y2, float z2, bool depthCall)
    {
        if (!frame || !clipLineInt(x1, y1, z1, x2, y2, z2))
            return;
        // Depths are interpolated and clipped in any case, but they are tested and stored only for
        // a depth call with an active test.
        stepLine(x1, y1, z1, x2, y2, z2, depthCall && zTestActive());
    }
    void linef3i(float x1, float y1, float z1, float x2, float y2, float z2, bool depthCall)
    {
        if (!frame || !clipLineFloat(x1, y1, z1, x2, y2, z2))
            return;
        // The rounded ends go through the integer clip too, which leaves ends inside the frame
        // unchanged.
        line3i(Round(x1), Round(y1), z1, Round(x2), Round(y2), z2, depthCall);
    }
    void line(int x1, int y1, int x2, int y2) { line3i(x1, y1, 0, x2, y2, 0, false); }
    void line3(int x1, int y1, float z1, int x2, int y2, float z2) { line3i(x1, y1, z1, x2, y2, z2, true); }
    void linef(float x1, float y1, float x2, float y2) { linef3i(x1, y1, 0, x2, y2, 0, false); }
    void line3f(float x1, float y1, float z1, float x2, float y2, float z2) { linef3i(x1, y1, z1, x2, y2, z2, true); }
    void linefg(float x1, float y1, float x2, float y2)
    {
        if (frame)
            linef(gx(x1), gy(y1), gx(x2), gy(y2));
    }
    void line3fg(float x1, float y1, float z1, float x2, float y2, float z2)
    {
        if (frame)
            line3f(gx(x1), gy(y1), z1, gx(x2), gy(y2), z2);
    }

    // ---- images ---------------------------------------------------------
    void image(int x1, int y1, int x2, int y2, const float* z, int w, int h, int sbpp, const uint8_t* data)
    {
        // An 8-bit frame takes no images: the call does nothing there, just as for missing data or
        // an unknown source depth.
        if (!frame || !data || w <= 0 || h <= 0 || (sbpp != 24 && sbpp != 32) || bpp == 8)
            return;
        // Sorting the corners means that swapped ones do not mirror the image.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        long long dw = x2 - x1, dh = y2 - y1;
        // The far corner is excluded, so a destination with equal x or equal y values covers no
        // pixels. Returning here also keeps dw and dh from being zero divisors.
        if (dw == 0 || dh == 0 || x1 >= W || x2 < 0 || y1 >= H || y2 < 0)
            return;
        long long rowBytes = sbpp == 24 ? (3LL * w + 3) / 4 * 4 : 4LL * w;
        // Destination (x, y) shows source (floor(k w / dw), floor(j h / dh)),
        // k and j counted from the unclipped corner.
        for (long long y = std::max(0, y1); y < std::min<long long>(y2, H); ++y)
            for (long long x = std::max(0, x1); x < std::min<long long>(x2, W); ++x) {
                // With 3 source columns across 7 pixels, the pixel at offset 5 shows column 5 * 3
                // / 7 = 2. Offsets are below dw, so the result stays below w, and a clipped image
                // keeps its scale.
                long long sx = (x - x1) * w / dw, sy = (y - y1) * h / dh;
                const uint8_t* s = data + sy * rowBytes + sx * (sbpp / 8);
                bool draw = true;
                // The test depends on having a depth value and a depth buffer; zTestOn is not
                // consulted, unlike for boxes, lines and triangles.
                if (z && hasZ) {
                    draw = *z <= zAt(int(x), int(y));
                    if (draw)
                        zAt(int(x), int(y)) = *z;
                }
                if (!draw)
                    continue;
                uint8_t* p = at(int(x), int(y));
                if (bpp == 16) {
                    int word = (s[2] >> 3) << 10 | (s[1] >> 3) << 5 | (s[0] >> 3);
                    setWord(int(x), int(y), word);
                } else {
                    p[0] = s[0];
                    p[1] = s[1];
                    p[2] = s[2];
                    // A 32-bit source brings its own fourth byte. A 24-bit source sets it to 255
                    // only in the call with depth, and otherwise the byte in the frame is kept.
                    if (bpp == 32) {
                        if (sbpp == 32)
                            p[3] = s[3];
                        else if (z)
                            p[3] = 255;
                    }
                }
            }
    }

    // ---- triangles ------------------------------------------------------
    struct Vert {
        // Integer calls fill x and y, and float calls fill fx and fy. The other pair stays zero
        // unless core rounds the float pair into it.
        float fx = 0, fy = 0;
        long long x = 0, y = 0;
        float z = 0;
        float c[4] = {0, 0, 0, 0};  // B, G, R, A
        float u = 0, v = 0;
    };
    static Vert iv(int x, int y, float z = 0, uint32_t c = 0, float u = 0, float v = 0)
    {
        Vert p;
        p.x = x;
        p.y = y;
        fill(p, z, c, u, v);
        return p;
    }
    static Vert fv(float x, float y, float z = 0, uint32_t c = 0, float u = 0, float v = 0)
    {
        Vert p;
        p.fx = x;
        p.fy = y;
        fill(p, z, c, u, v);
        return p;
    }
    static void fill(Vert& p, float z, uint32_t c, float u, float v)
    {
        // Channels are split in the frame's byte order, so index k means the same channel in c, in
        // span's col and in the pixel bytes.
        p.z = z;
        p.c[0] = float(c & 255);
        p.c[1] = float((c >> 8) & 255);
        p.c[2] = float((c >> 16) & 255);
        p.c[3] = float(c >> 24);
        p.u = u;
        p.v = v;
    }
    Vert centred(Vert p) const
    {
        p.fx = float(W) * 0.5f + p.fx;
        p.fy = float(H) * 0.5f - p.fy;
        return p;
    }

    // An alpha map alone counts as texturing: the white texel is then used for colour and the map
    // supplies the alpha.
    bool texDefault() const { return tex == nullptr && amap == nullptr; }

    enum Kind { Flat, Z, C, T, CT, ZC, ZT, ZCT };
    // IntC walks integer corners. FloatWalkC clips the edges in float and rounds afterwards, while
    // RoundedC finds the rows from the float corners and then rounds them for the integer walk.
    enum Coord { IntC, FloatWalkC, RoundedC };

    // The calls, handing over as their rules say.
    void tri(Vert a, Vert b, Vert c) { core(Flat, IntC, a, b, c); }
    void trif(Vert a, Vert b, Vert c) { core(Flat, FloatWalkC, a, b, c); }
    // With no active depth test the call becomes the plain one, so it neither reads nor writes
    // depths.
    void tri3(Vert a, Vert b, Vert c) { zTestActive() ? core(Z, IntC, a, b, c) : tri(a, b, c); }
    void tri3f(Vert a, Vert b, Vert c) { zTestActive() ? core(Z, FloatWalkC, a, b, c) : trif(a, b, c); }
    void tric(Vert a, Vert b, Vert c) { core(C, IntC, a, b, c); }
    void tricf(Vert a, Vert b, Vert c) { core(C, RoundedC, a, b, c); }
    // With the default texture this becomes a flat triangle, and core then decides on blending
    // from the current colour's alpha.
    void trit(Vert a, Vert b, Vert c) { texDefault() ? tri(a, b, c) : core(T, IntC, a, b, c); }
    void tritf(Vert a, Vert b, Vert c) { texDefault() ? trif(a, b, c) : core(T, RoundedC, a, b, c); }
    void trict(Vert a, Vert b, Vert c) { texDefault() ? tric(a, b, c) : core(CT, IntC, a, b, c); }
    void trictf(Vert a, Vert b, Vert c) { texDefault() ? tricf(a, b, c) : core(CT, RoundedC, a, b, c); }
    void tri3c(Vert a, Vert b, Vert c) { zTestActive() ? core(ZC, IntC, a, b, c) : tric(a, b, c); }
    void tri3cf(Vert a, Vert b, Vert c) { zTestActive() ? core(ZC, RoundedC, a, b, c) : tricf(a, b, c); }
    void tri3t(Vert a, Vert b, Vert c)
    {
        // The depth test is checked before the texture, so the fallback can go through two calls:
        // with neither in use, this ends up in tri.
        if (!zTestActive())
            trit(a, b, c);
        else if (texDefault())
            tri3(a, b, c);
        else
            core(ZT, IntC, a, b, c);
    }
    void tri3tf(Vert a, Vert b, Vert c)
    {
        if (!zTestActive())
            tritf(a, b, c);
        else if (texDefault())
            tri3f(a, b, c);
        else
            core(ZT, RoundedC, a, b, c);
    }
    void tri3ct(Vert a, Vert b, Vert c)
    {
        if (!zTestActive())
            trict(a, b, c);
        else if (texDefault())
            tri3c(a, b, c);
        else
            core(ZCT, IntC, a, b, c);
    }
    void tri3ctf(Vert a, Vert b, Vert c)
    {
        if (!zTestActive())
            trictf(a, b, c);
        else if (texDefault())
            tri3cf(a, b, c);
        else
            core(ZCT, RoundedC, a, b, c);
    }

    // The first and last column of a row, both included, with the depth, colour and texture values
    // at each end. Values are taken over only together with a new outermost column.
    struct Row {
        int left, right;
        float lz, rz, lc[4], rc[4], lu, lv, ru, rv;
    };
    std::vector<Row> rows;

    struct EdgeVal {
        float z, c[4], u, v;
    };
    static EdgeVal valOf(const Vert& p) { return {p.z, {p.c[0], p.c[1], p.c[2], p.c[3]}, p.u, p.v}; }
    // A factor of 0 gives the first value and 1 gives the second, up to float rounding. The edge
    // clip calls it with the outside end first, so that the factor is the share cut off.
    static EdgeVal lerpVal(const EdgeVal& from, const EdgeVal& to, float f)
    {
        EdgeVal r;
        r.z = from.z + (to.z - from.z) * f;
        for (int k = 0; k < 4; ++k)
            r.c[k] = from.c[k] + (to.c[k] - from.c[k]) * f;
        r.u = from.u + (to.u - from.u) * f;
        r.v = from.v + (to.v - from.v) * f;
        return r;
    }

    void core(Kind kind, Coord coord, Vert a, Vert b, Vert c)
    {
        if (!frame)
            return;
        Vert P[3] = {a, b, c};
        bool isF = coord != IntC;
        for (auto& p : P) {
            // The float test is negated so that NaN is refused along with corners beyond the
            // limit.
            if (isF ? !(std::fabs(p.fx) <= 1073741824.0f && std::fabs(p.fy) <= 1073741824.0f)
                    : (std::llabs(p.x) > (1 << 30) || std::llabs(p.y) > (1 << 30)))
                return;
        }
        auto gt = [&](const Vert& p, const Vert& q) { return isF ? p.fy > q.fy : p.y > q.y; };
        // Three conditional swaps are enough to sort three corners by height. The strict
        // comparison leaves corners of equal height in the order they were given.
        if (gt(P[0], P[1])) std::swap(P[0], P[1]);
        if (gt(P[1], P[2])) std::swap(P[1], P[2]);
        if (gt(P[0], P[1])) std::swap(P[0], P[1]);

        int first, last;
        if (!isF) {
            if (P[2].y < 0 || P[0].y >= H)
                return;
            // Only rows inside the frame are prepared and drawn, however tall the triangle is.
            first = int(std::max<long long>(P[0].y, 0));
            last = int(std::min<long long>(P[2].y, H - 1));
        } else {
            if (P[2].fy < 0.0f || P[0].fy >= float(H))
                return;
            first = Round(std::max(P[0].fy, 0.0f));
            last = Round(std::min(P[2].fy, float(H - 1)));
        }
        rows.assign(size_t(H), Row{});
        for (int y = first; y <= last; ++y) {
            // These values mark a row that no edge has reached: left is then greater than right,
            // and span skips the row. Any real column must lie between the two for it to be
            // recorded.
            rows[y].left = 32767;
            rows[y].right = -32767;
        }
        // If the middle corner is above the frame, the edge from the top corner to it cannot touch
        // a row, and the same holds for the lower edge if that corner is below the last row. The
        // longest edge is always walked.
        bool e01 = isF ? P[1].fy >= 0.0f : P[1].y >= 0;
        bool e12 = isF ? P[1].fy <= float(H - 1) : P[1].y <= H - 1;
        // Rounding comes after the row range and the two edge checks, which must see the float
        // values.
        if (coord == RoundedC)
            for (auto& p : P) {
                p.x = Round(p.fx);
                p.y = Round(p.fy);
            }
        bool zWalk = kind == Z || kind == ZC || kind == ZT || kind == ZCT;
        auto edge = [&](const Vert& p, const Vert& q) {
            if (coord == FloatWalkC)
                floatEdge(p, q, zWalk);
            else
                intEdge(p.x, p.y, valOf(p), q.x, q.y, valOf(q), true);
        };
        if (e01) edge(P[0], P[1]);
        if (e12) edge(P[1], P[2]);
        edge(P[0], P[2]);

        // Flat triangles blend by the current alpha and shaded ones if any corner is translucent.
        // With a texture the alpha may vary from texel to texel, so blending goes by the switch
        // alone.
        bool blend;
        if (kind == Flat || kind == Z)
            blend = alphaOn && cA() < 255;
        else if (kind == C || kind == ZC)
            blend = alphaOn && (P[0].c[3] < 255 || P[1].c[3] < 255 || P[2].c[3] < 255);
        else
            blend = alphaOn;
        for (int y = first; y <= last; ++y)
            span(kind, blend, y);
    }

    // The integer edge walk; `clip` false skips the row-range tests and the
    // clipping (the float depth walk has done them).
    void intEdge(long long xa, long long ya, EdgeVal va, long long xb_, long long yb_, EdgeVal vb_, bool clip)
    {
        // A horizontal edge adds no rows; the two other edges supply the ends of the span.
        if (ya == yb_)
            return;
        long long xt, yt, xb, yb;
        EdgeVal vt, vb;
        // Walking always goes downwards, so an edge shared by two triangles steps through the same
        // columns whichever way each one names its ends.
        if (ya < yb_) {
            xt = xa; yt = ya; vt = va; xb = xb_; yb = yb_; vb = vb_;
        } else {
            xt = xb_; yt = yb_; vt = vb_; xb = xa; yb = ya; vb = va;
        }
        if (clip) {
            if (yb < 0 || yt > H - 1)
                return;
            // For an edge from (0, -2) to (8, 6), a quarter is cut off: the values move by 2 / 8 =
            // 0.25 and x becomes 0 + 8 * 2 / 8 = 2. yt is reset last because both formulas use it.
            if (yt < 0) {
                vt = lerpVal(vt, vb, float(-yt) / float(yb - yt));
                xt = xt - (xb - xt) * yt / (yb - yt);
                yt = 0;
            }
            // The cut is at H and not at H - 1 because the walk stops before yb, so row H - 1 is
            // still filled.
            if (yb > H) {
                vb = lerpVal(vb, vt, float(H - yb) / float(yt - yb));
                xb = xb + (H - yb) * (xt - xb) / (yt - yb);
                yb = H;
            }
        }
        long long dy = yb - yt;
        if (dy <= 0)
            return;
        long long adx = std::llabs(xb - xt);
        long long s = xb >= xt ? 1 : -1;
        // Each row moves x by the whole step, and err spreads the remainder. For 7 columns over dy
        // = 4, step is 1 and rem is 2, and the four rows get x = 0, 1, 3, 4. The divisor is dy + 1
        // while err is refilled by dy, so the two must not be made alike.
        long long step = adx / (dy + 1);
        long long rem = adx - (dy + 1) * step;
        long long err = dy / 2;
        float dc[4];
        for (int k = 0; k < 4; ++k)
            dc[k] = (vb.c[k] - vt.c[k]) / float(dy);
        float du = (vb.u - vt.u) / float(dy), dv = (vb.v - vt.v) / float(dy);
        // On an edge wider than it is tall, depth follows the columns moved, so an extra column
        // also adds an extra depth step. On steeper edges it changes evenly by row, as colours and
        // texture coordinates do in both cases.
        bool across = adx > dy;
        float dzdx = across ? (vb.z - vt.z) / float(adx) : 0.0f;
        float dzRow = across ? float(step) * dzdx : (vb.z - vt.z) / float(dy);
        long long x = xt;
        EdgeVal cur = vt;
        // The bottom row is left out, so triangles stacked on a common height do not both draw
        // that row.
        for (long long y = yt; y < yb; ++y) {
            Row& r = rows[size_t(y)];
            if (x < r.left) {
                r.left = int(x);
                r.lz = cur.z;
                std::copy(cur.c, cur.c + 4, r.lc);
                r.lu = cur.u;
                r.lv = cur.v;
            }
            // The right end is the pixel just before the edge. A neighbour that has the same edge
            // on its left starts at x, so the two neither overlap nor leave a gap.
            if (x - 1 > r.right) {
                r.right = int(x - 1);
                r.rz = cur.z;
                std::copy(cur.c, cur.c + 4, r.rc);
                r.ru = cur.u;
                r.rv = cur.v;
            }
            x += s * step;
            cur.z += dzRow;
            err -= rem;
            if (err < 0) {
                err += dy;
                x += s;
                if (across)
                    cur.z += dzdx;
            }
            for (int k = 0; k < 4; ++k)
                cur.c[k] += dc[k];
            cur.u += du;
            cur.v += dv;
        }
    }

    void floatEdge(const Vert& p, const Vert& q, bool withDepth)
    {
        // Ends are ordered by height before clipping, so the cuts below can treat the top and
        // bottom ends separately.
        const Vert& top = q.fy < p.fy ? q : p;
        const Vert& bot = q.fy < p.fy ? p : q;
        float xt = top.fx, yt = top.fy, zt = top.z, xb = bot.fx, yb = bot.fy, zb = bot.z;
        if (yb < 0.0f)
            return;
        // The depth walk skips the integer walk's checks, so it must itself make sure that the
        // rows passed on lie within the frame.
        if (withDepth && yt > float(H - 1))
            return;
        if (!withDepth && Round(yt) > H - 1)
            return;  // the integer walk's own test, made early
        if (yt < 0.0f) {
            // The factor is negative and multiplies the reversed difference: from (0, -1) to (8,
            // 3) it is -0.25, and x becomes 0 + (0 - 8) * -0.25 = 2.
            float f = yt / (yb - yt);
            xt = xt + (xt - xb) * f;
            zt = zt + (zt - zb) * f;
            yt = 0.0f;
        }
        if (yb > float(H)) {
            float f = (float(H) - yb) / (yt - yb);
            xb = xb + (xt - xb) * f;
            zb = zb + (zt - zb) * f;
            yb = float(H);
        }
        // Colours and texture coordinates stay zero, which is enough because only flat triangles,
        // with or without depth, use this walk.
        EdgeVal vt{}, vb{};
        vt.z = zt;
        vb.z = zb;
        intEdge(Round(xt), Round(yt), vt, Round(xb), Round(yb), vb, !withDepth);
    }

    // ---- span writers ----------------------------------------------------
    static int wrap(int i, int s)
    {
        // The result lies in 0 to s - 1 for negative indices too: with s = 4, 5 gives 1, -1 gives
        // 3 and -4 gives 0. A plain % would leave negative remainders.
        if (i >= s)
            return i % s;
        if (i < 0) {
            int m = (-i) % s;
            return m == 0 ? 0 : s - m;
        }
        return i;
    }
    const uint8_t* texel(float u, float v, int& U, int& V) const
    {
        static const uint8_t white[4] = {255, 255, 255, 255};
        // The coordinate is rounded and not cut down, so it picks the nearest index: 0.9 across 4
        // texels is 3.6, which becomes 4 and wraps to 0. U and V are handed back for the alpha
        // lookup.
        U = wrap(Round(u * float(texW)), texW);
        V = wrap(Round(v * float(texH)), texH);
        if (!tex)
            return white;
        // The row offset is computed in long long, which also lets a negative stride step
        // backwards through memory.
        return tex + (long long)V * texStride + U * 4;
    }
    int alphaSource(const uint8_t* t, int U, int V, float u, float v) const
    {
        if (!amap)
            return t[3];
        // With equal sizes the texel's indices serve the map as well; otherwise u and v are scaled
        // again by the map's own size.
        if (texW == amW && texH == amH)
            return amap[(long long)V * amStride + U];
        int U2 = wrap(Round(u * float(amW)), amW), V2 = wrap(Round(v * float(amH)), amH);
        return amap[(long long)V2 * amStride + U2];
    }

    static int clampTo(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
    static int byteOf(float v) { return clampTo(Round(v), 255); }
    // The field keeps its place in the word, so bits that fall below it must be masked off: 500
    // within the mask 0x3E0 becomes 480.
    static int fieldOf(float v, int mask) { return clampTo(Round(v), mask) & mask; }

    void span(Kind kind, bool blend, int y)
    {
        const Row& r = rows[size_t(y)];
        int maxX = W - 1;
        int L = r.left, R = r.right;
        if (L > maxX || R < 0 || L > R)
            return;
        bool hasDepth = kind == Z || kind == ZC || kind == ZT || kind == ZCT;
        bool gouraud = kind == C || kind == ZC || kind == CT || kind == ZCT;
        bool textured = kind == T || kind == ZT || kind == CT || kind == ZCT;

        int n = R - L + 1;
        // t counts pixels from the left end over the full width, so the last pixel gets (n - 1) /
        // n and not 1. With L = -2 and R = 7 the first visible pixel starts at about 0.2, as if
        // the span had been walked from outside the frame.
        float stepT = 1.0f / float(n);
        float t = L < 0 ? float(-L) * stepT : 0.0f;

        float zL = r.lz, zR = r.rz, dz = 0;
        int l = L, rr = R;
        // Depth, unlike colour, is spread over rr - l steps and so is meant to reach the right
        // end's value at the last pixel. Its ends are clipped first: from -2 to 8 with depths 0 to
        // 1, zL becomes 0.2 at column 0.
        if (hasDepth) {
            if (l < 0) {
                zL = zL - ((zR - zL) * float(l)) / float(rr - l);
                l = 0;
            }
            if (rr > maxX) {
                if (l != rr)
                    zR = zR + (float(maxX - rr) * (zL - zR)) / float(l - rr);
                rr = maxX;
            }
            // A span of one pixel keeps dz at zero, which avoids a division by zero.
            if (l < rr)
                dz = (zR - zL) / float(rr - l);
        }
        float z = zL;
        const float k255 = 1.0f / 255.0f, k65025 = 1.0f / 65025.0f;
        // These factors turn a byte into a field already in its place in the 16-bit word: 255
        // gives 31, 992 or 31744. The KT factors do the same for a product of two bytes. The order
        // is blue, green, red.
        const float KC[3] = {31.0f / 255.0f, 992.0f / 255.0f, 31744.0f / 255.0f};
        const float KT[3] = {31.0f / 65025.0f, 992.0f / 65025.0f, 31744.0f / 65025.0f};
        const int M[3] = {0x1F, 0x3E0, 0x7C00};
        const int cc[3] = {cB(), cG(), cR()};
        // Equal depth is accepted only by the blended kinds with interpolated colours; the other
        // kinds need a smaller depth.
        bool lessEqual = hasDepth && blend && gouraud;

        for (int x = std::max(L, 0); x <= std::min(R, maxX); ++x) {
            // This pixel's values are saved and the running ones advanced before the depth test,
            // so a rejected pixel does not shift the values of those after it.
            float tp = t;
            t += stepT;
            float zp = z;
            z += dz;
            if (hasDepth) {
                float stored = zAt(x, y);
                bool pass = lessEqual ? zp <= stored : zp < stored;
                if (!pass)
                    continue;
            }
            float col[4];
            for (int k = 0; k < 4; ++k)
                col[k] = (1.0f - tp) * r.lc[k] + tp * r.rc[k];
            float u = (1.0f - tp) * r.lu + tp * r.ru, v = (1.0f - tp) * r.lv + tp * r.rv;
            uint8_t* p = at(x, y);
            // Blends that add nothing clear this flag, so that an invisible pixel does not hide
            // what is drawn behind it later.
            bool storeDepth = true;

            if (!gouraud && !textured) {  // flat
                if (!blend) {
                    writeCurrent(p);
                    // The plain flat write leaves the current alpha in the fourth byte, while the
                    // depth-tested one replaces it with 255.
                    if (hasDepth && bpp == 32)
                        p[3] = 255;
                } else {
                    // The weights add up to 256, so the shift by 8 does the division. At alpha 127
                    // both are 128, and 200 over 100 gives (25600 + 12800) >> 8 = 150.
                    int ws = cA() + 1, wd = 255 - cA();
                    if (bpp == 8) {
                        p[0] = index8();
                    } else if (bpp == 16) {
                        int d = getWord(x, y);
                        // The factors 4 and 128 and the shift by 3 move each byte's top five bits
                        // onto its field, so source and destination can be added in place before
                        // masking.
                        int g = ((cG() * ws * 4 + (d & 0x3E0) * wd) >> 8) & 0x3E0;
                        int b = ((((cB() * ws) >> 3) + (d & 0x1F) * wd) >> 8) & 0x1F;
                        int rd = ((cR() * ws * 128 + (d & 0x7C00) * wd) >> 8) & 0x7C00;
                        setWord(x, y, rd | g | b);
                    } else {
                        for (int k = 0; k < 3; ++k)
                            p[k] = uint8_t((cc[k] * ws + p[k] * wd) >> 8);
                        if (bpp == 32 && hasDepth)
                            p[3] = uint8_t((255 * ws + p[3] * wd) >> 8);
                    }
                }
            } else if (gouraud && !textured) {
                if (!blend) {
                    int B = byteOf(col[0]), G = byteOf(col[1]), Rr = byteOf(col[2]);
                    writeRgb(x, y, B, G, Rr);
                } else {
                    float w = col[3] * k255;
                    // A weight of zero leaves both the pixel and its depth untouched.
                    if (!(w > 0)) {
                        storeDepth = false;
                    } else if (bpp == 8) {
                        p[0] = cube(byteOf(col[2]), byteOf(col[1]), byteOf(col[0]));
                    } else if (bpp == 16) {
                        int d = getWord(x, y), word = 0;
                        for (int k = 0; k < 3; ++k)
                            word |= fieldOf(w * col[k] * KC[k] + (1.0f - w) * float(d & M[k]), M[k]);
                        setWord(x, y, word);
                    } else {
                        for (int k = 0; k < 3; ++k)
                            p[k] = uint8_t(byteOf(w * col[k] + (1.0f - w) * float(p[k])));
                        if (bpp == 32)
                            p[3] = uint8_t(byteOf((1.0f - w) * float(p[3]) + 255.0f * w));
                    }
                }
            } else if (!gouraud) {  // texture times the current colour
                if (bpp == 8) {
                    p[0] = index8();
                    storeDepth = !blend;
                } else {
                    int U, V;
                    const uint8_t* tx = texel(u, v, U, V);
                    if (!blend) {
                        if (bpp == 16) {
                            // The product fits a 32-bit int even at its largest, 255 * 255 * 31744
                            // = 2064153600. The mask is applied after the divisions, because &
                            // binds less tightly than /.
                            int word = (((tx[2] * cR() * 0x7C00) / 255) / 255 & 0x7C00) |
                                       (((tx[1] * cG() * 0x3E0) / 255) / 255 & 0x3E0) |
                                       (((tx[0] * cB() * 0x1F) / 255) / 255 & 0x1F);
                            setWord(x, y, word);
                        } else {
                            // Integer division drops the fraction: 200 * 100 / 255 gives 78.
                            writeRgb(x, y, tx[0] * cB() / 255, tx[1] * cG() / 255, tx[2] * cR() / 255);
                        }
                    } else {
                        int a = alphaSource(tx, U, V, u, v);
                        // Texture alpha and current alpha multiply, so either one at zero makes
                        // the pixel transparent.
                        float w = float(a * cA()) * k65025;
                        if (!(w > 0)) {
                            storeDepth = false;
                        } else if (bpp == 16) {
                            int d = getWord(x, y), word = 0;
                            for (int k = 0; k < 3; ++k)
                                word |= fieldOf(float(tx[k] * cc[k]) * w * KT[k] + (1.0f - w) * float(d & M[k]), M[k]);
                            setWord(x, y, word);
                        } else {
                            // The texel is scaled by the current colour, weighted and added to the
                            // weighted destination in float, with a single rounding at the end.
                            // Rounding in between would change some bytes.
                            for (int k = 0; k < 3; ++k)
                                p[k] = uint8_t(byteOf(float(tx[k] * cc[k]) * w * k255 + (1.0f - w) * float(p[k])));
                            if (bpp == 32)
                                p[3] = uint8_t(byteOf((1.0f - w) * float(p[3]) + 255.0f * w));
                        }
                    }
                }
            } else {  // texture times the interpolated colours
                if (bpp == 8) {
                    p[0] = cube(byteOf(col[2]), byteOf(col[1]), byteOf(col[0]));
                    storeDepth = !blend;
                } else {
                    int U, V;
                    const uint8_t* tx = texel(u, v, U, V);
                    if (!blend) {
                        if (bpp == 16 && hasDepth) {
                            int word = 0;
                            for (int k = 0; k < 3; ++k)
                                word |= fieldOf(col[k] * float(tx[k]) * KT[k], M[k]);
                            setWord(x, y, word);
                        } else {
                            // The two paths round differently: colour 100 times texel 129 is 50.59
                            // after division by 255, which becomes 51 with depth but 50 without.
                            int out[3];
                            for (int k = 0; k < 3; ++k)
                                out[k] = hasDepth ? byteOf(col[k] * float(tx[k]) * k255) : byteOf(col[k]) * tx[k] / 255;
                            writeRgb(x, y, out[0], out[1], out[2]);
                        }
                    } else {
                        int a = alphaSource(tx, U, V, u, v);
                        // Here the interpolated corner alpha takes the place of the current
                        // colour's alpha in the weight.
                        float w = col[3] * float(a) * k65025;
                        if (!(w > 0)) {
                            storeDepth = false;
                        } else if (bpp == 16) {
                            int d = getWord(x, y), word = 0;
                            for (int k = 0; k < 3; ++k)
                                word |= fieldOf(col[k] * float(tx[k]) * w * KT[k] + (1.0f - w) * float(d & M[k]), M[k]);
                            setWord(x, y, word);
                        } else {
                            for (int k = 0; k < 3; ++k)
                                p[k] = uint8_t(byteOf(col[k] * float(tx[k]) * w * k255 + (1.0f - w) * float(p[k])));
                            if (bpp == 32)
                                p[3] = uint8_t(byteOf((1.0f - w) * float(p[3]) + 255.0f * w));
                        }
                    }
                }
            }
            // The saved depth of this pixel is stored, not z, which already belongs to the next
            // one.
            if (hasDepth && storeDepth)
                zAt(x, y) = zp;
        }
    }

    // The same six-level index as index8, but for a computed colour. Arguments must be in 0 to
    // 255, which byteOf ensures for the interpolated channels.
    static uint8_t cube(int r, int g, int b) { return uint8_t(36 * (r / 43) + 6 * (g / 43) + b / 43); }

    // An opaque computed colour; at 16 bits packed from the bytes' top five
    // bits, at 32 with 255 in the fourth byte.
    void writeRgb(int x, int y, int B, int G, int R)
    {
        uint8_t* p = at(x, y);
        switch (bpp) {
        case 8: p[0] = cube(R, G, B); break;
        // White packs to 31744 + 992 + 31 = 0x7FFF, the same word that word16 gives.
        case 16: setWord(x, y, ((R & 0xF8) << 7) | ((G & 0xF8) << 2) | (B >> 3)); break;
        case 24: p[0] = uint8_t(B); p[1] = uint8_t(G); p[2] = uint8_t(R); break;
        case 32: p[0] = uint8_t(B); p[1] = uint8_t(G); p[2] = uint8_t(R); p[3] = 255; break;
        }
    }
};

}  // namespace ref
