// link: zr_formats assimp
// The Ray Dream Studio and DoGA shape exporters on a 1000 x 1000 quad grid
// (1M quads) and the SoftF/X exporter on a 256 x 256 vertex grid (65536
// vertices, the most the format holds), each beside assimp's OBJ exporter
// writing the same mesh in the same run (assimp writes none of these
// formats). RDS and SUF also run on 2000 x 2000 (4M quads): the shared-edge
// count is one pass, so four times the quads take about four times as long.
#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/settings_paths.h"

namespace {

std::filesystem::path Folder()
{
    // The lambda runs on the first call only. Besides making the folder it points gIniPath into
    // it, so a call must come before anything that reads the settings path.
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "doga_export_bench";
        std::filesystem::create_directories(f);
        gIniPath = (f / "Zorva.ini").wstring();
        return f;
    }();
    return folder;
}

std::unique_ptr<MDocument> MakeGrid(int cells)
{
    auto document = std::make_unique<MDocument>();
    MObject* o = document->objects[0];
    const int side = cells + 1;
    o->ResizeVertexBuffer(side * side, true);
    o->ResizeFaceBuffer(cells * cells, true);
    // Heights follow a repeating pattern from 0 to 1.1, so the quads are not level: the point x =
    // 1, y = 0 gets 7 * 0.011 = 0.077.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            o->AddVertex(MPoint{float(x) * 0.37f, float((x * 7 + y * 13) % 101) * 0.011f, float(y) * 0.41f});
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const int v = y * side + x;
            // Corner indices in order round the quad. With 1000 cells the first quad is 0, 1,
            // 1002, 1001.
            const int corners[4] = {v, v + 1, v + side + 1, v + side};
            const int f = o->AddFace(4, corners);
            // Each UV comes from the grid point alone: index % side is the column, index / side
            // the row, both scaled to 0..1. With 1000 cells, index 1002 is column 1, row 1, so
            // (0.001, 0.001). Quads that share a point thus agree on its UV, which AssimpGrid
            // relies on.
            for (int k = 0; k < 4; ++k)
                o->faces[f].uv[k] = {float(corners[k] % side) / float(cells), float(corners[k] / side) / float(cells)};
        }
    return document;
}

// The grids, made once each for the run.
MDocument& Grid(int cells)
{
    static std::map<int, std::unique_ptr<MDocument>> grids;
    // A new key starts as a null pointer, which marks a grid still to be made. The returned
    // reference stays good as the map grows, since std::map does not move its elements.
    auto& grid = grids[cells];
    if (!grid)
        grid = MakeGrid(cells);
    return *grid;
}

MExportOptionValues Values(MExportDialogKind kind)
{
    // Called for its side effect: gIniPath points into the run's folder before the option values
    // are made.
    Folder();
    MExportOptionValues v = MakeExportOptionValues(kind);
    v.checkUV = true;
    v.checkNormal = true;
    v.checkAtr = false;
    return v;
}

template <class Write>
void Export(benchmark::State& state, const char* name, int cells, Write write)
{
    // Grid and folder are ready before the loop, so the timing covers only the calls of write.
    MDocument& grid = Grid(cells);
    const std::filesystem::path path = Folder() / name;
    for (auto _ : state)
        if (!write(path.wstring().c_str(), grid))
            state.SkipWithError("export failed");
    // Every iteration rewrites the same path, so the last file's size stands for each of them.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.counters["quads"] = double(grid.objects[0]->faceSlots);
    // N is the quad count, 1,000,000 or 4,000,000, so the fit is against faces and not cells per
    // side.
    state.SetComplexityN(int64_t(cells) * cells);
}

void BM_ExportRds(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Rds);
    Export(state, "grid.rds", int(state.range(0)),
           [&](const wchar_t* path, MDocument& grid) { return WriteRDSFile(path, &grid, v); });
}

void BM_ExportSuf(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Suf);
    Export(state, "grid.suf", int(state.range(0)),
           [&](const wchar_t* path, MDocument& grid) { return WriteSUFFile(path, &grid, v); });
}

void BM_ExportSce(benchmark::State& state)
{
    const MExportOptionValues v = Values(MExportDialogKind::Sce);
    // 255 counts cells: they make 256 x 256 = 65536 vertices, and one more cell per side would
    // pass the format's limit.
    Export(state, "grid.sce", 255, [&](const wchar_t* path, MDocument& grid) { return WriteSCEFile(path, &grid, v); });
}

// The same grid as one assimp mesh: a vertex per grid point with its UV.
std::unique_ptr<aiScene> AssimpGrid(int cells)
{
    const MObject& o = *Grid(cells).objects[0];
    auto scene = std::make_unique<aiScene>();
    // The scene's destructor frees the nodes, meshes, materials and their arrays with delete, so
    // all of them must come from new.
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
        // A vertex shared by four quads gets its UV four times, each time with the same values.
        for (int k = 0; k < 4; ++k) {
            face.mIndices[k] = unsigned(o.faces[f].index[k]);
            mesh.mTextureCoords[0][face.mIndices[k]] = aiVector3D(o.faces[f].uv[k].u, o.faces[f].uv[k].v, 0);
        }
    }
    return scene;
}

void BM_AssimpExportObj(benchmark::State& state)
{
    const int cells = int(state.range(0));
    const std::unique_ptr<aiScene> scene = AssimpGrid(cells);
    const std::filesystem::path path = Folder() / "assimp.obj";
    for (auto _ : state) {
        Assimp::Exporter exporter;
        // objnomtl writes the OBJ without a material file, so path alone holds all the bytes
        // counted below.
        if (exporter.Export(scene.get(), "objnomtl", path.string(), 0) != AI_SUCCESS)
            state.SkipWithError("assimp export failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.counters["quads"] = double(cells) * cells;
}

} // namespace

BENCHMARK(BM_ExportRds)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(3);
BENCHMARK(BM_ExportSuf)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(3);
BENCHMARK(BM_AssimpExportObj)->Unit(benchmark::kMillisecond)->Arg(1000)->Iterations(3);
BENCHMARK(BM_ExportSce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AssimpExportObj)->Unit(benchmark::kMillisecond)->Arg(255)->Iterations(5);
// The complexity fit needs more than one size in a registration, so these run apart from the ones
// compared with assimp above.
BENCHMARK(BM_ExportRds)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(2000)->Iterations(1)->Complexity(benchmark::oN);
BENCHMARK(BM_ExportSuf)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(2000)->Iterations(1)->Complexity(benchmark::oN);

// The files are several hundred MB: they go with the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Also runs when a filter on the command line left no benchmark to run: Folder() then makes
    // the folder just to remove it.
    std::filesystem::remove_all(Folder());
    return 0;
}
