// link: zr_formats assimp
// The exporters on a big document: a 1000 x 1000 quad grid (1M quads,
// 1002001 vertices) with a UV per vertex growing in order along the grid,
// written as DirectX X beside assimp's X exporter writing the same mesh in
// the same run, and as COB, DXF and POV-Ray (assimp writes none of them).
// The COB export of grids of growing size shows that the distinct-UV table
// stays linear when the UVs grow monotonically.
#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <filesystem>
#include <memory>
#include <string>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/settings_paths.h"

namespace {

// A grid of kCells x kCells has one more vertex than cells on each side: 1000 cells give 1001 x
// 1001 = 1002001 vertices.
constexpr int kCells = 1000;

std::filesystem::path Folder()
{
    // The lambda runs once, on the first call, so the folder is created and gIniPath is set before
    // any caller gets the path. Later calls return the stored path.
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "export_bench";
        std::filesystem::create_directories(f);
        gIniPath = (f / "Zorva.ini").wstring();
        return f;
    }();
    return folder;
}

float Height(int x, int y)
{
    // Gives an uneven but repeatable surface: the remainder lies in 0..100, so heights lie in
    // 0..1.1. For x = 10, y = 5: (70 + 65) % 101 = 34, which gives 0.374.
    return float((x * 7 + y * 13) % 101) * 0.011f;
}

std::unique_ptr<MDocument> MakeGrid(int cells)
{
    auto document = std::make_unique<MDocument>();
    MObject* o = document->objects[0];
    const int side = cells + 1;
    o->ResizeVertexBuffer(side * side, true);
    o->ResizeFaceBuffer(cells * cells, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            o->AddVertex(MPoint{float(x) * 0.37f, Height(x, y), float(y) * 0.41f});
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // Vertices were added row by row, so vertex (x, y) has index y * side + x. With 1000
            // cells, cell (0, 0) has corners 0, 1, 1002, 1001, which run round the quad rather
            // than across it.
            const int v = y * side + x;
            const int corners[4] = {v, v + 1, v + side + 1, v + side};
            const int f = o->AddFace(4, corners);
            for (int k = 0; k < 4; ++k) {
                const int c = corners[k];
                // The UV is worked out from the vertex index alone: the remainder is the column,
                // the quotient the row. Quads that share a vertex therefore store the same UV for
                // it, which AssimpGrid relies on to keep one UV per vertex. Index 1002 with side
                // 1001 gives column 1, row 1, so (0.001, 0.001).
                o->faces[f].uv[k] = {float(c % side) / float(cells), float(c / side) / float(cells)};
            }
        }
    return document;
}

MDocument& Grid()
{
    // Built on the first call and kept until the process ends. The exporters and AssimpGrid all
    // take this one document, so their figures are for the same mesh.
    static const std::unique_ptr<MDocument> grid = MakeGrid(kCells);
    return *grid;
}

MExportOptionValues Values(MExportDialogKind kind)
{
    // Called for its side effect: gIniPath has to point into the bench folder before the option
    // values are made.
    Folder();
    MExportOptionValues v = MakeExportOptionValues(kind);
    // Sets checkUV for X and clears it for the other kinds, whatever MakeExportOptionValues
    // returned.
    v.checkUV = kind == MExportDialogKind::X;
    return v;
}

template <class Write>
void Export(benchmark::State& state, const char* name, Write write)
{
    const std::filesystem::path path = Folder() / name;
    for (auto _ : state)
        if (!write(path.wstring().c_str()))
            state.SkipWithError("export failed");
    // The size is read once after the loop, since each pass overwrites the same path with the same
    // document. Three passes over a file of 200 MB count as 600 MB.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    // The grid has no deleted faces, so the slot count equals the quad count, 1000000.
    state.counters["quads"] = double(Grid().objects[0]->faceSlots);
}

void BM_ExportX(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::X);
    Export(state, "grid.x", [&](const wchar_t* path) { return WriteXFile(path, &Grid(), v); });
}

void BM_ExportCob(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Cob);
    Export(state, "grid.cob", [&](const wchar_t* path) { return WriteCOBFile(path, &Grid(), v, 1); });
}

void BM_ExportDxf(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Dxf);
    Export(state, "grid.dxf", [&](const wchar_t* path) { return WriteDXFFile(path, &Grid(), v); });
}

void BM_ExportPov(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Pov);
    Export(state, "grid.pov", [&](const wchar_t* path) { return WritePOVFile(path, &Grid(), v); });
}

// The same grid as one assimp mesh: a vertex per grid point with its UV,
// one material.
std::unique_ptr<aiScene> AssimpGrid()
{
    const MObject& o = *Grid().objects[0];
    auto scene = std::make_unique<aiScene>();
    // aiScene's destructor frees the node, the arrays and what they point to, so all of it must
    // come from new or new[] and must not be freed here.
    scene->mRootNode = new aiNode("grid");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{new aiMesh};
    aiMesh& mesh = *scene->mMeshes[0];
    mesh.mPrimitiveTypes = aiPrimitiveType_POLYGON;
    mesh.mNumVertices = unsigned(o.vertexSlots);
    mesh.mVertices = new aiVector3D[mesh.mNumVertices];
    mesh.mTextureCoords[0] = new aiVector3D[mesh.mNumVertices];
    mesh.mNumUVComponents[0] = 2;
    for (int v = 0; v < o.vertexSlots; ++v)
        mesh.mVertices[v] = aiVector3D(o.vertices[v].pos.x, o.vertices[v].pos.y, o.vertices[v].pos.z);
    mesh.mNumFaces = unsigned(o.faceSlots);
    mesh.mFaces = new aiFace[mesh.mNumFaces];
    for (int f = 0; f < o.faceSlots; ++f) {
        aiFace& face = mesh.mFaces[f];
        face.mNumIndices = 4;
        face.mIndices = new unsigned[4];
        for (int k = 0; k < 4; ++k) {
            face.mIndices[k] = unsigned(o.faces[f].index[k]);
            // An inner vertex belongs to four quads and is written four times, each time with the
            // same value. Every vertex is a corner of at least one quad, so none is left without a
            // UV.
            mesh.mTextureCoords[0][face.mIndices[k]] = aiVector3D(o.faces[f].uv[k].u, o.faces[f].uv[k].v, 0);
        }
    }
    return scene;
}

void BM_AssimpExportX(benchmark::State& state)
{
    const std::unique_ptr<aiScene> scene = AssimpGrid();
    const std::filesystem::path path = Folder() / "assimp.x";
    for (auto _ : state) {
        // A new exporter for each pass, so its construction is part of the measured time. The
        // scene is built once, ahead of the loop.
        Assimp::Exporter exporter;
        if (exporter.Export(scene.get(), "x", path.string(), 0) != AI_SUCCESS)
            state.SkipWithError("assimp export failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// COB of an n x n grid whose UVs grow in order: time per quad stays flat.
void BM_ExportCobMonotoneUV(benchmark::State& state)
{
    const std::unique_ptr<MDocument> grid = MakeGrid(int(state.range(0)));
    const MExportOptionValues v = Values(MExportDialogKind::Cob);
    const std::filesystem::path path = Folder() / "monotone.cob";
    for (auto _ : state)
        if (!WriteCOBFile(path.wstring().c_str(), grid.get(), v, 1))
            state.SkipWithError("export failed");
    // N is the number of quads, not the side: 250 gives 62500. The linear fit asked for at
    // registration is therefore linear in quads.
    state.SetComplexityN(state.range(0) * state.range(0));
}

} // namespace

BENCHMARK(BM_ExportX)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpExportX)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportCob)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportPov)->Unit(benchmark::kMillisecond)->Iterations(3);
// Each side is twice the one before, so the quads grow fourfold, from 15625 to 1000000. Linear
// cost shows as about four times the time per step.
BENCHMARK(BM_ExportCobMonotoneUV)
    ->Unit(benchmark::kMillisecond)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

// The files are a few hundred MB: they go with the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must follow the benchmarks, which write into the folder. If none of them ran, Folder()
    // creates it here and it is removed at once.
    std::filesystem::remove_all(Folder());
    return 0;
}
