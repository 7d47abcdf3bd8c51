// Texture painting in the real main window: the paint window's menu item
// and close box, and the map-paint tool painting a textured square in the
// front view, the panes redrawn and the texture written back by Save.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "image/png_file.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "paint/command_map_paint_process.h"
#include "paint/gui/form_paint.h"
#include "paint/paint_window.h"
#include "tests/app/gui/main_window_fixture.h"
#include "tests/app/gui/menu_choice.h"
#include "ui/gui/form_color.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// Paints on a texture through the same steps a user takes: a textured square in the front view,
// the map-paint tool, a drag to be confirmed and a drag that paints. The mapping's image is the
// one the paint window edits, so a stroke is checked by reading that image, and saving is checked
// by loading the file again. The image library is installed before the window is built, and
// MakeTexturedSquare needs a texture file already on disk. The other tests cover the paint
// window's menu item and its colour button.
class FormMainPaint : public MainWindowFixture {
protected:
    FormMainPaint() : MainWindowFixture("paint") {}
    void SetUp() override
    {
        InstallImageLibrary();
        MainWindowFixture::SetUp();
        // Out of beginner mode, which hides the paint window's item and tool.
        window->SetBasicMode(false);
    }

    QAction* MenuItem() const { return window->FindAction("MenuPaintPanel"); }

    // A square of 80 units about the origin, its UVs spanning the texture,
    // with a material of the texture file.
    void MakeTexturedSquare(const fs::path& texture)
    {
        MObject* object = Document()->getObject(0);
        for (const MPoint& p : {MPoint{-40, -40, 0}, MPoint{-40, 40, 0}, MPoint{40, 40, 0}, MPoint{40, -40, 0}})
            object->AddVertex(p);
        const int face = object->AddFace4(4, 0, 1, 2, 3);
        // Corner 0 is the lower left and gets v = 1, corner 1 the upper left and gets v = 0, so v
        // runs down the square and its centre falls on the centre of the texture.
        const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int c = 0; c < 4; ++c) {
            object->faces[face].uv[c].u = uvs[c][0];
            object->faces[face].uv[c].v = uvs[c][1];
        }
        auto* material = new MMaterial;
        material->textureName = texture.wstring();
        const int index = Document()->addMaterial(material);
        Document()->setCurrentMaterialIndex(index);
        object->faces[face].material = index;
        Document()->UpdateCurrentUndo(false);
        // Called once the material is in the document with its file name; the paint test then
        // expects to find a mapping for it.
        window->UpdateMaterialTextures(1);
    }
    void DragAcross(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, from);
        // Quarter steps: from x = 100 to 140 the moves go to 110, 120, 130 and 140, so the release
        // happens where the last move ended.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(Pane(), from + (to - from) * step / 4);
        QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, to);
        // Repaints still queued by the drag run here, before the caller looks at the image or the
        // draw count.
        QApplication::processEvents();
    }
};

TEST_F(FormMainPaint, TheMenuItemShowsAndClosesThePaintWindowAndItsCloseBoxUnchecksIt)
{
    ASSERT_NE(window->FormPaint, nullptr);
    EXPECT_TRUE(MenuItem()->isEnabled());
    EXPECT_EQ(MenuItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_FALSE(window->FormPaint->isVisible());

    ASSERT_TRUE(ChooseMenuItem(*window, *MenuItem()));
    EXPECT_TRUE(MenuItem()->isChecked());
    EXPECT_TRUE(window->FormPaint->isVisible());
    ASSERT_TRUE(ChooseMenuItem(*window, *MenuItem()));
    EXPECT_FALSE(MenuItem()->isChecked());
    EXPECT_FALSE(window->FormPaint->isVisible());

    ASSERT_TRUE(ChooseMenuItem(*window, *MenuItem()));
    ASSERT_TRUE(window->FormPaint->isVisible());
    // Closed through the widget and not the menu, so the item must learn of it from the window
    // itself.
    window->FormPaint->close();
    EXPECT_FALSE(MenuItem()->isChecked());
}

TEST_F(FormMainPaint, TheColourButtonOpensTheColourWindowForAMaterialWithoutImages)
{
    // The document's material has no images.
    QTest::keyClick(window->PanelClient, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(window->FormPaint->isVisible());
    ASSERT_EQ(window->FormPaint->Core().GetEditedImage(), nullptr);
    TFormColor& colour = window->FormPaint->GetFormColor();
    // The colour window may already be open; closing it first makes the next click an opening one
    // in either case.
    if (colour.isVisible())
        QTest::mouseClick(window->FormPaint->BtnColor, Qt::LeftButton);
    ASSERT_FALSE(colour.isVisible());
    QTest::mouseClick(window->FormPaint->BtnColor, Qt::LeftButton);
    EXPECT_TRUE(colour.isVisible());
    EXPECT_TRUE(colour.ColorPanel->isVisibleTo(&colour));
    // Equal heights mean that nothing but the colour panel takes up room when there is no image.
    EXPECT_EQ(colour.height(), colour.ColorPanel->height());
    EXPECT_EQ(colour.width(), 210);
}

TEST_F(FormMainPaint, TheMapPaintToolPaintsTheTextureOverTheModelAndSaveWritesIt)
{
    const fs::path texture = folder / "white.png";
    {
        DibStream white;
        ASSERT_TRUE(white.Create(64, -64, 24));
        // Every byte is 255, so the texture starts pure white and any darker value later comes
        // from the brush.
        std::fill_n(white.GetBits(), white.GetImageSize(), uint8_t(255));
        ASSERT_TRUE(SavePngFileW(texture.wstring().c_str(), &white, nullptr, 0));
    }
    MakeTexturedSquare(texture);
    MMapping* map = Document()->getMapping(Document()->getCurrentMaterial()->textureMapping);
    ASSERT_NE(map, nullptr);
    QTest::keyClick(window->PanelClient, Qt::Key_F3);

    QTest::mouseClick(window->FindButton("BtnComMapPaint"), Qt::LeftButton);
    ASSERT_EQ(window->GetCurrentTool(), GetCommandMapPaintProcess());
    EXPECT_TRUE(MenuItem()->isChecked());
    EXPECT_TRUE(window->FormPaint->isVisible());
    EXPECT_EQ(window->FormPaint->windowTitle(), QString("[white.png]"));
    // The same pointer, not merely equal pixels: a stroke made by the tool changes the image the
    // paint window shows.
    EXPECT_EQ(window->FormPaint->Core().GetEditedImage(), map->dib);
    // Black on white lets the checks tell painted from unpainted by a single colour byte.
    window->FormPaint->GetFormColor().SetColorRGB(0x000000);

    // The first drag asks before painting; the second paints.
    const QPoint from = PixelOf({-20, 0, 0}), to = PixelOf({20, 0, 0});
    ui.boxes.clear();
    ui.answer = MBoxAnswer::Yes;
    DragAcross(from, to);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"描画を開始しますか？");
    // The stroke passes over the origin, where x = 0 gives u = 40 / 80 = 0.5, pixel 32 of 64. This
    // pixel must still be white, as the first drag only asked.
    EXPECT_EQ(map->dib->GetPixelPtr(32, 32)[0], 255);

    int device = 0;
    ASSERT_NE(map->AddDeviceTexture(99, &device), nullptr);
    struct Hook {
        int calls = 0;
        // Static because the callback is a plain function pointer; the counter comes back through
        // the self argument.
        static void Count(const EditOption*, int*, void* self) { ++static_cast<Hook*>(self)->calls; }
    } hook;
    window->SetPerDrawCallback(&Hook::Count, &hook);
    DragAcross(from, to);
    // Taken off again before hook, which it points to, goes out of scope.
    window->SetPerDrawCallback(nullptr, nullptr);
    // Still the one box from the first drag: the second must not ask again.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_LT(map->dib->GetPixelPtr(32, 32)[0], 128);
    // Near a corner and far from the stroke, so this shows that only the brushed part changed.
    EXPECT_EQ(map->dib->GetPixelPtr(2, 2)[0], 255);
    EXPECT_FALSE(map->HasDeviceTexture(&device));
    EXPECT_GE(hook.calls, 1);

    ASSERT_TRUE(ChooseMenuItem(*window->FormPaint->PaintMenu, *window->FormPaint->MenuSave));
    // Loaded into a fresh image, so the pixels compared come from the file and not from the one in
    // memory.
    DibStream saved;
    ASSERT_TRUE(LoadPngFileW(texture.wstring().c_str(), &saved, nullptr, 0));
    ASSERT_EQ(saved.GetWidth(), 64);
    EXPECT_LT(saved.GetPixelPtr(32, 32)[0], 128);
    EXPECT_EQ(saved.GetPixelPtr(2, 2)[0], 255);
}

} // namespace
