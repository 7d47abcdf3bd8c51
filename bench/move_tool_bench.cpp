// link: zr_modelling
// One step of the modelling tools on every vertex of a selected grid of
// 1000 x 1000 and 2000 x 2000 vertices: the move, with symmetry on, the
// rotate and the scale, beside the peer, a plain loop adding the same
// offset to the same points. Each step stays linear in the vertex count.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"

namespace {

// A side x side grid round x = 0 with every vertex selected.
std::unique_ptr<MDocument> SelectedGrid(int side)
{
    gIniInfo.SetDefaults();
    auto document = std::make_unique<MDocument>();
    MObject* object = document->getObject(0);
    object->ResizeVertexBuffer(side * side, true);
    const float half = float(side - 1) * 0.5f;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            object->AddVertex(MPoint{float(i) - half, float(j), 0.0f});
    for (int i = 0; i < object->vertexSlots; ++i)
        object->vertices[i].select = 1;
    return document;
}

EditOption Editing(bool symmetry)
{
    EditOption option;
    option.symmetry = symmetry;
    return option;
}

void BM_MoveStep(benchmark::State& state)
{
    auto document = SelectedGrid(int(state.range(0)));
    const EditOption option = Editing(false);
    EditCallbackInfo result;
    for (auto _ : state)
        ComMoveDo(document.get(), option, result, MPoint{0.5f, 0.25f, 0.0f});
    state.counters["vertices"] = double(state.range(0) * state.range(0));
}

void BM_PeerPlainLoop(benchmark::State& state)
{
    auto document = SelectedGrid(int(state.range(0)));
    MObject* object = document->getObject(0);
    for (auto _ : state) {
        MVertex* v = object->vertices.GetItems();
        for (int i = 0; i < object->vertexSlots; ++i)
            v[i].pos += MPoint{0.5f, 0.25f, 0.0f};
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(state.range(0) * state.range(0));
}

void BM_MoveStepSymmetry(benchmark::State& state)
{
    auto document = SelectedGrid(int(state.range(0)));
    const EditOption option = Editing(true);
    EditCallbackInfo result;
    for (auto _ : state)
        ComMoveDo(document.get(), option, result, MPoint{0.0f, 0.25f, 0.0f});
}

void BM_RotateStep(benchmark::State& state)
{
    auto document = SelectedGrid(int(state.range(0)));
    const EditOption option = Editing(false);
    EditCallbackInfo result;
    ZRMatrix r;
    r.RotateXYZ(0.0f, 0.0f, 0.01f, true);
    for (auto _ : state)
        RotateSelection(document.get(), option, result, r, MPoint{0.0f, 0.0f, 0.0f});
}

void BM_ScaleStep(benchmark::State& state)
{
    auto document = SelectedGrid(int(state.range(0)));
    const EditOption option = Editing(false);
    EditCallbackInfo result;
    float f = 1.005f;
    for (auto _ : state) {
        DoScale(document.get(), option, result, MPoint{0.0f, 0.0f, 0.0f}, MPoint{f, f, f});
        f = 1.0f / f;  // keeps the grid from growing
    }
}

} // namespace

BENCHMARK(BM_MoveStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerPlainLoop)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveStepSymmetry)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
