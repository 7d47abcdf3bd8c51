// The grid dialog: the automatic mesh interval and what it reads back.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QCheckBox>

#include "app/gui/dlg_grid.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/max_number_edit.h"

TEST(DlgGrid, AutomaticIntervalFollowsTheGridSize)
{
    TDlgGrid dialog(nullptr);
    dialog.SetGrid(10, 1 | 4);
    dialog.SetMesh(500, 33, true);
    // Automatic on overrides the given interval at once.
    float size = 0, interval = 0;
    dialog.GetMesh(size, interval);
    EXPECT_EQ(size, 500);
    EXPECT_EQ(interval, 50);
    EXPECT_FALSE(dialog.EditMeshInterval->isEnabled());

    dialog.EditGridSize->FSetPosition(12);
    dialog.GetMesh(size, interval);
    EXPECT_EQ(interval, 60);
    // Off: the interval edit opens and keeps 60; on again: recomputed.
    dialog.CheckMeshAuto->click();
    EXPECT_TRUE(dialog.EditMeshInterval->isEnabled());
    dialog.EditMeshInterval->FSetPosition(20);
    dialog.EditGridSize->FSetPosition(7);
    dialog.GetMesh(size, interval);
    EXPECT_EQ(interval, 20);
    dialog.CheckMeshAuto->click();
    dialog.GetMesh(size, interval);
    EXPECT_EQ(interval, 56);

    EXPECT_EQ(dialog.GetGridSize(), 7);
    EXPECT_EQ(dialog.GetGridAxes(), 1 | 4);
    EXPECT_TRUE(dialog.GetMeshAuto());
    // Out of range values are clamped by the edits.
    dialog.SetGrid(5000, 2);
    EXPECT_EQ(dialog.GetGridSize(), 1000);
    EXPECT_EQ(dialog.GetGridAxes(), 2);
}

TEST(DlgGrid, BothLanguages)
{
    for (const wchar_t* language : {L"", L"English"}) {
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        TDlgGrid dialog(nullptr);
        dialog.SetGrid(10, 7);
        dialog.SetMesh(500, 50, true);
        EXPECT_EQ(dialog.windowTitle(), QString::fromWCharArray(*language ? L"Grid Settings" : L"グリッドの設定"));
        dialog.show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/grid" + QString::fromWCharArray(language) + ".png");
    }
}
