// The paint window, the brush panel and the effects dialog in the shipped
// English texts: every line of their sections names a control they have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include "paint/gui/dlg_effect.h"
#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "platform/debug_output.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_radio_button.h"

// Builds the three windows with the English texts, samples captions from each, and finally expects
// the collected debug output to be empty.
TEST(PaintFormsLanguage, EnglishTextsReachEveryControl)
{
    std::wstring debug;
    // The sink is in place before the first window is built, since the texts are applied during
    // construction. It holds a reference to the string and so must be removed before the string
    // goes.
    SetDebugOutputSink([&](std::wstring_view text) { debug += text; });
    {
        // The empty wide literal in front makes the joined path literal wide. The inner block
        // destroys the windows and restores the folder while the sink still listens.
        ProgramFolderScope english(L"" ZR_SOURCE_DIR, L"English");
        TFormBrush brush(nullptr, L"/nonexistent");
        EXPECT_EQ(brush.windowTitle(), QString("Brush panel"));
        // Tabs count from 0, so this is the fourth.
        EXPECT_EQ(brush.PageBrush->tabText(3), QString("Pattern"));
        EXPECT_EQ(brush.LabelPower->GetCaption(), L"Power");
        EXPECT_EQ(brush.BtnFigureDelete->GetCaption(), L"Delete");
        EXPECT_EQ(brush.SaveFigureDlg->GetFilters(), std::vector<std::wstring>{L"Zorvane brush (*.zrb)|*.zrb"});

        TFormPaint paint(nullptr);
        EXPECT_EQ(paint.windowTitle(), QString("Paint panel"));
        EXPECT_EQ(paint.BtnColor->GetCaption(), L"Colour");
        EXPECT_EQ(paint.RadioBump->text(), QString("Bmp"));
        EXPECT_EQ(paint.MenuEdit->title(), QString("&Edit"));
        EXPECT_EQ(paint.MenuRealtime->text(), QString("Show in 3D views in &real time"));
        if (const char* folder = std::getenv("ZR_SCREENSHOT_DIR"))
            paint.grab().save(QString(folder) + "/form_paint_english.png");

        TDlgEffect effect(nullptr);
        EXPECT_EQ(effect.windowTitle(), QString("Effects"));
        // Row 19 is the twentieth entry, so a shifted list of names would show here.
        EXPECT_EQ(effect.ListEffect->item(19)->text(), QString("Edge extraction"));
        EXPECT_EQ(effect.LabelEffect->GetCaption(), L"Result");
        EXPECT_EQ(effect.BtnCancel->GetCaption(), L"Cancel");
    }
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, L"");
}
