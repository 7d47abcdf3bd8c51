// The colour forms in the shipped English texts: every line of their
// sections names a control they have, and the colour library is English.
#include <gtest/gtest.h>

#include <string>

#include "platform/debug_output.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

TEST(ColorFormsLanguage, EnglishTextsReachEveryControl)
{
    std::wstring debug;
    SetDebugOutputSink([&](std::wstring_view text) { debug += text; });
    {
        ProgramFolderScope english(L"" ZR_SOURCE_DIR, L"English");
        TDlgColor dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString("Colour"));
        EXPECT_EQ(dialog.BtnColorLibrary->GetCaption(), L"Colour library");
        EXPECT_EQ(dialog.BtnCancel->GetCaption(), L"Cancel");

        // The library names its categories and colours in English too.
        TDlgColorTemplete library(nullptr);
        EXPECT_EQ(library.windowTitle(), QString("Colour Library"));
        EXPECT_EQ(library.PanelGroup->GetCaption(), L"Category");
        EXPECT_EQ(library.BtnCancel->GetCaption(), L"Cancel");
        ASSERT_GT(library.ListGroup->count(), 0);
        EXPECT_EQ(library.ListGroup->item(0)->text(), QString("Reds"));
        EXPECT_EQ(library.ListColor->item(0)->text(), QString("Crimson"));
        EXPECT_EQ(library.SelectedColor, RGB(200, 20, 40));

        FakePaintWindow paint;  // its colour panel is made in English too
        EXPECT_EQ(paint.formColor.windowTitle(), QString("Colour panel"));
        EXPECT_EQ(paint.formColor.LabelAlpha->GetCaption(), L"A");
        TFormColorPalette palette(nullptr, paint);
        EXPECT_EQ(palette.windowTitle(), QString("Colour palette"));
        EXPECT_EQ(palette.BtnReplace->GetCaption(), L"Set");
        EXPECT_EQ(palette.OpenDlg->GetFilters(), std::vector<std::wstring>{L"Zorvane palette (*.zrp)|*.zrp"});
        EXPECT_EQ(palette.SaveDlg->GetFilters(), std::vector<std::wstring>{L"Zorvane palette (*.zrp)|*.zrp"});
    }
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, L"");
}
