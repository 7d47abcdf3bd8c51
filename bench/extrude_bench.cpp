// link: zr_modelling
// Extrusion and bevel of big selections of a 1000 x 1000 quad grid: the
// normal and the bevel extrusion of 100k and 400k selected quads, and the
// bevel of every edge inside a region of that many quads. Beside each, the
// peer from the same run: appending the same numbers of vertices and faces
// through MObject::AddVertex and AddFace alone, plus one UpdateRelation of
// the grid, the fixed cost of any of them. Goals: at most 3 x the peer, and
// 400k faces at most 5 x the time of 100k.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "model/document.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/modelling/command_bevel_process.h"
#include "tools/modelling/extrude_faces.h"

namespace {

constexpr int kCells = 1000;

double Seconds(const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The grid with the faces of its first side x side cells selected, or their
// inner edges with edges set.
std::unique_ptr<MDocument> Grid(int side, bool edges)
{
    auto document = std::make_unique<MDocument>();
    MObject* o = document->getObject(0);
    const int row = kCells + 1;
    o->ResizeVertexBuffer(row * row, true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    for (int j = 0; j < row; ++j)
        for (int i = 0; i < row; ++i)
            o->AddVertex(MPoint{float(i), float(j), 0.0f});
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = j * row + i;
            const int f = o->AddFace4(4, a, a + row, a + row + 1, a + 1);
            if (i >= side || j >= side)
                continue;
            if (!edges) {
                o->faces[f].select = 1;
                continue;
            }
            // Corners 0 -> 1 runs up the left side, 3 -> 0 along the bottom.
            if (i > 0)
                o->faces[f].edgeSelect[0] = 1;
            if (j > 0)
                o->faces[f].edgeSelect[3] = 1;
        }
    return document;
}

// Vertices and faces made since the uids given.
struct Made {
    int vertices = 0;
    int faces = 0;
};

Made MadeSince(const MObject* o, uint32_t vertexUid, uint32_t faceUid)
{
    Made m;
    for (int v = 0; v < o->vertexSlots; ++v)
        m.vertices += o->vertices[v].refCount != 0 && o->vertices[v].uid >= vertexUid;
    for (int f = 0; f < o->faceSlots; ++f)
        m.faces += o->faces[f].numVertex != 0 && o->faces[f].uid >= faceUid;
    return m;
}

// The best of three: the run on a fresh grid, and the peer appending what
// the run made to another fresh grid after relating it.
struct Figures {
    double run = 0.0;
    double peer = 0.0;
};

Figures Measure(int side, bool edges, const std::function<void(MDocument*)>& run)
{
    Figures best{1e30, 1e30};
    for (int k = 0; k < 3; ++k) {
        auto document = Grid(side, edges);
        MObject* o = document->getObject(0);
        const uint32_t vertexUid = o->nextVertexUID, faceUid = o->nextFaceUID;
        best.run = std::min(best.run, Seconds([&] { run(document.get()); }));
        const Made made = MadeSince(o, vertexUid, faceUid);

        auto peerDocument = Grid(side, edges);
        MObject* p = peerDocument->getObject(0);
        best.peer = std::min(best.peer, Seconds([&] {
            p->UpdateRelation(true);
            for (int v = 0; v < made.vertices; ++v)
                p->AddVertex(MPoint{float(v), 0.5f, 1.0f});
            for (int f = 0; f < made.faces; ++f)
                p->AddFace4(4, f % 1000, f % 1000 + 1, f % 1000 + 1002, f % 1000 + 1001);
        }));
    }
    return best;
}

} // namespace

int main()
{
    gIniInfo.SetDefaults();
    EditOption option;
    option.axisX = option.axisY = option.axisZ = 1;
    EditCallbackInfo info;
    CommandBevelProcess bevel;
    struct Case {
        const char* name;
        bool edges;
        std::function<void(MDocument*)> run;
    };
    const Case cases[3] = {
        {"ExtrudeFacesNormal", false, [&](MDocument* d) { ExtrudeFacesNormal(d, &option, &info, 2.0f, true); }},
        {"ExtrudeFacesBevel", false, [&](MDocument* d) { ExtrudeFacesBevel(d, &option, &info, 0.2f, true); }},
        {"CommandBevelProcess::Bevel", true,
         [&](MDocument* d) {
             bevel.document = d;
             bevel.option = option;
             bevel.Bevel(0.1f);
         }},
    };
    const int sides[2] = {316, 632};
    bool met = true;
    for (const Case& c : cases) {
        Figures f[2];
        for (int k = 0; k < 2; ++k) {
            f[k] = Measure(sides[k], c.edges, c.run);
            const double ratio = f[k].run / f[k].peer;
            std::printf("%s, %d faces: %.1f ms; peer (AddVertex + AddFace + UpdateRelation) %.1f ms; %.2f x "
                        "(goal 3)\n",
                        c.name, sides[k] * sides[k], f[k].run * 1e3, f[k].peer * 1e3, ratio);
            met = met && ratio <= 3.0;
        }
        const double growth = f[1].run / f[0].run;
        std::printf("%s, 400k / 100k faces: %.2f (goal 5)\n", c.name, growth);
        met = met && growth <= 5.0;
    }
    std::printf(met ? "all goals met\n" : "a goal was missed\n");
    return 0;
}
