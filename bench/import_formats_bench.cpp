// link: zr_formats assimp
// The DXF and COB importers on 1M faces beside the assimp library's readers
// of the same files in the same run: a 1000 x 1000 quad grid as 1M "3DFACE"
// entities and as one COB polygon chunk of 1M faces with two materials. The
// importers' figures include what follows the dialog (the vertex merge of
// DXF, the material merge of COB); each merge is also timed apart, on what
// the reader builds. assimp runs without post-processing. The dialog answers
// at once.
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
#include "formats/import/loader_cob.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/settings_paths.h"
#include "tests/formats/import/cob_builder.h"
#include "tests/formats/import/fake_import_dialog.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;
// The face count that both readers must reach for a run to count as good.
constexpr int kFaces = kCells * kCells;

// The name has to stay this benchmark's own, because main deletes the folder with all it holds.
// The static creates it once, on the first call.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "import_formats_bench";
        std::filesystem::create_directories(f);
        gIniPath = (f / "Zorva.ini").wstring();
        return f;
    }();
    return folder;
}

// The same x and y give exactly the same floats each time, so the copies of a corner that
// neighbouring faces hold are equal and can be merged. GridPoint(10, 5) is about (3.7, 0.374,
// 2.05).
MPoint GridPoint(int x, int y)
{
    return {float(x) * 0.37f, float((x * 7 + y * 13) % 101) * 0.011f, float(y) * 0.41f};
}

std::filesystem::path DxfFile()
{
    // The static's initializer writes the file once; later calls, from the benchmarks or the
    // summary, get the finished file's path.
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.dxf";
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                // The corners go round the quad; swapping the last two would make its edges cross.
                const MPoint c[4] = {GridPoint(x, y), GridPoint(x + 1, y), GridPoint(x + 1, y + 1), GridPoint(x, y + 1)};
                // DXF text is pairs of lines, a group code and then its value: code 0 starts the
                // entity, and code 8 gives its layer, here named 0.
                std::fprintf(f, "0\n3DFACE\n8\n0\n");
                // The corner number is the second digit of the group code: for k = 2 the codes 12,
                // 22 and 32 carry x, y and z of the third corner. No indices are written, so a
                // vertex inside the grid appears in four faces.
                for (int k = 0; k < 4; ++k)
                    std::fprintf(f, "1%d\n%.4f\n2%d\n%.4f\n3%d\n%.4f\n", k, double(c[k].x), k, double(c[k].y), k,
                                 double(c[k].z));
            }
        std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
        std::fclose(f);
        return p;
    }();
    return path;
}

std::filesystem::path CobFile()
{
    static const std::filesystem::path path = [] {
        std::vector<float> xyz, uv;
        // Room for 1002001 * 3 = 3006003 floats at once, which saves regrowing the vector during
        // the fill.
        xyz.reserve(size_t(kSide) * kSide * 3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const MPoint p = GridPoint(x, y);
                xyz.insert(xyz.end(), {p.x, p.y, p.z});
            }
        // Four UV pairs serve the whole grid: each face refers to the same four, so each spans the
        // full 0 to 1 square.
        uv = {0, 0, 1, 0, 1, 1, 0, 1};
        std::vector<CobBytes::Face> faces;
        faces.reserve(kFaces);
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const uint32_t v = uint32_t(y * kSide + x);
                // Each corner pairs a position index with a UV index, both from 0. For x = 2, y =
                // 1, v is 1003, the corners are (1003, 0), (1004, 1), (2005, 2), (2004, 3), and
                // the material is 1.
                faces.push_back({0, uint16_t(y % 2), {{v, 0}, {v + 1, 1}, {v + kSide + 1, 2}, {v + kSide, 3}}});
            }
        const float wood[3] = {0.6f, 0.4f, 0.2f}, stone[3] = {0.5f, 0.5f, 0.5f};
        CobBytes chunks;
        // The numbers 0 and 1 given to the two materials are the values that y % 2 puts in the
        // faces, so even rows are wood and odd rows stone.
        chunks.Chunk("PolH", CobBytes::PolH(false, "grid", CobBytes::kIdentityRows, xyz, uv, faces))
            .Chunk("Mat1", CobBytes::Mat1(false, 0, wood))
            .Chunk("Mat1", CobBytes::Mat1(false, 1, stone))
            .End();
        const auto p = Folder() / "grid.cob";
        // Binary mode keeps the bytes from newline translation, and the temporary stream closes
        // with the statement, before the path is returned.
        std::ofstream(p.string(), std::ios::binary) << CobBytes::File(false, chunks);
        return p;
    }();
    return path;
}

// One import; false when it failed or read another model.
bool ImportOnce(const std::filesystem::path& path, bool dxf)
{
    FakeImportDialog dialog(FakeImportDialog::Identity());
    const std::wstring file = path.wstring();
    std::unique_ptr<MDocument> document(
        dxf ? ImportDXFFile(file.c_str(), nullptr, nullptr) : ImportCOBFile(file.c_str(), nullptr, nullptr));
    // A null document fails before getObject is reached. The document is freed on return, within
    // the caller's timing.
    return document && document->getObject(0)->CountFace(~0) == kFaces;
}

bool AssimpOnce(const std::filesystem::path& path)
{
    Assimp::Importer importer;
    // With no flags the quads are not split into triangles, so the sum below can be compared with
    // kFaces directly.
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    unsigned faces = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
        faces += scene->mMeshes[m]->mNumFaces;
    return faces == unsigned(kFaces);
}

void Import(benchmark::State& state, const std::filesystem::path& path, bool dxf)
{
    for (auto _ : state)
        if (!ImportOnce(path, dxf))
            state.SkipWithError("import failed");
    // Throughput counts the file once per iteration; its size is read after the loop, when the
    // clock has stopped.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void Assimp(benchmark::State& state, const std::filesystem::path& path)
{
    for (auto _ : state)
        if (!AssimpOnce(path))
            state.SkipWithError("assimp load failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The vertex merge that follows the DXF dialog, on the object the reader
// leaves: four vertices of its own per face.
void BM_DxfMerge(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the four million vertices is left out of the time. The object is built anew for
        // each iteration because the merge changes it.
        state.PauseTiming();
        auto object = std::make_unique<MObject>();
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                // The face below takes v to v + 3, so its four vertices must be added one after
                // another, with none from elsewhere between them.
                const int v = object->AddVertex(GridPoint(x, y));
                object->AddVertex(GridPoint(x + 1, y));
                object->AddVertex(GridPoint(x + 1, y + 1));
                object->AddVertex(GridPoint(x, y + 1));
                object->AddFace4(4, v, v + 1, v + 2, v + 3);
            }
        state.ResumeTiming();
        // The tolerance is far below the 0.37 and 0.41 between grid neighbours, so only copies of
        // one corner should join: 4000000 vertices become 1001 * 1001 = 1002001.
        object->OptimizeVertex(0.0001f, nullptr);
        if (object->CountVertex() != kSide * kSide)
            state.SkipWithError("merge failed");
    }
}

// The material merge that follows the COB dialog, on the document the
// reader leaves.
void BM_CobMerge(benchmark::State& state)
{
    const std::wstring file = CobFile().wstring();
    for (auto _ : state) {
        state.PauseTiming();
        // A new loader for each iteration, so that the merge starts from a freshly read document
        // and not from one already merged.
        LoaderCOB loader(nullptr, nullptr);
        if (!loader.Open(file.c_str()))
            state.SkipWithError("open failed");
        loader.Load();
        state.ResumeTiming();
        loader.MergeMaterials();
        // Wood and stone must both remain. The check reads the document through the loader, so it
        // comes before TakeDocument.
        if (loader.document->materialCount != 2)
            state.SkipWithError("merge failed");
        // Freeing the document is kept out of the merge's time.
        state.PauseTiming();
        std::unique_ptr<MDocument> document(loader.TakeDocument());
        document.reset();
        // The clock must be running again at the end of the body, because the next iteration
        // begins by pausing it.
        state.ResumeTiming();
    }
}

void BM_ImportDxf(benchmark::State& state) { Import(state, DxfFile(), true); }
void BM_AssimpDxf(benchmark::State& state) { Assimp(state, DxfFile()); }
void BM_ImportCob(benchmark::State& state) { Import(state, CobFile(), false); }
void BM_AssimpCob(benchmark::State& state) { Assimp(state, CobFile()); }

// Each import and assimp's in turns, medians of five rounds each.
void PrintSummary()
{
    constexpr int kRounds = 5;
    const double loadBefore = LoadAverage();
    // Any file that the benchmarks have not yet written is made here, ahead of the timed rounds.
    const auto dxf = DxfFile(), cob = CobFile();
    // Ours and assimp's alternate: the table reads ours at 2 * k and assimp's at 2 * k + 1, so
    // COB, with k = 1, uses t[2] and t[3]. A new format needs both entries, in this order, plus a
    // label and a goal.
    std::vector<double> t = RunInTurns(kRounds, {
        [&] { ImportOnce(dxf, true); },
        [&] { AssimpOnce(dxf); },
        [&] { ImportOnce(cob, false); },
        [&] { AssimpOnce(cob); },
    });
    std::printf("\nIn turns, medians of %d rounds, %u cores, load average %.1f before and %.1f after:\n", kRounds,
                std::thread::hardware_concurrency(), loadBefore, LoadAverage());
    const char* labels[] = {"DXF import", "COB import"};
    const char* goals[] = {"assimp / ours >= 2", "none set"};
    for (int k = 0; k < 2; ++k)
        std::printf("  %-12s ours %8.1f ms   assimp %8.1f ms   ratio %5.2f  (goal %s)\n", labels[k],
                    t[size_t(2 * k)] * 1e3, t[size_t(2 * k + 1)] * 1e3, t[size_t(2 * k + 1)] / t[size_t(2 * k)],
                    goals[k]);
}

} // namespace

BENCHMARK(BM_ImportDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DxfMerge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportCob)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CobMerge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpCob)->Unit(benchmark::kMillisecond)->Iterations(3);

// The files are a few hundred MB: they go with the run.
int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv. A filter given there limits the benchmarks but
    // not the summary, which runs in any case.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
