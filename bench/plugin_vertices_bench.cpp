// link: zr_plugin
// A plug-in reading and writing every vertex of a 1M-vertex object through
// ZRObj_GetVertex and ZRObj_SetVertex, beside the same loop on the MObject
// itself; the ratio of the two is the cost of the interface (goal within 3).
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/object.h"
#include "plugin/plugin_handles.h"

namespace {

// Compares a plug-in function with a direct loop, each raising the y of every vertex by 1 in the
// same document. main loads the plug-in, fills the object and runs both benchmarks, which also
// leave one separately measured time each in gSeconds for the printed ratio. The globals carry the
// document and the function pointer to the benchmarks, so they have to be set before the run, and
// the plug-in stays loaded until it is over.
constexpr int kVertices = 1000000;

MDocument* gDocument = nullptr;
void (*gTouch)(ZRObject) = nullptr;
// Index 0 is the plug-in's time and index 1 the direct loop's; main divides the first by the
// second, so both benchmarks have to run.
double gSeconds[2];

void TouchThroughPlugin()
{
    gTouch(MakeObjectHandle(gDocument->getObject(0)));
}

void TouchObject()
{
    MObject* object = gDocument->getObject(0);
    const int count = object->vertexSlots;
    for (int i = 0; i < count; ++i) {
        MPoint p = object->vertices[i].pos;
        p.y += 1.0f;
        object->SetVertexPos(i, p);
        object->SetModified();
    }
}

void BM_PluginTouchesEveryVertex(benchmark::State& state)
{
    for (auto _ : state)
        TouchThroughPlugin();
    // Measured outside the state loop, so the printed ratio doesn't rest on the framework's own
    // figures.
    gSeconds[0] = BestSeconds(3, TouchThroughPlugin);
    state.SetItemsProcessed(state.iterations() * int64_t(kVertices));
}

void BM_ObjectLoopTouchesEveryVertex(benchmark::State& state)
{
    for (auto _ : state)
        TouchObject();
    gSeconds[1] = BestSeconds(3, TouchObject);
    state.SetItemsProcessed(state.iterations() * int64_t(kVertices));
}

} // namespace

BENCHMARK(BM_PluginTouchesEveryVertex)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectLoopTouchesEveryVertex)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // RTLD_NOW resolves the plug-in's symbols at load, so a missing function shows up here and not
    // in the middle of a timing.
    void* plugin = dlopen(ZR_BENCH_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    gTouch = plugin ? reinterpret_cast<void (*)(ZRObject)>(dlsym(plugin, "zrt_touch_vertices")) : nullptr;
    if (!gTouch) {
        std::fprintf(stderr, "cannot load %s: %s\n", ZR_BENCH_PLUGIN, dlerror());
        return 1;
    }
    MDocument document;
    gDocument = &document;
    MObject* object = document.getObject(0);
    object->ResizeVertexBuffer(kVertices, true);
    for (int i = 0; i < kVertices; ++i)
        object->AddVertex(MPoint{float(i), 0.0f, 0.0f});
    benchmark::RunSpecifiedBenchmarks();
    std::printf("1M vertices read and written: plug-in %.3f s, MObject loop %.3f s, plug-in / MObject = %.2f "
                "(goal within 3)\n",
                gSeconds[0], gSeconds[1], gSeconds[0] / gSeconds[1]);
    dlclose(plugin);
    benchmark::Shutdown();
    return 0;
}
