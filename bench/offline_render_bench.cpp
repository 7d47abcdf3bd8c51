// link: zr_slrender
// The offline renderer at 1920 x 1080 with anti-aliasing and toon edges
// (width 3) over a smooth, wavy grid that fills most of the frame under one
// directional light, at 250k, 500k and 1M triangles, split into the map
// build, the rows, the toon mask and the resolve, with the time per
// triangle. Beside it POV-Ray renders the same 1M triangles from a scene
// this benchmark writes: a mesh2 of the same triangles and normals in view
// space, a camera at the origin along +z with the same field of view and
// aspect, a parallel shadowless light in the same direction, 2 x 2
// non-adaptive samples a pixel and one thread per core. Its parse and trace
// times are read from its statistics, and the share of pixels whose
// coverage both renderers agree on shows the scenes match.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "image/dib_stream.h"
#include "image/image_files.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "slrender/render_sequence.h"
#include "slrender/renderer.h"
#include "slrender/rendering_image.h"
#include "slrender/rendering_map.h"
#include "slrender/resolve.h"
#include "slrender/toon_edges.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const MPoint kLight{0.4f, 0.5f, 0.77f};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// n x n wavy quads (2 n^2 triangles) in view space at depth about 1500,
// covering 90% of the frame.
struct WavyGrid {
    explicit WavyGrid(int n) : n(n)
    {
        InstallImageLibrary();
        scene = doc.scenes[0];
        scene->SetAngle(0.0f, 0.0f, 0.0f);
        doc.setCurrentView(0);
        doc.initSceneSize(2 * kWidth, 2 * kHeight);
        doc.lightDirections[0] = kLight;
        doc.ambientColor[0] = doc.ambientColor[1] = doc.ambientColor[2] = 0.0f;
        auto* material = new MMaterial;
        material->shader = MMaterial::kLambert;
        material->ambient = 0.0f;
        const int m = doc.addMaterial(material);
        object = new MObject(&doc);
        object->ResizeVertexBuffer((n + 1) * (n + 1), true);
        object->ResizeFaceBuffer(n * n, true);
        const float depth = 1500.0f;
        const float halfX = 0.9f * kWidth / scene->scale3D * depth;
        const float halfY = 0.9f * kHeight / scene->scale3D * depth;
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float u = float(i) / float(n), v = float(j) / float(n);
                const MPoint p{(2 * u - 1) * halfX, (2 * v - 1) * halfY,
                               depth + 40.0f * std::sin(u * 12.0f) * std::cos(v * 9.0f)};
                object->AddVertex(scene->ViewToWorld(p));
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i;
                const int f = object->AddFace4(4, a, a + n + 1, a + n + 2, a + 1);
                object->faces[f].material = m;
            }
        }
        object->shading = 1;
        doc.addObject(object, nullptr, false);
    }

    // The scene as POV-Ray reads it, everything in view space.
    void WritePovScene(const fs::path& path)
    {
        object->UpdateFaceNormal(nullptr);
        object->UpdateGouraudNormal();
        std::ofstream out(path);
        out << "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
        // Our screen half-width in view units at depth 1 gives the angle.
        const double fov = 2.0 * std::atan((kWidth) / double(scene->scale3D)) * 180.0 / M_PI;
        out << "camera { perspective location <0,0,0> direction <0,0,1> right x*" << double(kWidth) / kHeight
            << " up y angle " << fov << " }\n";
        out << "light_source { <" << kLight.x * 1e5 << "," << kLight.y * 1e5 << "," << -kLight.z * 1e5
            << "> color rgb 1 parallel point_at <0,0,0> shadowless }\n";
        out << "mesh2 {\nvertex_vectors { " << object->vertexSlots;
        char line[128];
        for (int i = 0; i < object->vertexSlots; ++i) {
            MPoint v;
            scene->WorldToScreen(object->vertices[i].pos, &v, nullptr);
            std::snprintf(line, sizeof line, ",\n<%.6g,%.6g,%.6g>", v.x, v.y, v.z);
            out << line;
        }
        out << " }\nnormal_vectors { " << 4 * object->faceSlots;
        for (int f = 0; f < object->faceSlots; ++f) {
            for (int k = 0; k < 4; ++k) {
                MPoint n;
                scene->WorldToViewDirection(object->cornerNormals[f].normal[k], &n);
                std::snprintf(line, sizeof line, ",\n<%.6g,%.6g,%.6g>", n.x, n.y, n.z);
                out << line;
            }
        }
        out << " }\nface_indices { " << 2 * object->faceSlots;
        for (int f = 0; f < object->faceSlots; ++f) {
            const int* v = object->faces[f].index;
            out << ",\n<" << v[0] << "," << v[1] << "," << v[2] << ">,<" << v[0] << "," << v[2] << "," << v[3]
                << ">";
        }
        out << " }\nnormal_indices { " << 2 * object->faceSlots;
        for (int f = 0; f < object->faceSlots; ++f) {
            const int b = 4 * f;
            out << ",\n<" << b << "," << b + 1 << "," << b + 2 << ">,<" << b << "," << b + 2 << "," << b + 3
                << ">";
        }
        out << " }\ntexture { pigment { rgb 1 } finish { ambient 0 diffuse 0.8 } }\n}\n";
    }

    int n;
    MDocument doc;
    MScene* scene;
    MObject* object;
};

// The final picture of the 1M-triangle render, for the coverage comparison.
std::unique_ptr<MSLRenderingImage> gFinal;

void BM_OfflineRender(benchmark::State& state)
{
    const int n = int(state.range(0));
    WavyGrid grid(n);
    MSLRenderOptions options;
    options.toonEdge = true;
    options.toonEdgeWidth = 3.0f;
    const MBoundingBox clip = [&] {
        MBoundingBox box;
        box.Extend(grid.scene->PixelToScreen(0, 0, 0.0f));
        box.Extend(grid.scene->PixelToScreen(2 * kWidth - 1, 2 * kHeight, 1.0f));
        return box;
    }();
    {
        // The smooth normals are the document's to keep; make them once.
        MSLRenderingMap warm;
        warm.Build(&grid.doc, clip);
    }
    double map = 0, total = 0, toon = 0, resolve = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            MSLRenderingMap timed;
            timed.Build(&grid.doc, clip);
        }
        map = Seconds(start);
        auto final = std::make_unique<MSLRenderingImage>();
        MSLRenderingImage work;
        final->Allocate(kWidth, kHeight);
        MSLRenderer renderer(&grid.doc);
        renderer.toon = true;
        start = std::chrono::steady_clock::now();
        if (!renderer.Render(&work, 2 * kWidth, 2 * kHeight, nullptr, nullptr))
            state.SkipWithError("render failed");
        total = Seconds(start);
        start = std::chrono::steady_clock::now();
        MakeToonEdgeMask(&work, 0.25f, 0.5f, 10.0f, 50.0f, 2.0f * (options.toonEdgeWidth * 0.5f));
        toon = Seconds(start);
        start = std::chrono::steady_clock::now();
        ResolveRenderingImage(work, *final);
        resolve = Seconds(start);
        if (n == 707)
            gFinal = std::move(final);
    }
    const double triangles = 2.0 * n * n;
    state.counters["triangles"] = triangles;
    state.counters["map_ms"] = map * 1e3;
    state.counters["rows_ms"] = (total - map) * 1e3;
    state.counters["toon_ms"] = toon * 1e3;
    state.counters["resolve_ms"] = resolve * 1e3;
    state.counters["total_ms"] = (total + toon + resolve) * 1e3;
    state.counters["ns_per_triangle"] = (total + toon + resolve) * 1e9 / triangles;
    state.counters["threads"] = double(std::thread::hardware_concurrency());
}

double StatSeconds(const std::string& text, const char* label)
{
    std::smatch m;
    if (std::regex_search(text, m, std::regex(std::string(label) + R"(:.*\(([0-9.]+) seconds\))")))
        return std::stod(m[1]);
    return -1;
}

void BM_PovRay(benchmark::State& state)
{
    WavyGrid grid(707);
    const fs::path folder = fs::temp_directory_path() / "zr_offline_render_bench";
    fs::create_directories(folder);
    grid.WritePovScene(folder / "scene.pov");
    const std::string command = "povray -D +GS +I" + (folder / "scene.pov").string() + " +O" +
                                (folder / "scene.png").string() + " +W" + std::to_string(kWidth) + " +H" +
                                std::to_string(kHeight) + " +UA +AM1 +A0.0 +R2 +WT" +
                                std::to_string(std::thread::hardware_concurrency()) + " 2> " +
                                (folder / "stats.txt").string();
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("povray failed");
        wall = Seconds(start);
    }
    std::ifstream in(folder / "stats.txt");
    const std::string stats((std::istreambuf_iterator<char>(in)), {});
    state.counters["parse_s"] = StatSeconds(stats, "Parse Time");
    state.counters["trace_s"] = StatSeconds(stats, "Trace Time");
    state.counters["wall_s"] = wall;

    DibStream picture;
    if (gFinal && LoadImageFile((folder / "scene.png").wstring().c_str(), &picture) &&
        picture.GetBitCount() == 32 && picture.GetWidth() == kWidth) {
        long agree = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool ours = gFinal->rgba[(size_t(y) * kWidth + x) * 4 + 3] >= 0.5f;
                const bool theirs = picture.GetPixelPtr(x, y)[3] >= 128;
                agree += ours == theirs;
            }
        }
        state.counters["coverage_agree"] = double(agree) / (double(kWidth) * kHeight);
    }
    fs::remove_all(folder);
}

} // namespace

BENCHMARK(BM_OfflineRender)->Arg(354)->Arg(500)->Arg(707)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PovRay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
