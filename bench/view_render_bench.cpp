// link: zr_render zr_render_gdi zr_render_opengl OSMesa zr_render_direct3d
// One frame of the view renderers over a grid of quads (smooth, one Phong
// material) in a 1024 x 768 pane, beside Mesa's llvmpipe drawing the same
// triangles on one context with all its threads: bare from a vertex buffer
// with glDrawElements, and in immediate mode (glNormal3f, glVertex3f, one
// light). The software renderer's faces-only frame at 16 bits is the figure
// to hold against them; the GDI wireframe and the software full display are
// run at 100k and 1M faces so that the time per face shows nothing grows
// faster than the mesh. The OpenGL renderer draws the same grid on the
// same llvmpipe context through its own entry table, faces only at 100k and
// 1M faces: unchanged frames, which replay their recording, beside the bare
// draw, and frames after an edit, which draw anew, beside immediate mode.
// The ratios to the peers of the same run are printed at the end.
// The Direct3D renderer draws it too, through its Direct3D 9 layer on an
// OpenGL 3.3 core context of llvmpipe, with the fixed stages only: the
// shader compiler library checks its shaders in a window system's context,
// which OSMesa's is not (the main window's benchmark draws with shaders).
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/projection_key.h"
#include "model/scene.h"
#include "model/subdiv_object.h"
#include "rasterizer/zrrend.h"
#include "render/direct3d/d3d9/d3d9_gl_backend.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/draw_flags.h"
#include "render/gdi/gdi_render.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl.h"
#include "render/software/zrr_render.h"
#include "foundation/thread_pool.h"
#include "settings/settings_record.h"
#include "ui/gui/canvas.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// A document on the front view with one object of n x n quads filling most
// of the pane, smooth, in one Phong material.
struct GridDocument {
    // view 2 is the front view, 0 the perspective one, looked at straight.
    explicit GridDocument(int n, int view = 2, int width = kWidth, int height = kHeight) : side(n)
    {
        doc.setCurrentView(view);
        if (view == 0)
            doc.currentScene->SetAngle(0.0f, 0.0f, 0.0f);
        doc.initSceneSize(width, height);
        auto* material = new MMaterial;
        material->shader = MMaterial::kPhong;
        material->specular = 0.5f;
        const int m = doc.addMaterial(material);
        object = new MObject(&doc);
        // The perspective view shows 2000 / zoom world units across the
        // shorter side at the looked-at point.
        const MScene* scene = doc.currentScene;
        const float extent = view == 0 ? 0.9f * 2000.0f / scene->zoom * (height / 2) / std::min(width / 2, height / 2)
                                       : 0.9f * height / scene->scale3D;
        const float step = extent / n;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) {
                // A gentle wave, so that the smooth normals differ.
                const float px = -extent / 2 + x * step, py = -extent / 2 + y * step;
                object->AddVertex({px, py, 20.0f * std::sin(px * 0.01f) * std::cos(py * 0.01f)});
            }
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int v = y * (n + 1) + x;
                const int f = object->AddFace4(4, v, v + n + 1, v + n + 2, v + 1);
                object->faces[f].material = m;
            }
        object->shading = 1;
        doc.addObject(object, nullptr, false);
        doc.setCurrentObjectIndex(doc.getObjectIndex(object));
        object->SetCurrentView(doc.currentView);
    }

    void Invalidate() { object->InvalidateGeometry(); }

    MDocument doc;
    MObject* object = nullptr;
    int side;
};

GridDocument& Grid(int n)
{
    static std::unique_ptr<GridDocument> small, large;
    std::unique_ptr<GridDocument>& slot = n <= 316 ? small : large;
    if (!slot)
        slot = std::make_unique<GridDocument>(n);
    return *slot;
}

int32_t DiscardBlit(void*, const ZrrFrame*, int32_t, int32_t, int32_t, int32_t height)
{
    return height;
}

void SoftwareFrame(benchmark::State& state, int flags)
{
    GridDocument& grid = Grid(int(state.range(0)));
    const ZrrBlitTarget target{DiscardBlit, nullptr};
    for (auto _ : state) {
        grid.Invalidate();
        RendZRR::Render(&target, &grid.doc, flags, 16);
    }
    state.counters["faces"] = double(grid.side) * grid.side;
}

void BM_SoftwareFacesOnly16(benchmark::State& state)
{
    SoftwareFrame(state, kDrawFace | kDrawSmooth | kDrawPrecise);
}
BENCHMARK(BM_SoftwareFacesOnly16)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoftwareFullDisplay(benchmark::State& state)
{
    SoftwareFrame(state, kDrawVertex | kDrawEdge | kDrawFace | kDrawSmooth | kDrawPrecise);
}
BENCHMARK(BM_SoftwareFullDisplay)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GdiWireframe(benchmark::State& state)
{
    GridDocument& grid = Grid(int(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        grid.Invalidate();
        TCanvas canvas(image);
        RendGDI::Render(canvas, &grid.doc, kDrawVertex | kDrawEdge);
    }
    state.counters["faces"] = double(grid.side) * grid.side;
}
BENCHMARK(BM_GdiWireframe)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: one llvmpipe context through OSMesa, the grid's triangles with
// their smooth normals, an orthographic projection matching the scene.
class LlvmpipeGrid {
public:
    LlvmpipeGrid()
    {
        context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        pixels.resize(size_t(kWidth) * kHeight);
        if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
            return;
        GridDocument& grid = Grid(1000);
        MObject* o = grid.object;
        o->UpdateFaceNormal(nullptr);
        o->UpdateGouraudNormal();
        // Per corner: the position and its smooth normal, two triangles a quad.
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            const uint32_t base = uint32_t(positions.size() / 3);
            for (int k = 0; k < 4; ++k) {
                const MPoint& p = o->vertices[face.index[k]].pos;
                const MPoint& n = o->cornerNormals[f].normal[k];
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        const MScene* scene = grid.doc.currentScene;
        const double hw = kWidth / 2.0 / scene->scale3D, hh = kHeight / 2.0 / scene->scale3D;
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-hw, hw, -hh, hh, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat light[4] = {0.3f, 0.4f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glShadeModel(GL_SMOOTH);
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, positions.size() * 4, positions.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, normals.size() * 4, normals.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_STATIC_DRAW);
        ready = glGetError() == GL_NO_ERROR;
    }
    ~LlvmpipeGrid()
    {
        if (context)
            OSMesaDestroyContext(context);
    }

    void DrawElements()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }

    void DrawImmediate()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (uint32_t i : indices) {
            glNormal3f(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            glVertex3f(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        }
        glEnd();
        glFinish();
    }

    bool ready = false;

private:
    OSMesaContext context = nullptr;
    std::vector<uint32_t> pixels;
    std::vector<float> positions, normals;
    std::vector<uint32_t> indices;
    GLuint buffers[3] = {};
};

LlvmpipeGrid& Peer()
{
    static LlvmpipeGrid peer;
    return peer;
}

void BM_LlvmpipeDrawElements(benchmark::State& state)
{
    if (!Peer().ready) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    for (auto _ : state)
        Peer().DrawElements();
}
BENCHMARK(BM_LlvmpipeDrawElements)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LlvmpipeImmediate(benchmark::State& state)
{
    if (!Peer().ready) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    for (auto _ : state)
        Peer().DrawImmediate();
}
BENCHMARK(BM_LlvmpipeImmediate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The OpenGL renderer on the peer's context: its entries from OSMesa, the
// context always current.
class OSMesaEntries final : public GLProcSource, public GLContextHost {
public:
    explicit OSMesaEntries(int width = kWidth, int height = kHeight) : width(width), height(height) {}
    void* GetProc(const char* name) override { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); }
    bool IsContextValid() const override { return true; }
    bool IsContextCurrent() const override { return true; }
    void GetClientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }

private:
    int width, height;
};

// Frames of the grid through the OpenGL renderer. Two frames run before the
// timing: the first draws, the second records what later frames replay.
// An edit before every frame makes it draw anew.
void OpenGLFrames(benchmark::State& state, GridDocument& grid, const std::function<void(int frame)>& edit)
{
    if (!Peer().ready) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    static OSMesaEntries entries;
    GLLib lib(entries);
    if (!lib.Enable(&entries)) {
        state.SkipWithError("the OpenGL entries are not all there");
        return;
    }
    const int flags = kDrawFace | kDrawSmooth | kDrawPrecise;
    for (int k = 0; k < 2; ++k)
        RendGLTL::Render(&lib, &grid.doc, flags);
    glFinish();
    int frame = 0;
    for (auto _ : state) {
        if (edit)
            edit(++frame);
        RendGLTL::Render(&lib, &grid.doc, flags);
        glFinish();
    }
    lib.ContextLost();
    state.counters["faces"] = double(grid.side) * grid.side;
}

void BM_OpenGLFacesOnly(benchmark::State& state)
{
    OpenGLFrames(state, Grid(int(state.range(0))), nullptr);
}
BENCHMARK(BM_OpenGLFacesOnly)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenGLAfterEdit(benchmark::State& state)
{
    GridDocument& grid = Grid(int(state.range(0)));
    MObject* o = grid.object;
    const MPoint start = o->vertices[0].pos;
    OpenGLFrames(state, grid, [&](int frame) { o->SetVertexPos(0, start + MPoint{0.0f, 0.0f, float(frame % 2)}); });
    o->SetVertexPos(0, start);
}
BENCHMARK(BM_OpenGLAfterEdit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Catmull-Clark grid of 200 x 200 quads one level deep: 160k faces drawn
// from the level the object keeps, made by the first frame only: unchanged,
// and after a selection edit, which keeps the level.
GridDocument& CatmullClarkGrid()
{
    static std::unique_ptr<GridDocument> grid;
    if (!grid) {
        grid = std::make_unique<GridDocument>(200);
        grid->object->patchType = 3;
        grid->object->SetPatchSegment(1);
    }
    return *grid;
}

void BM_OpenGLCatmullClark(benchmark::State& state)
{
    OpenGLFrames(state, CatmullClarkGrid(), nullptr);
    state.counters["faces"] = 4.0 * 200 * 200;
}
BENCHMARK(BM_OpenGLCatmullClark)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenGLCatmullClarkAfterEdit(benchmark::State& state)
{
    GridDocument& grid = CatmullClarkGrid();
    const MSelectFace face{grid.doc.getObjectIndex(grid.object), 0};
    OpenGLFrames(state, grid, [&](int frame) {
        if (frame % 2)
            grid.doc.addSelectFace(face, false);
        else
            grid.doc.deleteSelectFace(face, false);
    });
    grid.doc.deleteSelectFace(face, false);
    state.counters["faces"] = 4.0 * 200 * 200;
}
BENCHMARK(BM_OpenGLCatmullClarkAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a frame would add if it made its level.
void BM_CatmullClarkLevel(benchmark::State& state)
{
    MObject* o = CatmullClarkGrid().object;
    for (auto _ : state) {
        std::unique_ptr<MSubdivObject> level(o->CreateCCSInfo(false));
        benchmark::DoNotOptimize(level.get());
    }
}
BENCHMARK(BM_CatmullClarkLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration, so that the figures can be set
// against their peers of the same run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // goal 0: a figure to read, no goal.
    void Ratio(const char* what, const std::string& a, double aScale, const std::string& b, double bScale,
               double goal) const
    {
        const auto x = times.find(a), y = times.find(b);
        if (x == times.end() || y == times.end() || y->second == 0.0)
            return;
        const double ratio = x->second * aScale / (y->second * bScale);
        if (goal > 0.0)
            std::printf("%-64s %6.2fx  (goal <= %.1fx) %s\n", what, ratio, goal, ratio <= goal ? "ok" : "MISSED");
        else
            std::printf("%-64s %6.2fx\n", what, ratio);
    }

    std::map<std::string, double> times;
};

// The Direct3D renderer on its own llvmpipe context: a 3.3 core one, its
// entries from OSMesa, always current; without the shader compiler library,
// so its faces are lit by the layer's fixed-function pipeline.
void* OSMesaProc(const char* name)
{
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

class OSMesaDirect3D final : public D3D9Platform, public D3D9CompilerSource {
public:
    explicit OSMesaDirect3D(int width = kWidth, int height = kHeight) : width(width), height(height)
    {
        const int attributes[] = {OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 24, OSMESA_PROFILE,
                                  OSMESA_CORE_PROFILE, OSMESA_CONTEXT_MAJOR_VERSION, 3,
                                  OSMESA_CONTEXT_MINOR_VERSION, 3, 0};
        context = OSMesaCreateContextAttribs(attributes, nullptr);
        pixels.resize(size_t(width) * height);
        ready = context && MakeCurrent();
    }
    ~OSMesaDirect3D()
    {
        if (context)
            OSMesaDestroyContext(context);
    }
    bool MakeCurrent() { return OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, width, height); }

    bool Probe(D3D9AdapterInfo& info) override
    {
        info.mode = {UINT(width), UINT(height), 60, D3DFMT_X8R8G8B8};
        info.maxTextureSize = 8192;
        return ready;
    }
    std::shared_ptr<D3D9Backend> CreateBackend(void*, bool) override
    {
        GL33Entries gl;
        if (!gl.Bind(OSMesaProc))
            return nullptr;
        return std::make_shared<D3D9GLBackend>(gl, [] { return true; });
    }
    void* Load() override { return nullptr; }
    void* GetProc(void*, const char*) override { return nullptr; }
    void Free(void*) override {}

    bool ready = false;
    const int width, height;

private:
    OSMesaContext context = nullptr;
    std::vector<uint32_t> pixels;
};

class BenchBox final : public D3D9BoxDevice {
public:
    explicit BenchBox(OSMesaDirect3D& platform) : D3D9BoxDevice(platform, platform), platform(platform) {}
    void GetClientSize(int& w, int& h) const override
    {
        w = platform.width;
        h = platform.height;
    }

private:
    OSMesaDirect3D& platform;
};

// One frame of the grid on a fresh device, after an edit when edit is set:
// one vertex moved and the object marked changed before each frame.
void Direct3DFrames(benchmark::State& state, bool edit)
{
    static OSMesaDirect3D platform;
    if (!platform.ready || !platform.MakeCurrent()) {
        state.SkipWithError("an OpenGL 3.3 core context of llvmpipe is not available");
        return;
    }
    GridDocument& grid = Grid(int(state.range(0)));
    BenchBox box(platform);
    if (!box.CreateDevice()) {
        state.SkipWithError("the Direct3D device could not be made");
        return;
    }
    // The first frame links the layer's programs; the next two, unchanged,
    // draw and record the grid, so that unchanged frames replay it.
    for (int i = 0; i < 3; ++i)
        RendD3D9::Render(&box, &grid.doc, kDrawFace | kDrawSmooth | kDrawPrecise);
    glFinish();
    for (auto _ : state) {
        if (edit) {
            grid.object->vertices[0].pos.z += 0.001f;
            grid.object->SetModified();
            grid.Invalidate();
        }
        RendD3D9::Render(&box, &grid.doc, kDrawFace | kDrawSmooth | kDrawPrecise);
        glFinish();
    }
    state.counters["faces"] = double(grid.side) * grid.side;
}

void BM_Direct3DFacesOnly(benchmark::State& state)
{
    Direct3DFrames(state, false);
}
BENCHMARK(BM_Direct3DFacesOnly)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Direct3DAfterEdit(benchmark::State& state)
{
    Direct3DFrames(state, true);
}
BENCHMARK(BM_Direct3DAfterEdit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();


// ---- A redraw after a view change ------------------------------------------
// The perspective pane of 1280 x 800 looking straight at a 1000 x 1000 quad
// grid (2M triangles), as a wheel notch or a turn of the view leaves it:
// nothing of the document changed, only the camera. Each case runs in turns
// with its peer, llvmpipe drawing the same triangles bare from vertex
// buffers with glDrawElements under the same matrices, so that both meet
// the same load of the machine; the medians of the turns are compared.

constexpr int kViewWidth = 1280, kViewHeight = 800;
constexpr int kTurns = 7;

GridDocument& ViewGrid()
{
    static std::unique_ptr<GridDocument> grid;
    if (!grid) {
        grid = std::make_unique<GridDocument>(1000, 0, kViewWidth, kViewHeight);
        grid->object->UpdateFaceNormal(nullptr);
        grid->object->UpdateGouraudNormal();
        grid->doc.clearModified();
    }
    return *grid;
}

// How the camera moves between frames: a wheel notch in or out (zoom), or a
// small turn to one side and back.
enum class ViewStep { Wheel, Turn };

void StepView(MDocument& doc, ViewStep step, int frame)
{
    MScene* scene = doc.currentScene;
    if (step == ViewStep::Wheel)
        scene->SetZoom(scene->zoom * (frame % 2 ? gIniInfo.WheelZoom : 1.0f / gIniInfo.WheelZoom));
    else
        scene->SetAngle(scene->head + (frame % 2 ? 0.02f : -0.02f), scene->pitch, scene->bank);
    scene->InitSize(scene->width, scene->height);
    // What the window does before every draw.
    doc.clearModified();
    InvalidateStaleProjections(doc);
}

// The peer: its own llvmpipe context of the pane's size with the grid's
// corners, smooth normals, triangles, and for the full display also its
// edges (each once) and vertices, in vertex buffers made once.
class LlvmpipeView {
public:
    LlvmpipeView()
    {
        context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        pixels.resize(size_t(kViewWidth) * kViewHeight);
        if (!context || !MakeCurrent())
            return;
        MObject* o = ViewGrid().object;
        std::vector<float> positions, normals;
        std::vector<uint32_t> triangles, edges, points;
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            const uint32_t base = uint32_t(positions.size() / 3);
            for (int k = 0; k < 4; ++k) {
                const MPoint& p = o->vertices[face.index[k]].pos;
                const MPoint& n = o->cornerNormals[f].normal[k];
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // The first two sides of every quad, and the last row's and
            // column's far sides: each edge of the grid once.
            edges.insert(edges.end(), {base, base + 1, base + 3, base});
            const int side = ViewGrid().side;
            if (f % side == side - 1)
                edges.insert(edges.end(), {base + 1, base + 2});
            if (f / side == side - 1)
                edges.insert(edges.end(), {base + 2, base + 3});
        }
        for (int v = 0; v < o->vertexSlots; ++v) {
            const MPoint& p = o->vertices[v].pos;
            points.push_back(uint32_t(positions.size() / 3));
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
        }
        counts[0] = GLsizei(triangles.size());
        counts[1] = GLsizei(edges.size());
        counts[2] = GLsizei(points.size());
        glViewport(0, 0, kViewWidth, kViewHeight);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_LIGHT0);
        glShadeModel(GL_SMOOTH);
        glPointSize(5.0f);
        glGenBuffers(5, buffers);
        const auto upload = [](GLenum target, GLuint buffer, const auto& data) {
            glBindBuffer(target, buffer);
            glBufferData(target, GLsizeiptr(data.size() * 4), data.data(), GL_STATIC_DRAW);
        };
        upload(GL_ARRAY_BUFFER, buffers[0], positions);
        upload(GL_ARRAY_BUFFER, buffers[1], normals);
        upload(GL_ELEMENT_ARRAY_BUFFER, buffers[2], triangles);
        upload(GL_ELEMENT_ARRAY_BUFFER, buffers[3], edges);
        upload(GL_ELEMENT_ARRAY_BUFFER, buffers[4], points);
        ready = glGetError() == GL_NO_ERROR;
    }
    ~LlvmpipeView()
    {
        if (context)
            OSMesaDestroyContext(context);
    }
    bool MakeCurrent() { return OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kViewWidth, kViewHeight); }

    // One frame under the scene's camera: the triangles lit, and with full
    // the edges and vertices unlit over them.
    void Draw(const MScene* scene, bool full)
    {
        ZRMatrix projection;
        scene->GetProjMatrix(projection);
        projection.m[0] *= 2.0f / float(scene->width);
        projection.m[5] *= 2.0f / float(scene->height);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(scene->viewMatrix.m);
        const GLfloat light[4] = {0.3f, 0.4f, -1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glEnable(GL_LIGHTING);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
        glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, nullptr);
        if (full) {
            glDisable(GL_LIGHTING);
            glDisableClientState(GL_NORMAL_ARRAY);
            glColor3f(0.0f, 0.0f, 0.0f);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
            glDrawElements(GL_LINES, counts[1], GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[4]);
            glDrawElements(GL_POINTS, counts[2], GL_UNSIGNED_INT, nullptr);
        }
        glFinish();
    }

    bool ready = false;

private:
    OSMesaContext context = nullptr;
    std::vector<uint32_t> pixels;
    GLuint buffers[5] = {};
    GLsizei counts[3] = {};
};

LlvmpipeView& ViewPeer()
{
    static LlvmpipeView peer;
    return peer;
}

struct TurnsRow {
    std::string what;
    double ours = 0.0, peer = 0.0, single = 0.0;
};
std::vector<TurnsRow> gTurnsRows;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename Call>
double Seconds(const Call& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ours() and the peer's frame in turns, each after its own prepare() (a view
// step, or an edit's invalidation): the medians.
TurnsRow Turns(const std::string& what, const std::function<void()>& prepare, bool full,
               const std::function<void()>& ours)
{
    LlvmpipeView& peer = ViewPeer();
    GridDocument& grid = ViewGrid();
    std::vector<double> a, b;
    for (int turn = 0; turn < kTurns; ++turn) {
        prepare();
        a.push_back(Seconds(ours));
        peer.MakeCurrent();
        prepare();
        b.push_back(Seconds([&] { peer.Draw(grid.doc.currentScene, full); }));
    }
    return {what, Median(a), Median(b), 0.0};
}

std::function<void()> ViewStepper(ViewStep step)
{
    return [step] {
        static int frame = 0;
        StepView(ViewGrid().doc, step, ++frame);
    };
}

// Turns as one benchmark run; the row goes to the table printed at the end,
// with the figure of ours on one thread when given.
void InTurns(benchmark::State& state, const std::string& what, const std::function<void()>& prepare, bool full,
             const std::function<void()>& ours, const std::function<void()>& single = {})
{
    if (!ViewPeer().ready) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    TurnsRow row;
    for (auto _ : state) {
        if (single) {
            SetSharedThreadCount(1);
            single();
            row.single = Turns(what, prepare, full, single).ours;
            SetSharedThreadCount(0);
            ours();
        }
        const double one = row.single;
        row = Turns(what, prepare, full, ours);
        row.single = one;
        state.SetIterationTime(row.ours);
    }
    state.counters["ours ms"] = row.ours * 1e3;
    state.counters["peer ms"] = row.peer * 1e3;
    gTurnsRows.push_back(row);
}

void InTurns(benchmark::State& state, const std::string& what, ViewStep step, bool full,
             const std::function<void()>& ours)
{
    InTurns(state, what, ViewStepper(step), full, ours);
}

const char* StepName(ViewStep step)
{
    return step == ViewStep::Wheel ? "wheel" : "turn";
}

int ViewFlags(bool full)
{
    return (full ? kDrawVertex | kDrawEdge : 0) | kDrawFace | kDrawSmooth | kDrawPrecise | kDrawTemp;
}

// The software renderer at 16 bits on every core, and as a figure beside it
// on one (its own turns with the peer): after a wheel notch, and redrawn
// after an edit (every projection made again).
void BM_SoftwareViewChange(benchmark::State& state)
{
    GridDocument& grid = ViewGrid();
    const ZrrBlitTarget target{DiscardBlit, nullptr};
    const auto frame = [&] { RendZRR::Render(&target, &grid.doc, ViewFlags(false), 16); };
    if (state.range(0) == 0)
        InTurns(state, "software, wheel, all cores", ViewStepper(ViewStep::Wheel), false, frame, frame);
    else
        InTurns(state, "software, redraw, all cores", [&] { grid.Invalidate(); }, false, frame, frame);
}
BENCHMARK(BM_SoftwareViewChange)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void OpenGLViewChange(benchmark::State& state, ViewStep step, bool full)
{
    static OSMesaEntries entries(kViewWidth, kViewHeight);
    if (!ViewPeer().ready) {
        state.SkipWithError("llvmpipe through OSMesa is not available");
        return;
    }
    GridDocument& grid = ViewGrid();
    // The renderer draws on the peer's context, as the other OpenGL cases.
    ViewPeer().MakeCurrent();
    GLLib lib(entries);
    if (!lib.Enable(&entries)) {
        state.SkipWithError("the OpenGL entries are not all there");
        return;
    }
    const auto frame = [&] {
        RendGLTL::Render(&lib, &grid.doc, ViewFlags(full));
        glFinish();
    };
    for (int k = 0; k < 3; ++k)
        frame();
    InTurns(state, std::string("OpenGL, ") + StepName(step) + (full ? ", full display" : ", faces"), step, full,
            frame);
    lib.ContextLost();
}

void Direct3DViewChange(benchmark::State& state, ViewStep step, bool full)
{
    static OSMesaDirect3D platform(kViewWidth, kViewHeight);
    if (!platform.ready || !platform.MakeCurrent()) {
        state.SkipWithError("an OpenGL 3.3 core context of llvmpipe is not available");
        return;
    }
    GridDocument& grid = ViewGrid();
    BenchBox box(platform);
    if (!box.CreateDevice()) {
        state.SkipWithError("the Direct3D device could not be made");
        return;
    }
    const auto frame = [&] {
        platform.MakeCurrent();
        RendD3D9::Render(&box, &grid.doc, ViewFlags(full));
        glFinish();
    };
    for (int k = 0; k < 3; ++k)
        frame();
    InTurns(state, std::string("Direct3D, ") + StepName(step) + (full ? ", full display" : ", faces"), step, full,
            frame);
    // The device lets its objects go in its own context.
    platform.MakeCurrent();
}

void BM_OpenGLViewChange(benchmark::State& state)
{
    OpenGLViewChange(state, ViewStep(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_OpenGLViewChange)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Direct3DViewChange(benchmark::State& state)
{
    Direct3DViewChange(state, ViewStep(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_Direct3DViewChange)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintTurnsRows()
{
    if (gTurnsRows.empty())
        return;
    std::printf("\nRedraw after a view change, %d x %d, 2M triangles; medians of %d turns "
                "(ratio = peer / ours, above 1 ours is faster):\n",
                kViewWidth, kViewHeight, kTurns);
    for (const TurnsRow& r : gTurnsRows) {
        std::printf("%-40s ours %8.1f ms  peer %8.1f ms  ratio %5.2f", r.what.c_str(), r.ours * 1e3, r.peer * 1e3,
                    r.ours > 0.0 ? r.peer / r.ours : 0.0);
        if (r.single > 0.0)
            std::printf("  (one thread %8.1f ms, ratio %5.2f)", r.single * 1e3, r.peer / r.single);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The canvas draws text through Qt's fonts; no window is opened.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    gIniInfo.SetDefaults();
    InstallImageLibrary();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("OpenGL unchanged 1M faces / bare glDrawElements", "BM_OpenGLFacesOnly/1000/real_time", 1.0,
                   "BM_LlvmpipeDrawElements/real_time", 1.0, 1.5);
    reporter.Ratio("OpenGL 1M faces after an edit / immediate mode", "BM_OpenGLAfterEdit/1000/real_time", 1.0,
                   "BM_LlvmpipeImmediate/real_time", 1.0, 1.5);
    reporter.Ratio("OpenGL per face, 1M / 100k (unchanged)", "BM_OpenGLFacesOnly/1000/real_time", 1.0 / 1e6,
                   "BM_OpenGLFacesOnly/316/real_time", 1.0 / (316.0 * 316.0), 1.5);
    reporter.Ratio("OpenGL per face, Catmull-Clark 160k / plain 100k (unchanged)", "BM_OpenGLCatmullClark/real_time",
                   1.0 / 160000.0, "BM_OpenGLFacesOnly/316/real_time", 1.0 / (316.0 * 316.0), 0.0);
    reporter.Ratio("OpenGL Catmull-Clark frame after an edit / making its level",
                   "BM_OpenGLCatmullClarkAfterEdit/real_time", 1.0, "BM_CatmullClarkLevel/real_time", 1.0, 0.0);
    reporter.Ratio("Direct3D unchanged 1M faces / bare glDrawElements", "BM_Direct3DFacesOnly/1000/real_time", 1.0,
                   "BM_LlvmpipeDrawElements/real_time", 1.0, 1.5);
    reporter.Ratio("Direct3D 1M faces after an edit / immediate mode", "BM_Direct3DAfterEdit/1000/real_time", 1.0,
                   "BM_LlvmpipeImmediate/real_time", 1.0, 1.0);
    reporter.Ratio("Direct3D per face, 1M / 100k (unchanged)", "BM_Direct3DFacesOnly/1000/real_time", 1.0 / 1e6,
                   "BM_Direct3DFacesOnly/316/real_time", 1.0 / (316.0 * 316.0), 1.5);
    PrintTurnsRows();
    benchmark::Shutdown();
    return 0;
}
