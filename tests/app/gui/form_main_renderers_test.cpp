// The renderer of each pane through the real main window, offscreen where no
// hardware view can draw: the renderer items, the fallback of a failing
// OpenGL pane, a software frame that meets a fault, the draw-flag word that
// the tool and the per-draw hook see,
// which panes a draw reaches, the projections a redraw keeps and the
// status bar's selection counts.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "app/application.h"
#include "app/gui/form_main.h"
#include "app/gui/pane_buffer.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "render/gui/rend_paint_box.h"
#include "render/opengl/gl_lib.h"
#include "render/view_contract.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/command_basis.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoint = 0x1, kLine = 0x2, kFace = 0x4, kAlways = 0x8000;

class FormMainRenderersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_renderers_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        // The beginner mode's notice at the first showing.
        ui.boxes.clear();
        gIniInfo.PreviewBackColor = 0x00406080; // 0x00BBGGRR
        gIniInfo.ZRRBpp = 32;
        cube = window->GetCurrentDocument()->objects[0];
        const float h = 100.0f;
        int v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = cube->AddVertex({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            const int corners[4] = {v[f[3]], v[f[2]], v[f[1]], v[f[0]]};
            cube->AddFace(4, corners);
        }
        for (const char* name : {"BtnMeshZX", "BtnMeshXY", "BtnMeshYZ", "BtnAxis"})
            window->FindButton(name)->SetDown(false);
    }
    void TearDown() override
    {
        if (window && window->PopupPersView)
            window->PopupPersView->close();
        window.reset();
        fs::remove_all(folder);
    }

    QImage Pane0()
    {
        window->RedrawView(0);
        return window->panes[0].clientPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRgb Centre()
    {
        const QImage image = Pane0();
        return image.pixel(image.width() / 2, image.height() / 2);
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    MObject* cube = nullptr;
    const QRgb background = qRgb(0x80, 0x60, 0x40);
};

TEST_F(FormMainRenderersTest, TheSettingsNeverShowAHardwareRendererThatCannotDraw)
{
    // The default chooses Direct3D, which has no device here.
    ASSERT_FALSE(window->FindAction("BtnD3D")->isEnabled());
    EXPECT_TRUE(window->FindAction("BtnZRR")->isChecked());
    EXPECT_EQ(window->BtnPersView->GetCaption(), L"ソフトウェア");
    EXPECT_EQ(window->panes[0].rendererKind, 2);
    // Its handler run all the same (no user can), the item names Direct3D
    // but the kind stays.
    window->BtnD3DClick();
    EXPECT_TRUE(window->FindAction("BtnD3D")->isChecked());
    EXPECT_EQ(window->BtnPersView->GetCaption(), L"Direct3D");
    EXPECT_EQ(window->panes[0].rendererKind, 2);
    EXPECT_EQ(window->panes[0].renderView, nullptr);
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnZRR"));
    EXPECT_EQ(window->BtnPersView->GetCaption(), L"ソフトウェア");
}

TEST_F(FormMainRenderersTest, OpenGLWithoutAViewFallsBackToSoftwareWithTheWarningAndTheMenu)
{
    // No OpenGL context is had here: the item is off, and its handler run
    // all the same (no user can) chooses OpenGL without a view.
    EXPECT_FALSE(window->FindAction("BtnOpenGL")->isEnabled());
    window->BtnOpenGLClick();
    TFormMain::Pane& pane = window->panes[0];
    ASSERT_EQ(pane.rendererKind, 5);
    EXPECT_EQ(pane.renderView, nullptr);
    EXPECT_EQ(pane.displayControl, pane.clientPanel);
    EXPECT_EQ(window->BtnPersView->GetCaption(), L"OpenGL");

    const QImage image = Pane0();
    EXPECT_EQ(pane.rendererKind, 2);
    EXPECT_EQ(pane.renderView, nullptr);
    EXPECT_EQ(pane.displayControl, pane.clientPanel);
    EXPECT_TRUE(window->FindAction("BtnZRR")->isChecked());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, L"OpenGLエラー");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    const wchar_t* expected = GLLastError == 2   ? L"SetPixelFormatに失敗しました。\n通常表示に戻します。"
                              : GLLastError == 3 ? L"wglMakeCurrentに失敗しました。\n通常表示に戻します。"
                                                 : L"OpenGL表示でエラーが発生しました。\n通常表示に戻します。";
    EXPECT_EQ(ui.boxes[0].text, expected) << "error code " << GLLastError;
    // The renderer menu opens once the draw is over.
    EXPECT_FALSE(window->PopupPersView->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(window->PopupPersView->isVisible());
    window->PopupPersView->close();
    // The next draw is the software renderer's.
    EXPECT_EQ(Pane0().pixel(2, 2), background);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(FormMainRenderersTest, ASoftwareFrameThatMeetsAFaultIsLoggedAndTheDocumentStays)
{
    TFormMain::Pane& pane = window->panes[0];
    ASSERT_EQ(pane.rendererKind, 2);
    MDocument* doc = window->GetCurrentDocument();
    const size_t logged = FormDebug->GetLines().size();
    const int temps = doc->tempObjects.GetCount();
    FailRenderFrames(1);
    QTest::mouseClick(pane.buttons[1], Qt::LeftButton);
    const std::vector<std::wstring> lines = FormDebug->GetLines();
    ASSERT_EQ(lines.size(), logged + 2);
    EXPECT_EQ(lines[logged], L"レンダリング中にエラーが発生しました。(ZRR)\n");
    EXPECT_EQ(lines[logged + 1], L"renderer fault on demandのため描画を中止しました。\n");
    // No plainer renderer for this pane: it stays, without menu or box.
    EXPECT_EQ(pane.rendererKind, 2);
    QApplication::processEvents();
    EXPECT_FALSE(window->PopupPersView->isVisible());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(window->GetCurrentDocument(), doc);
    EXPECT_EQ(doc->objectCount, 1);
    EXPECT_EQ(cube->CountFace(12), 6);
    EXPECT_EQ(doc->tempObjects.GetCount(), temps);
    // The next frame draws the cube.
    EXPECT_NE(Centre(), background);
    EXPECT_EQ(FormDebug->GetLines().size(), logged + 2);
}

TEST_F(FormMainRenderersTest, TheOtherPanesSwitchTogether)
{
    window->Menu3GDIClick();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(window->panes[i].rendererKind, 1);
        EXPECT_FALSE(window->panes[i].buttons[2]->isEnabled());
    }
    EXPECT_EQ(window->activePane, 3);
    EXPECT_TRUE(window->FindAction("Menu3GDI")->isChecked());
    window->Menu3ZRRClick();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(window->panes[i].rendererKind, 2);
        EXPECT_TRUE(window->panes[i].buttons[2]->isEnabled());
    }
    // No Direct3D here: the kinds stay.
    window->Menu3D3DClick();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(window->panes[i].rendererKind, 2);
}

// A tool that sees the word and takes the faces out of it.
struct FlagTool : CommandBasis {
    void PrepareDraw(int* flags) override
    {
        ++calls;
        seen = *flags;
        *flags &= ~kFace;
    }
    int calls = 0;
    int seen = 0;
};

TEST_F(FormMainRenderersTest, TheToolAndThePerDrawHookChangeTheWord)
{
    ASSERT_NE(Centre(), background);
    // The window may call its tool until it goes: the tool outlives it.
    static FlagTool tool;
    tool.calls = 0;
    window->SwitchTool(&tool);
    EXPECT_EQ(Centre(), background);
    QTest::mouseClick(window->FindButton("BtnComMove"), Qt::LeftButton);
    ASSERT_GE(tool.calls, 1);
    EXPECT_EQ(tool.seen & (kPoint | kLine | kFace | kAlways), kPoint | kLine | kFace | kAlways);

    struct Hook {
        int calls = 0;
        static void Clear(const EditOption*, int* flags, void* self)
        {
            ++static_cast<Hook*>(self)->calls;
            *flags &= ~(kPoint | kLine | kFace);
        }
    } hook;
    window->SetPerDrawCallback(&Hook::Clear, &hook);
    EXPECT_EQ(Centre(), background);
    window->SetPerDrawCallback(nullptr, nullptr);
    EXPECT_GE(hook.calls, 1);
    // Through the application the hook lives for one redraw of the shown
    // panes.
    hook.calls = 0;
    MApplication::GetInstance()->RedrawViews(MApplication::kViewAllPanes, &Hook::Clear, &hook);
    EXPECT_EQ(hook.calls, 1);
    EXPECT_NE(Centre(), background);
    EXPECT_EQ(hook.calls, 1);
}

TEST_F(FormMainRenderersTest, DrawsReachTheShownPanesAndLeaveTheLastOneActive)
{
    int drawn = 0;
    window->SetPerDrawCallback([](const EditOption*, int*, void* n) { ++*static_cast<int*>(n); }, &drawn);
    window->DrawPanes(15, nullptr);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(window->activePane, 0);
    // Pane 0 hidden and pane 1 shown: only pane 1 draws and stays active.
    window->panes[0].basePanel->hide();
    window->panes[1].basePanel->show();
    QApplication::processEvents();
    drawn = 0;
    window->DrawPanes(15, nullptr);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(window->activePane, 1);
    EXPECT_EQ(window->GetCurrentDocument()->currentView, 1);
    drawn = 0;
    window->DrawPanes(0, nullptr);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(window->activePane, 1);
    window->panes[1].basePanel->hide();
    window->panes[0].basePanel->show();
    window->SetPerDrawCallback(nullptr, nullptr);
}

TEST_F(FormMainRenderersTest, AHoverRedrawKeepsTheProjectionAndAnEditRenewsIt)
{
    Pane0();
    MGeometry* g = cube->GetCurrentGeometry();
    ASSERT_TRUE(g->state & MGEOM_ALLOC_GEOMETRY);
    // A mark no projection writes: it stays while nothing reprojects.
    const float marked = g->points[0].x + 12345.0f;
    g->points[0].x = marked;
    Pane0();
    EXPECT_EQ(cube->GetCurrentGeometry()->points[0].x, marked);
    cube->SetModified();
    Pane0();
    EXPECT_NE(cube->GetCurrentGeometry()->points[0].x, marked);
}

TEST_F(FormMainRenderersTest, TheStatusBarCountsTheSelectionAfterEachDraw)
{
    for (int i = 0; i < 3; ++i)
        cube->vertices[i].select = 1;
    cube->faces[0].select = 1;
    cube->SetSelectionChanged();
    Pane0();
    EXPECT_EQ(window->PanelSelV->GetCaption(), L"V:3");
    EXPECT_EQ(window->PanelSelF->GetCaption(), L"F:1");
}

} // namespace
