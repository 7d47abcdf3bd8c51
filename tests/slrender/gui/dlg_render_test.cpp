/*
 * Drives the render dialog through its own widgets and handlers, and checks the pictures, files
 * and settings that come out. The fixture builds one document with a cube and points the global
 * settings path at a temporary folder, and each test opens its dialog on that document. A test
 * changes the size, outline or channel controls, clicks the render button and reads the buffers
 * behind Images(). Destroying the dialog writes the settings, so tests that read the settings file
 * or restore globals end the dialog's scope first.
 */
#include "slrender/gui/dlg_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QComboBox>
#include <QTabWidget>

#include "../../platform/fake_ui_services.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "slrender/rendering_image.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/scroll_bar_wrapper.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// A cube of side 200 about the origin, which the default camera of the
// perspective view sees from above and aside.
void AddCube(MDocument& doc)
{
    auto* o = new MObject(&doc);
    // Bits 0, 1 and 2 of i pick the signs of x, y and z, so corner 5 is (100, -100, 100).
    for (int i = 0; i < 8; ++i)
        o->AddVertex({i & 1 ? 100.0f : -100.0f, i & 2 ? 100.0f : -100.0f, i & 4 ? 100.0f : -100.0f});
    // The corners of one side share a bit: 0, 4, 6 and 2 all have bit 0 clear, which is the side x
    // = -100.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
    for (const auto& q : quads) {
        const int f = o->AddFace4(4, q[0], q[1], q[2], q[3]);
        MPoint n;
        o->GetFaceNormal(&n, f);
        // Two opposite corners of a side add up to a vector from the origin out through its
        // centre, (-200, 0, 0) for corners 0 and 6. A negative dot product means the normal points
        // inwards, so the face is turned. This holds only while the cube is centred on the origin.
        if (n.Dot(o->vertices[q[0]].pos + o->vertices[q[2]].pos) < 0.0f)
            o->InvertFace(f);
    }
    o->shading = 0;
    doc.addObject(o, nullptr, false);
}

// Holds what a dialog needs around it. The document is a member, so it outlives every dialog a
// test body opens, and those dialogs are gone before TearDown removes the folder they write to.
class DlgRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("dlg_render_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        savedIniPath = gIniPath;
        gIniPath = (folder / "Zorva.ini").wstring();
        // The settings are shared by the whole process, so values left by an earlier test would
        // otherwise show up as defaults here.
        GetRenderDialogSettings() = RenderDialogSettings{};
        AddCube(doc);
        doc.scenes[0]->ResetView();
    }
    void TearDown() override
    {
        // The path is global and must not go on naming a folder that is about to be deleted.
        gIniPath = savedIniPath;
        fs::remove_all(folder);
    }

    // Returns the whole settings file as text, or an empty string when the file does not exist.
    std::string IniText() const
    {
        std::ifstream in(folder / "Zorva.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The dialog has no parent widget, so the returned pointer is its sole owner and resetting it
    // or leaving the scope closes the dialog.
    std::unique_ptr<TDlgRender> Open()
    {
        auto dialog = std::make_unique<TDlgRender>(nullptr);
        dialog->SetDocument(&doc, 0);
        return dialog;
    }

    fs::path folder;
    std::wstring savedIniPath;
    MDocument doc;
};

TEST_F(DlgRenderTest, FirstOpeningShowsTheDefaultsAndClosingWritesTheSixKeys)
{
    {
        // The inner scope destroys the dialog before the file is read, because closing is what
        // writes the keys.
        auto dialog = Open();
        EXPECT_EQ(dialog->EditWidth->GetPosition(), 640);
        EXPECT_EQ(dialog->EditHeight->GetPosition(), 480);
        EXPECT_EQ(dialog->ComboSize->currentIndex(), 1);
        EXPECT_TRUE(dialog->CheckAntiAlias->GetChecked());
        EXPECT_EQ(dialog->bkColor, 0u);
        EXPECT_FALSE(dialog->CheckToonEdge->GetChecked());
        EXPECT_EQ(dialog->EditToonEdge->GetPosition(), 3.0);
        EXPECT_FALSE(dialog->BtnSave->isEnabled());
        EXPECT_FALSE(dialog->BtnEdgeChange->isEnabled());
        EXPECT_EQ(dialog->TabChannel->count(), 2);
        dialog->EditWidth->FSetPosition(800);
        dialog->CheckToonEdge->SetChecked(true);
    }
    const std::string ini = IniText();
    // Only the width and the outline switch were changed, so the other four keys must be written
    // with their defaults. Searching for each line separately leaves their order open.
    for (const char* line : {"[Rendering]", "SizeX=800", "SizeY=480", "AntiAlias=1", "BkColor=0", "ToonEdge=1",
                             "ToonEdgeWidth=3"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    // The next opening reads them back.
    GetRenderDialogSettings() = RenderDialogSettings{};
    // With the settings in memory reset, the 800 can come only from the file. No preset is 800 x
    // 480, hence the custom entry.
    auto again = Open();
    EXPECT_EQ(again->EditWidth->GetPosition(), 800);
    EXPECT_EQ(again->ComboSize->currentIndex(), TDlgRender::kCustomPreset);
    EXPECT_TRUE(again->CheckToonEdge->GetChecked());
}

TEST_F(DlgRenderTest, PresetsSetTheSizeAndTheSizeSelectsItsPreset)
{
    auto dialog = Open();
    const struct {
        int index, width, height;
    } presets[] = {{0, 320, 240}, {4, 1280, 1024}, {5, 720, 480}, {6, 1280, 768}};
    for (const auto& p : presets) {
        dialog->ComboSize->setCurrentIndex(p.index);
        // The handler is called directly, so the test does not depend on an index set from code
        // reaching it.
        dialog->ComboSizeChange(dialog->ComboSize);
        EXPECT_EQ(dialog->EditWidth->GetPosition(), p.width) << p.index;
        EXPECT_EQ(dialog->EditHeight->GetPosition(), p.height) << p.index;
    }
    // The custom entry has no size of its own and leaves the 1280 x 768 of the last preset in
    // place.
    dialog->ComboSize->setCurrentIndex(TDlgRender::kCustomPreset);
    dialog->ComboSizeChange(dialog->ComboSize);
    EXPECT_EQ(dialog->EditWidth->GetPosition(), 1280);
    // Now the link is followed the other way: 1280 x 720 matches no preset, 1280 x 768 is preset 6
    // again and 1024 x 768 is preset 3.
    dialog->EditHeight->FSetPosition(720);
    EXPECT_EQ(dialog->ComboSize->currentIndex(), TDlgRender::kCustomPreset);
    dialog->EditHeight->FSetPosition(768);
    EXPECT_EQ(dialog->ComboSize->currentIndex(), 6);
    dialog->EditWidth->FSetPosition(1024);
    dialog->EditHeight->FSetPosition(768);
    EXPECT_EQ(dialog->ComboSize->currentIndex(), 3);
}

TEST_F(DlgRenderTest, AntiAliasingRendersTwiceTheSizeAndResolves)
{
    auto dialog = Open();
    dialog->BtnRender->click();
    // This reference is read again after the second render, so the dialog has to refill the same
    // structure.
    const MSLRenderImages& images = dialog->Images();
    ASSERT_NE(images.image, nullptr);
    EXPECT_EQ(images.image->width, 640);
    EXPECT_EQ(images.image->height, 480);
    // With anti-aliasing the scene is drawn into a separate buffer of twice the width and height,
    // then reduced to the final picture. Without it both pointers name one image, as checked
    // below.
    ASSERT_NE(images.workImage, images.image);
    EXPECT_EQ(images.workImage->width, 1280);
    EXPECT_EQ(images.workImage->height, 960);
    EXPECT_TRUE(dialog->BtnSave->isEnabled());
    // The cube covers the centre.
    EXPECT_EQ(images.image->rgba[(240 * 640 + 320) * 4 + 3], 1.0f);

    dialog->CheckAntiAlias->SetChecked(false);
    dialog->EditWidth->FSetPosition(160);
    dialog->EditHeight->FSetPosition(120);
    dialog->BtnRender->click();
    EXPECT_EQ(images.workImage, images.image);
    EXPECT_EQ(images.image->width, 160);
}

TEST_F(DlgRenderTest, ApplyingAToonChangeRedoesTheOutlinesWithoutRendering)
{
    auto dialog = Open();
    dialog->EditWidth->FSetPosition(160);
    dialog->EditHeight->FSetPosition(120);
    dialog->BtnRender->click();
    // The reference stays in use across the outline changes, which must therefore rewrite the mask
    // of this same image.
    const MSLRenderingImage& final = *dialog->Images().image;
    const size_t pixels = 160 * 120;
    const std::vector<float> colours(final.rgba, final.rgba + 4 * pixels);
    // Counts every pixel the outline touches, including those it covers only in part.
    const auto outlined = [&] {
        size_t n = 0;
        for (size_t i = 0; i < pixels; ++i)
            n += final.mask[i] != 0;
        return n;
    };
    EXPECT_EQ(outlined(), 0u);
    EXPECT_FALSE(dialog->BtnEdgeChange->isEnabled());
    // The apply button needs both a rendered picture and an outline setting that differs from the
    // one last applied. It is off after opening and after rendering, on after this change and off
    // again once clicked.
    dialog->CheckToonEdge->SetChecked(true);
    ASSERT_TRUE(dialog->BtnEdgeChange->isEnabled());
    dialog->BtnEdgeChange->click();
    EXPECT_FALSE(dialog->BtnEdgeChange->isEnabled());
    const size_t thin = outlined();
    EXPECT_GT(thin, 100u);
    // The lighting of the last render stays.
    EXPECT_EQ(std::memcmp(colours.data(), final.rgba, sizeof(float) * 4 * pixels), 0);
    // A width of 8 in place of the default 3 has to mark more pixels, and switching the outline
    // off has to clear the mask completely.
    dialog->EditToonEdge->FSetPosition(8);
    dialog->BtnEdgeChange->click();
    EXPECT_GT(outlined(), thin);
    dialog->CheckToonEdge->SetChecked(false);
    dialog->BtnEdgeChange->click();
    EXPECT_EQ(outlined(), 0u);
}

TEST_F(DlgRenderTest, DraggingThePreviewScrollsIt)
{
    auto dialog = Open();
    dialog->resize(637, 479);
    dialog->CheckAntiAlias->SetChecked(false);
    dialog->EditWidth->FSetPosition(1000);
    dialog->EditHeight->FSetPosition(800);
    dialog->BtnRender->click();
    TMaxControlScrollBar* horz = dialog->PanelBitmap->GetHorzScrollBar();
    TMaxControlScrollBar* vert = dialog->PanelBitmap->GetVertScrollBar();
    // A client narrower than 900 leaves the 1000 pixel picture a scroll range of at least 100, so
    // the drag by 40 below is not cut short.
    ASSERT_LT(dialog->PanelBitmap->ClientWidth(), 900);
    EXPECT_EQ(horz->GetPosition(), 0);
    dialog->PanelBitmapMouseDown(dialog->PanelBitmap, mbLeft, 0, 100, 100);
    // The picture follows the mouse, so moving left and up scrolls right and down: 100 - 60 = 40
    // and 100 - 70 = 30.
    dialog->PanelBitmapMouseMove(dialog->PanelBitmap, ssLeft, 60, 70);
    EXPECT_EQ(horz->GetPosition(), 40);
    EXPECT_EQ(vert->GetPosition(), 30);
    // The bars keep the positions within the picture (a window scroll bar's
    // last position is max - page + 1).
    dialog->PanelBitmapMouseMove(dialog->PanelBitmap, ssLeft, -2000, -2000);
    // The drag asks for 100 + 2000 = 2100. With a client width of 600, for example, the bar would
    // stop at 401.
    EXPECT_EQ(horz->GetPosition(), 1000 - dialog->PanelBitmap->ClientWidth() + 1);

    // A preview larger than the picture does not scroll.
    dialog->EditWidth->FSetPosition(64);
    // The bars still stand at the end of the large picture, so the small one must also bring them
    // back to 0.
    dialog->EditHeight->FSetPosition(48);
    dialog->BtnRender->click();
    dialog->PanelBitmapMouseDown(dialog->PanelBitmap, mbLeft, 0, 100, 100);
    dialog->PanelBitmapMouseMove(dialog->PanelBitmap, ssLeft, 60, 70);
    EXPECT_EQ(horz->GetPosition(), 0);
    EXPECT_EQ(vert->GetPosition(), 0);
}

TEST_F(DlgRenderTest, SavedPicturesReadBack)
{
    auto dialog = Open();
    dialog->EditWidth->FSetPosition(64);
    dialog->EditHeight->FSetPosition(48);
    dialog->CheckToonEdge->SetChecked(true);
    dialog->bkColor = 0x0000FF; // red
    dialog->BtnRender->click();
    const MSLRenderingImage& final = *dialog->Images().image;
    // Gives null both for a file that is missing and for one that cannot be decoded, so the
    // assertions on the result cover either case.
    const auto load = [&](const char* name) {
        auto dib = std::make_unique<DibStream>();
        const fs::path path = folder / name;
        if (!fs::exists(path) || !LoadImageFile(path.wstring().c_str(), dib.get()))
            return std::unique_ptr<DibStream>();
        return dib;
    };

    dialog->SaveImageTo((folder / "rgb.bmp").wstring());
    auto bmp = load("rgb.bmp");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->GetBitCount(), 24);
    // Bitmap pixels are stored blue, green, red, while bkColor keeps red in its lowest byte, so
    // red is expected at offset 2.
    const uint8_t* corner = bmp->GetPixelPtr(0, 0);
    EXPECT_EQ(corner[2], 255); // the background in the empty corner
    EXPECT_EQ(corner[0], 0);

    dialog->SaveImageTo((folder / "rgba.png").wstring());
    auto png = load("rgba.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->GetBitCount(), 32);
    // Three kinds of pixel are compared: full outline, opaque without outline, and empty. Pixels
    // covered in part are left out.
    int outlines = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = png->GetPixelPtr(x, y);
            const uint8_t m = final.mask[y * 64 + x];
            // The float buffer also keeps red at offset 2. Rounding to a byte moves a value by at
            // most 0.5, which the tolerance of 0.51 allows for.
            const float a = final.rgba[(y * 64 + x) * 4 + 3];
            if (m == 255) {
                ++outlines;
                EXPECT_EQ(p[3], 255);
                EXPECT_EQ(p[2], 0);
            } else if (m == 0 && a == 1.0f) {
                // Opaque pixels keep their colour as rendered.
                EXPECT_NEAR(p[2], final.rgba[(y * 64 + x) * 4 + 2] * 255, 0.51) << x << "," << y;
            } else if (m == 0 && a == 0.0f) {
                EXPECT_EQ(p[3], 0);
            }
        }
    }
    // Makes sure the outline branch really ran, since a picture without outlines would pass the
    // loop unnoticed.
    EXPECT_GT(outlines, 20);

    // The second tab saves alpha alone as 8-bit grey: 255 where the cube covers the centre, 0 in
    // the empty corner.
    dialog->TabChannel->setCurrentIndex(1);
    dialog->SaveImageTo((folder / "alpha.bmp").wstring());
    auto grey = load("alpha.bmp");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->GetBitCount(), 8);
    EXPECT_EQ(grey->GetPixelPtr(32, 24)[0], 255);
    EXPECT_EQ(grey->GetPixelPtr(0, 0)[0], 0);

    // The dialog opens with two tabs, so the test adds two more to reach indexes 2 and 3. The tab
    // widget takes ownership of the pages. Saving from either must leave no file.
    dialog->TabChannel->addTab(new QWidget, QStringLiteral("Depth"));
    dialog->TabChannel->addTab(new QWidget, QStringLiteral("Normal"));
    for (int tab : {2, 3}) {
        dialog->TabChannel->setCurrentIndex(tab);
        dialog->SaveImageTo((folder / "channel.png").wstring());
        EXPECT_FALSE(fs::exists(folder / "channel.png")) << tab;
    }
}

TEST_F(DlgRenderTest, AFailedSaveIsReported)
{
    // Declared before the dialog, so it is still there while the dialog is destroyed.
    FakeUiServices ui;
    auto dialog = Open();
    dialog->EditWidth->FSetPosition(32);
    dialog->EditHeight->FSetPosition(32);
    dialog->BtnRender->click();
    // The folder "missing" is never created, so the file cannot be opened. The later save to an
    // existing folder must add no second box.
    dialog->SaveImageTo((folder / "missing" / "x.png").wstring());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    dialog->SaveImageTo((folder / "x.png").wstring());
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(DlgRenderTest, Screenshot)
{
    auto dialog = Open();
    dialog->EditWidth->FSetPosition(320);
    dialog->EditHeight->FSetPosition(240);
    dialog->CheckToonEdge->SetChecked(true);
    dialog->bkColor = 0x604020;
    dialog->show();
    dialog->BtnRender->click();
    const QImage shot = dialog->grab().toImage();
    EXPECT_EQ(shot.width(), 637);
    // The picture is kept only when the variable names a folder; otherwise the test checks just
    // the width.
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(out) + "/dlg_render.png");
}

TEST_F(DlgRenderTest, EnglishTextsReachEveryControl)
{
    std::wstring debug;
    // The sink refers to the local string, so it has to be removed before the test returns. Any
    // text it collects fails the test at the end.
    SetDebugOutputSink([&](std::wstring_view text) { debug += text; });
    const std::wstring savedFolder = gProgramFolder;
    // The language is held in a fixed-size array, so its old value is copied out before being
    // overwritten.
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
    SetFixedText(savedLanguage, gIniInfo.Language);
    // The empty wide literal joins with the narrow path from the macro and makes the whole literal
    // wide.
    gProgramFolder = L"" ZR_SOURCE_DIR;
    SetFixedText(gIniInfo.Language, L"English");
    {
        // The dialog must open after the folder and language are set, and be destroyed before they
        // are restored.
        auto dialog = Open();
        EXPECT_EQ(dialog->windowTitle(), QString("Rendering"));
        EXPECT_EQ(dialog->BtnRender->text(), QString("Render"));
        EXPECT_EQ(dialog->ComboSize->itemText(TDlgRender::kCustomPreset), QString("Custom"));
        EXPECT_EQ(dialog->TabChannel->count(), 2);
        EXPECT_EQ(dialog->TabChannel->tabText(1), QString("Alpha"));
        dialog->EditWidth->FSetPosition(320);
        dialog->EditHeight->FSetPosition(240);
        dialog->show();
        dialog->BtnRender->click();
        const QImage shot = dialog->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            shot.save(QString::fromLocal8Bit(out) + "/dlg_render_english.png");
    }
    gProgramFolder = savedFolder;
    SetFixedText(gIniInfo.Language, savedLanguage);
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, L"");
}

} // namespace
