// link: zr_model
// Undo snapshots of a document with a 1000 x 1000 quad grid (1M faces, 1M
// vertices): recording an edit (one whole-document snapshot), undoing and
// redoing it (two restores), beside a plain copy of the same vertex and face
// arrays into fresh buffers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"

namespace {

constexpr int kCells = 1000;

std::unique_ptr<MDocument> MakeGridDocument()
{
    auto doc = std::make_unique<MDocument>();
    MObject* o = doc->getObject(0);
    o->ResizeVertexBuffer((kCells + 1) * (kCells + 1), true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    for (int y = 0; y <= kCells; ++y) {
        for (int x = 0; x <= kCells; ++x)
            o->AddVertex({float(x), float(y), 0.0f});
    }
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            const int v = y * (kCells + 1) + x;
            o->AddFace4(4, v, v + 1, v + kCells + 2, v + kCells + 1);
        }
    }
    doc->ResetUndo();
    return doc;
}

MDocument& GridDocument()
{
    static std::unique_ptr<MDocument> doc = MakeGridDocument();
    return *doc;
}

int64_t ArrayBytes(const MObject& o)
{
    return int64_t(o.vertexSlots) * int64_t(sizeof(MVertex)) + int64_t(o.faceSlots) * int64_t(sizeof(MFace));
}

// One edit and its record: the snapshot taken afresh, the one before it kept
// as the undo level (the default budget keeps one level of this size).
void BM_UndoSnapshotPerEdit(benchmark::State& state)
{
    MDocument& doc = GridDocument();
    MObject* o = doc.getObject(0);
    float z = 0.0f;
    for (auto _ : state) {
        o->SetVertexPos(0, {0.0f, 0.0f, z += 1.0f});
        if (!doc.UpdateUndo(L"move")) {
            state.SkipWithError("snapshot failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ArrayBytes(*o));
    state.counters["faces"] = double(o->faceSlots);
}
BENCHMARK(BM_UndoSnapshotPerEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same arrays copied with memcpy into fresh blocks, the previous copy
// freed: the floor under a snapshot.
void BM_PlainArrayCopy(benchmark::State& state)
{
    MObject* o = GridDocument().getObject(0);
    const size_t vertexBytes = size_t(o->vertexSlots) * sizeof(MVertex);
    const size_t faceBytes = size_t(o->faceSlots) * sizeof(MFace);
    void* vertices = nullptr;
    void* faces = nullptr;
    for (auto _ : state) {
        std::free(vertices);
        std::free(faces);
        vertices = std::malloc(vertexBytes);
        faces = std::malloc(faceBytes);
        std::memcpy(vertices, o->vertices.GetItems(), vertexBytes);
        std::memcpy(faces, o->faces.GetItems(), faceBytes);
        benchmark::DoNotOptimize(vertices);
        benchmark::DoNotOptimize(faces);
        benchmark::ClobberMemory();
    }
    std::free(vertices);
    std::free(faces);
    state.SetBytesProcessed(int64_t(state.iterations()) * ArrayBytes(*o));
}
BENCHMARK(BM_PlainArrayCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo of one edit: each restores the whole document from a level,
// rebuilding uid maps and face lists.
void BM_UndoRedoPair(benchmark::State& state)
{
    MDocument& doc = GridDocument();
    doc.getObject(0)->SetVertexPos(1, {1.0f, 0.0f, 5.0f});
    if (!doc.UpdateUndo(L"move")) {
        state.SkipWithError("snapshot failed");
        return;
    }
    for (auto _ : state) {
        if (!doc.Undo() || !doc.Redo()) {
            state.SkipWithError("restore failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * ArrayBytes(*doc.getObject(0)));
}
BENCHMARK(BM_UndoRedoPair)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
