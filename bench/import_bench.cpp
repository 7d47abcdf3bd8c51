// link: zr_formats assimp
// The importers on big models beside the assimp library's readers of the
// same files in the same run: a 1000 x 1000 quad grid (1M quads, 1002001
// vertices) as OBJ with a "vt" per vertex and a "usemtl" every 1000 faces,
// read with vertex joining off and on, and the same grid as an LWO2 file.
// assimp runs without post-processing. The dialog answers at once. After
// the table the pairs run again in turns, and the medians are compared: our
// import and assimp's, and the OBJ import on one core and on all of them.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "formats/import/import_entries.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/settings_paths.h"
#include "tests/formats/import/fake_import_dialog.h"
#include "tests/formats/import/iff_builder.h"

namespace {

// A side of 1000 cells needs 1001 vertices, because the last cell has to be closed. Moving up one
// row in a vertex index therefore adds kSide, not kCells.
constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;

// The folder is created on the first call; later calls return the stored path without creating it
// again. Nothing may write here once main has removed the tree.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "import_bench";
        std::filesystem::create_directories(f);
        // Set here so that it holds before any import runs: the paths to import come from ObjFile
        // and LwoFile, and both go through Folder.
        gIniPath = (f / "Zorva.ini").wstring();
        return f;
    }();
    return folder;
}

// The remainder runs from 0 to 100, so heights stay between 0 and about 1.1. At x = 10, y = 5 the
// sum is 135, the remainder 34 and the height 0.374. Depending on x and y alone, it gives both
// files the same surface.
float Height(int x, int y)
{
    return float((x * 7 + y * 13) % 101) * 0.011f;
}

std::filesystem::path ObjFile()
{
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.obj";
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fprintf(f, "mtllib grid.mtl\n");
        // Vertices go out row by row with x running fastest. The face loop computes its indices
        // from this order, so the two must change together.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                std::fprintf(f, "v %.4f %.4f %.4f\n", float(x) * 0.37f, Height(x, y), float(y) * 0.41f);
        // The same order as the positions, so that one number can serve as both indices of a face
        // corner.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                std::fprintf(f, "vt %.4f %.4f\n", float(x) / kCells, float(y) / kCells);
        for (int y = 0; y < kCells; ++y) {
            std::fprintf(f, "usemtl %s\n", y % 2 ? "stone" : "wood");
            for (int x = 0; x < kCells; ++x) {
                // OBJ indices start at 1. For x = 2, y = 1 this gives 1001 + 2 + 1 = 1004, and the
                // corners 1004, 1005, 2006, 2005 go round the quad.
                const int v = y * kSide + x + 1;
                std::fprintf(f, "f %d/%d %d/%d %d/%d %d/%d\n", v, v, v + 1, v + 1, v + kSide + 1, v + kSide + 1,
                             v + kSide, v + kSide);
            }
        }
        // Closing flushes the buffered text; the readers and file_size need the whole file on
        // disk.
        std::fclose(f);
        // The mtllib line names this file without a folder, so it has to lie beside the OBJ.
        std::ofstream((Folder() / "grid.mtl").string()) << "newmtl wood\nKd 0.6 0.4 0.2\nnewmtl stone\nKd 0.5 0.5 0.5\n";
        return p;
    }();
    return path;
}

std::filesystem::path LwoFile()
{
    static const std::filesystem::path path = [] {
        IffBytes points, polygons, tags;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                points.Point(float(x) * 0.37f, Height(x, y), float(y) * 0.41f);
        polygons.Id("FACE");
        tags.Id("SURF");
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                // Counted from 0, unlike the OBJ: x = 2, y = 1 gives 1003, with the corners 1003,
                // 1004, 2005, 2004.
                const uint32_t v = uint32_t(y * kSide + x);
                polygons.U2(4).VX(v).VX(v + 1).VX(v + kSide + 1).VX(v + kSide);
                // The face number follows the order in which the polygons were added, and y % 2
                // picks the name in TAGS: 0 is wood, 1 is stone.
                tags.VX(uint32_t(y * kCells + x)).U2(uint16_t(y % 2));
            }
        IffBytes chunks;
        // Order matters in LWO2: POLS refers to the points before it, and PTAG to the polygons
        // before it.
        chunks.Chunk("TAGS", IffBytes().S0("wood").S0("stone"))
            .Chunk("LAYR", IffBytes().U2(0).U2(0).Point(0, 0, 0).S0("grid"))
            .Chunk("PNTS", points)
            .Chunk("POLS", polygons)
            .Chunk("PTAG", tags)
            .Chunk("SURF", IffBytes().S0("wood").S0("").Sub("COLR", IffBytes().F4(0.6f).F4(0.4f).F4(0.2f).VX(0)));
        const auto p = Folder() / "grid.lwo";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(p.string(), std::ios::binary) << IffBytes::Form("LWO2", chunks);
        return p;
    }();
    return path;
}

// One import; false when it failed or read another model.
bool ImportOnce(const std::filesystem::path& path, bool obj, bool join)
{
    FakeImportAnswer answer = FakeImportDialog::Identity();
    answer.checkJoinVertex = join;
    FakeImportDialog dialog(answer);
    const std::wstring file = path.wstring();
    // The document is owned here and deleted on return, so a timed import includes freeing the
    // model.
    std::unique_ptr<MDocument> document(
        obj ? ImportOBJFile(file.c_str(), nullptr, nullptr) : ImportLWOFile(file.c_str(), nullptr, nullptr));
    return document && document->getObject(0)->faceSlots == kCells * kCells;
}

// The faces are summed over the meshes, since assimp splits a model by material. A failed read
// gives a null scene, which leaves the sum at 0 and the result false.
bool AssimpOnce(const std::filesystem::path& path)
{
    // The importer owns the scene and frees it on return, so this side's time includes the release
    // as well.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    unsigned faces = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
        faces += scene->mMeshes[m]->mNumFaces;
    return faces == unsigned(kCells * kCells);
}

void Import(benchmark::State& state, const std::filesystem::path& path, bool obj, bool join)
{
    for (auto _ : state)
        if (!ImportOnce(path, obj, join))
            state.SkipWithError("import failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void Assimp(benchmark::State& state, const std::filesystem::path& path)
{
    for (auto _ : state)
        if (!AssimpOnce(path))
            state.SkipWithError("assimp load failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The file is written, if need be, while the arguments are evaluated, before the timed loop
// begins.
void BM_ImportObj(benchmark::State& state) { Import(state, ObjFile(), true, false); }
void BM_ImportObjJoin(benchmark::State& state) { Import(state, ObjFile(), true, true); }
void BM_AssimpObj(benchmark::State& state) { Assimp(state, ObjFile()); }
void BM_ImportLwo2(benchmark::State& state) { Import(state, LwoFile(), false, false); }
void BM_AssimpLwo2(benchmark::State& state) { Assimp(state, LwoFile()); }

// Times come in seconds and print as milliseconds. The ratio is b / a, so above 1 the first is
// faster: 0.2 and 0.5 print as 200.0, 500.0 and 2.50. The goal is only printed, not checked.
void PrintComparison(const char* label, const char* ours, double a, const char* theirs, double b, const char* goal)
{
    std::printf("  %-30s %-9s %8.1f ms   %-9s %8.1f ms   ratio %5.2f  (goal %s)\n", label, ours, a * 1e3, theirs,
                b * 1e3, b / a, goal);
}

// The pairs in turns, medians of seven rounds each.
void PrintSummary()
{
    constexpr int kRounds = 7;
    const double loadBefore = LoadAverage();
    // Asked for before the turns: if a benchmark filter left a file unwritten, it is written here
    // and not within a timed round.
    const auto obj = ObjFile(), lwo = LwoFile();
    // The position in this list is the index into t below, so a new entry belongs at the end, or
    // the indices must move with it.
    std::vector<double> t = RunInTurns(kRounds, {
        [&] { ImportOnce(obj, true, false); },
        [&] { AssimpOnce(obj); },
        [&] { ImportOnce(lwo, false, false); },
        [&] { AssimpOnce(lwo); },
        [&] { RunOnOneCore([&] { ImportOnce(obj, true, false); }); },
        [&] { RunOnOneCore([&] { ImportOnce(obj, true, true); }); },
        [&] { ImportOnce(obj, true, true); },
    });
    std::printf("\nIn turns, medians of %d rounds, %u cores, load average %.1f before and %.1f after:\n", kRounds,
                std::thread::hardware_concurrency(), loadBefore, LoadAverage());
    PrintComparison("OBJ import", "ours", t[0], "assimp", t[1], "none set");
    PrintComparison("LWO2 import", "ours", t[2], "assimp", t[3], "assimp / ours >= 2");
    // The run on all cores goes first here, so the ratio is the speedup from using more than one.
    PrintComparison("OBJ import, one core / all", "all", t[0], "one core", t[4], "one / all >= 3");
    PrintComparison("OBJ import joined, one / all", "all", t[6], "one core", t[5], "one / all >= 3");
}

} // namespace

// A fixed count of three replaces the library's own search for a number of iterations.
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportObjJoin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpObj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportLwo2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpLwo2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The files are a few hundred MB: they go with the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    // Last, because the summary still reads the files.
    std::filesystem::remove_all(Folder());
    return 0;
}
