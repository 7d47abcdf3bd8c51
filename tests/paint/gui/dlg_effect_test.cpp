// The effects dialog: its groups, the preview on the worker thread and the
// final run on the whole image.
#include "paint/gui/dlg_effect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>

#include "image/dib_stream.h"
#include "tests/image/effect_test_images.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_button.h"

namespace {

// Lets the queued end of a preview arrive.
bool WaitForPreview(TDlgEffect& dialog)
{
    QElapsedTimer timer;
    timer.start();
    // The end of a preview is delivered through this thread's event queue, so a plain wait would
    // never see it. Events are handled in slices of about 10 ms, and the limit of 20 seconds turns
    // a hung worker into a failed assertion instead of a hung test.
    while (dialog.IsThreadRunning() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return !dialog.IsThreadRunning();
}

TEST(DlgEffectTest, EachEffectShowsItsGroup)
{
    TDlgEffect dialog(nullptr);
    ASSERT_EQ(dialog.ListEffect->count(), 20);
    // A null group means that no parameter box may show for that row. Rows 15 and 16 share one
    // box.
    const struct {
        int row;
        const char* group;
        bool colour;
    } cases[] = {{0, "GroupBrighten", false}, {1, nullptr, false},          {3, "GroupCloud", true},
                 {6, "GroupWave", false},     {15, "GroupBrightMaxMin", false}, {16, "GroupBrightMaxMin", false},
                 {19, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        dialog.ListEffect->setCurrentRow(c.row);
        for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
            if (group != dialog.GroupSample) {
                // isHidden reads the widget's own flag, so it works although the dialog is never
                // shown; isVisible would be false for every box. The test of c.group keeps a null
                // name out of the comparison.
                EXPECT_EQ(!group->isHidden(), c.group && group->objectName() == c.group)
                    << group->objectName().toStdString();
            }
        }
        EXPECT_EQ(!dialog.ColorPanel->isHidden(), c.colour);
    }
}

TEST(DlgEffectTest, TheFinalRunChangesTheImage)
{
    TDlgEffect dialog(nullptr);
    DibReference image = MakeImage(8, 4, 4, [](int, int) { return 100u; });
    dialog.SetImage(image.get());
    // No row is chosen first: the dialog must start on the brighten effect for this edit to count.
    dialog.FindEdit("EditBrighten")->FSetPosition(1.0);
    ASSERT_TRUE(dialog.RunEffect(image.get(), nullptr));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 177));
    dialog.FindEdit("EditBrighten")->FSetPosition(-1.0);
    // The run changed the image in place to 177, so the second exponent needs a fresh picture of
    // 100.
    image = MakeImage(8, 4, 4, [](int, int) { return 100u; });
    ASSERT_TRUE(dialog.RunEffect(image.get(), nullptr));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 50));
    EXPECT_FALSE(dialog.RunEffect(nullptr, nullptr));

    dialog.ListEffect->setCurrentRow(2);
    dialog.CheckMirrorY->SetChecked(true);
    // Each pixel holds its row number, so 0,0,1,1,2,2 must come back as 2,2,1,1,0,0.
    image = MakeImage(8, 2, 3, [](int, int y) { return uint32_t(y); });
    ASSERT_TRUE(dialog.RunEffect(image.get(), nullptr));
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{2, 2, 1, 1, 0, 0}));
}

TEST(DlgEffectTest, TheCloudPreviewsOnACropAndOneChoiceKeepsItsCloud)
{
    TDlgEffect dialog(nullptr);
    DibReference image = MakeImage(24, 256, 128, [](int, int) { return 0u; });
    dialog.SetImage(image.get());
    dialog.ListEffect->setCurrentRow(3);
    ASSERT_TRUE(WaitForPreview(dialog));
    // The 128 x 128 crop is square: it shows a cloud.
    ASSERT_NE(dialog.GetPreview(), nullptr);
    EXPECT_EQ(dialog.GetPreview()->GetWidth(), 128);
    // The pixels are copied out because the refresh below makes a new preview.
    std::vector<uint32_t> first = Pixels(*dialog.GetPreview());
    EXPECT_NE(first, std::vector<uint32_t>(first.size(), 0));
    // Refreshing without a change of row must reuse the seed, or the picture would jump while the
    // user adjusts other values.
    dialog.RefreshPreview();
    ASSERT_TRUE(WaitForPreview(dialog));
    EXPECT_EQ(Pixels(*dialog.GetPreview()), first);
    // The whole image is not square: the final run leaves it.
    EXPECT_FALSE(dialog.RunEffect(image.get(), nullptr));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(size_t(256 * 128), 0));
    // A new choice, a new cloud.
    dialog.ListEffect->setCurrentRow(0);
    // The list reports a row only when it changes, so the test has to leave row 3 and return for
    // the choice to count as new.
    dialog.ListEffect->setCurrentRow(3);
    ASSERT_TRUE(WaitForPreview(dialog));
    EXPECT_NE(Pixels(*dialog.GetPreview()), first);
}

TEST(DlgEffectTest, APreviewOfASmallImageTakesItsWholeExtent)
{
    TDlgEffect dialog(nullptr);
    DibReference image = MakeNoiseImage(24, 60, 300);
    dialog.SetImage(image.get());
    dialog.ListEffect->setCurrentRow(1);
    ASSERT_TRUE(WaitForPreview(dialog));
    ASSERT_NE(dialog.GetPreview(), nullptr);
    EXPECT_EQ(dialog.GetPreview()->GetWidth(), 60);
    // Each side is cut to at most 128 on its own: 60 x 300 gives 60 x 128, with no scaling to keep
    // the proportions.
    EXPECT_EQ(dialog.GetPreview()->GetHeight(), 128);
    // The crop begins at the top left, so the same coordinates name the same pixel in both images;
    // the XOR inverts its 24 colour bits.
    EXPECT_EQ(PixelOf(*dialog.GetPreview(), 5, 7), 0xFFFFFFu ^ PixelOf(*image, 5, 7));
}

TEST(DlgEffectTest, OkStopsARunningPreviewFirst)
{
    TDlgEffect dialog(nullptr);
    dialog.ListEffect->setCurrentRow(4);  // ripple: slow on a large image
    DibReference large = MakeNoiseImage(24, 2048, 2048);
    // With a paint box as the second argument the run goes to the worker and the call returns
    // while it is still busy; the calls above with null have their result ready on return.
    ASSERT_TRUE(dialog.RunEffect(large.get(), dialog.PaintEffect));
    ASSERT_TRUE(dialog.IsThreadRunning());
    // No events are processed between the click and the next check, so the OK handler itself must
    // stop the thread and wait for it.
    dialog.OkBtn->click();
    EXPECT_FALSE(dialog.IsThreadRunning());
    EXPECT_EQ(dialog.result(), mrOk);
    // Lets a notice still queued by the stopped run arrive, to prove that it does not set a
    // preview afterwards.
    QApplication::processEvents();
    EXPECT_EQ(dialog.GetPreview(), nullptr);  // the stopped run shows nothing
}

}  // namespace
