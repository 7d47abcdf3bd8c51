/*
 * Drives the colour library and the colour dialog that opens it, using a fixture library in the
 * program folder. Modal dialogs block their caller, so each answer is queued with a timer before
 * the dialog opens and runs inside its event loop. The colour must change only when the library is
 * accepted.
 */
#include "ui/gui/dlg_color.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/codepage.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// Sets the code page and the program folder for both test groups. The folder changes while the
// fixture is constructed, before SetUp, and comes back after TearDown.
struct ColorLibraryFixture : testing::Test {
    void SetUp() override
    {
        // Read before the switch, so TearDown can put it back.
        previous = GetAnsiCodePageName();
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
    }
    void TearDown() override { SetAnsiCodePage(previous.c_str()); }

    std::string previous;
    ProgramFolderScope folder{L"" ZR_FIXTURES "/colorlib"};
};

using DlgColorTemplete = ColorLibraryFixture;
using DlgColor = ColorLibraryFixture;

} // namespace

TEST_F(DlgColorTemplete, ListsCategoriesAndKeepsTheColourOverAnEmptyOne)
{
    TDlgColorTemplete library(nullptr);
    ASSERT_EQ(library.ListGroup->count(), 3);
    EXPECT_EQ(library.ListGroup->item(0)->text(), QString::fromStdWString(L"赤系"));
    ASSERT_EQ(library.ListColor->count(), 2);
    EXPECT_EQ(library.ListColor->item(1)->text(), QString("Light Blue"));
    EXPECT_EQ(library.SelectedColor, RGB(255, 0, 0));
    EXPECT_EQ(library.PanelRed->GetCaption(), L"255");

    library.ListColor->SetItemIndex(1);
    // The handler is called by hand, after the index is set, because it works from the selected
    // item.
    library.ListColorClick(library.ListColor);
    EXPECT_EQ(library.SelectedColor, RGB(173, 216, 230));
    EXPECT_EQ(library.PanelGreen->GetCaption(), L"216");

    library.ListGroup->SetItemIndex(1);  // the empty category
    library.ListGroupClick(library.ListGroup);
    EXPECT_EQ(library.ListColor->count(), 0);
    // With no colour to select, the last one chosen stays instead of turning black.
    EXPECT_EQ(library.SelectedColor, RGB(173, 216, 230));

    library.ListGroup->SetItemIndex(2);
    library.ListGroupClick(library.ListGroup);
    EXPECT_EQ(library.ListColor->item(0)->text(), QString::fromStdWString(L"ソーダ"));
    EXPECT_EQ(library.SelectedColor, RGB(0, 160, 220));
}

TEST_F(DlgColorTemplete, NoFileGivesEmptyListsAndBlack)
{
    // Overrides the fixture's folder for this test and puts it back on leaving.
    ProgramFolderScope none(L"" ZR_FIXTURES "/palette");
    TDlgColorTemplete library(nullptr);
    EXPECT_EQ(library.ListGroup->count(), 0);
    EXPECT_EQ(library.ListColor->count(), 0);
    QTimer::singleShot(0, [&] { library.BtnOk->click(); });
    EXPECT_EQ(library.ShowModal(), mrOk);
    EXPECT_EQ(library.SelectedColor, 0u);
}

TEST_F(DlgColor, TakesTheColourChosenInTheLibrary)
{
    TDlgColor dialog(nullptr);
    dialog.SetColor(RGB(0, 0, 255));
    EXPECT_EQ(dialog.GetColor(), RGB(0, 0, 255));

    // Cancel in the library keeps the colour.
    QTimer::singleShot(0, [] {
        // The library is created inside the button's click, so the test can reach it only as the
        // active modal widget.
        auto* library = qobject_cast<TDlgColorTemplete*>(QApplication::activeModalWidget());
        ASSERT_NE(library, nullptr);
        library->BtnCancel->click();
    });
    QTest::mouseClick(dialog.BtnColorLibrary, Qt::LeftButton);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 0, 255));

    QTimer::singleShot(0, [] {
        auto* library = qobject_cast<TDlgColorTemplete*>(QApplication::activeModalWidget());
        ASSERT_NE(library, nullptr);
        library->ListGroup->SetItemIndex(2);
        library->ListGroupClick(library->ListGroup);
        // Return accepts the library just as its OK button would, with the category's first colour
        // selected.
        QTest::keyClick(library, Qt::Key_Return);
    });
    QTest::mouseClick(dialog.BtnColorLibrary, Qt::LeftButton);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 160, 220));
    // The button must not stay pressed once the library has closed.
    EXPECT_FALSE(dialog.BtnColorLibrary->GetDown());

    QTimer::singleShot(0, [&] { dialog.OkBtn->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
}
