// link: zr_tools
// The twist and wire tools on 1M-element grids. A twist step on 1M
// selected vertices beside its peer, a plain loop turning the same points
// by the same per-vertex angles (limit 3x). One edit of each wire mode on a
// grid of 1000 x 1000 quads, with symmetry off and on, beside one plain pass
// over the face array and one MObject::UpdateRelation rebuild alone: an
// edit may cost the rebuild its mode makes plus 3 passes, or 10 passes with
// symmetry on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_twist_process.h"
#include "tools/command_wire_process.h"

namespace {

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;
constexpr float kStep = 20.0f;

// --- twist ---------------------------------------------------------------------------

struct TwistFigures {
    double tool, peer;
};

TwistFigures MeasureTwist()
{
    gIniInfo.SetDefaults();
    auto document = std::make_unique<MDocument>();
    MObject* object = document->getObject(0);
    object->ResizeVertexBuffer(kSide * kSide, true);
    // Heights from below the axis start to past its end.
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            object->AddVertex(MPoint{float(i - kSide / 2) * 0.1f, 5.0f, float(j) * 0.15f - 10.0f});
    for (int i = 0; i < object->vertexSlots; ++i)
        object->vertices[i].select = 1;
    CommandTwistProcess tool;
    tool.document = document.get();
    const float angle = 0.01f;
    TwistFigures out{};
    out.tool = BestSeconds(9, [&] { tool.ApplyTwist(angle); });
    // The same turn with the frame of an axis along Z written out.
    const float length = 100.0f;
    out.peer = BestSeconds(9, [&] {
        MVertex* v = object->vertices.GetItems();
        for (int i = 0; i < object->vertexSlots; ++i) {
            const MPoint p = v[i].pos;
            if (!(p.z > 0.0f))
                continue;
            const float t = angle * std::min(p.z, length) / length;
            const float c = std::cos(t), s = std::sin(t);
            v[i].pos = MPoint{c * p.x - s * p.y, s * p.x + c * p.y, p.z};
        }
    });
    return out;
}

// --- wire ----------------------------------------------------------------------------

struct WireScene {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    MObject* object = nullptr;
    CommandWireProcess tool;

    WireScene()
    {
        gIniInfo.SetDefaults();
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.SymmetryDistance = 0.01f;
        document->setCurrentView(2);
        document->currentScene->SetZoom(4.0f);
        document->initSceneSize(500, 500);
        object = document->getObject(0);
        object->ResizeVertexBuffer(kSide * kSide, true);
        object->ResizeFaceBuffer(kCells * kCells, true);
        // Round x = 0, so that every cell has its mirror image.
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
                object->AddVertex(MPoint{float(i - kCells / 2) * kStep, float(j - kCells / 2) * kStep, 0.0f});
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const int v = Vertex(i, j);
                object->AddFace4(4, v, v + kSide, v + kSide + 1, v + 1);
            }
        tool.document = document.get();
        tool.option.editVertex = tool.option.editEdge = tool.option.editFace = 1;
        tool.option.showFace = 1;
    }

    static int Vertex(int i, int j) { return j * kSide + i; }
    MPoint At(int v) const { return object->vertices[v].pos; }
    MPixelPoint Pixel(const MPoint& p) const
    {
        MPoint s;
        const MScene* scene = document->currentScene;
        scene->WorldToScreen(p, nullptr, &s);
        return MPixelPoint{scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y))};
    }
    // The quad of cell (i, j) as the triangles along its diagonal from its
    // first corner, as mode 1 leaves it.
    void Divide(int i, int j)
    {
        const int v = Vertex(i, j);
        const int q[4] = {v, v + kSide, v + kSide + 1, v + 1};
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex == 4 && object->faces[f].index[0] == v) {
                object->DeleteFace(f, false);
                break;
            }
        object->AddFace4(3, q[0], q[1], q[2], 0);
        object->AddFace4(3, q[0], q[2], q[3], 0);
    }
    // What the panes' drawing does before the next press.
    void Project()
    {
        object->InvalidateGeometry();
        EnsureObjectProjection(object, document->currentScene, 2);
    }
    // Press and move untimed, the release timed.
    double Edit(int mode, MPixelPoint from, MPixelPoint to, bool shift, bool rebuildAtPress)
    {
        tool.mode = mode;
        tool.option.shiftKey = shift;
        tool.option.leftButton = 1;
        tool.view.pressPoint = tool.view.curPoint = from;
        tool.result.Clear();
        tool.OnLeftButtonDown();
        tool.view.curPoint = to;
        tool.OnLeftButtonMove();
        tool.option.leftButton = 0;
        const auto start = std::chrono::steady_clock::now();
        // Modes 3 and 4 rebuild the relation at the press: counted here.
        if (rebuildAtPress)
            object->UpdateRelation(true);
        tool.OnLeftButtonUp();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!tool.result.updateUndo)
            std::printf("  mode %d made no edit\n", mode);
        return s;
    }
};

struct WireFigures {
    double edit[2][5];
    double pass, rebuild;
};

WireFigures MeasureWire()
{
    WireScene s;
    WireFigures out{};
    volatile int sink = 0;
    out.pass = BestSeconds(5, [&] {
        int quads = 0;
        const MFace* f = s.object->faces.GetItems();
        for (int i = 0; i < s.object->faceSlots; ++i)
            quads += f[i].numVertex == 4;
        sink = quads;
    });
    out.rebuild = BestSeconds(3, [&] { sink = s.object->UpdateRelation(true); });
    (void)sink;
    for (int symmetry = 0; symmetry < 2; ++symmetry) {
        s.tool.option.symmetry = uint8_t(symmetry);
        for (int mode = 0; mode < 5; ++mode) {
            double best = 0.0;
            for (int run = 0; run < 3; ++run) {
                // A fresh cell right of x = 0 for every edit.
                const int i = kCells / 2 + 1 + 2 * run + 6 * symmetry, j = kCells / 2 + 2 * mode;
                const int v = WireScene::Vertex(i, j);
                const int b = v + kSide, c = v + kSide + 1, d = v + 1;
                if (mode == 0 || mode >= 3)
                    s.Divide(i, j);
                s.Project();
                const MPoint diagonal = (s.At(v) + s.At(c)) * 0.5f;
                double t = 0.0;
                switch (mode) {
                case 0: t = s.Edit(0, s.Pixel(s.At(b)), s.Pixel(s.At(d)), false, false); break;
                case 1: t = s.Edit(1, s.Pixel(s.At(c)), s.Pixel(s.At(v)), false, false); break;
                case 2:
                    t = s.Edit(2, s.Pixel((s.At(v) + s.At(d)) * 0.5f), s.Pixel((s.At(v) + s.At(d)) * 0.5f), true,
                               false);
                    break;
                default: t = s.Edit(mode, s.Pixel(diagonal), s.Pixel(diagonal), false, true); break;
                }
                best = run == 0 || t < best ? t : best;
            }
            out.edit[symmetry][mode] = best;
        }
    }
    return out;
}

} // namespace

int main()
{
    const TwistFigures twist = MeasureTwist();
    std::printf("twist step on %d vertices: %.2f ms, plain turning loop %.2f ms (ratio %.2f, limit 3)\n",
                kSide * kSide, twist.tool * 1e3, twist.peer * 1e3, twist.tool / twist.peer);

    const WireFigures wire = MeasureWire();
    std::printf("%d faces: one pass over the faces %.2f ms, UpdateRelation rebuild %.2f ms\n", kCells * kCells,
                wire.pass * 1e3, wire.rebuild * 1e3);
    const char* names[5] = {"vertex wire", "divide quad", "insert vertex", "swap", "merge"};
    for (int symmetry = 0; symmetry < 2; ++symmetry)
        for (int mode = 0; mode < 5; ++mode) {
            // Modes 2 to 4 rebuild the relation; mode 2 after the edits before.
            const bool rebuilds = mode >= 2;
            const double limit = (rebuilds ? wire.rebuild : 0.0) + (symmetry ? 10.0 : 3.0) * wire.pass;
            const double t = wire.edit[symmetry][mode];
            std::printf("mode %d %-13s symmetry %s: %.3f ms, limit %.2f ms (%s)\n", mode, names[mode],
                        symmetry ? "on " : "off", t * 1e3, limit * 1e3, t <= limit ? "within" : "OVER");
        }
    return 0;
}
