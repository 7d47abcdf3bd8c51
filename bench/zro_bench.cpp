// link: zr_fileio assimp
// Save and load of a 1000 x 1000 quad grid (1M faces, 1002001 vertices) in
// the native format with text and with binary vertices, beside the time the
// assimp library's OBJ reader takes for the same mesh written as OBJ. The
// Scan cases read the same files without building the mesh. The byte rates
// are of the file each case reads or writes.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/object.h"
#include "settings/settings_record.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "zro_bench";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::filesystem::path FileOf(int form)
{
    return Folder() / (form == kZroBinaryVertices ? "grid_binary.zro" : "grid_text.zro");
}

MDocument* Grid()
{
    static MDocument* document = [] {
        auto* d = new MDocument;
        MObject* o = d->getObject(0);
        o->ResizeVertexBuffer(kSide * kSide, true);
        o->ResizeFaceBuffer(kCells * kCells, true);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                o->AddVertex({float(x) * 0.37f, float((x * 7 + y * 13) % 101) * 0.011f, float(y) * 0.41f});
        }
        for (int y = 0; y < kCells; ++y) {
            for (int x = 0; x < kCells; ++x) {
                const int v = y * kSide + x;
                o->AddFace4(4, v, v + 1, v + kSide + 1, v + kSide);
            }
        }
        return d;
    }();
    return document;
}

// The same vertices and quads as OBJ, written once.
std::filesystem::path ObjFile()
{
    static const std::filesystem::path path = [] {
        const auto p = Folder() / "grid.obj";
        const MObject* o = Grid()->getObject(0);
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

void Save(benchmark::State& state, int form)
{
    gIniInfo.ZROFormat = form;
    const MDocument* document = Grid();
    const std::filesystem::path path = FileOf(form);
    for (auto _ : state) {
        if (!SaveDocumentFile(path.wstring(), document, kZroDocumentFlags, nullptr))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The grid saved in that form, for the cases that only read.
std::filesystem::path SavedFile(int form)
{
    const std::filesystem::path path = FileOf(form);
    if (!std::filesystem::exists(path)) {
        gIniInfo.ZROFormat = form;
        SaveDocumentFile(path.wstring(), Grid(), kZroDocumentFlags, nullptr);
    }
    return path;
}

void Load(benchmark::State& state, int form)
{
    const std::filesystem::path path = SavedFile(form);
    for (auto _ : state) {
        std::unique_ptr<MDocument> document(LoadDocumentFile(path.wstring(), kZroAllChunks, nullptr));
        if (!document || document->getObject(0)->faceSlots != kCells * kCells)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The same files read with the material bit alone: every line is split and
// the object chunks skipped, so this is the reading without the mesh build.
void Scan(benchmark::State& state, int form)
{
    const std::filesystem::path path = SavedFile(form);
    for (auto _ : state) {
        std::unique_ptr<MDocument> document(LoadDocumentFile(path.wstring(), kZroChunkMaterial, nullptr));
        if (!document)
            state.SkipWithError("scan failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void BM_SaveText(benchmark::State& state) { Save(state, kZroTextVertices); }
void BM_SaveBinary(benchmark::State& state) { Save(state, kZroBinaryVertices); }
void BM_LoadText(benchmark::State& state) { Load(state, kZroTextVertices); }
void BM_LoadBinary(benchmark::State& state) { Load(state, kZroBinaryVertices); }
void BM_ScanText(benchmark::State& state) { Scan(state, kZroTextVertices); }
void BM_ScanBinary(benchmark::State& state) { Scan(state, kZroBinaryVertices); }

void BM_AssimpObjLoad(benchmark::State& state)
{
    const std::filesystem::path path = ObjFile();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), 0);
        if (!scene || scene->mNumMeshes != 1 || scene->mMeshes[0]->mNumFaces != unsigned(kCells * kCells))
            state.SkipWithError("assimp load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AssimpObjLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The files are a few hundred MB: they go with the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
