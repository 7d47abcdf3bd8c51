// The texture paint window over a document whose current material has a
// 64 x 64 white texture: binding, the question before the first stroke, a
// drag that paints, zoom, the companion panels, closing and saving.
#include "paint/gui/form_paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "image/dib_stream.h"
#include "image/image_files.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/material.h"
#include "paint/effect_params.h"
#include "paint/gui/dlg_effect.h"
#include "paint/gui/form_brush.h"
#include "paint/paint_window.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/dlg_scroll.h"
#include "ui/gui/dlg_tex_size.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_radio_button.h"

namespace {

// Every picture the fixture writes is this many pixels wide and high, and the zoom checks scale
// from it: 64 * 8 = 512 at 800 %, 64 / 4 = 16 at 25 %.
constexpr int kTextureSide = 64;

// A folder of its own with wood.png, white, and a document whose current
// material takes it as its texture; with a bump map, wood_b.png in grey.
struct PaintedDocument {
    std::filesystem::path root;
    std::unique_ptr<MDocument> document;
    // SetDocumentRef takes the address of this pointer, not the document itself, so the slot has
    // to stay in place while a form is bound through it.
    MDocument* documentSlot = nullptr;

    explicit PaintedDocument(bool withBump = false)
    {
        // mkdtemp overwrites the six X characters in place, which is why the path is kept in a
        // writable string; root is set only when the folder was really made.
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_form_paint_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root = pattern;
        // The maps read their files through the program's image library.
        InstallImageLibrary();
        // The picture is on disk before the material that names it goes into the document, so the
        // mapping can find its file.
        WriteFlat(TexturePath(), 0xFF);
        document = std::make_unique<MDocument>();
        auto* material = new MMaterial;
        material->textureName = TexturePath();
        if (withBump) {
            WriteFlat(BumpPath(), 0x80);
            material->bumpName = BumpPath();
        }
        // The index that addMaterial returns ties the next two calls to this material: first its
        // texture is set up, then it becomes the current one. The expectation below stops a
        // missing mapping from passing unnoticed.
        const int index = document->addMaterial(material);
        document->SetTextureToMaterial(index);
        document->setCurrentMaterialIndex(index);
        EXPECT_NE(document->getMapping(material->textureMapping), nullptr);
        documentSlot = document.get();
    }
    ~PaintedDocument() { std::filesystem::remove_all(root); }

    std::wstring TexturePath() const { return (root / "wood.png").wstring(); }
    std::wstring BumpPath() const { return (root / "wood_b.png").wstring(); }

    static void WriteFlat(const std::wstring& path, uint8_t level)
    {
        // One fill of the whole buffer gives all three channels the same level, so 0xFF yields
        // white and 0x80 yields 0x808080. Because every byte is equal, row order and row padding
        // do not matter.
        DibStream picture;
        picture.Create(kTextureSide, kTextureSide, 24);
        std::memset(picture.GetBits(), level, picture.GetImageSize());
        EXPECT_TRUE(SaveImageFile(path.c_str(), &picture));
    }
};

// The blue, green and red bytes of a pixel.
uint32_t BgrPixel(const DibStream& image, int x, int y)
{
    // The bytes lie in memory as blue, green, red, but the result is packed as 0xRRGGBB so that it
    // compares directly with the colour panel's values. Bytes FF 00 00 give 0x0000FF, which is
    // blue.
    const uint8_t* p = image.GetPixelPtr(x, y);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Sends one mouse event straight to the widget; sendEvent returns only after the widget has
// handled it. The point is in the widget's own coordinates, edge included. For a move, button is
// NoButton and held carries the pressed one; for a release, held no longer contains it.
void SendCanvasMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Each test gets a form that knows its document but has no images bound yet;
// AttachMaterialImages(true) does the binding, so a test can also look at the unbound state. The
// three handlers only count, which lets tests check how often the form reports to its
// surroundings.
class FormPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetDocumentRef(&scene.documentSlot);
        form.OnImageChanged = [this](QObject*) { ++imageChanges; };
        form.OnShowPanel = [this](QObject*) { ++shows; };
        form.OnClosePanel = [this](QObject*) { ++closes; };
    }

    // A left-button drag over the canvas from one client point to another.
    void Drag(QPoint from, QPoint to)
    {
        // The panel's client area lies inside its 2-pixel edge.
        const QPoint edge(2, 2);
        // The three events follow the order of a real drag. Pending events are processed between
        // the move and the release, so that work the move has put off runs while the button is
        // still down.
        SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from + edge);
        SendCanvasMouse(form.PaintPanel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to + edge);
        QCoreApplication::processEvents();
        SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to + edge);
    }

    // Usable only after AttachMaterialImages(true), since the channel's image is dereferenced at
    // once. It is fetched anew on each call, so a test sees the present image after a resize too.
    DibStream& Texture() { return *form.Core().GetChannelImage(kPaintTexture); }

    // Members are built in this order and destroyed in reverse: the program folder, the fake
    // message boxes and the document exist before the form is constructed and outlast it.
    ProgramFolderScope programFolder{L"/nonexistent"};
    FakeUiServices ui;
    PaintedDocument scene;
    TFormPaint form{nullptr};
    // Tests set this to zero right before the step they measure, because earlier strokes and
    // commands count as well.
    int imageChanges = 0;
    int shows = 0;
    int closes = 0;
};

TEST_F(FormPaintTest, TheWindowIsAStayOnTopToolWindowOfItsDesignSize)
{
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.minimumSize(), QSize(256, 256));
    EXPECT_EQ(form.width(), 341);
    // The menu bar's height depends on the style and font, so it is taken off before comparing
    // with the design height.
    EXPECT_EQ(form.height() - form.PaintMenu->height(), 276);
    EXPECT_EQ(form.PanelCommand->width(), 65);
    EXPECT_EQ(form.PaintPanel->x(), 65);
    // The track holds the exponent of two of the zoom: -2 stands for 25 % and 3 for 800 %.
    EXPECT_FLOAT_EQ(form.TrackZoom->GetMin(), -2.0f);
    EXPECT_FLOAT_EQ(form.TrackZoom->GetMax(), 3.0f);
    EXPECT_TRUE(form.MenuRealtime->isChecked());
    // The empty sequence in the last row is a check of its own: reloading must have no shortcut.
    const struct {
        QAction* item;
        QKeySequence shortcut;
    } shortcuts[] = {
        {form.MenuSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {form.MenuUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {form.MenuPushBuffer, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {form.MenuPopBuffer, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {form.MenuReload, QKeySequence()},
    };
    for (const auto& s : shortcuts)
        EXPECT_EQ(s.item->shortcut(), s.shortcut) << s.item->objectName().toStdString();
}

TEST_F(FormPaintTest, BindingNamesTheFilesAndEnablesTheBoundChannels)
{
    EXPECT_EQ(form.windowTitle(), QString::fromStdWString(L"ペイントパネル"));
    EXPECT_FALSE(form.CheckTexture->isEnabled());

    form.AttachMaterialImages(true);
    EXPECT_EQ(form.windowTitle(), QString("[wood.png]"));
    EXPECT_TRUE(form.CheckTexture->isEnabled());
    EXPECT_TRUE(form.RadioTexture->isEnabled());
    // The material names neither an alpha nor a bump picture, so both the paint check and the view
    // radio of those channels stay disabled.
    for (QWidget* absent : std::initializer_list<QWidget*>{form.CheckAlpha, form.RadioAlpha, form.CheckBump,
                                                           form.RadioBump})
        EXPECT_FALSE(absent->isEnabled()) << absent->objectName().toStdString();
    EXPECT_TRUE(form.CheckTexture->isChecked());
    EXPECT_TRUE(form.RadioTexture->GetChecked());
    // The colour window itself has not been shown, so isVisible would be false for every child;
    // isHidden tells whether the child was hidden on its own account.
    EXPECT_FALSE(form.GetFormColor().ColorPanel->isHidden());
    EXPECT_TRUE(form.GetFormColor().TrackAlpha->isHidden());
    EXPECT_TRUE(form.GetFormColor().TrackBump->isHidden());
    EXPECT_EQ(form.GetPaintChannel(), MPalettePaintWindow::ChannelTexture);

    // Outside painting mode saving waits; reloading and copying do not.
    form.MenuFile->popup(QPoint());
    EXPECT_FALSE(form.MenuSave->isEnabled());
    EXPECT_TRUE(form.MenuReload->isEnabled());
    form.MenuFile->hide();

    // Unbinding has to restore both the plain title and the disabled state seen at the start of
    // the test.
    form.AttachMaterialImages(false);
    EXPECT_EQ(form.windowTitle(), QString::fromStdWString(L"ペイントパネル"));
    EXPECT_FALSE(form.CheckTexture->isEnabled());
}

TEST_F(FormPaintTest, TheViewRadioChoosesTheShownMap)
{
    // This second document replaces the fixture's one; the reference is switched before the images
    // are attached, so the attach reads the new material.
    PaintedDocument bumped(true);
    form.SetDocumentRef(&bumped.documentSlot);
    form.AttachMaterialImages(true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QString("[wood.png][wood_b.png]"));
    EXPECT_TRUE(form.RadioBump->isEnabled());
    EXPECT_FALSE(form.RadioAlpha->isEnabled());
    EXPECT_FALSE(form.GetFormColor().TrackBump->isHidden());
    EXPECT_TRUE(form.GetFormColor().TrackAlpha->isHidden());

    // Renders the panel and reads one canvas pixel. The 2 skips the panel's edge, and the mask
    // drops the alpha byte, so an opaque white of 0xFFFFFFFF compares as 0xFFFFFF.
    const auto shownAt = [this](int x, int y) {
        return form.PaintPanel->grab().toImage().pixel(2 + x, 2 + y) & 0xFFFFFF;
    };
    EXPECT_EQ(shownAt(10, 10), 0xFFFFFFu);
    form.RadioBump->Click();
    EXPECT_TRUE(form.RadioBump->GetChecked());
    EXPECT_FALSE(form.RadioTexture->GetChecked());
    EXPECT_EQ(form.GetPaintChannel(), MPalettePaintWindow::ChannelBump);
    EXPECT_EQ(shownAt(10, 10), 0x808080u);
    // The radio changes more than the view: the core's edited image has to be the bump image as
    // well.
    EXPECT_EQ(form.Core().GetEditedImage(), form.Core().GetChannelImage(kPaintBump));
    form.RadioTexture->Click();
    EXPECT_EQ(shownAt(10, 10), 0xFFFFFFu);
    // The local document is destroyed before the fixture's form, so its images are released while
    // it still exists.
    form.AttachMaterialImages(false);
}

TEST_F(FormPaintTest, TheFirstPressAsksAndADragThenPaints)
{
    form.AttachMaterialImages(true);
    form.show();
    form.GetFormColor().SetColorRGB(0x000000);
    ui.answer = MBoxAnswer::Yes;

    // This press brings up the question and the fake answers yes. Painting mode is on afterwards,
    // but the drag itself leaves no mark; only the next one paints.
    Drag({10, 10}, {20, 10});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"描画を開始しますか？");
    EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNo);
    EXPECT_EQ(BgrPixel(Texture(), 15, 10), 0xFFFFFFu) << "the first press only asks";
    EXPECT_TRUE(form.Core().paintingMode);

    imageChanges = 0;
    Drag({10, 10}, {20, 10});
    EXPECT_EQ(ui.boxes.size(), 1u);
    // Both ends and the middle of the line are tested, and the white pixel one row below shows
    // that the stroke is a single pixel high.
    for (int x : {10, 15, 20})
        EXPECT_EQ(BgrPixel(Texture(), x, 10), 0x000000u) << x;
    EXPECT_EQ(BgrPixel(Texture(), 15, 11), 0xFFFFFFu);
    EXPECT_GT(imageChanges, 0);

    // The canvas shows the stroke: black on the white image, black past it.
    if (const char* folder = std::getenv("ZR_SCREENSHOT_DIR"))
        form.grab().save(QString(folder) + "/form_paint_stroke.png");
    // Three probes of the canvas: the stroke at (15, 10), untouched image at (15, 30), and column
    // 64 + 5 = 69, which lies past the image and shows the black background.
    const QImage shown = form.PaintPanel->grab().toImage();
    EXPECT_EQ(shown.pixel(2 + 15, 2 + 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shown.pixel(2 + 15, 2 + 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(2 + kTextureSide + 5, 2 + 30) & 0xFFFFFF, 0x000000u);

    // The right button takes the colour under the pointer.
    form.GetFormColor().SetColorRGB(0xFF0000);
    // The press lands on white and the move ends on the black stroke, while the panel was just set
    // to red. Black in the panel can therefore only come from the last point under the pointer.
    const QPoint edge(2, 2);
    SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 30) + edge);
    SendCanvasMouse(form.PaintPanel, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(15, 10) + edge);
    QCoreApplication::processEvents();
    SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(15, 10) + edge);
    EXPECT_EQ(form.GetFormColor().GetColorRGB(), 0x000000u);
    EXPECT_EQ(BgrPixel(Texture(), 30, 30), 0xFFFFFFu) << "picking paints nothing";

    form.MenuEdit->popup(QPoint());
    EXPECT_TRUE(form.MenuUndo->isEnabled());
    form.MenuEdit->hide();
    // A single undo takes back the stroke although a colour was picked in between, so picking must
    // not add an undo step.
    form.MenuUndo->trigger();
    EXPECT_EQ(BgrPixel(Texture(), 15, 10), 0xFFFFFFu);
}

TEST_F(FormPaintTest, OfABurstOfMovesOnlyTheNewestPaints)
{
    form.AttachMaterialImages(true);
    form.show();
    form.GetFormColor().SetColorRGB(0x000000);
    ui.answer = MBoxAnswer::Yes;
    // Only answers the question, so that the press below starts a real stroke.
    Drag({0, 20}, {0, 20});

    const QPoint edge(2, 2);
    SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(0, 20) + edge);
    // Both moves are sent before any pending event is processed. The stroke should then go
    // directly from (0, 20) to (30, 40), which passes x = 15 at y = 20 + 20 * 15 / 30 = 30. Had
    // the older move been painted, (30, 20) would be black.
    SendCanvasMouse(form.PaintPanel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 20) + edge);
    SendCanvasMouse(form.PaintPanel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 40) + edge);
    QCoreApplication::processEvents();
    SendCanvasMouse(form.PaintPanel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(30, 40) + edge);
    EXPECT_EQ(BgrPixel(Texture(), 30, 40), 0x000000u);
    EXPECT_EQ(BgrPixel(Texture(), 15, 30), 0x000000u) << "the segment runs from the press to the newest move";
    EXPECT_EQ(BgrPixel(Texture(), 30, 20), 0xFFFFFFu) << "the older move was skipped";
}

TEST_F(FormPaintTest, DecliningTheQuestionPaintsNothing)
{
    form.AttachMaterialImages(true);
    form.show();
    form.GetFormColor().SetColorRGB(0x000000);
    ui.answer = MBoxAnswer::No;
    Drag({10, 10}, {20, 10});
    // The refusal leaves painting mode off, so the same drag meets the question a second time
    // instead of painting.
    Drag({10, 10}, {20, 10});
    EXPECT_EQ(ui.boxes.size(), 2u) << "each first press asks again";
    EXPECT_FALSE(form.Core().paintingMode);
    EXPECT_EQ(BgrPixel(Texture(), 15, 10), 0xFFFFFFu);
}

TEST_F(FormPaintTest, ZoomButtonsStepByPowersOfTwo)
{
    form.AttachMaterialImages(true);
    EXPECT_EQ(form.PanelZoom->GetCaption(), L"100%");
    EXPECT_FLOAT_EQ(form.TrackZoom->GetPosition(), 0.0f);
    // The fourth click repeats 800% because the zoom stops at the track's upper end, 2 to the
    // power of 3.
    for (const wchar_t* text : {L"200%", L"400%", L"800%", L"800%"}) {
        QTest::mouseClick(form.BtnZoomIn, Qt::LeftButton);
        EXPECT_EQ(form.PanelZoom->GetCaption(), text);
    }
    EXPECT_FLOAT_EQ(form.TrackZoom->GetPosition(), 3.0f);
    EXPECT_EQ(form.PaintPanel->GetHorzScrollBar()->GetMax(), kTextureSide * 8);

    // The track is continuous; the buttons return to whole steps.
    form.TrackZoom->FSetPosition(0.5f);
    // Position 0.5 gives 2 to the power of 0.5, about 1.414. Zooming out from there goes to the
    // next whole step, 0 or 100%, and not to -0.5.
    EXPECT_EQ(form.PanelZoom->GetCaption(), L"141%");
    QTest::mouseClick(form.BtnZoomOut, Qt::LeftButton);
    EXPECT_EQ(form.PanelZoom->GetCaption(), L"100%");
    // Three clicks from 0 reach -1, -2 and again -2, the lower end. Below 100 % the caption
    // carries one decimal.
    for (const wchar_t* text : {L"50.0%", L"25.0%", L"25.0%"}) {
        QTest::mouseClick(form.BtnZoomOut, Qt::LeftButton);
        EXPECT_EQ(form.PanelZoom->GetCaption(), text);
    }
    EXPECT_EQ(form.PaintPanel->GetHorzScrollBar()->GetMax(), kTextureSide / 4);
}

TEST_F(FormPaintTest, TheCanvasFollowsTheZoomAndTheScrollBars)
{
    form.AttachMaterialImages(true);
    form.show();
    form.GetFormColor().SetColorRGB(0x000000);
    ui.answer = MBoxAnswer::Yes;
    const auto shownAt = [this](int x, int y) {
        return form.PaintPanel->grab().toImage().pixel(2 + x, 2 + y) & 0xFFFFFF;
    };
    // The first drag only settles the question; the second, of zero length, paints the single
    // pixel (40, 0) that serves as a landmark below.
    Drag({40, 0}, {40, 0});
    Drag({40, 0}, {40, 0});
    ASSERT_EQ(BgrPixel(Texture(), 40, 0), 0x000000u);
    EXPECT_EQ(shownAt(70, 10), 0x000000u) << "past the image at 100 %";
    for (int k = 0; k < 3; ++k)
        QTest::mouseClick(form.BtnZoomIn, Qt::LeftButton);
    // Canvas point (70, 10) now falls on image pixel (70 / 8, 10 / 8) = (8, 1), which is still
    // white.
    EXPECT_EQ(shownAt(70, 10), 0xFFFFFFu) << "image pixel 8 at 800 %";

    // A page to the right: the canvas and the strokes both start there.
    QScrollBar* across = nullptr;
    for (QScrollBar* bar : form.PaintPanel->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal)
            across = bar;
    ASSERT_NE(across, nullptr);
    // Acts on the Qt scroll bar inside the panel, as a click beside its handle would, so the
    // panel's own position has to follow a user's scrolling.
    across->triggerAction(QAbstractSlider::SliderPageStepAdd);
    int position = form.PaintPanel->GetHorzScrollBar()->GetPosition();
    // These bounds keep the landmark to the right of the canvas's left edge, so that the
    // subtraction below is positive. With a position of 200 it would start at canvas column 320 -
    // 200 = 120.
    ASSERT_GT(position, 0);
    ASSERT_LT(position, 40 * 8);
    const int pixel40 = 40 * 8 - position;
    EXPECT_EQ(shownAt(pixel40, 3), 0x000000u);
    EXPECT_EQ(shownAt(pixel40 + 7, 7), 0x000000u) << "one image pixel is 8 x 8 on the canvas";
    // The landmark fills columns pixel40 to pixel40 + 7 and rows 0 to 7, so an offset of 8 in
    // either direction is the first white one.
    EXPECT_EQ(shownAt(pixel40 + 8, 3), 0xFFFFFFu);
    EXPECT_EQ(shownAt(pixel40, 8), 0xFFFFFFu);

    // The pages follow the window's size.
    EXPECT_EQ(int(form.PaintPanel->GetHorzScrollBar()->GetPage()), form.PaintPanel->ClientWidth());
    // The pending events have to run after the resize so that the layout and the scroll bars'
    // pages are up to date when they are read.
    form.resize(form.width() + 40, form.height() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(int(form.PaintPanel->GetHorzScrollBar()->GetPage()), form.PaintPanel->ClientWidth());
    EXPECT_EQ(int(form.PaintPanel->GetVertScrollBar()->GetPage()), form.PaintPanel->ClientHeight());

    // A wider page leaves less to scroll: the position is held within it.
    position = form.PaintPanel->GetHorzScrollBar()->GetPosition();
    // The highest reachable position is maximum - page + 1. With a client width of 300 that would
    // be 512 - 300 + 1 = 213.
    EXPECT_EQ(position, kTextureSide * 8 - form.PaintPanel->ClientWidth() + 1);
    // A stroke at the canvas's left edge must land on the image pixel shown there: for position
    // 213 that is 213 / 8 = 26, with 27 left white.
    Drag({0, 0}, {0, 0});
    EXPECT_EQ(BgrPixel(Texture(), position / 8, 0), 0x000000u);
    EXPECT_EQ(BgrPixel(Texture(), position / 8 + 1, 0), 0xFFFFFFu);
    // The left edge may cut through an enlarged pixel. For position 213, pixel 26 covers columns
    // 208 to 215 of the enlarged image, so its last canvas column is 215 - 213 = 2 and column 3 is
    // white.
    const int lastBlack = position / 8 * 8 + 7 - position;
    EXPECT_EQ(shownAt(lastBlack, 3), 0x000000u);
    EXPECT_EQ(shownAt(lastBlack + 1, 3), 0xFFFFFFu);
}

TEST_F(FormPaintTest, PanelButtonsShowAndCloseTheirPanels)
{
    // The colour panel starts white.
    EXPECT_EQ(form.GetFormColor().GetColorRGB(), 0xFFFFFFu);

    const struct {
        TMaxButton* button;
        QWidget* panel;
    } pairs[] = {
        {form.BtnBrush, &form.GetFormBrush()},
        {form.BtnPalette, &form.GetFormColorPalette()},
        {form.BtnColor, &form.GetFormColor()},
    };
    for (const auto& pair : pairs) {
        const std::string name = pair.button->objectName().toStdString();
        // The button is a toggle: the first click lowers it and shows the panel, the second undoes
        // both.
        QTest::mouseClick(pair.button, Qt::LeftButton);
        EXPECT_TRUE(pair.button->GetDown()) << name;
        EXPECT_TRUE(pair.panel->isVisible()) << name;
        QTest::mouseClick(pair.button, Qt::LeftButton);
        EXPECT_FALSE(pair.button->GetDown()) << name;
        EXPECT_FALSE(pair.panel->isVisible()) << name;

        // Closing the panel itself raises its button.
        QTest::mouseClick(pair.button, Qt::LeftButton);
        // Unless the button came up here, the next click would raise it instead of showing the
        // panel. It also leaves all three panels closed for the palette check below.
        pair.panel->close();
        EXPECT_FALSE(pair.button->GetDown()) << name;
    }
    // The palette keeps its place across being shown and closed.
    const int left = form.GetFormColorPalette().geometry().x() - 30;
    // Moved 30 pixels from where it stood, so a palette that fell back to its earlier place would
    // be noticed.
    form.GetFormColorPalette().setGeometry(left, 300, form.GetFormColorPalette().width(),
                                           form.GetFormColorPalette().height());
    // The first pass shows the palette and the second closes it; the left edge has to be the same
    // after both.
    for (int k = 0; k < 2; ++k) {
        QTest::mouseClick(form.BtnPalette, Qt::LeftButton);
        EXPECT_EQ(form.GetFormColorPalette().geometry().x(), left) << k;
    }
}

TEST_F(FormPaintTest, ShowingAndClosingTellTheMainWindowAndTakeThePanelsAlong)
{
    // The panels are opened before the main window has been shown. The colour panel is then hidden
    // directly, which leaves its button down, and showing the window must bring the panel back
    // from the button's state.
    QTest::mouseClick(form.BtnColor, Qt::LeftButton);
    QTest::mouseClick(form.BtnBrush, Qt::LeftButton);
    form.GetFormColor().hide();
    form.show();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(form.GetFormColor().isVisible()) << "BtnColor is down";

    // Closing must hide the companion windows too, since they are windows of their own and would
    // otherwise stay on the screen.
    form.close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.GetFormBrush().isVisible());
    EXPECT_FALSE(form.GetFormColorPalette().isVisible());
    EXPECT_FALSE(form.GetFormColor().isVisible());

    // The colour panel comes back with the window.
    form.show();
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(form.GetFormColor().isVisible());
}

TEST_F(FormPaintTest, SaveWritesThePaintedTexture)
{
    form.AttachMaterialImages(true);
    form.show();
    form.activateWindow();
    // Shortcuts reach only the active window, so without this wait the Ctrl+S below could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.GetFormColor().SetColorRGB(0x0000FF);
    ui.answer = MBoxAnswer::Yes;
    Drag({3, 4}, {3, 4});
    Drag({3, 4}, {3, 4});
    ASSERT_EQ(BgrPixel(Texture(), 3, 4), 0x0000FFu);

    // The shortcut of a disabled item does nothing, even when the menu was
    // last opened in another state.
    form.AttachMaterialImages(false);
    // Binding anew ends painting mode, which puts saving off again although the texture was
    // painted before.
    form.AttachMaterialImages(true);
    // With the file gone, its mere existence later tells whether a save took place.
    std::filesystem::remove(scene.TexturePath());
    // Imitates an item left enabled by an earlier opening of the menu; the shortcut must go by the
    // present mode and still write nothing.
    form.MenuSave->setEnabled(true);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(std::filesystem::exists(scene.TexturePath())) << "outside painting mode";

    // This press only answers the question again. The blue pixel found in the saved file therefore
    // stems from the stroke before the rebinding, which must not drop painted pixels.
    Drag({3, 4}, {3, 4});
    form.MenuFile->popup(QPoint());
    EXPECT_TRUE(form.MenuSave->isEnabled());
    form.MenuFile->hide();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    DibStream saved;
    ASSERT_TRUE(LoadImageFile(scene.TexturePath().c_str(), &saved));
    ASSERT_EQ(saved.GetWidth(), kTextureSide);
    EXPECT_EQ(BgrPixel(saved, 3, 4), 0x0000FFu);
    EXPECT_EQ(BgrPixel(saved, 4, 4), 0xFFFFFFu);
}

// The size, scroll and effect dialogs, each answered as a user would.
TEST_F(FormPaintTest, CommandDialogsHandTheirValuesToTheCore)
{
    form.AttachMaterialImages(true);
    form.show();
    form.GetFormColor().SetColorRGB(0x000000);
    ui.answer = MBoxAnswer::Yes;
    Drag({0, 0}, {0, 0});
    Drag({0, 0}, {0, 0});
    ASSERT_EQ(BgrPixel(Texture(), 0, 0), 0x000000u);

    // The size dialog shows the recorded sizes and is preset to the image's.
    QTimer::singleShot(0, [] {
        // The timer is queued before the command is triggered, because trigger does not return
        // until the modal dialog has ended. The dialog's own event loop runs this function, which
        // fills in the values and presses OK.
        auto* dialog = qobject_cast<TDlgTexSize*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PanelTextureW->GetCaption(), L"64");
        // A dash stands in for the size of a channel that has no image.
        EXPECT_EQ(dialog->PanelAlphaW->GetCaption(), L"-");
        EXPECT_DOUBLE_EQ(dialog->EditWidth->GetPosition(), 64.0);
        dialog->EditWidth->SetPosition(128);
        dialog->EditHeight->SetPosition(96);
        dialog->OkBtn->click();
    });
    imageChanges = 0;
    form.MenuResize->trigger();
    EXPECT_EQ(Texture().GetWidth(), 128);
    EXPECT_EQ(Texture().GetHeight(), 96);
    // The whole resize has to be reported once, not once for each step of it.
    EXPECT_EQ(imageChanges, 1);
    EXPECT_EQ(form.PaintPanel->GetHorzScrollBar()->GetMax(), 128);

    // Scrolling by 10 across moves the black corner with wrap-around.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TDlgScroll*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The range is one less than the size each way: -127 to 127 for a width of 128, and up to
        // 95 for a height of 96.
        EXPECT_DOUBLE_EQ(dialog->EditX->GetMin(), -127.0);
        EXPECT_DOUBLE_EQ(dialog->EditY->GetMax(), 95.0);
        EXPECT_DOUBLE_EQ(dialog->EditX->GetPosition(), 0.0);
        dialog->EditX->SetPosition(10);
        dialog->OkBtn->click();
    });
    form.MenuScroll->trigger();
    // The corner moves from column 0 to 10, while column 0 is filled from 128 - 10 = 118, which is
    // white.
    EXPECT_EQ(BgrPixel(Texture(), 10, 0), 0x000000u);
    EXPECT_EQ(BgrPixel(Texture(), 0, 0), 0xFFFFFFu);

    // Cancelling the effect changes nothing; OK inverts the image.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TDlgEffect*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The effect's constant is used as the row number, so the list has to keep the order of
        // the constants.
        dialog->ListEffect->setCurrentRow(kEffectInvert);
        dialog->BtnCancel->click();
    });
    form.MenuEffect->trigger();
    EXPECT_EQ(BgrPixel(Texture(), 50, 50), 0xFFFFFFu);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TDlgEffect*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ListEffect->setCurrentRow(kEffectInvert);
        dialog->OkBtn->click();
    });
    imageChanges = 0;
    form.MenuEffect->trigger();
    // White turned black and the shifted black corner turned white, so the image was really
    // inverted and not just filled with one colour.
    EXPECT_EQ(BgrPixel(Texture(), 50, 50), 0x000000u);
    EXPECT_EQ(BgrPixel(Texture(), 10, 0), 0xFFFFFFu);
    EXPECT_EQ(imageChanges, 1);
}

TEST_F(FormPaintTest, TheCanvasShowsTheNoticeWithoutImages)
{
    form.show();
    const QImage empty = form.PaintPanel->grab().toImage();
    const QRect client(2, 2, form.PaintPanel->ClientWidth(), form.PaintPanel->ClientHeight());
    // A point close to the corner, which the centred text does not reach, supplies the background
    // colour; any other colour in the client area counts as text.
    const QRgb face = empty.pixel(client.left() + 2, client.top() + 2);
    int textPixels = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = client.top(); y <= client.bottom(); ++y)
        for (int x = client.left(); x <= client.right(); ++x)
            if (empty.pixel(x, y) != face) {
                ++textPixels;
                EXPECT_LT(std::abs(y - client.center().y()), 20) << "the notice's two lines are about the middle";
            }
    // Without this an empty panel would pass, since the check in the loop runs only for text
    // pixels.
    EXPECT_GT(textPixels, 50);

    form.AttachMaterialImages(true);
    const QImage bound = form.PaintPanel->grab().toImage();
    EXPECT_EQ(bound.pixel(client.left() + 10, client.top() + 10) & 0xFFFFFF, 0xFFFFFFu);
    // Column 64 + 10 = 74 is past the image, so the black background has replaced the notice's
    // face colour there.
    EXPECT_EQ(bound.pixel(client.left() + kTextureSide + 10, client.top() + 10) & 0xFFFFFF, 0x000000u);

    // Where the screenshots are wanted, the whole window in both states.
    if (const char* folder = std::getenv("ZR_SCREENSHOT_DIR")) {
        form.grab().save(QString(folder) + "/form_paint_bound.png");
        for (QMenu* menu : {form.MenuFile, form.MenuEdit, form.MenuView}) {
            menu->popup(QPoint());
            menu->grab().save(QString(folder) + "/form_paint_" + menu->objectName() + ".png");
            menu->hide();
        }
        form.AttachMaterialImages(false);
        form.grab().save(QString(folder) + "/form_paint_empty.png");
    }
}

} // namespace
