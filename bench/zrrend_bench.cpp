// link: zrrend OSMesa zr_foundation
// Fill rate of the rasterizer's triangle writers at every pixel depth, for
// triangles of exactly 4, 32 and 400 pixels and for whole 1920 x 1080
// frames, beside Mesa's llvmpipe (through OSMesa, 32-bit BGRA) drawing the
// same triangles with the matching state, once with one rasterizer thread
// (LP_NUM_THREADS=1) and once with all. The whole frames are drawn by the
// library also in bands on the program's pool (zrrend_bands), as the
// software renderer draws them.
//
// llvmpipe reads its thread count once per process, so each llvmpipe
// configuration runs in a child process forked at start-up; the parent asks
// it to draw a batch and it reports the time the drawing took (glFinish
// included). OSMesa copies the picture into the caller's buffer at every
// flush; for the triangle batches that fixed cost is measured with an empty
// batch and subtracted, for whole frames it is counted as part of the frame.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/thread_pool.h"
#include "rasterizer/zrrend.h"

namespace {

// Draws prepared sets of triangles with two renderers and reports megapixels per second for both.
// MakeBatches fills the global batches and the texture first; main then forks the two llvmpipe
// children, which inherit that data, so a request over the pipe needs to carry just indices.
// Library cases call the rasterizer in this process, while llvmpipe cases send a Request through
// LlvmpipeChild and take the seconds that LlvmpipeServer answers as the iteration time. Both sides
// divide the same pixel counts by their times. The order in main matters: batches, forks,
// registration, runs, then stopping the children.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTexSize = 256;

// The flags steer both renderers: they choose the library's triangle call and the matching OpenGL
// state. Requests and benchmark arguments name a writer by its index in the table below.
struct Writer {
    const char* name;
    bool depth, colours, texture, blend;
};

// In the order of the span writer table.
const Writer kWriters[] = {
    {"FillSpansFlat", false, false, false, false},
    {"FillSpansFlat(blending)", false, false, false, true},
    {"FillSpansZ", true, false, false, false},
    {"FillSpansZBlend", true, false, false, true},
    {"FillSpansGouraud", false, true, false, false},
    {"FillSpansGouraudBlend", false, true, false, true},
    {"FillSpansZGouraud", true, true, false, false},
    {"FillSpansZGouraudBlend", true, true, false, true},
    {"FillSpansTex", false, false, true, false},
    {"FillSpansTexBlend", false, false, true, true},
    {"FillSpansZTex", true, false, true, false},
    {"FillSpansZTexBlend", true, false, true, true},
    {"FillSpansTexGouraud", false, true, true, false},
    {"FillSpansTexGouraudBlend", false, true, true, true},
    {"FillSpansZTexGouraud", true, true, true, false},
    {"FillSpansZTexGouraudBlend", true, true, true, true},
};
constexpr int kWriterCount = int(sizeof kWriters / sizeof kWriters[0]);
// The position in this list is the first index of g_batches and picks the triangle count and
// bounding box in MakeBatches.
const int kSizes[] = {4, 32, 400};
// Written as 0xAARRGGBB. Both have the same red, green and blue; the second has alpha 0xA0, 160 of
// 255, so that blending has something to mix.
constexpr uint32_t kFlatColour = 0xFF60A0E0u, kFlatBlendColour = 0xA060A0E0u;

// Positions are in pixels, depth runs from 0 (near) to 1, and u and v count repeats of the
// texture, so values above 1 are normal. Colours are 0xAARRGGBB, one per vertex.
struct Tri {
    float x[3], y[3], z[3], u[3], v[3];
    uint32_t c[3];
};

struct Batch {
    std::vector<Tri> tris;
    double pixels = 0;  // pixels covered, by the library's rules
};

// Four bytes per texel, in the order B, G, R, A as the upload to OpenGL reads them. The library
// gets this same memory.
std::vector<uint8_t> g_texture;
// Triangles in neighbourhoods, as a mesh draws them, or scattered one by
// one over the frame (the cache's worst case).
enum Layout { kPatches, kScattered };
// Indexed [size index][opaque / blending colours][layout].
Batch g_batches[3][2][2];
// Two meshes over the whole frame, the second behind the first.
Batch g_frame[2];

// Pixels of one triangle with integral vertices, counted by drawing it
// alone into a scratch buffer.
int Coverage(const float* x, const float* y)
{
    // At 8 bits a pixel is one byte, and rows of 128 bytes need no padding to the 4-byte boundary
    // of a DIB, so the loop below can walk the picture as one array. Black on clearing and white
    // on drawing make a covered pixel a nonzero byte.
    zrrSetRenderBpp(8);
    zrrZBufferEnable(0);
    zrrInitBuffer(128, 128);
    zrrSetColor(0xFF000000u);
    zrrClear();
    zrrSetColor(0xFFFFFFFFu);
    zrrTrianglef(x[0], y[0], x[1], y[1], x[2], y[2]);
    const ZrrBitmapInfoHeader* header;
    uint8_t* bits;
    zrrGetDib(&header, &bits);
    int n = 0;
    for (int i = 0; i < 128 * 128; ++i)
        n += bits[i] != 0;
    zrrDestroy();
    return n;
}

// Must run before the forks, because the children draw from their inherited copies of what it
// fills. It also uses the library itself, through Coverage, to find its shapes.
void MakeBatches()
{
    // A fixed seed gives the same triangles on each run of the same build, so figures can be
    // compared between runs.
    std::mt19937 rng(2024);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    g_texture.resize(size_t(kTexSize) * kTexSize * 4);
    for (auto& b : g_texture)
        b = uint8_t(rng());

    // Smaller triangles come in larger numbers. A pass covers 262144 pixels at size 4, 1048576 at
    // size 32 and 3276800 at size 400.
    const int counts[] = {65536, 32768, 8192};
    for (int s = 0; s < 3; ++s) {
        const int target = kSizes[s];
        // The largest triangle in a box has half its area: 8, 72 and 882 pixels, enough room for
        // the targets 4, 32 and 400 while leaving many different shapes.
        const int box = s == 0 ? 4 : s == 1 ? 12 : 42;
        // A few shapes of exactly the target coverage.
        std::vector<Tri> shapes;
        // Random corners are drawn until 64 triangles hit the target exactly. They start at 32 and
        // reach 74 at most, well inside the 128 x 128 scratch buffer of Coverage. Triangles
        // without area cover nothing and drop out by the same test.
        while (shapes.size() < 64) {
            Tri t{};
            for (int i = 0; i < 3; ++i) {
                t.x[i] = float(32 + int(rng() % unsigned(box + 1)));
                t.y[i] = float(32 + int(rng() % unsigned(box + 1)));
            }
            if (Coverage(t.x, t.y) == target)
                shapes.push_back(t);
        }
        for (int layout = 0; layout < 2; ++layout)
            for (int blend = 0; blend < 2; ++blend) {
                Batch& b = g_batches[s][blend][layout];
                float px = 0, py = 0, pu = 0, pv = 0;
                for (int n = 0; n < counts[s]; ++n) {
                    // With 64 shapes and 64 triangles to a patch, each patch holds every shape
                    // once.
                    Tri t = shapes[size_t(n) % shapes.size()];
                    float dx, dy;
                    if (layout == kPatches) {
                        // A mesh's faces come in neighbourhoods: 64 triangles
                        // side by side in an 8 x 8 patch, patches anywhere.
                        if (n % 64 == 0) {
                            // Keeps the whole patch in the frame, so no pixel is lost to clipping.
                            // For box 42 the start is at most 1511; the last column begins 7 x 43
                            // = 301 further on and ends at 1854, short of 1920.
                            px = float(int(rng() % unsigned(kWidth - 8 * (box + 1) - 64)));
                            py = float(int(rng() % unsigned(kHeight - 8 * (box + 1) - 64)));
                            pu = uni(0, 1);
                            pv = uni(0, 1);
                        }
                        // A step of box + 1 keeps the triangles of one patch from overlapping.
                        dx = px + float((n % 8) * (box + 1));
                        dy = py + float((n / 8 % 8) * (box + 1));
                    } else {
                        // At most 1799, plus a box of up to 42: still inside the frame.
                        dx = float(int(rng() % unsigned(kWidth - 120)));
                        dy = float(int(rng() % unsigned(kHeight - 120)));
                    }
                    // Texture coordinates run on across a patch, as over a
                    // mesh; scattered triangles each start anywhere.
                    const float tu = layout == kPatches ? pu : uni(0, 1), tv = layout == kPatches ? pv : uni(0, 1);
                    for (int i = 0; i < 3; ++i) {
                        // The shapes were made with their box at 32, which is taken off here. The
                        // shift is by whole pixels, so the coverage that was counted for the shape
                        // stays exact.
                        t.x[i] += dx - 32.0f;
                        t.y[i] += dy - 32.0f;
                        t.z[i] = uni(0.05f, 0.95f);
                        // One texel per pixel: 256 pixels across advance u by 1.
                        t.u[i] = tu + t.x[i] / kTexSize;
                        t.v[i] = tv + t.y[i] / kTexSize;
                        // Blended batches get an alpha of 96 to 223 per vertex, so none is fully
                        // clear or fully opaque.
                        const uint32_t alpha = blend ? 96 + (rng() % 128) : 255;
                        t.c[i] = alpha << 24 | (uint32_t(rng()) & 0xFFFFFF);
                    }
                    b.tris.push_back(t);
                }
                // Each triangle counts in full, even where another one covers it.
                b.pixels = double(counts[s]) * target;
            }
    }

    // Divides both sides evenly, into 80 x 45 cells or 7200 triangles per layer, so the grid ends
    // exactly at the frame's edges.
    const int cell = 24;
    for (int layer = 0; layer < 2; ++layer) {
        Batch& b = g_frame[layer];
        const int cols = kWidth / cell, rows = kHeight / cell;
        std::vector<float> gx((cols + 1) * (rows + 1)), gy(gx.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                // Vertices on the border stay put; moving them would leave gaps along the edge of
                // the frame.
                const bool inner = i > 0 && i < cols && j > 0 && j < rows;
                gx[size_t(j * (cols + 1) + i)] = float(i * cell) + (inner ? uni(-8, 8) : 0);
                gy[size_t(j * (cols + 1) + i)] = float(j * cell) + (inner ? uni(-8, 8) : 0);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const int q[4] = {j * (cols + 1) + i, j * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i + 1,
                                  (j + 1) * (cols + 1) + i};
                const int tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
                for (const auto& tri : tris) {
                    Tri t{};
                    for (int k = 0; k < 3; ++k) {
                        t.x[k] = gx[size_t(tri[k])];
                        t.y[k] = gy[size_t(tri[k])];
                        // The two depth ranges do not meet, so with the depth test on, the second
                        // layer is rejected wherever the first was drawn. It costs tests but no
                        // writes.
                        t.z[k] = layer == 0 ? uni(0.2f, 0.4f) : uni(0.6f, 0.8f);
                        t.u[k] = t.x[k] / kTexSize;
                        t.v[k] = t.y[k] / kTexSize;
                        t.c[k] = 0xFF000000u | (uint32_t(rng()) & 0xFFFFFF);
                    }
                    b.tris.push_back(t);
                }
            }
        b.pixels = double(kWidth) * kHeight;
    }
}

// ---- the library ---------------------------------------------------------

void SetUpLibrary(const Writer& w, int bpp)
{
    zrrSetRenderBpp(bpp);
    zrrZBufferEnable(1);
    zrrZTestEnable(1);
    zrrInitBuffer(kWidth, kHeight);
    // The clear takes the current colour, so the grey is set first and the drawing colour at the
    // end.
    zrrSetColor(0xFF202020u);
    zrrClear();
    zrrSetTexture(w.texture ? g_texture.data() : nullptr, kTexSize, kTexSize, kTexSize * 4);
    zrrSetAlphaMap(nullptr, 0, 0, 0);
    zrrAlphaEnable(w.blend);
    // The translucent colour is for writers that have no other source of alpha. Vertex colours
    // bring their own, and textured writers leave it to the texels. SetState follows the same
    // rule.
    zrrSetColor(w.blend && !w.colours && !w.texture ? kFlatBlendColour : kFlatColour);
}

// Depth-tested batches are drawn pass after pass without clearing: each
// pass lies a little in front of the last (depths lowered by kPassStep),
// so every pass tests and writes as the first did.
constexpr float kPassStep = 1e-6f;
// 40000 steps of 1e-6 lower the depth by 0.04. The batches start at 0.05 or deeper, so the nearest
// vertex still lies at about 0.01, inside the depth range. A larger step or count has to keep
// within that margin.
constexpr int kPassesPerClear = 40000;

// Blending is not part of the choice of call, as SetUpLibrary has switched it on or off already.
// zOffset brings the triangles nearer; the calls without depth ignore it, and whole frames leave
// it at 0.
void DrawWithLibrary(const Writer& w, const Batch& batch, float zOffset = 0.0f)
{
    // One bit each for depth, colours and texture. FillSpansZGouraud gives 4 + 2 = 6,
    // FillSpansZTexGouraud gives 7 and lands in the default case.
    const int kind = (w.depth ? 4 : 0) | (w.colours ? 2 : 0) | (w.texture ? 1 : 0);
    for (const Tri& t : batch.tris) {
        const float* x = t.x;
        const float* y = t.y;
        const float z[3] = {t.z[0] - zOffset, t.z[1] - zOffset, t.z[2] - zOffset};
        const float* u = t.u;
        const float* v = t.v;
        const uint32_t* c = t.c;
        switch (kind) {
        case 0: zrrTrianglef(x[0], y[0], x[1], y[1], x[2], y[2]); break;
        case 1: zrrTriangletf(x[0], y[0], u[0], v[0], x[1], y[1], u[1], v[1], x[2], y[2], u[2], v[2]); break;
        case 2: zrrTrianglecf(x[0], y[0], c[0], x[1], y[1], c[1], x[2], y[2], c[2]); break;
        case 3: zrrTrianglectf(x[0], y[0], c[0], u[0], v[0], x[1], y[1], c[1], u[1], v[1], x[2], y[2], c[2], u[2], v[2]); break;
        case 4: zrrTriangle3f(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]); break;
        case 5: zrrTriangle3tf(x[0], y[0], z[0], u[0], v[0], x[1], y[1], z[1], u[1], v[1], x[2], y[2], z[2], u[2], v[2]); break;
        case 6: zrrTriangle3cf(x[0], y[0], z[0], c[0], x[1], y[1], z[1], c[1], x[2], y[2], z[2], c[2]); break;
        default:
            zrrTriangle3ctf(x[0], y[0], z[0], c[0], u[0], v[0], x[1], y[1], z[1], c[1], u[1], v[1], x[2], y[2], z[2], c[2], u[2], v[2]);
            break;
        }
    }
}

void LibraryTriangles(benchmark::State& state, int writer, int bpp, int sizeIndex, int layout)
{
    const Writer& w = kWriters[writer];
    const Batch& batch = g_batches[sizeIndex][w.blend][layout];
    SetUpLibrary(w, bpp);
    int pass = 0;
    for (auto _ : state) {
        // The clear is needed when the depth margin is used up, and its cost is kept out of the
        // fill rate.
        if (w.depth && pass == kPassesPerClear) {
            state.PauseTiming();
            zrrClear();
            pass = 0;
            state.ResumeTiming();
        }
        DrawWithLibrary(w, batch, float(pass++) * kPassStep);
    }
    // The benchmark library multiplies this by the iterations and divides by the time, so the
    // value is the pixels of a single pass.
    state.counters["Mpix/s"] = benchmark::Counter(batch.pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    zrrDestroy();
}

// Adapter from the library's task callback to the pool; the unnamed argument is the context, given
// as nullptr to zrrSetRunner. The lambda refers to this call's own arguments, so Run has to finish
// all tasks before it returns.
void RunOnPool(void*, int32_t count, ZrrTaskFunc task, void* data)
{
    SharedThreadPool().Run(count, [&](int i) { task(data, i); });
}

// A whole frame, read back (which draws what the bands kept) as a pane's
// copy would; bands: on every core of the program's pool.
void LibraryFrame(benchmark::State& state, int writer, int bpp, bool bands)
{
    const Writer& w = kWriters[writer];
    if (bands)
        zrrSetRunner(RunOnPool, nullptr, SharedThreadPool().ThreadCount());
    SetUpLibrary(w, bpp);
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    for (auto _ : state) {
        // Clearing is part of the frame here, as it is in the llvmpipe frame. The previous
        // iteration left the drawing colour set, so the grey must be chosen again.
        zrrSetColor(0xFF202020u);
        zrrClear();
        zrrSetColor(kFlatColour);
        DrawWithLibrary(w, g_frame[0]);
        DrawWithLibrary(w, g_frame[1]);
        zrrGetDib(&header, &bits);
        benchmark::DoNotOptimize(bits);
    }
    // Counts the 2073600 pixels of the frame once, although two layers are drawn; the hidden layer
    // shows up as lost speed.
    state.counters["Mpix/s"] = benchmark::Counter(g_frame[0].pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    zrrDestroy();
    // The runner is global to the library, so it is taken out again; otherwise the next
    // single-threaded case would still draw on the pool.
    zrrSetRunner(nullptr, nullptr, 0);
}

// ---- llvmpipe in a child process ----------------------------------------

struct Request {
    int32_t kind;  // 0 triangles, 1 frame, 2 quit
    int32_t writer;
    int32_t sizeIndex;
    int32_t layout;
};

// The child's side: it owns the OpenGL context and answers each request in turn with one double,
// the seconds taken or a negative value for failure. Before the first request it sends one double
// on its own account to say whether the context could be made.
class LlvmpipeServer {
public:
    int Serve(int in, int out)
    {
        ctx_ = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        // OSMesa writes the picture here, so the buffer has to stay in place for as long as the
        // context is current.
        pixels_.resize(size_t(kWidth) * kHeight * 4);
        bool ok = ctx_ && OSMesaMakeCurrent(ctx_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
        if (ok) {
            glViewport(0, 0, kWidth, kHeight);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // With near 0 and far -1, z becomes 2z - 1 after projection and z again in the window:
            // 0.3 gives -0.4 and then 0.3. Bottom and top are swapped to put y = 0 at the top.
            glOrtho(0, kWidth, kHeight, 0, 0, -1);  // window depth = z
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSize, kTexSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, g_texture.data());
            // The default minifying filter wants mipmaps. With just level 0 loaded, the texture
            // would count as incomplete and not be applied.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Texture coordinates run well past 1 across the frame.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            // The random shapes turn either way, so culling would drop some of them.
            glDisable(GL_CULL_FACE);
            glDisable(GL_DITHER);
        }
        const double ready = ok ? 1.0 : -1.0;
        if (write(out, &ready, sizeof ready) != sizeof ready)
            return 1;
        Request r;
        // A closed pipe gives a short read and ends the loop, just as a quit request does.
        while (read(in, &r, sizeof r) == sizeof r && r.kind != 2) {
            // Without a context the request is still answered, so that the parent does not wait
            // for ever.
            const double seconds = ok ? Run(r) : -1.0;
            if (write(out, &seconds, sizeof seconds) != sizeof seconds)
                return 1;
        }
        if (ctx_)
            OSMesaDestroyContext(ctx_);
        return 0;
    }

private:
    struct Arrays {
        std::vector<float> xyz, uv;
        std::vector<uint8_t> rgba;
        GLsizei vertices = 0;
    };

    // Converts a batch once and keeps the result under its address, which works because the
    // batches do not change after the fork. Run calls this before it starts the clock. Entries of
    // a std::map stay in place, so an earlier reference survives the insertion of another batch.
    Arrays& ArraysFor(const Batch& b)
    {
        Arrays& a = arrays_[&b];
        if (a.vertices)
            return a;
        for (const Tri& t : b.tris)
            for (int i = 0; i < 3; ++i) {
                a.xyz.insert(a.xyz.end(), {t.x[i], t.y[i], t.z[i]});
                a.uv.insert(a.uv.end(), {t.u[i], t.v[i]});
                // From 0xAARRGGBB to the byte order R, G, B, A: 0xFF60A0E0 becomes 60 A0 E0 FF.
                a.rgba.insert(a.rgba.end(), {uint8_t(t.c[i] >> 16), uint8_t(t.c[i] >> 8), uint8_t(t.c[i]), uint8_t(t.c[i] >> 24)});
            }
        a.vertices = GLsizei(b.tris.size() * 3);
        return a;
    }

    // OpenGL keeps the bare pointers into a, so the arrays must live until the drawing is done.
    // Each feature a writer lacks is switched off explicitly, as the previous writer may have left
    // it on.
    void SetState(const Writer& w, const Arrays& a)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, a.xyz.data());
        if (w.colours) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.rgba.data());
            glShadeModel(GL_SMOOTH);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
            const uint32_t c = w.blend && !w.texture ? kFlatBlendColour : kFlatColour;
            glColor4ub(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
        }
        if (w.texture) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, a.uv.data());
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        if (w.depth) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes for the two blended writers with vertex colours, entries 7 and 15
            // of the table; the others need a strictly nearer pixel.
            glDepthFunc(w.blend && w.colours ? GL_LEQUAL : GL_LESS);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        if (w.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }

    static double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

    // The cost of a flush that draws nothing visible (one degenerate
    // triangle): OSMesa's copy into the caller's buffer.
    double FlushCost()
    {
        static const float point[9] = {1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f};
        // This replaces the batch's vertex pointer, which is why Run calls SetState again
        // afterwards.
        glVertexPointer(3, GL_FLOAT, 0, point);
        std::vector<double> t;
        for (int i = 0; i < 9; ++i) {
            // Drains earlier work so that it is not timed.
            glFinish();
            const double t0 = Now();
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glFinish();
            t.push_back(Now() - t0);
        }
        std::sort(t.begin(), t.end());
        // The median of nine, so one slow flush does not shift the result.
        return t[t.size() / 2];
    }

    double Run(const Request& r)
    {
        const Writer& w = kWriters[r.writer];
        if (r.kind == 1) {
            Arrays& front = ArraysFor(g_frame[0]);
            Arrays& back = ArraysFor(g_frame[1]);
            // 0.125 is the same grey as the 0x20 per channel that the library clears to.
            glClearColor(0.125f, 0.125f, 0.125f, 1.0f);
            glMatrixMode(GL_MODELVIEW);
            // Triangle passes leave a depth shift in the matrix; frames are drawn at their own
            // depths.
            glLoadIdentity();
            glFinish();
            const double t0 = Now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SetState(w, front);
            glDrawArrays(GL_TRIANGLES, 0, front.vertices);
            SetState(w, back);
            glDrawArrays(GL_TRIANGLES, 0, back.vertices);
            glFinish();
            return Now() - t0;
        }
        const Batch& b = g_batches[r.sizeIndex][w.blend][r.layout];
        Arrays& a = ArraysFor(b);
        const std::string key = std::to_string(r.writer) + "/" + std::to_string(r.sizeIndex) + "/" + std::to_string(r.layout);
        // On a change of case the state is set and the flush cost measured once, outside the timed
        // part. Setting pass_ to the limit makes the next depth-tested request start with a clear.
        if (key != state_) {
            SetState(w, a);
            flushCost_ = FlushCost();
            SetState(w, a);
            state_ = key;
            pass_ = kPassesPerClear;
        }
        if (w.depth && pass_ == kPassesPerClear) {
            glClear(GL_DEPTH_BUFFER_BIT);
            pass_ = 0;
        }
        // The same passes as the library's: each a step in front of the last.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Pass 3 moves the triangles by -0.000003, as the library's zOffset does.
        glTranslatef(0.0f, 0.0f, -float(pass_++) * kPassStep);
        glFinish();
        const double t0 = Now();
        glDrawArrays(GL_TRIANGLES, 0, a.vertices);
        glFinish();
        // For a tiny batch the subtraction can come out at zero or below. The floor keeps the
        // result positive, since Llvmpipe takes a negative time for a failure.
        return std::max(Now() - t0 - flushCost_, 1e-9);
    }

    OSMesaContext ctx_ = nullptr;
    std::vector<uint8_t> pixels_;
    GLuint texture_ = 0;
    std::map<const Batch*, Arrays> arrays_;
    std::string state_;
    double flushCost_ = 0;
    // Passes since the last depth clear, counted on from one request to the next.
    int pass_ = 0;
};

// The parent's side of the pipes. Start must come before Run, and each Run waits for its answer,
// so there is one request under way at a time.
class LlvmpipeChild {
public:
    // threads: 1, or 0 for llvmpipe's default (every processor).
    bool Start(int threads)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            // Each side closes the ends it does not use. While a spare write end stays open, the
            // reader at the other end sees no end of file when its partner goes away, and would
            // block.
            close(toChild[1]);
            close(fromChild[0]);
            if (threads > 0)
                setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
            else
                unsetenv("LP_NUM_THREADS");
            LlvmpipeServer server;
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // parent.
            _exit(server.Serve(toChild[0], fromChild[1]));
        }
        close(toChild[0]);
        close(fromChild[1]);
        out_ = toChild[1];
        in_ = fromChild[0];
        double ready = 0;
        // Blocks until the child has tried to make its context. If the child dies first, the read
        // returns 0 and the child counts as unavailable.
        available_ = pid_ > 0 && read(in_, &ready, sizeof ready) == sizeof ready && ready > 0;
        return available_;
    }

    bool Available() const { return available_; }

    double Run(int kind, int writer, int sizeIndex, int layout)
    {
        const Request r{kind, writer, sizeIndex, layout};
        double seconds = -1;
        if (write(out_, &r, sizeof r) != sizeof r || read(in_, &seconds, sizeof seconds) != sizeof seconds)
            return -1;
        return seconds;
    }

    void Stop()
    {
        // Nothing was started, or it was stopped already.
        if (pid_ <= 0)
            return;
        // Closing the pipe alone is not enough: the child forked second holds a copy of the first
        // one's write end, so the first would see no end of file while the second runs.
        const Request quit{2, 0, 0, 0};
        [[maybe_unused]] ssize_t n = write(out_, &quit, sizeof quit);
        close(out_);
        close(in_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool available_ = false;
};

void Llvmpipe(benchmark::State& state, LlvmpipeChild* child, int kind, int writer, int sizeIndex, int layout)
{
    if (!child->Available()) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    for (auto _ : state) {
        const double seconds = child->Run(kind, writer, sizeIndex, layout);
        if (seconds < 0) {
            state.SkipWithError("the llvmpipe process failed");
            return;
        }
        // The child's own measurement, so the trip through the pipes does not count.
        state.SetIterationTime(seconds);
    }
    const double pixels = kind == 1 ? g_frame[0].pixels : g_batches[sizeIndex][kWriters[writer].blend][layout].pixels;
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before the forks, so that parent and children hold identical batches and the indices in a
    // Request mean the same to both.
    MakeBatches();
    // Forked before anything else touches OSMesa, so that each child reads
    // its own LP_NUM_THREADS when it creates its context.
    LlvmpipeChild oneThread, allThreads;
    // A failed start is not handled here; the cases of that child are then skipped with a message.
    oneThread.Start(1);
    allThreads.Start(0);

    // Three runs each, reported by their median: other work on the machine
    // shows up as outliers, not as the figure.
    const double minTime = 0.1;
    // Registers six cases for one writer, size and layout: the library at four pixel depths and
    // llvmpipe with one and with all threads. Names such as zrrend/FillSpansZ/32px/16bpp let a
    // filter pick them out.
    auto triangles = [&](int w, int s, int layout) {
        const std::string tail = std::string(kWriters[w].name) + "/" + std::to_string(kSizes[s]) + "px" +
                                 (layout == kScattered ? "/scattered" : "");
        for (int bpp : {8, 16, 24, 32})
            benchmark::RegisterBenchmark(("zrrend/" + tail + "/" + std::to_string(bpp) + "bpp").c_str(),
                                         LibraryTriangles, w, bpp, s, layout)
                ->UseRealTime()->MinTime(minTime)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        // The pointer is used when the benchmarks run, so both children must outlive
        // RunSpecifiedBenchmarks.
        benchmark::RegisterBenchmark(("llvmpipe_1thread/" + tail + "/32bpp").c_str(), Llvmpipe, &oneThread, 0, w, s, layout)
            ->UseManualTime()->MinTime(minTime)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("llvmpipe_allthreads/" + tail + "/32bpp").c_str(), Llvmpipe, &allThreads, 0, w, s,
                                     layout)
            ->UseManualTime()->MinTime(minTime)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    for (int s = 0; s < 3; ++s)
        for (int w = 0; w < kWriterCount; ++w)
            triangles(w, s, kPatches);
    // Indices into kWriters. Both test depth, which the frames need for the front layer to hide
    // the back one.
    const int frameWriters[] = {6, 14};  // the viewport's shaded and textured faces
    for (int s = 0; s < 3; ++s)
        for (int w : frameWriters)
            triangles(w, s, kScattered);
    for (int w : frameWriters) {
        const std::string tail = std::string(kWriters[w].name) + "/frame1920x1080";
        for (bool bands : {false, true})
            for (int bpp : {8, 16, 24, 32})
                benchmark::RegisterBenchmark(
                    (std::string(bands ? "zrrend_bands/" : "zrrend/") + tail + "/" + std::to_string(bpp) + "bpp").c_str(),
                    LibraryFrame, w, bpp, bands)
                    ->UseRealTime()->MinTime(0.3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("llvmpipe_1thread/" + tail + "/32bpp").c_str(), Llvmpipe, &oneThread, 1, w, 0, 0)
            ->UseManualTime()->MinTime(0.3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("llvmpipe_allthreads/" + tail + "/32bpp").c_str(), Llvmpipe, &allThreads, 1, w, 0, 0)
            ->UseManualTime()->MinTime(0.3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // After the last run, as the cases above still talk to the children.
    oneThread.Stop();
    allThreads.Stop();
    return 0;
}
