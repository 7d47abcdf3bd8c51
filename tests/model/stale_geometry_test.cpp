// A redraw keeps the projections of what neither moved nor was seen from
// another camera; everything else projects again.
#include <gtest/gtest.h>

#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/projection_key.h"
#include "model/scene.h"

namespace {

// A grid of n x n quads in the document's first object, projected once in
// pane 0 of 640 x 480.
struct ProjectedGrid {
    explicit ProjectedGrid(int n)
    {
        object = doc.objects[0];
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
                object->AddVertex({float(x), float(y), 0.0f});
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int v = y * (n + 1) + x;
                object->AddFace4(4, v, v + 1, v + n + 2, v + n + 1);
            }
        doc.setCurrentView(0);
        doc.initSceneSize(640, 480);
        Project();
    }
    void Project()
    {
        for (int i = 0; i < doc.objectCount; ++i)
            if (!(doc.objects[i]->GetCurrentGeometry()->state & MGEOM_ALLOC_GEOMETRY))
                doc.currentScene->ProjectObject(doc.objects[i]);
    }
    bool Projected() const { return object->GetCurrentGeometry()->state & MGEOM_ALLOC_GEOMETRY; }

    MDocument doc;
    MObject* object = nullptr;
};

TEST(StaleGeometry, AnUnchangedRedrawOfAMillionFacesKeepsEveryProjection)
{
    ProjectedGrid grid(1000);
    ASSERT_EQ(grid.object->liveFaceCount, 1000000);
    ASSERT_TRUE(grid.Projected());
    // A hover redraw: same object, same camera, the same pane size again.
    grid.doc.initSceneSize(640, 480);
    EXPECT_EQ(InvalidateStaleProjections(grid.doc), 0);
    EXPECT_TRUE(grid.Projected());
    // A wider pane of the same height keeps the scale: still nothing.
    grid.doc.initSceneSize(800, 480);
    EXPECT_EQ(InvalidateStaleProjections(grid.doc), 0);
}

TEST(StaleGeometry, AnEditACameraChangeOrAnotherPaneProjectsAgain)
{
    ProjectedGrid grid(4);
    MScene* scene = grid.doc.currentScene;
    struct Case {
        const char* what;
        void (*change)(MDocument&, MObject&);
    };
    const Case cases[] = {
        {"moved vertex",
         [](MDocument&, MObject& o) {
             o.vertices[0].pos.x += 1.0f;
             o.SetModified();
         }},
        {"zoom", [](MDocument& d, MObject&) { d.currentScene->SetZoom(d.currentScene->zoom * 2.0f); }},
        {"turn", [](MDocument& d, MObject&) { d.currentScene->SetAngle(0.3f, 0.2f, 0.0f); }},
        {"distance", [](MDocument& d, MObject&) { d.currentScene->SetCameraDistance(700.0f); }},
        {"projection", [](MDocument& d, MObject&) { d.currentScene->SetOrtho(!d.currentScene->ortho, true); }},
        {"smaller pane", [](MDocument& d, MObject&) { d.initSceneSize(320, 240); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(grid.doc, *grid.object);
        // As a pane's draw does before the step: the scene sized anew.
        grid.doc.initSceneSize(scene->width, scene->height);
        EXPECT_EQ(InvalidateStaleProjections(grid.doc), 1);
        EXPECT_FALSE(grid.Projected());
        grid.Project();
        EXPECT_EQ(InvalidateStaleProjections(grid.doc), 0);
    }
    // A scene put in the pane's place is another camera even at the same
    // values.
    MScene* replacement = scene->Clone();
    grid.doc.replaceCurrentScene(replacement);
    grid.doc.initSceneSize(320, 240);
    EXPECT_EQ(InvalidateStaleProjections(grid.doc), 1);
}

} // namespace
