// The start-up hooks give the core the GUI's screen and label text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/gui/core_hooks.h"
#include "image/text_bitmap.h"
#include "settings/primary_screen.h"
#include "settings/settings_paths.h"

// Clears the text bitmap factory, installs the hooks, and checks that a label can then be made and
// measured and that the screen height matches Qt's. The hooks are process-wide, so they are
// cleared again at the end and later tests do not inherit them.
TEST(CoreHooks, ScreenHeightAndLabelTextReachTheCore)
{
    SetTextBitmapFactory(nullptr);
    ASSERT_EQ(CreateTextBitmap(), nullptr);
    InstallCoreHooks();

    std::unique_ptr<MTextBitmap> label = CreateTextBitmap();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->SetText(L"Pers"));
    EXPECT_GT(label->GetWidth(), 0);
    EXPECT_GT(label->GetHeight(), 0);
    EXPECT_EQ(GetPrimaryScreenHeight(), QGuiApplication::primaryScreen()->geometry().height());

    SetTextBitmapFactory(nullptr);
    SetLanguageChoiceDialogFactory({});
    SetPrimaryScreenHeightSource({});
}
