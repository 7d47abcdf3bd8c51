// link: zr_paint
// The UV-mapping tool on grids of 250 000 and 1 000 000 quads: fitting the
// projection to every selected face and to the object's live vertices,
// beside the peer, a plain loop growing a box over the same corners; and
// the drawing preparation (gizmo, handle, mode window), which does not
// depend on the mesh at all.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/bounding_box.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "paint/command_mapping_process.h"
#include "settings/settings_record.h"

namespace {

// side x side quads, every face selected, a flat material current.
std::unique_ptr<MDocument> SelectedQuads(int side)
{
    gIniInfo.SetDefaults();
    auto document = std::make_unique<MDocument>();
    for (int v = 0; v < MDocument::kViewCount; ++v) {
        document->setCurrentView(v);
        document->initSceneSize(640, 480);
    }
    MObject* object = document->getObject(0);
    const int n = side + 1;
    object->ResizeVertexBuffer(n * n, true);
    object->ResizeFaceBuffer(side * side, true);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            object->AddVertex(MPoint{float(i), float(j), float((i * j) % 7)});
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int a = j * n + i;
            object->AddFace4(4, a, a + n, a + n + 1, a + 1);
        }
    for (int f = 0; f < object->faceSlots; ++f)
        object->faces[f].select = 1;
    auto* material = new MMaterial;
    material->projectionType = MMaterial::kPlanar;
    material->projectionAngle = ZRAngle(30, 20, 10);
    material->UpdateTransforms();
    document->setCurrentMaterialIndex(document->addMaterial(material));
    return document;
}

CommandMappingProcess& Tool(MDocument* document)
{
    static CommandMappingProcess tool;
    tool.document = document;
    tool.result.Clear();
    return tool;
}

void BM_FitToSelection(benchmark::State& state)
{
    auto document = SelectedQuads(int(state.range(0)));
    CommandMappingProcess& tool = Tool(document.get());
    for (auto _ : state)
        tool.FitToSelection();
    state.counters["faces"] = double(state.range(0) * state.range(0));
}

void BM_FitToObject(benchmark::State& state)
{
    auto document = SelectedQuads(int(state.range(0)));
    CommandMappingProcess& tool = Tool(document.get());
    for (auto _ : state)
        tool.FitToObject();
    state.counters["faces"] = double(state.range(0) * state.range(0));
}

// The peer: one box over every corner of every face, nothing else.
void BM_PeerBoxOverCorners(benchmark::State& state)
{
    auto document = SelectedQuads(int(state.range(0)));
    const MObject* object = document->getObject(0);
    for (auto _ : state) {
        MBoundingBox box;
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            for (int c = 0; c < face.numVertex; ++c)
                box.Extend(object->vertices[face.index[c]].pos);
        }
        benchmark::DoNotOptimize(box);
    }
    state.counters["faces"] = double(state.range(0) * state.range(0));
}

void BM_PrepareDraw(benchmark::State& state)
{
    auto document = SelectedQuads(int(state.range(0)));
    CommandMappingProcess& tool = Tool(document.get());
    int flags = 0;
    for (auto _ : state)
        tool.PrepareDraw(&flags);
    state.counters["faces"] = double(state.range(0) * state.range(0));
}

BENCHMARK(BM_FitToSelection)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitToObject)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerBoxOverCorners)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareDraw)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
