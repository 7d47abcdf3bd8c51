/*
 * Checks the modal dialog that assigns a background picture file to each view of a document. The
 * fixture gives the document two pictures in scene 0 and one in scene 2 and remembers their
 * pointers, so a test can tell pictures that were kept from ones that were loaded again from the
 * same file. Execute blocks in its own event loop, so the edits and the closing click are queued
 * beforehand and run inside it. Debug output is gathered in a list, through which a failed load is
 * recognised.
 */
#include "paint/gui/dlg_set_bk_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "foundation/debug_print.h"
#include "image/gui/dlg_bmp_view.h"
#include "image/image_library_adapter.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/scene.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

const std::wstring kPicture = ZR_FIXTURES L"/paint/back_image_8x4.ppm";
// The same file under a name differing only in case.
const std::wstring kPictureUpper = ZR_FIXTURES L"/paint/BACK_IMAGE_8X4.PPM";

class DlgSetBkImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before the pictures are added below, since adding one reads its file.
        InstallImageLibrary();
        SetDebugPrintSink([this](const wchar_t* text, int) { log.push_back(text); });
        // AddBackImage works on the current scene, so the view is switched before each call: two
        // pictures go to scene 0 and one to scene 2.
        for (int view : {0, 0, 2}) {
            document.setCurrentView(view);
            ASSERT_NE(document.currentScene->AddBackImage(kPicture), nullptr);
        }
        perspective = {document.scenes[0]->backImages[0], document.scenes[0]->backImages[1]};
        front = document.scenes[2]->backImages[0];
    }
    // The sink holds a pointer to this fixture and must be removed before the fixture's log is
    // destroyed.
    void TearDown() override { SetDebugPrintSink({}); }

    // Execute with the dialog edited by fill, then closed by button.
    bool Run(TDlgSetBkImage& dialog, std::function<void()> fill, TButton* button)
    {
        // The timer is set before Execute and fires once its event loop runs, when the dialog is
        // already modal and its fields are filled. The button click then ends the loop. Capturing
        // the dialog by reference is fine because Execute returns only after that.
        QTimer::singleShot(0, [&dialog, fill, button] {
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            fill();
            button->click();
        });
        return dialog.Execute(&document);
    }
    // Compares pointers and order, not file names: a picture loaded again from the same file would
    // be a new object and count as not kept.
    bool PerspectiveKept() const
    {
        const MPtVector<MBackImage>& images = document.scenes[0]->backImages;
        return images.GetCount() == 2 && images[0] == perspective[0] && images[1] == perspective[1];
    }

    MDocument document;
    std::vector<MBackImage*> perspective;
    MBackImage* front = nullptr;
    std::vector<std::wstring> log;
};

TEST_F(DlgSetBkImageTest, OnlyThePerspectiveRowIsShown)
{
    TDlgSetBkImage dialog(nullptr);
    EXPECT_EQ(dialog.PanelFile->height(), 55);
    EXPECT_EQ(dialog.OkBtn->y(), 72);
    EXPECT_EQ(dialog.BtnCancel->y(), 72);
    EXPECT_GE(dialog.height(), dialog.OkBtn->geometry().bottom());
    // The dialog is not shown in this test, so isVisibleTo asks whether each control would appear
    // together with it.
    for (QWidget* shown : std::initializer_list<QWidget*>{dialog.LabelPers, dialog.EditPers, dialog.BtnPersLoad,
                                                          dialog.BtnPersView}) {
        EXPECT_TRUE(shown->isVisibleTo(&dialog)) << shown->objectName().toStdString();
        EXPECT_LE(shown->geometry().bottom(), dialog.PanelFile->height());
    }
    EXPECT_TRUE(dialog.EditPers->isEnabled());
    for (int view = 1; view < 4; ++view) {
        EXPECT_FALSE(dialog.GetEdit(view)->isVisibleTo(&dialog)) << view;
        EXPECT_FALSE(dialog.GetEdit(view)->isEnabled()) << view;
    }
    // A view outside 0 to 3 gives a null edit and an empty text, so callers need no range check of
    // their own for these two.
    EXPECT_EQ(dialog.GetEdit(4), nullptr);
    EXPECT_EQ(dialog.GetFileText(-1), L"");
    EXPECT_EQ(dialog.BtnPersLoad->GetCaption(), L"参照");
    EXPECT_EQ(dialog.BtnPersView->GetCaption(), L"表示");
    EXPECT_EQ(dialog.windowTitle().toStdWString(), L"下絵の設定");
}

TEST_F(DlgSetBkImageTest, TheRowLabelsTakeTheNameOfTheViewKind)
{
    TDlgSetBkImage dialog(nullptr);
    const struct {
        int view, sceneType;
        TLabel* label;
        // The view picks the row and the scene type picks the words: row 3 reads 右面 for type 7 but
        // 左面 for type 4, and three different types give row 1 the same caption.
        const wchar_t* caption;
    } cases[] = {
        {1, 5, dialog.LabelTop, L"下面"},   {1, 1, dialog.LabelTop, L"下面"},  {1, 8, dialog.LabelTop, L"下面"},
        {2, 6, dialog.LabelFront, L"背面"}, {3, 7, dialog.LabelLeft, L"右面"}, {3, 4, dialog.LabelLeft, L"左面"},
        {0, 2, dialog.LabelPers, L"透視"},
    };
    for (const auto& c : cases) {
        dialog.SetViewLabel(c.view, c.sceneType);
        EXPECT_EQ(c.label->GetCaption(), c.caption) << c.view << " " << c.sceneType;
    }
}

TEST_F(DlgSetBkImageTest, ExecuteShowsTheFirstFileOfEveryViewAndTheSameTextKeepsThePictures)
{
    TDlgSetBkImage dialog(nullptr);
    std::vector<std::wstring> shown;
    const bool changed = Run(
        dialog,
        [&] {
            // The fields are read inside the callback because Execute fills them from the document
            // after it is called.
            for (int view = 0; view < 4; ++view)
                shown.push_back(dialog.GetFileText(view));
            // A separate string with the same characters: the dialog must compare the text. A
            // field shows only the first of a view's pictures, so unchanged text has to keep the
            // second one as well.
            dialog.SetFileText(0, std::wstring(kPicture));
        },
        dialog.OkBtn);
    EXPECT_FALSE(changed);
    EXPECT_EQ(shown, (std::vector<std::wstring>{kPicture, L"", kPicture, L""}));
    EXPECT_TRUE(PerspectiveKept());
    EXPECT_EQ(document.scenes[2]->backImages[0], front);
    // SetUp left the current view at 2; Execute leaves it at the last view, 3.
    EXPECT_EQ(document.currentView, 3);
    EXPECT_EQ(dialog.LabelFront->GetCaption(), L"前面");
}

TEST_F(DlgSetBkImageTest, OkReloadsAChangedTextAndAnEmptyFieldRemovesThePictures)
{
    {
        TDlgSetBkImage dialog(nullptr);
        // The comparison is case-sensitive, so this name counts as a change. The one file in the
        // field then replaces both pictures of the view, and the other views keep theirs.
        EXPECT_TRUE(Run(dialog, [&] { dialog.SetFileText(0, kPictureUpper); }, dialog.OkBtn));
        const MPtVector<MBackImage>& images = document.scenes[0]->backImages;
        ASSERT_EQ(images.GetCount(), 1);
        EXPECT_EQ(images[0]->imageFile, kPictureUpper);
        // The width is known only if the file was really read, not just its name stored.
        EXPECT_EQ(images[0]->imageWidth, 8);
        EXPECT_EQ(document.scenes[2]->backImages[0], front);
    }
    {
        TDlgSetBkImage dialog(nullptr);
        // Each block has a new dialog but the document carries over: it enters this one with one
        // picture, leaves it with none, and the last block starts from that empty view.
        EXPECT_TRUE(Run(dialog, [&] { dialog.SetFileText(0, L""); }, dialog.OkBtn));
        EXPECT_EQ(document.scenes[0]->backImages.GetCount(), 0);
        EXPECT_EQ(document.scenes[2]->backImages[0], front);
    }
    {
        // A view without pictures gets one.
        TDlgSetBkImage dialog(nullptr);
        EXPECT_TRUE(Run(dialog, [&] { dialog.SetFileText(0, kPicture); }, dialog.OkBtn));
        ASSERT_EQ(document.scenes[0]->backImages.GetCount(), 1);
        EXPECT_EQ(document.scenes[0]->backImages[0]->imageFile, kPicture);
    }
}

TEST_F(DlgSetBkImageTest, CancelOrAFileThatCannotBeLoadedChangesNothing)
{
    {
        TDlgSetBkImage dialog(nullptr);
        // The field is emptied, which OK would treat as a removal, so Cancel must drop the edit.
        EXPECT_FALSE(Run(dialog, [&] { dialog.SetFileText(0, L""); }, dialog.BtnCancel));
        EXPECT_TRUE(PerspectiveKept());
    }
    const std::wstring missing = ZR_FIXTURES L"/paint/no_such_picture.ppm";
    const std::wstring truncated = ZR_FIXTURES L"/paint/back_image_truncated.ppm";
    // One file cannot be opened, the other opens but ends too early. In both cases the old
    // pictures may be given up only after the new one has loaded completely.
    for (const std::wstring& file : {missing, truncated}) {
        // Emptied for each file, so the line found below belongs to this attempt; it must hold
        // both the method's name and the path.
        log.clear();
        TDlgSetBkImage dialog(nullptr);
        EXPECT_FALSE(Run(dialog, [&] { dialog.SetFileText(0, file); }, dialog.OkBtn));
        EXPECT_TRUE(PerspectiveKept());
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::wstring& line) {
            return line.find(L"TDlgSetBkImage::Execute()") != std::wstring::npos && line.find(file) != std::wstring::npos;
        })) << file;
    }
}

TEST_F(DlgSetBkImageTest, TheViewButtonShowsTheFieldsFileInTheBitmapViewer)
{
    TDlgSetBkImage dialog(nullptr);
    dialog.SetFileText(0, kPicture);
    std::wstring caption;
    // The viewer is modal and keeps click from returning, so the callback that reads its title and
    // closes it has to be queued first.
    QTimer::singleShot(0, [&caption] {
        if (auto* viewer = qobject_cast<TDlgBmpView*>(QApplication::activeModalWidget())) {
            caption = viewer->windowTitle().toStdWString();
            viewer->reject();
        }
    });
    dialog.BtnPersView->click();
    EXPECT_NE(caption.find(L"back_image_8x4.ppm"), std::wstring::npos);

    // With an empty field nothing opens.
    dialog.SetFileText(0, L"");
    bool opened = false;
    // If a window opens by mistake, it is closed here, so the test fails at the check below and
    // does not hang in a modal loop.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    dialog.BtnPersView->click();
    // When nothing opens, no event loop has run yet. This one lets the timer fire while the
    // variable it refers to still exists, and without it the check would pass untested.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace
