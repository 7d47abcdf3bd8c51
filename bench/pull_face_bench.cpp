// link: zr_modelling
// The pull of every bottom edge of a strip of quads on both sides of the
// plane x = 0, both halves selected, at 4,000 and 40,000 edges, with
// symmetry on and, beside it, off. Goal: ten times the edges at most twelve
// times the time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/drag_info.h"
#include "tools/modelling/command_pull_face_process.h"

namespace {

// quads x 2 unit quads in a row, the ones at x < 0 the mirrors of those at
// x > 0, every bottom edge selected.
std::unique_ptr<MDocument> Strip(int quads)
{
    auto document = std::make_unique<MDocument>();
    document->initSceneSize(640, 480);
    MObject* o = document->getObject(0);
    const int half = quads / 2;
    o->ResizeVertexBuffer(4 * (half + 1), true);
    o->ResizeFaceBuffer(quads, true);
    for (const float side : {1.0f, -1.0f})
        for (int i = 0; i <= half; ++i) {
            o->AddVertex(MPoint{side * float(i + 1), 0.0f, 0.0f});
            o->AddVertex(MPoint{side * float(i + 1), 1.0f, 0.0f});
        }
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < half; ++i) {
            const int a = s * 2 * (half + 1) + 2 * i;
            // Corner 3 -> 0 is the bottom edge; the left half winds back.
            const int f = s == 0 ? o->AddFace4(4, a, a + 1, a + 3, a + 2) : o->AddFace4(4, a + 2, a + 3, a + 1, a);
            document->addSelectLine(MSelectLine{0, f, 3}, false);
        }
    return document;
}

double PullSeconds(int edges, bool symmetry)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        auto document = Strip(edges);
        CommandPullFaceProcess tool;
        tool.document = document.get();
        tool.option.symmetry = symmetry;
        MScene* scene = document->currentScene;
        MPoint start{0.0f, 0.0f, 0.0f}, screen;
        scene->WorldToScreen(start, nullptr, &screen);
        InitDragInfo(&tool.drag, start, screen.z);
        tool.view.curPoint = MPixelPoint{scene->centerX, scene->centerY + 30};
        const auto begin = std::chrono::steady_clock::now();
        tool.Pull(false);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (document->getObject(0)->CountFace(15) != 2 * edges)
            std::printf("pull of %d edges made %d faces, not %d\n", edges, document->getObject(0)->CountFace(15),
                        2 * edges);
    }
    return best;
}

} // namespace

int main()
{
    gIniInfo.SetDefaults();
    const int sizes[2] = {4000, 40000};
    double with[2], without[2];
    for (int k = 0; k < 2; ++k) {
        with[k] = PullSeconds(sizes[k], true);
        without[k] = PullSeconds(sizes[k], false);
        std::printf("Pull of %d edges: %.1f ms with symmetry, %.1f ms without\n", sizes[k], with[k] * 1e3,
                    without[k] * 1e3);
    }
    const double ratio = with[1] / with[0];
    std::printf("Pull with symmetry, %d / %d edges: %.2f (goal 12); without: %.2f\n", sizes[1], sizes[0], ratio,
                without[1] / without[0]);
    std::printf(ratio <= 12.0 ? "all goals met\n" : "a goal was missed\n");
    return 0;
}
