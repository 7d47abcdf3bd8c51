/*
 * Checks the operations that fit the view to the selection or merely centre on it. The fixture
 * puts a box away from the view's centre and gives the four panes a size before keeping the scene
 * of view 0, on which both operations act. Depending on the fit action and the projection, fitting
 * either moves the camera or changes the zoom. The tests therefore compare camera distance, zoom
 * and field of view before and after the run.
 */
#include "operations/view_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/scene.h"
#include "tests/operations/operation_fixture.h"

namespace {

class ViewFitTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        mesh = AddObject(doc, "m");
        // A box off the view's centre, 40 x 20 x 10.
        for (int i = 0; i < 8; ++i)
            mesh->AddVertex({i & 1 ? 140.0f : 100.0f, i & 2 ? 70.0f : 50.0f, i & 4 ? 15.0f : 5.0f});
        for (int view = 0; view < 4; ++view) {
            doc.setCurrentView(view);
            doc.initSceneSize(400, 300);
        }
        scene = doc.scenes[0];
    }
    void SelectAllVertices()
    {
        for (int v = 0; v < mesh->vertexSlots; ++v)
            doc.addSelectVertex({0, v}, true);
    }
    // How far the vertices reach towards the frame: 1 on its edge.
    float LargestFrameRatio() const
    {
        // At depth view.z the frame reaches view.z * t from the axis. With t = 0.5 and a depth of
        // 100 that is 50, so a vertex 45 off the axis has the ratio 0.9.
        const float t = std::tan(scene->GetFOV() * 0.5f);
        float ratio = 0.0f;
        for (int v = 0; v < mesh->vertexSlots; ++v) {
            MPoint view;
            scene->WorldToScreen(mesh->vertices[v].pos, &view, nullptr);
            ratio = std::max(ratio, std::max(std::fabs(view.x), std::fabs(view.y)) / (view.z * t));
        }
        return ratio;
    }
    MObject* mesh = nullptr;
    MScene* scene = nullptr;
};

TEST_F(ViewFitTest, DollyFitFramesTheSelectionWithItsMarginAndKeepsTheFieldOfView)
{
    SelectAllVertices();
    const float fov = scene->GetFOV();
    // Another view is made current first, to show that fitting goes to view 0 and makes it
    // current.
    doc.setCurrentView(2);
    const EditCallbackInfo info = Run(GetProcessFitView());
    EXPECT_EQ(doc.currentView, 0);
    EXPECT_EQ(info.redrawMask, 15);
    EXPECT_TRUE(info.viewChanged);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_NEAR(scene->GetFOV(), fov, 1e-5f);
    EXPECT_NEAR(scene->rotationCenter.x, 120.0f, 1e-3f);
    EXPECT_NEAR(scene->rotationCenter.y, 60.0f, 1e-3f);
    EXPECT_NEAR(scene->rotationCenter.z, 10.0f, 1e-3f);
    const float ratio = LargestFrameRatio();
    // Below 1 the box is wholly inside the frame; above 0.9 the margin stays small.
    EXPECT_LT(ratio, 1.0f);
    EXPECT_GT(ratio, 0.9f);
}

TEST_F(ViewFitTest, NothingSelectedFramesEveryVisibleObject)
{
    // A locked object still counts as visible and is framed.
    mesh->lock = 1;
    Run(GetProcessFitView());
    EXPECT_LT(LargestFrameRatio(), 1.0f);
    EXPECT_GT(LargestFrameRatio(), 0.9f);
}

TEST_F(ViewFitTest, OneSelectedVertexIsOnlyCentred)
{
    doc.addSelectVertex({0, 7}, true);
    // The eye is read before the run, because turning to the vertex must not move it.
    const MPoint eye = scene->GetCameraPos();
    const float fov = scene->GetFOV();
    Run(GetProcessFitView());
    // No dolly step: the camera keeps its distance to the point it now
    // looks at.
    EXPECT_NEAR(scene->GetCameraDistance(), (mesh->vertices[7].pos - eye).Length(), 1e-2f);
    EXPECT_NEAR(scene->rotationCenter.x, 140.0f, 1e-3f);
    EXPECT_NEAR(scene->GetFOV(), fov, 1e-5f);
}

TEST_F(ViewFitTest, AnotherFitActionOrAnOrthographicPaneZoomsInstead)
{
    // The first pass zooms because the action says so, in perspective. The second asks for a
    // dolly, but an orthographic pane zooms all the same.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        gIniInfo.FitAction = ortho ? kViewActionDolly : kViewActionZoom;
        scene->SetOrtho(ortho, true);
        scene->InitSize(400, 300);
        SelectAllVertices();
        // Read after the projection and size are set, so the comparison covers nothing but the
        // fit.
        const float distance = scene->GetCameraDistance();
        const float zoom = scene->zoom;
        Run(GetProcessFitView());
        EXPECT_FLOAT_EQ(scene->GetCameraDistance(), distance);
        EXPECT_NE(scene->zoom, zoom);
        // The box's centre lies at the middle of the screen.
        MPoint screen;
        ASSERT_TRUE(scene->WorldToScreen({120, 60, 10}, nullptr, &screen));
        EXPECT_NEAR(screen.x, 0.0f, 1e-2f);
        EXPECT_NEAR(screen.y, 0.0f, 1e-2f);
    }
}

TEST_F(ViewFitTest, AMinuteSelectionKeepsTheZoomWithinItsLimits)
{
    gIniInfo.FitAction = kViewActionZoom;
    ClearObjects();
    // ClearObjects removed the fixture's box, so mesh has to point to the new object before
    // SelectAllVertices reads it.
    mesh = AddObject(doc, "tiny");
    mesh->AddVertex({0, 0, 0});
    // An extent this small drives a zoom obtained by division towards huge values or infinity,
    // which the limit has to catch.
    mesh->AddVertex({1e-30f, 0, 0});
    SelectAllVertices();
    Run(GetProcessFitView());
    EXPECT_TRUE(std::isfinite(scene->zoom));
    EXPECT_LE(scene->zoom, MScene::kMaxZoom);
}

TEST_F(ViewFitTest, CentringActsOnViewZeroAndRedrawsItsPaneOnly)
{
    doc.addSelectVertex({0, 0}, true);
    doc.addSelectVertex({0, 7}, true);
    doc.setCurrentView(1);
    const MPoint front = doc.scenes[1]->rotationCenter;
    const EditCallbackInfo info = Run(GetProcessSetCenterOfView());
    // Bit 0 stands for the pane of view 0, whereas fitting redraws all four with 15.
    EXPECT_EQ(info.redrawMask, 1);
    EXPECT_FALSE(info.viewChanged);
    EXPECT_EQ(doc.currentView, 0);
    EXPECT_NEAR(scene->rotationCenter.x, 120.0f, 1e-3f);
    EXPECT_NEAR(scene->rotationCenter.z, 10.0f, 1e-3f);
    // View 1 was current before the run, yet its scene keeps its centre.
    EXPECT_EQ(doc.scenes[1]->rotationCenter.x, front.x);
}

} // namespace
