// link: zr_modelling
// The knife's release steps on big meshes, each beside its peer, one
// MScene::ProjectObject pass over the same object, from the same run: a
// knife line across a grid of 1000 x 1000 quads in the front view, and a
// belt divide round a 1000-quad ring of a cylinder of 1M faces (rows
// several pixels high, so that the pointer finds the facing edge). The
// projection is current before each step, as the panes' drawing leaves it;
// the goal is at most 3 x the pass.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "model/document.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_knife_process.h"

namespace {

constexpr int kRuns = 5;

struct Bench {
    std::unique_ptr<MDocument> document = std::make_unique<MDocument>();
    std::unique_ptr<MObject> model;
    CommandKnifeProcess tool;

    Bench()
    {
        gIniInfo.SetDefaults();
        gIniInfo.SelectLineDistance = 4.0f;
        document->setCurrentView(2);
        document->initSceneSize(1280, 960);
        tool.document = document.get();
    }
    MScene* Scene() const { return document->currentScene; }
    // A fresh copy of the model as the document's object, projected, with
    // room in its buffers as the doubling of earlier edits leaves it.
    MObject* Fresh()
    {
        MObject* copy = model->Clone();
        copy->ResizeVertexBuffer(copy->vertexSlots + 16384, true);
        copy->ResizeFaceBuffer(copy->faceSlots + 16384, true);
        copy->RebuildFaceLists();
        document->replaceObject(0, copy);
        MObject* object = document->getObject(0);
        EnsureObjectProjection(object, Scene(), 10);
        return object;
    }
    void Line(const MPoint& a, const MPoint& b)
    {
        document->deleteTempByType(1);
        MObject* line = document->createTemp("TempKnife", 1);
        line->AddVertex(a);
        line->AddVertex(b);
    }
    MPixelPoint PixelOf(const MPoint& world) const
    {
        MPoint s;
        Scene()->WorldToScreen(world, nullptr, &s);
        return MPixelPoint{Scene()->centerX + int(std::lround(s.x)), Scene()->centerY - int(std::lround(s.y))};
    }
    double ProjectionSeconds()
    {
        MObject* object = Fresh();
        double best = 0.0;
        for (int i = 0; i < kRuns; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Scene()->ProjectObject(object);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = i == 0 || s < best ? s : best;
        }
        return best;
    }
    // The best of the runs of step on a fresh copy each, prepare untimed.
    template <typename Prepare, typename Step>
    double StepSeconds(const Prepare& prepare, const Step& step)
    {
        double best = 0.0;
        for (int i = 0; i < kRuns; ++i) {
            prepare(Fresh());
            const auto start = std::chrono::steady_clock::now();
            step();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = i == 0 || s < best ? s : best;
        }
        return best;
    }
};

std::unique_ptr<MObject> Grid(int cells)
{
    auto object = std::make_unique<MObject>();
    const int side = cells + 1;
    object->ResizeVertexBuffer(side * side, true);
    object->ResizeFaceBuffer(cells * cells, true);
    const float step = 400.0f / float(cells);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            object->AddVertex({(float(x) - cells / 2.0f) * step, (float(y) - cells / 2.0f) * step, 0.0f});
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const int v = y * side + x;
            object->AddFace4(4, v, v + side, v + side + 1, v + 1);
        }
    return object;
}

// around x rows quads round the Y axis, facing outwards.
std::unique_ptr<MObject> Cylinder(int around, int rows, float radius, float height)
{
    auto object = std::make_unique<MObject>();
    object->ResizeVertexBuffer(around * (rows + 1), true);
    object->ResizeFaceBuffer(around * rows, true);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < around; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(around);
            object->AddVertex({radius * std::sin(a), height * (float(j) / float(rows) - 0.5f), radius * std::cos(a)});
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < around; ++i) {
            const int b = j * around + i, n = j * around + (i + 1) % around;
            object->AddFace4(4, b, b + around, n + around, n);
        }
    return object;
}

} // namespace

int main()
{
    {
        Bench b;
        b.model = Grid(1000);
        const double pass = b.ProjectionSeconds();
        int faces = 0;
        const double cut = b.StepSeconds([&](MObject*) { b.Line({-210.0f, 0.13f, 0.0f}, {210.0f, 7.31f, 0.0f}); },
                                         [&] {
                                             b.tool.CutAlongLine();
                                             faces = b.document->getObject(0)->CountFace(15);
                                         });
        std::printf("knife line across 1000 x 1000 quads (%d faces after): %.2f ms; ProjectObject %.2f ms "
                    "(ratio %.2f, goal 3)\n",
                    faces, cut * 1e3, pass * 1e3, cut / pass);
    }
    {
        Bench b;
        constexpr int kAround = 1000, kRows = 1000;
        b.model = Cylinder(kAround, kRows, 2000.0f, 8000.0f);
        b.tool.option.frontOnly = 1;
        const double pass = b.ProjectionSeconds();
        const int face = (kRows / 2) * kAround;
        int vertices = 0;
        const double divide = b.StepSeconds(
            [&](MObject* object) {
                const MFace& f = object->faces[face];
                const MPoint mid = (object->vertices[f.index[2]].pos + object->vertices[f.index[3]].pos) * 0.5f;
                b.tool.view.curPoint = b.PixelOf(mid);
                b.tool.view.pickEdge = MSelectLine{0, face, 0};
                b.tool.startFraction = 0.25f;
                b.Line(object->vertices[f.index[0]].pos, mid);
                // What the drag before the release has brought up to date.
                MSelectLine end, start;
                float fraction = 0.0f;
                if (!b.tool.FindDivideEnd(&end, &start, &fraction))
                    std::printf("the pointer is not over the facing edge\n");
            },
            [&] {
                b.tool.DivideBelt();
                vertices = b.document->getObject(0)->vertexSlots;
            });
        std::printf("belt divide round %d quads of a %d-face cylinder (%d new vertices): %.2f ms; ProjectObject "
                    "%.2f ms (ratio %.2f, goal 3)\n",
                    kAround, kAround * kRows, vertices - kAround * (kRows + 1), divide * 1e3, pass * 1e3,
                    divide / pass);
    }
    return 0;
}
