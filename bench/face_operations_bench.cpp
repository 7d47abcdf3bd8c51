// link: zr_operations
// The menu operations that walk every face of big objects, on quad grids of
// 250k and 1M faces: delete (half the faces selected), both-sided (every
// face selected), delete piled faces (every other face repeated), unify
// faces (every other face with its reversed twin), flatten (every vertex)
// and join near vertices (a grid of separate quads). Each should grow
// linearly: the 1M run may take at most 5 times the 250k run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include "model/document.h"
#include "model/object.h"
#include "operations/face_cleanup.h"
#include "operations/face_operations.h"
#include "operations/flatten.h"
#include "operations/join_near_vertex.h"
#include "operations/operation_dialogs.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

namespace {

enum Kind { kDelete, kBothSided, kPiled, kUnify, kFlatten, kJoinNear, kKinds };
const char* const kNames[kKinds] = {"delete", "both-sided", "piled faces", "unify faces", "flatten", "join near"};
constexpr double kPeerRatio = 5.0;

// side x side quads; with separate every quad has its own four corners.
MObject* BuildGrid(MDocument& doc, int side, bool separate)
{
    auto* o = new MObject(&doc);
    const int row = side + 1;
    o->ResizeVertexBuffer(separate ? side * side * 4 : row * row, true);
    o->ResizeFaceBuffer(side * side * 2, true);
    if (separate) {
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const int v = o->AddVertex({float(i), float(j), 0});
                o->AddVertex({float(i + 1), float(j), 0});
                o->AddVertex({float(i + 1), float(j + 1), 0});
                o->AddVertex({float(i), float(j + 1), 0});
                o->AddFace4(4, v, v + 1, v + 2, v + 3);
            }
    } else {
        for (int j = 0; j < row; ++j)
            for (int i = 0; i < row; ++i)
                o->AddVertex({float(i), float(j), float((i * 7 + j * 3) % 5) * 0.1f});
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const int v = j * row + i;
                o->AddFace4(4, v, v + 1, v + row + 1, v + row);
            }
    }
    doc.clearObject();
    doc.addObject(o, nullptr, false);
    doc.setCurrentObjectIndex(0);
    return o;
}

void Prepare(MDocument& doc, Kind kind, int side)
{
    MObject* o = BuildGrid(doc, side, kind == kJoinNear);
    const int faces = o->faceSlots;
    for (int f = 0; f < faces; ++f) {
        MFace& face = o->faces[f];
        if (kind == kDelete && f % 2 == 0)
            face.select = 1;
        if (kind == kBothSided)
            face.select = 1;
        if ((kind == kPiled || kind == kUnify) && f % 2 == 0) {
            const MFace copy = face;
            if (kind == kPiled)
                o->AddFace4(4, copy.index[1], copy.index[2], copy.index[3], copy.index[0]);
            else
                o->AddFace4(4, copy.index[3], copy.index[2], copy.index[1], copy.index[0]);
        }
    }
    if (kind == kFlatten)
        for (int v = 0; v < o->vertexSlots; ++v)
            o->vertices[v].select = 1;
}

void RunOnce(MDocument& doc, Kind kind)
{
    EditOption option;
    EditCallbackInfo info;
    switch (kind) {
    case kDelete:
        GetProcessDelete()->Execute(&doc, nullptr, &option, &info);
        break;
    case kBothSided:
        GetProcessBothFace()->Execute(&doc, nullptr, &option, &info);
        break;
    case kPiled:
        GetProcessDeletePiledFace()->Execute(&doc, nullptr, &option, &info);
        break;
    case kUnify:
        GetProcessUnifyFace()->Execute(&doc, nullptr, &option, &info);
        break;
    case kFlatten: {
        MFlattenEngine engine;
        engine.Prepare(&doc, false);
        engine.ApplyWeight(0.5f);
        break;
    }
    case kJoinNear:
        GetProcessJoinNearVertex()->Execute(&doc, nullptr, &option, &info);
        break;
    default:
        break;
    }
}

double gSeconds[kKinds][2];

// The calling thread's processor time: the machine may be shared, and the
// time other programs take must not count.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_FaceOperation(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const int side = int(state.range(1));
    JoinNearVertexDialog().Install([](const MJoinNearValues&) { return std::optional(MJoinNearValues{0.01f, false}); });
    double best = 0.0;
    for (auto _ : state) {
        MDocument doc;
        Prepare(doc, kind, side);
        const double start = ThreadSeconds();
        RunOnce(doc, kind);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        best = best == 0.0 || seconds < best ? seconds : best;
    }
    gSeconds[kind][side > 500] = best;
    state.SetLabel(kNames[kind]);
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < kKinds; ++kind)
        for (int side : {500, 1000})
            b->Args({kind, side});
}

} // namespace

BENCHMARK(BM_FaceOperation)->Apply(Sizes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Without a desktop the operations' boxes are answered at once.
    benchmark::RunSpecifiedBenchmarks();
    std::printf("%-12s %10s %10s %8s %6s\n", "operation", "250k s", "1M s", "ratio", "peer");
    for (int kind = 0; kind < kKinds; ++kind) {
        const double small = gSeconds[kind][0], big = gSeconds[kind][1];
        if (small > 0.0 && big > 0.0)
            std::printf("%-12s %10.4f %10.4f %8.2f %6.1f\n", kNames[kind], small, big, big / small, kPeerRatio);
    }
    benchmark::Shutdown();
    return 0;
}
