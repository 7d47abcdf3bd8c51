// link: zr_app assimp
// The window's open and save of a 1000 x 1000 quad grid (1M faces) beside
// the bare native reader and writer in the same run: opening adds the
// naming, the compaction and the fresh undo history, saving the compaction,
// the current undo level and the UV projections. assimp's OBJ reader of
// the same mesh runs for comparison. Then the naming of documents whose
// 20,000 and 40,000 objects all carry clashing names, which must grow
// linearly. Each pair compared runs in turns, and its best runs are
// compared: a summary of the ratios of this run follows the table.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/document_open.h"
#include "app/document_save.h"
#include "app/file_kind.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/fileio/zro_format.h"
#include "model/object.h"

namespace {

constexpr int kCells = 1000;

// A folder of this run's own: runs side by side must not share the files.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "document_commands_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

MDocument* Grid()
{
    static MDocument* document = [] {
        const int side = kCells + 1;
        auto* d = new MDocument;
        MObject* o = d->getObject(0);
        o->ResizeVertexBuffer(side * side, true);
        o->ResizeFaceBuffer(kCells * kCells, true);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                o->AddVertex({float(x) * 0.37f, float((x * 7 + y * 13) % 101) * 0.011f, float(y) * 0.41f});
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const int v = y * side + x;
                o->AddFace4(4, v, v + 1, v + side + 1, v + side);
            }
        return d;
    }();
    return document;
}

std::filesystem::path GridFile()
{
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.zro";
        SaveDocumentFile(p.wstring(), Grid(), kZroDocumentFlags, nullptr);
        return p;
    }();
    return path;
}

std::filesystem::path ObjFile()
{
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.obj";
        const MObject* o = Grid()->getObject(0);
        FILE* f = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < o->vertexSlots; ++i)
            std::fprintf(f, "v %.4f %.4f %.4f\n", o->vertices[i].pos.x, o->vertices[i].pos.y, o->vertices[i].pos.z);
        for (int i = 0; i < o->faceSlots; ++i) {
            const MFace& face = o->faces[i];
            std::fprintf(f, "f %d %d %d %d\n", face.index[0] + 1, face.index[1] + 1, face.index[2] + 1,
                         face.index[3] + 1);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// 20,000 objects (or more): names from six bases in three letter cases.
MDocument* Clashing(int objects)
{
    auto* d = new MDocument;
    d->clearObject();
    const char* const names[] = {"part", "PART", "Part", "wheel", "WHEEL", "wheel3"};
    for (int i = 0; i < objects; ++i) {
        auto* o = new MObject(d);
        o->SetName(names[i % 6]);
        d->addObject(o, nullptr, false);
    }
    return d;
}

std::map<std::string, double> gBest;

// One run of body, its seconds kept in best when lower; -1 when it failed.
template <typename Body>
double TimeOnce(double& best, const Body& body)
{
    const auto start = std::chrono::steady_clock::now();
    const bool done = body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0.0 || seconds < best)
        best = seconds;
    return done ? seconds : -1.0;
}

// Two sides of a comparison in turns, so that each meets the memory the other
// has just given back: run one after the other, the bigger side's first runs
// met fresh memory that a virtual machine's host hands out slowly, and its
// best was still waiting on the host. The time of the table is the second's.
template <typename First, typename Second>
void RunInTurns(benchmark::State& state, const std::string& firstName, const First& first,
                const std::string& secondName, const Second& second)
{
    double& firstBest = gBest[firstName];
    double& secondBest = gBest[secondName];
    for (auto _ : state) {
        const double a = TimeOnce(firstBest, first);
        const double b = TimeOnce(secondBest, second);
        if (a < 0.0 || b < 0.0) {
            state.SkipWithError("failed");
            return;
        }
        state.SetIterationTime(b);
    }
    state.counters[firstName + " ms"] = firstBest * 1e3;
    state.counters[secondName + " ms"] = secondBest * 1e3;
}

// The open needs more memory than the bare read: its undo snapshot.
void BM_BareReadAndOpen(benchmark::State& state)
{
    const std::wstring path = GridFile().wstring();
    RunInTurns(
        state, "bare read",
        [&] {
            std::unique_ptr<MDocument> d(LoadDocumentFile(path, kZroAllChunks, nullptr));
            return d != nullptr;
        },
        "open",
        [&] {
            int kind = kFileKindBySuffix;
            std::unique_ptr<MDocument> d(LoadModelFile(path, kind, nullptr));
            if (!d)
                return false;
            PrepareOpenedDocument(*d);
            return true;
        });
}

void BM_AssimpObj(benchmark::State& state)
{
    const std::string path = ObjFile().string();
    for (auto _ : state) {
        const double seconds = TimeOnce(gBest["assimp OBJ"], [&] {
            Assimp::Importer importer;
            return importer.ReadFile(path, 0) != nullptr;
        });
        if (seconds < 0.0) {
            state.SkipWithError("failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Both end in a flush to the disk, whose time varies from one moment to the
// next.
void BM_BareWriteAndSave(benchmark::State& state)
{
    const std::wstring barePath = (Folder() / "bare.zro").wstring();
    const std::wstring savePath = (Folder() / "saved.zro").wstring();
    RunInTurns(
        state, "bare write", [&] { return SaveDocumentFile(barePath, Grid(), kZroDocumentFlags, nullptr); },
        "save", [&] { return WriteNativeDocument(*Grid(), savePath, false, false, L""); });
}

// 20,000 and 40,000 objects take turns as RunInTurns does it, each document
// made outside the timing.
void BM_ClashingNames(benchmark::State& state)
{
    for (auto _ : state) {
        for (const int objects : {20000, 40000}) {
            state.PauseTiming();
            std::unique_ptr<MDocument> d(Clashing(objects));
            state.ResumeTiming();
            TimeOnce(gBest["names " + std::to_string(objects)], [&] {
                PrepareOpenedDocument(*d);
                return true;
            });
        }
    }
    state.counters["names 20000 ms"] = gBest["names 20000"] * 1e3;
    state.counters["names 40000 ms"] = gBest["names 40000"] * 1e3;
}

BENCHMARK(BM_BareReadAndOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AssimpObj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareWriteAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClashingNames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ratio = [](const char* a, const char* b) {
        return gBest[b] > 0.0 ? gBest[a] / gBest[b] : 0.0;
    };
    std::printf("open / bare read:   %.2f (at most 1.3)\n", ratio("open", "bare read"));
    std::printf("save / bare write:  %.2f (at most 1.5)\n", ratio("save", "bare write"));
    std::printf("open / assimp OBJ:  %.2f (below 1)\n", ratio("open", "assimp OBJ"));
    std::printf("names 40000 / 20000: %.2f (at most 2.2)\n", ratio("names 40000", "names 20000"));
    // The files are a few hundred MB: they go with the run.
    std::filesystem::remove_all(Folder());
    return 0;
}
