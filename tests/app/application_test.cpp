// The bridge to the main window, with a window that records what it is
// asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/scene.h"

namespace {

// Answers from plain per-pane arrays that a test can change, and logs each repaint. Pane 2 starts
// hidden, so tests can tell a skipped pane from a painted one.
class FakeMainWindow : public MMainWindowAccess {
public:
    MDocument* GetDocument() override { return &document; }
    // The handles are just distinct addresses inside the fake, enough for a test to tell which
    // window or panel it was given.
    void* GetMainWindowHandle() override { return this; }
    void* GetClientPanelHandle(int pane) override { return &panels[pane]; }
    bool IsClientPanelVisible(int pane) override { return visible[pane]; }
    void RepaintClientPanel(int pane) override
    {
        repainted.push_back(pane);
        // Noted at the moment of painting, because RedrawViews has removed the callback again by
        // the time a test can look.
        callbackDuringRepaint.push_back(callback != nullptr);
    }
    void SetPerDrawCallback(MPerDrawCallback cb, void* data) override
    {
        callback = cb;
        userData = data;
    }
    int GetPaneRendererKind(int pane) override { return kinds[pane]; }

    MDocument document;
    int panels[4] = {};
    bool visible[4] = {true, true, false, true};
    // In pane order: software, OpenGL, Direct3D and lines, as HardwareRenderedScenes expects them.
    int kinds[4] = {2, 5, 8, 1};
    MPerDrawCallback callback = nullptr;
    void* userData = nullptr;
    std::vector<int> repainted;
    std::vector<bool> callbackDuringRepaint;
};

void NoDraw(const EditOption*, int*, void*) {}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { MApplication::GetInstance()->SetMainWindow(&window); }
    void TearDown() override
    {
        // The application instance outlives a test but the window is a member of the fixture, so
        // the instance is released before its window is destroyed.
        MApplication::ReleaseInstance();
        // Drops a sink whose lambda refers to a finished test's locals.
        SetDebugPrintSink({});
    }
    FakeMainWindow window;
};

} // namespace

TEST_F(ApplicationTest, WindowHandlesAndVisibility)
{
    MApplication* app = MApplication::GetInstance();
    EXPECT_EQ(app->GetDocument(), &window.document);
    EXPECT_EQ(app->GetWindowHandle(0), &window);
    // View types 3 to 6 stand for panels 0 to 3, and type 0 for the main window itself.
    EXPECT_EQ(app->GetWindowHandle(3), &window.panels[0]);
    EXPECT_EQ(app->GetWindowHandle(6), &window.panels[3]);
    for (int type : {1, 2, 7, -1})
        EXPECT_EQ(app->GetWindowHandle(type), nullptr) << type;
    EXPECT_TRUE(app->IsViewVisible(0));
    EXPECT_TRUE(app->IsViewVisible(3));
    // Type 5 is the hidden pane 2. Type 1 is no single pane, so it is not visible even though
    // visible[1] is true.
    EXPECT_FALSE(app->IsViewVisible(5));
    EXPECT_FALSE(app->IsViewVisible(1));
}

TEST_F(ApplicationTest, RedrawViewsPaintsVisiblePanelsWithTheCallbackForOneCall)
{
    int data = 0;
    // Type 1 reaches all visible panes in ascending order; the missing 2 is the hidden one.
    MApplication::GetInstance()->RedrawViews(1, NoDraw, &data);
    EXPECT_EQ(window.repainted, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(window.callbackDuringRepaint, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(window.callback, nullptr);
    EXPECT_EQ(window.userData, nullptr);

    window.repainted.clear();
    MApplication::GetInstance()->RedrawViews(2, NoDraw, &data);
    MApplication::GetInstance()->RedrawViews(5, NoDraw, &data);  // its panel is hidden
    EXPECT_TRUE(window.repainted.empty());
    EXPECT_EQ(window.callback, nullptr);
    // Type 4 is pane 1 alone, and it is repainted even without a callback.
    MApplication::GetInstance()->RedrawViews(4, nullptr, nullptr);
    EXPECT_EQ(window.repainted, (std::vector<int>{1}));
}

TEST_F(ApplicationTest, HardwareRenderedScenes)
{
    MApplication* app = MApplication::GetInstance();
    // Free perspective views in panes 1 and 2 instead of the fixed ones.
    for (int view : {1, 2}) {
        // The view is chosen first because replaceCurrentScene works on the current one.
        window.document.setCurrentView(view);
        window.document.replaceCurrentScene(new MScene(&window.document));
    }
    MScene* const* scenes = window.document.scenes;
    EXPECT_FALSE(app->IsHardwareRendered(scenes[0]));  // software
    EXPECT_TRUE(app->IsHardwareRendered(scenes[1]));   // OpenGL
    EXPECT_TRUE(app->IsHardwareRendered(scenes[2]));   // Direct3D
    EXPECT_FALSE(app->IsHardwareRendered(scenes[3]));  // lines, and a fixed view
    // Pane and renderer kind stay as they were, so the changed answer comes from the projection
    // alone.
    scenes[1]->SetOrtho(true, true);
    EXPECT_FALSE(app->IsHardwareRendered(scenes[1]));
    // Made for the same document but shown in none of its panes.
    MScene foreign(&window.document);
    EXPECT_FALSE(app->IsHardwareRendered(&foreign));
    EXPECT_FALSE(app->IsHardwareRendered(nullptr));
}

TEST_F(ApplicationTest, MemoryStatusOnceWritesOneReport)
{
    int lines = 0;
    SetDebugPrintSink([&](const wchar_t*, int) { ++lines; });
    MApplication* app = MApplication::GetInstance();
    app->LogMemoryStatus(true);
    // The length of a report is measured, not assumed. A second call with true must add nothing,
    // while false writes again although the single report is used up.
    const int oneReport = lines;
    EXPECT_GT(oneReport, 0);
    app->LogMemoryStatus(true);
    EXPECT_EQ(lines, oneReport);
    app->LogMemoryStatus(false);
    EXPECT_EQ(lines, 2 * oneReport);
}

TEST(ApplicationInstanceTest, WithoutAWindowNothingIsReached)
{
    // A plain TEST without the fixture, so no main window has been set.
    MApplication* app = MApplication::GetInstance();
    EXPECT_EQ(app, MApplication::GetInstance());
    EXPECT_EQ(app->GetDocument(), nullptr);
    EXPECT_EQ(app->GetWindowHandle(0), nullptr);
    app->RedrawViews(1, NoDraw, nullptr);
    MApplication::ReleaseInstance();
    // A second release, with no instance left, must do no harm.
    MApplication::ReleaseInstance();
}
