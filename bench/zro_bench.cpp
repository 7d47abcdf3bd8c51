// link: zr_fileio assimp
// Save and load of a 1000 x 1000 quad grid (1M faces, 1002001 vertices) in
// the native format with text and with binary vertices, each on one thread
// and on all of the machine's cores, beside the time the assimp library's
// OBJ reader takes for the same mesh written as OBJ. The Scan cases read the
// same files without building the mesh; the 316 x 316 grid (a tenth of the
// faces) shows how the load time grows with the mesh. The byte rates are of
// the file each case reads or writes; a summary of the rates and ratios of
// this run follows the table.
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
#include <thread>

#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/object.h"
#include "settings/settings_record.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSmallCells = 316;

// A folder of this run's own: runs side by side must not share the files.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zro_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::filesystem::path FileOf(int form, int cells)
{
    return Folder() / ((form == kZroBinaryVertices ? "grid_binary_" : "grid_text_") + std::to_string(cells) + ".zro");
}

MDocument* Grid(int cells)
{
    static std::map<int, MDocument*> grids;
    MDocument*& document = grids[cells];
    if (document)
        return document;
    const int side = cells + 1;
    document = new MDocument;
    MObject* o = document->getObject(0);
    o->ResizeVertexBuffer(side * side, true);
    o->ResizeFaceBuffer(cells * cells, true);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            o->AddVertex({float(x) * 0.37f, float((x * 7 + y * 13) % 101) * 0.011f, float(y) * 0.41f});
    }
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const int v = y * side + x;
            o->AddFace4(4, v, v + 1, v + side + 1, v + side);
        }
    }
    return document;
}

// The same vertices and quads as OBJ, written once.
std::filesystem::path ObjFile()
{
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.obj";
        const MObject* o = Grid(kCells)->getObject(0);
        FILE* f = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < o->vertexSlots; ++i) {
            const MPoint& v = o->vertices[i].pos;
            std::fprintf(f, "v %.4f %.4f %.4f\n", v.x, v.y, v.z);
        }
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

// The fastest iteration of each case, for the summary.
struct Figure {
    double seconds = 0.0;
    double bytes = 0.0;
};
std::map<std::string, Figure> gFigures;

// Runs body once per iteration, timing it by hand, and records the best.
template <typename Body>
void Measure(benchmark::State& state, const std::string& name, double bytes, const Body& body)
{
    Figure& figure = gFigures[name];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!body()) {
            state.SkipWithError("failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (figure.seconds == 0.0 || seconds < figure.seconds)
            figure = {seconds, bytes};
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Arg 0: the thread count, 0 for one per core.
std::string Threads(benchmark::State& state)
{
    SetSharedThreadCount(int(state.range(0)));
    return state.range(0) == 1 ? "1 thread" : "all threads";
}

const char* FormName(int form)
{
    return form == kZroBinaryVertices ? "binary" : "text";
}

void Save(benchmark::State& state, int form)
{
    const std::string threads = Threads(state);
    gIniInfo.ZROFormat = form;
    const MDocument* document = Grid(kCells);
    const std::filesystem::path path = FileOf(form, kCells);
    SaveDocumentFile(path.wstring(), document, kZroDocumentFlags, nullptr);
    Measure(state, std::string("save ") + FormName(form) + ", " + threads,
            double(std::filesystem::file_size(path)),
            [&] { return SaveDocumentFile(path.wstring(), document, kZroDocumentFlags, nullptr); });
}

// The grid saved in that form, for the cases that only read.
std::filesystem::path SavedFile(int form, int cells)
{
    const std::filesystem::path path = FileOf(form, cells);
    if (!std::filesystem::exists(path)) {
        gIniInfo.ZROFormat = form;
        SaveDocumentFile(path.wstring(), Grid(cells), kZroDocumentFlags, nullptr);
    }
    return path;
}

void Load(benchmark::State& state, int form, int cells)
{
    const std::string threads = Threads(state);
    const std::filesystem::path path = SavedFile(form, cells);
    const std::string name = std::string("load ") + FormName(form) + (cells == kCells ? "" : " (a tenth)") + ", " + threads;
    Measure(state, name, double(std::filesystem::file_size(path)), [&] {
        std::unique_ptr<MDocument> document(LoadDocumentFile(path.wstring(), kZroAllChunks, nullptr));
        return document && document->getObject(0)->faceSlots == cells * cells;
    });
}

// The same files read with the material bit alone: every line is split and
// the object chunks skipped, so this is the reading without the mesh build.
void Scan(benchmark::State& state, int form)
{
    const std::filesystem::path path = SavedFile(form, kCells);
    Measure(state, std::string("scan ") + FormName(form), double(std::filesystem::file_size(path)), [&] {
        std::unique_ptr<MDocument> document(LoadDocumentFile(path.wstring(), kZroChunkMaterial, nullptr));
        return document != nullptr;
    });
}

void BM_SaveText(benchmark::State& state) { Save(state, kZroTextVertices); }
void BM_SaveBinary(benchmark::State& state) { Save(state, kZroBinaryVertices); }
void BM_LoadText(benchmark::State& state) { Load(state, kZroTextVertices, kCells); }
void BM_LoadBinary(benchmark::State& state) { Load(state, kZroBinaryVertices, kCells); }
void BM_LoadTextTenth(benchmark::State& state) { Load(state, kZroTextVertices, kSmallCells); }
void BM_ScanText(benchmark::State& state) { Scan(state, kZroTextVertices); }
void BM_ScanBinary(benchmark::State& state) { Scan(state, kZroBinaryVertices); }

void BM_AssimpObjLoad(benchmark::State& state)
{
    const std::filesystem::path path = ObjFile();
    Measure(state, "assimp OBJ", double(std::filesystem::file_size(path)), [&] {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), 0);
        return scene && scene->mNumMeshes == 1 && scene->mMeshes[0]->mNumFaces == unsigned(kCells * kCells);
    });
}

double Seconds(const char* name)
{
    const auto it = gFigures.find(name);
    return it == gFigures.end() ? 0.0 : it->second.seconds;
}

void PrintSummary()
{
    std::printf("\nBest of each case, %u cores:\n", std::thread::hardware_concurrency());
    for (const auto& [name, figure] : gFigures) {
        if (figure.seconds > 0.0)
            std::printf("  %-34s %8.1f ms %8.1f MB/s\n", name.c_str(), figure.seconds * 1e3,
                        figure.bytes / figure.seconds / 1e6);
    }
    const double assimp = Seconds("assimp OBJ");
    auto ratio = [&](const char* label, double over, double under, const char* goal) {
        if (over > 0.0 && under > 0.0)
            std::printf("  %-44s %6.2fx  (goal %s)\n", label, over / under, goal);
    };
    ratio("assimp OBJ / load text, all threads", assimp, Seconds("load text, all threads"), ">= 5");
    ratio("assimp OBJ / load text, 1 thread", assimp, Seconds("load text, 1 thread"), ">= 2.5");
    ratio("load text 1M faces / 100k faces, all threads", Seconds("load text, all threads"),
          Seconds("load text (a tenth), all threads"), "<= 11");
    ratio("load text 1M faces / 100k faces, 1 thread", Seconds("load text, 1 thread"),
          Seconds("load text (a tenth), 1 thread"), "<= 11");
    const auto save = gFigures.find("save text, all threads");
    if (save != gFigures.end() && save->second.seconds > 0.0)
        std::printf("  %-44s %6.0f MB/s  (goal >= 500)\n", "save text, all threads",
                    save->second.bytes / save->second.seconds / 1e6);
}

} // namespace

BENCHMARK(BM_SaveText)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveBinary)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadText)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadBinary)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadTextTenth)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScanText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AssimpObjLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The files are a few hundred MB: they go with the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
