// The perspective pane drawn through OpenGL and through the Direct3D
// stand-in by the real main window, and its fallback when a frame meets a
// fault: under Xvfb with Mesa's software driver only (the
// form_main_hardware_panes_under_xvfb entry); offscreen they skip.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include "app/gui/form_main.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "app/gui/pane_overlay.h"
#include "render/direct3d/gui/d3d9_paint_box.h"
#include "render/direct3d/gui/dlg_d3d_info.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "render/view_contract.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Opens a real main window holding a cube, switches its first pane between renderers and judges
// the outcome by sampled pixels, pane state, log lines and message boxes. Drawn redraws and reads
// the hardware view's framebuffer, ExpectPicture judges that picture, and ExpectTakenOver checks
// that the view has replaced the panel as the pane's display control. The picture helpers need a
// hardware renderer chosen, since the software renderer leaves renderView null. A renderer switch
// or a display change drops the current view, so a view pointer must be fetched again afterwards.
class FormMainHardwarePanesOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so window stays null and folder empty; TearDown has
        // to cope with that state.
        const char* platform = std::getenv("ZR_TEST_PLATFORM");
        if (!platform || std::strcmp(platform, "xcb") != 0)
            GTEST_SKIP() << "needs a display server with OpenGL";
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart, so no test deletes a folder that another is using.
        folder = fs::temp_directory_path() /
                 ("zorva_hardware_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        // As the program does at start: maps take their sizes from it.
        InstallImageLibrary();
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The beginner mode's notice at the first showing.
        ui.boxes.clear();
        gIniInfo.PreviewBackColor = 0x00406080; // 0x00BBGGRR
        MObject* cube = window->GetCurrentDocument()->objects[0];
        const float h = 100.0f;
        int v[8];
        // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5 gives
        // (100, -100, 100), and i = 7 gives the corner with three positive coordinates, which the
        // click test aims at.
        for (int i = 0; i < 8; ++i)
            v[i] = cube->AddVertex({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            // Reverses the winding of the table's rows: {0, 2, 3, 1} is added as 1, 3, 2, 0. A
            // changed or added row must keep the table's order for its face to point the same way
            // as the others.
            const int corners[4] = {v[f[3]], v[f[2]], v[f[1]], v[f[0]]};
            cube->AddFace(4, corners);
        }
        for (const char* name : {"BtnMeshZX", "BtnMeshXY", "BtnMeshYZ", "BtnAxis"})
            window->FindButton(name)->SetDown(false);
    }
    void TearDown() override
    {
        window.reset();
        // After a skipped set-up the folder is empty and there is nothing to remove. Otherwise the
        // window is already gone here, so nothing it owns still uses the folder.
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // The view's picture after a draw outside a paint event.
    QImage Drawn()
    {
        // The redraw must come before renderView is read: after a display change the pointer is
        // null until this draw makes a new view.
        window->RedrawView(0);
        return window->panes[0].renderView->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // Allows a difference of 2 per colour channel for the driver's rounding, so a red of 0x82
    // still matches 0x80 while 0x83 does not. Alpha is not compared.
    static bool Near(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
               std::abs(qBlue(a) - qBlue(b)) <= 2;
    }
    // Samples two pixels: one near the top left corner, which the cube must leave as background,
    // and the centre, which it must cover. An empty box list shows that no fallback warning came
    // up. The name also becomes part of the picture's file name when ZR_SCREENSHOT_DIR is set.
    void ExpectPicture(const char* name)
    {
        const QImage image = Drawn();
        if (const char* dir = std::getenv("ZR_SCREENSHOT_DIR"))
            image.save(QString("%1/pane_%2.png").arg(dir, name));
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(Near(image.pixel(2, 2), background)) << std::hex << image.pixel(2, 2);
        EXPECT_FALSE(Near(image.pixel(image.width() / 2, image.height() / 2), background));
        EXPECT_TRUE(ui.boxes.empty());
    }
    // Checks what the pane's input depends on once the view covers the panel: it is a child
    // filling the panel's rectangle, with the same Tag and cursor and with its mouse and paint
    // handlers connected. Without these, events over the pane would stop at the view.
    void ExpectTakenOver(TRendPaintBox* view)
    {
        const TFormMain::Pane& pane = window->panes[0];
        EXPECT_EQ(pane.displayControl, view);
        EXPECT_EQ(view->parentWidget(), pane.clientPanel);
        EXPECT_EQ(view->Tag, pane.clientPanel->Tag);
        EXPECT_TRUE(view->OnMouseDown && view->OnMouseMove && view->OnMouseUp && view->OnPaint);
        EXPECT_EQ(view->cursor().shape(), pane.clientPanel->cursor().shape());
        EXPECT_EQ(view->geometry(), pane.clientPanel->rect());
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    // The same colour as the 0x00406080 given to the settings, whose byte order is blue, green,
    // red: red 0x80, green 0x60, blue 0x40.
    const QRgb background = qRgb(0x80, 0x60, 0x40);
};

TEST_F(FormMainHardwarePanesOnDisplay, PaneZeroDrawsThroughOpenGLAndTheViewTakesThePanelsPlace)
{
    ASSERT_TRUE(window->FindAction("BtnOpenGL")->isEnabled());
    // Set before the switch and different from the default arrow, so the cursor comparison in
    // ExpectTakenOver proves that the shape was really carried over.
    window->panes[0].clientPanel->setCursor(Qt::CrossCursor);
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnOpenGL"));
    TFormMain::Pane& pane = window->panes[0];
    ASSERT_EQ(pane.rendererKind, 5);
    auto* box = dynamic_cast<TGLPaintBox*>(pane.renderView);
    ASSERT_NE(box, nullptr);
    ExpectTakenOver(box);
    ExpectPicture("opengl");
    EXPECT_EQ(box->FGLLib->clearColor, gIniInfo.PreviewBackColor);

    // Chosen again: a new view at once, the kind as it was.
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnOpenGL"));
    EXPECT_NE(pane.renderView, box);
    ASSERT_NE(pane.renderView, nullptr);
    EXPECT_EQ(pane.rendererKind, 5);
    ExpectTakenOver(pane.renderView);
    // A display change lets the view go; the pane keeps its renderer and
    // makes a new view as it draws.
    emit qApp->primaryScreenChanged(QGuiApplication::primaryScreen());
    EXPECT_EQ(pane.renderView, nullptr);
    EXPECT_EQ(pane.rendererKind, 5);
    EXPECT_EQ(window->activePane, 3);
    // The display change has left pane 3 active, so pane 0 is made active again before it is drawn
    // and judged.
    window->activePane = 0;
    ExpectPicture("opengl_after_display_change");
    ASSERT_NE(pane.renderView, nullptr);
    // Released, the panel is the display control again.
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnZRR"));
    EXPECT_EQ(pane.renderView, nullptr);
    EXPECT_EQ(pane.displayControl, pane.clientPanel);
}

TEST_F(FormMainHardwarePanesOnDisplay, TheViewMadeAtStartTakesThePanesMouseAndAClickSelects)
{
    // The settings choose Direct3D, so the start makes its view.
    TFormMain::Pane& pane = window->panes[0];
    ASSERT_EQ(pane.rendererKind, 8);
    ASSERT_NE(pane.renderView, nullptr);
    ExpectTakenOver(pane.renderView);
    // A click on a corner of the cube, where the view shows it, selects it.
    Drawn();
    MObject* cube = window->GetCurrentDocument()->objects[0];
    const MScene* scene = window->GetCurrentDocument()->scenes[0];
    MPoint corner;
    // The projected point is an offset from the scene's centre with y upwards, whereas widget y
    // runs downwards; hence the plus for x and the minus for y in the click. An offset of (10.4,
    // 20.6) is clicked 10 pixels right of the centre and 21 above it.
    ASSERT_TRUE(scene->WorldToScreen(cube->vertices[7].pos, nullptr, &corner));
    QTest::mouseClick(pane.renderView, Qt::LeftButton, Qt::NoModifier,
                      QPoint(scene->centerX + int(std::lround(corner.x)), scene->centerY - int(std::lround(corner.y))));
    EXPECT_TRUE(cube->vertices[7].select);
}

TEST_F(FormMainHardwarePanesOnDisplay, PaneZeroDrawsThroughTheDirect3DStandIn)
{
    ASSERT_TRUE(window->FindAction("BtnD3D")->isEnabled());
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnD3D"));
    TFormMain::Pane& pane = window->panes[0];
    ASSERT_EQ(pane.rendererKind, 8);
    auto* box = dynamic_cast<TD3D9PaintBox*>(pane.renderView);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->FDevice, nullptr);
    EXPECT_EQ(box->Color, gIniInfo.PreviewBackColor);
    ExpectTakenOver(box);
    ExpectPicture("direct3d");
    // A new background from the settings reaches the live view.
    gIniInfo.PreviewBackColor = 0x00102030;
    window->ApplySettings(false);
    // Read through the same box pointer as before, so this also shows that ApplySettings changed
    // the existing view.
    EXPECT_EQ(box->Color, 0x00102030u);
}

TEST_F(FormMainHardwarePanesOnDisplay, EachMapGetsOneDeviceTextureOfTheOpenGLView)
{
    MDocument* doc = window->GetCurrentDocument();
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(2, 2, 32));
    auto* map = new MTexture(image);
    doc->mappings.Add(map);
    ASSERT_TRUE(window->FindAction("MenuShowTexture")->isChecked());
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnOpenGL"));
    // Drawn twice on purpose: the second frame must reuse the texture of the first, so the list
    // still holds one entry. A texture made anew per frame would give two.
    Drawn();
    Drawn();
    ASSERT_EQ(map->deviceTextures.size(), 1u);
    EXPECT_TRUE(map->HasDeviceTexture(static_cast<TGLPaintBox*>(window->panes[0].renderView)->FGLLib));
    // Another renderer lets them go.
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnZRR"));
    EXPECT_TRUE(map->deviceTextures.empty());
}

TEST_F(FormMainHardwarePanesOnDisplay, EachMapGetsOneDeviceTextureOfTheDirect3DView)
{
    MDocument* doc = window->GetCurrentDocument();
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(2, 2, 32));
    auto* map = new MTexture(image);
    doc->mappings.Add(map);
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnD3D"));
    // As with OpenGL, a second frame is needed to tell a reused texture from one added at each
    // draw.
    Drawn();
    Drawn();
    ASSERT_EQ(map->deviceTextures.size(), 1u);
    auto* box = dynamic_cast<TD3D9PaintBox*>(window->panes[0].renderView);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(map->GetD3D9Texture(box), nullptr);
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnZRR"));
    EXPECT_TRUE(map->deviceTextures.empty());
}

TEST_F(FormMainHardwarePanesOnDisplay, AHardwareFrameThatMeetsAFaultFallsBackAndTheDocumentStays)
{
    const struct {
        const char* item;
        int kind;
        const wchar_t* tag;
        const wchar_t* caption;
    } rows[] = {{"BtnOpenGL", 5, L"(OpenGL)", L"OpenGLエラー"}, {"BtnD3D", 8, L"(D3D9)", L"Direct3Dエラー"}};
    TFormMain::Pane& pane = window->panes[0];
    MDocument* doc = window->GetCurrentDocument();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        ASSERT_TRUE(ChoosePersRenderer(*window, row.item));
        ASSERT_EQ(pane.rendererKind, row.kind);
        // The previous row ended with a warning box, and ExpectPicture accepts none.
        ui.boxes.clear();
        ExpectPicture(row.item);

        // The log and the temporary objects are counted before the fault, so the checks below
        // measure just what the failing frame adds.
        const size_t logged = FormDebug->GetLines().size();
        const int temps = doc->tempObjects.GetCount();
        // Armed after ExpectPicture has drawn its good frame, which would otherwise use up the
        // single failure. The click on the pane's button then causes the draw that meets it.
        FailRenderFrames(1);
        QTest::mouseClick(pane.buttons[1], Qt::LeftButton);
        const std::vector<std::wstring> lines = FormDebug->GetLines();
        // Must stop the test on a mismatch, because the next two checks index the lines at logged
        // and logged + 1.
        ASSERT_EQ(lines.size(), logged + 2);
        EXPECT_EQ(lines[logged], std::wstring(L"レンダリング中にエラーが発生しました。") + row.tag + L"\n");
        EXPECT_EQ(lines[logged + 1], L"renderer fault on demandのため描画を中止しました。\n");
        // The software renderer takes over with the warning, and the
        // renderer menu opens once the draw is over.
        EXPECT_EQ(pane.rendererKind, 2);
        EXPECT_EQ(pane.renderView, nullptr);
        EXPECT_EQ(pane.displayControl, pane.clientPanel);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, row.caption);
        EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
        QApplication::processEvents();
        EXPECT_TRUE(window->PopupPersView->isVisible());
        // An open popup takes the mouse input in Qt, so it is closed before the next row sends its
        // click.
        window->PopupPersView->close();
        EXPECT_EQ(window->GetCurrentDocument(), doc);
        EXPECT_EQ(doc->objects[0]->CountFace(12), 6);
        EXPECT_EQ(doc->tempObjects.GetCount(), temps);
        // The pane draws the cube again.
        window->RedrawView(0);
        // The panel is grabbed directly because renderView is null after the fallback, which rules
        // out Drawn().
        const QImage image = pane.clientPanel->grab().toImage();
        EXPECT_FALSE(Near(image.pixel(image.width() / 2, image.height() / 2), background));
    }
}

TEST_F(FormMainHardwarePanesOnDisplay, ARectangleDragShowsItsBandInEveryRenderer)
{
    window->SetBasicMode(false);
    QTest::mouseClick(window->FindButton("BtnComRect"), Qt::LeftButton);
    struct Case {
        const char* name;
        int pane;
        const char* item;
    };
    // Only the other panes draw lines alone.
    const Case cases[] = {
        {"gdi", 1, "Menu3GDI"},
        {"software", 0, "BtnZRR"},
        {"opengl", 0, "BtnOpenGL"},
        {"direct3d", 0, "BtnD3D"},
    };
    // Takes the picture from the screen and not from a widget, so it holds what is really shown,
    // whether a hardware view or the window's own painting drew it. The wait gives the last change
    // time to appear.
    const auto shot = [&] {
        QTest::qWait(50);
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            window->panes[i].basePanel->setVisible(i == c.pane);
        if (c.pane == 0)
            ASSERT_TRUE(ChoosePersRenderer(*window, c.item));
        else
            window->FindAction(c.item)->trigger();  // no control opens the other panes' menu
        // The log window that the missing shader library opens stands
        // centred over the window.
        FormDebug->close();
        // Looked up after the renderer is chosen: a hardware view takes the panel's place as
        // display control, and the drag must go to whichever is on top.
        QWidget* pane = window->panes[c.pane].displayControl;
        const QPoint from(300, 260), to(560, 440);
        const QImage before = shot();
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pane, from + QPoint(20, 20));
        QTest::mouseMove(pane, to);
        // Taken while the button is still held; the release removes the band, as the last two
        // checks of the loop confirm.
        const QImage during = shot();
        if (const char* dir = std::getenv("ZR_SCREENSHOT_DIR"))
            during.save(QString("%1/band_%2.png").arg(dir, c.name));
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
        // The band's edges change the picture; a line inside it does not.
        int edge = 0, inside = 0, length = 0;
        for (int x = from.x() + 4; x <= to.x() - 4; ++x, ++length)
            for (int y : {from.y(), to.y(), from.y() + 6}) {
                // The picture covers the whole window, so the pane's coordinates are mapped to the
                // window's before a pixel is read.
                const QPoint p = pane->mapTo(window.get(), QPoint(x, y));
                const bool changed = !Near(before.pixel(p), during.pixel(p));
                (y == from.y() + 6 ? inside : edge) += changed ? 1 : 0;
            }
        // x runs from 304 to 556, so length is 253 and the two edge rows give up to 506 samples.
        // More than 455 of them must have changed, while of the 253 samples on the row 6 pixels
        // inside at most 24 may. Staying 4 pixels away from the ends keeps the band's upright
        // sides out of the count.
        EXPECT_GT(edge, length * 2 * 9 / 10) << c.name;
        EXPECT_LT(inside, length / 10) << c.name;
        EXPECT_EQ(window->GetCurrentDocument()->findTemp("TempSelectRect"), nullptr) << c.name;
        EXPECT_TRUE(window->GetPaneOverlay(c.pane)->IsEmpty()) << c.name;
    }
}

TEST_F(FormMainHardwarePanesOnDisplay, ARightPressOnTheDirect3DItemOpensTheMemoryDialog)
{
    QAction* item = window->FindAction("BtnD3D");
    ASSERT_TRUE(item->isEnabled());
    // Starts from the software renderer, so that a press wrongly taken as a choice would show as a
    // changed kind at the end.
    ASSERT_TRUE(ChoosePersRenderer(*window, "BtnZRR"));
    QTest::mouseClick(window->BtnPersView, Qt::LeftButton);
    QMenu* popup = window->PopupPersView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QString opened;
    std::wstring total;
    // Queued before the press because the dialog is modal: mousePress does not return until it
    // closes. The timer fires inside the dialog's own event loop, notes its texts and clicks OK.
    // If another window is active, opened stays empty and the title check fails.
    QTimer::singleShot(0, window.get(), [&] {
        if (auto* dialog = qobject_cast<TDlgD3DInfo*>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            total = dialog->PanelTotalMemory->GetCaption();
            QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
        }
    });
    QTest::mousePress(popup, Qt::RightButton, Qt::NoModifier, popup->actionGeometry(item).center());
    EXPECT_EQ(opened, QStringLiteral("Direct3D Infomation"));
    // Mesa's software driver tells no figures.
    EXPECT_EQ(total, L"unknown");
    EXPECT_FALSE(popup->isVisible());
    // The press chose no renderer.
    EXPECT_EQ(window->panes[0].rendererKind, 2);
    EXPECT_FALSE(item->isChecked());
}

} // namespace
