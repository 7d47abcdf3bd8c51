/* zrrend: the software rasterizer library. One process-wide frame buffer of
 * 8, 16, 24 or 32 bits per pixel (rows top-down) with an optional float Z
 * buffer, drawn into by flat, Gouraud and textured triangles, lines, boxes,
 * pixels, 1-bit bitmaps and images, and handed to the caller's blit callback.
 *
 * Plain C interface for 64-bit Linux. Integers are 32-bit, floats are IEEE
 * single precision, a colour is 0xAARRGGBB, a boolean is non-zero for on.
 * All state is global; call from one thread at a time (zrrSetRunner lets
 * the library itself draw on several). */
#ifndef ZRREND_H
#define ZRREND_H

#include <stdint.h>

#if defined(ZRREND_BUILD)
#define ZRR_API __attribute__((visibility("default")))
#else
#define ZRR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The frame buffer's header as a device-independent bitmap header (40 bytes,
 * biHeight negative: rows run top-down). At 8 bits per pixel it is followed
 * by 256 colour-table entries of four bytes: blue, green, red, 0. */
typedef struct ZrrBitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} ZrrBitmapInfoHeader;

/* What a blit receives: the whole frame buffer and its pixel format.
 * Pixel (x, y) starts at bits + y * stride + x * bitsPerPixel / 8. Formats:
 * 8 a colour-table index, 16 a little-endian 5-5-5 word (red in bits 10-14),
 * 24 the bytes B, G, R, 32 the bytes B, G, R, A. */
typedef struct ZrrFrame {
    const ZrrBitmapInfoHeader* header;
    const uint8_t* colorTable; /* 256 x (B, G, R, 0) at 8 bits per pixel, else NULL */
    const uint8_t* bits;       /* the top row */
    int32_t width;
    int32_t height;
    int32_t stride;            /* bytes per row, a multiple of four */
    int32_t bitsPerPixel;
} ZrrFrame;

/* Copies the frame 1:1 into the target rectangle (x, y, width, height), the
 * frame's top-left pixel at (x, y), and returns the number of rows copied
 * (0 on failure). */
typedef int32_t (*ZrrBlitFunc)(void* context, const ZrrFrame* frame,
                               int32_t x, int32_t y, int32_t width, int32_t height);

/* The device a frame is rendered to: the callback and its context. */
typedef struct ZrrBlitTarget {
    ZrrBlitFunc blit;
    void* context;
} ZrrBlitTarget;

/* Frame buffer and state. */
ZRR_API int32_t zrrSetRenderBpp(int32_t bitsPerPixel);
ZRR_API int32_t zrrInitBuffer(int32_t width, int32_t height);
ZRR_API void zrrDestroy(void);
ZRR_API void zrrClear(void);
ZRR_API int32_t zrrRender(const ZrrBlitTarget* target, int32_t x, int32_t y);
ZRR_API int32_t zrrGetDib(const ZrrBitmapInfoHeader** header, uint8_t** bits);
ZRR_API float* zrrGetZBuffer(void);
ZRR_API void zrrSetColor(uint32_t color);
ZRR_API void zrrSetColorf(float r, float g, float b);
ZRR_API void zrrSetColor4f(float r, float g, float b, float a);
ZRR_API uint32_t zrrGetColor(void);
ZRR_API void zrrZBufferEnable(int32_t on);
ZRR_API void zrrZTestEnable(int32_t on);
ZRR_API void zrrAlphaEnable(int32_t on);
/* Texels are 4 bytes B, G, R, A; stride is the row length in bytes. The
 * library keeps only the pointer. NULL data restores the default white texel. */
ZRR_API void zrrSetTexture(const void* data, int32_t width, int32_t height, int32_t stride);
/* One byte per value; NULL data removes the alpha map. */
ZRR_API void zrrSetAlphaMap(const void* data, int32_t width, int32_t height, int32_t stride);

/* Drawing on several threads. The library calls run(context, count, task,
 * data) to have task(data, i) done for every i in 0..count-1, on any
 * threads in any order, returning when all are done; workers is how many
 * threads can do them at once. While a runner is set, triangles, lines,
 * boxes, pixels and clears are kept and drawn band by band on the runner's
 * threads when their pixels are needed (zrrRender, zrrGetDib,
 * zrrGetZBuffer, zrrBitmap1, the images) or their store is full; the
 * frame buffer is the same as drawn on one thread. A texture's or alpha
 * map's pixels must then stay as they are until one of those calls or
 * zrrSetRunner returns. NULL, or fewer than two workers, draws every call
 * on the calling thread again. */
typedef void (*ZrrTaskFunc)(void* data, int32_t index);
typedef void (*ZrrRunFunc)(void* context, int32_t count, ZrrTaskFunc task, void* data);
ZRR_API void zrrSetRunner(ZrrRunFunc run, void* context, int32_t workers);

/* Pixels, bitmaps, boxes, lines and images. */
ZRR_API void zrrPut(int32_t x, int32_t y);
ZRR_API void zrrBitmap1(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits);
ZRR_API void zrrBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZRR_API void zrrBoxf(float x1, float y1, float x2, float y2);
ZRR_API void zrrBoxfg(float x1, float y1, float x2, float y2);
ZRR_API void zrrBox3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z);
ZRR_API void zrrBox3f(float x1, float y1, float x2, float y2, float z);
ZRR_API void zrrBox3fg(float x1, float y1, float x2, float y2, float z);
ZRR_API void zrrLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZRR_API void zrrLinef(float x1, float y1, float x2, float y2);
ZRR_API void zrrLinefg(float x1, float y1, float x2, float y2);
ZRR_API void zrrLine3(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2);
ZRR_API void zrrLine3f(float x1, float y1, float z1, float x2, float y2, float z2);
ZRR_API void zrrLine3fg(float x1, float y1, float z1, float x2, float y2, float z2);
ZRR_API void zrrImage2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t width, int32_t height, int32_t bitsPerPixel, const void* data);
ZRR_API void zrrImage2D3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z,
                         int32_t width, int32_t height, int32_t bitsPerPixel, const void* data);

/* Triangles: three vertices, all values of the first vertex first. */
ZRR_API void zrrTriangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZRR_API void zrrTrianglef(float x0, float y0, float x1, float y1, float x2, float y2);
ZRR_API void zrrTrianglefg(float x0, float y0, float x1, float y1, float x2, float y2);
ZRR_API void zrrTriangle3(int32_t x0, int32_t y0, float z0, int32_t x1, int32_t y1, float z1,
                          int32_t x2, int32_t y2, float z2);
ZRR_API void zrrTriangle3f(float x0, float y0, float z0, float x1, float y1, float z1,
                           float x2, float y2, float z2);
ZRR_API void zrrTriangle3fg(float x0, float y0, float z0, float x1, float y1, float z1,
                            float x2, float y2, float z2);
ZRR_API void zrrTrianglec(int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1, uint32_t c1,
                          int32_t x2, int32_t y2, uint32_t c2);
ZRR_API void zrrTrianglecf(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1,
                           float x2, float y2, uint32_t c2);
ZRR_API void zrrTrianglecfg(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1,
                            float x2, float y2, uint32_t c2);
ZRR_API void zrrTrianglet(int32_t x0, int32_t y0, float u0, float v0,
                          int32_t x1, int32_t y1, float u1, float v1,
                          int32_t x2, int32_t y2, float u2, float v2);
ZRR_API void zrrTriangletf(float x0, float y0, float u0, float v0,
                           float x1, float y1, float u1, float v1,
                           float x2, float y2, float u2, float v2);
ZRR_API void zrrTriangletfg(float x0, float y0, float u0, float v0,
                            float x1, float y1, float u1, float v1,
                            float x2, float y2, float u2, float v2);
ZRR_API void zrrTrianglect(int32_t x0, int32_t y0, uint32_t c0, float u0, float v0,
                           int32_t x1, int32_t y1, uint32_t c1, float u1, float v1,
                           int32_t x2, int32_t y2, uint32_t c2, float u2, float v2);
ZRR_API void zrrTrianglectf(float x0, float y0, uint32_t c0, float u0, float v0,
                            float x1, float y1, uint32_t c1, float u1, float v1,
                            float x2, float y2, uint32_t c2, float u2, float v2);
ZRR_API void zrrTrianglectfg(float x0, float y0, uint32_t c0, float u0, float v0,
                             float x1, float y1, uint32_t c1, float u1, float v1,
                             float x2, float y2, uint32_t c2, float u2, float v2);
ZRR_API void zrrTriangle3c(int32_t x0, int32_t y0, float z0, uint32_t c0,
                           int32_t x1, int32_t y1, float z1, uint32_t c1,
                           int32_t x2, int32_t y2, float z2, uint32_t c2);
ZRR_API void zrrTriangle3cf(float x0, float y0, float z0, uint32_t c0,
                            float x1, float y1, float z1, uint32_t c1,
                            float x2, float y2, float z2, uint32_t c2);
ZRR_API void zrrTriangle3cfg(float x0, float y0, float z0, uint32_t c0,
                             float x1, float y1, float z1, uint32_t c1,
                             float x2, float y2, float z2, uint32_t c2);
ZRR_API void zrrTriangle3t(int32_t x0, int32_t y0, float z0, float u0, float v0,
                           int32_t x1, int32_t y1, float z1, float u1, float v1,
                           int32_t x2, int32_t y2, float z2, float u2, float v2);
ZRR_API void zrrTriangle3tf(float x0, float y0, float z0, float u0, float v0,
                            float x1, float y1, float z1, float u1, float v1,
                            float x2, float y2, float z2, float u2, float v2);
ZRR_API void zrrTriangle3tfg(float x0, float y0, float z0, float u0, float v0,
                             float x1, float y1, float z1, float u1, float v1,
                             float x2, float y2, float z2, float u2, float v2);
ZRR_API void zrrTriangle3ct(int32_t x0, int32_t y0, float z0, uint32_t c0, float u0, float v0,
                            int32_t x1, int32_t y1, float z1, uint32_t c1, float u1, float v1,
                            int32_t x2, int32_t y2, float z2, uint32_t c2, float u2, float v2);
ZRR_API void zrrTriangle3ctf(float x0, float y0, float z0, uint32_t c0, float u0, float v0,
                             float x1, float y1, float z1, uint32_t c1, float u1, float v1,
                             float x2, float y2, float z2, uint32_t c2, float u2, float v2);
ZRR_API void zrrTriangle3ctfg(float x0, float y0, float z0, uint32_t c0, float u0, float v0,
                              float x1, float y1, float z1, uint32_t c1, float u1, float v1,
                              float x2, float y2, float z2, uint32_t c2, float u2, float v2);

#ifdef __cplusplus
}
#endif

#endif /* ZRREND_H */
