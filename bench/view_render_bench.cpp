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
// OpenGL 3.3 core context of llvmpipe.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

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
#include "settings/settings_record.h"
#include "ui/gui/canvas.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// A document on the front view with one object of n x n quads filling most
// of the pane, smooth, in one Phong material.
struct GridDocument {
    explicit GridDocument(int n) : side(n)
    {
        doc.setCurrentView(2);
        doc.initSceneSize(kWidth, kHeight);
        auto* material = new MMaterial;
        material->shader = MMaterial::kPhong;
        material->specular = 0.5f;
        const int m = doc.addMaterial(material);
        object = new MObject(&doc);
        const float extent = 0.9f * kHeight / doc.currentScene->scale3D;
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
    void* GetProc(const char* name) override { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); }
    bool IsContextValid() const override { return true; }
    bool IsContextCurrent() const override { return true; }
    void GetClientSize(int& w, int& h) const override
    {
        w = kWidth;
        h = kHeight;
    }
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
    OSMesaDirect3D()
    {
        const int attributes[] = {OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 24, OSMESA_PROFILE,
                                  OSMESA_CORE_PROFILE, OSMESA_CONTEXT_MAJOR_VERSION, 3,
                                  OSMESA_CONTEXT_MINOR_VERSION, 3, 0};
        context = OSMesaCreateContextAttribs(attributes, nullptr);
        pixels.resize(size_t(kWidth) * kHeight);
        ready = context && MakeCurrent();
    }
    ~OSMesaDirect3D()
    {
        if (context)
            OSMesaDestroyContext(context);
    }
    bool MakeCurrent() { return OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight); }

    bool Probe(D3D9AdapterInfo& info) override
    {
        info.mode = {kWidth, kHeight, 60, D3DFMT_X8R8G8B8};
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

private:
    OSMesaContext context = nullptr;
    std::vector<uint32_t> pixels;
};

class BenchBox final : public D3D9BoxDevice {
public:
    explicit BenchBox(OSMesaDirect3D& platform) : D3D9BoxDevice(platform, platform) {}
    void GetClientSize(int& w, int& h) const override
    {
        w = kWidth;
        h = kHeight;
    }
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
    benchmark::Shutdown();
    return 0;
}
