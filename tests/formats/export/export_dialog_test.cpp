/*
 * Tests the option values an export dialog opens with and what a run leaves behind.
 * MakeExportOptionValues builds the values for one kind from defaults and the ini at gIniPath,
 * which ExportSettingsFolder points into a temporary folder. RunExportDialog lets the registered
 * host edit the values, here a fake that answers OK or Cancel. Options with a key go to the ini
 * after OK, while the Suf scale is kept in memory only.
 */
#include "formats/export/export_dialog.h"

#include <gtest/gtest.h>

#include "export_test_support.h"
#include "settings/ini_file.h"

namespace {

TEST(ExportDialogTest, FaceFlipResultOfTheDialogsAsTheyOpen)
{
    ExportSettingsFolder settings;
    const struct {
        MExportDialogKind kind;
        bool flip;
    } rows[] = {{MExportDialogKind::Cob, false}, {MExportDialogKind::Dxf, true}, {MExportDialogKind::Sce, false},
                {MExportDialogKind::Suf, false}, {MExportDialogKind::X, true}};
    for (const auto& row : rows) {
        // Of these five kinds Dxf and X open with flipped faces. Passing true for the invert
        // argument must turn the result round, so Dxf goes from true to false.
        const MExportOptionValues v = MakeExportOptionValues(row.kind);
        EXPECT_EQ(v.conversion.flipFaces, row.flip) << int(row.kind);
        // CheckInvertFace toggles it.
        EXPECT_EQ(UpdateConversion(v.axisX, v.axisY, v.axisZ, v.checkFlipX, true).flipFaces, !row.flip);
    }
}

TEST(ExportDialogTest, OptionsOpenWithTheirDefaultsAndStoredKeys)
{
    ExportSettingsFolder settings;
    MExportOptionValues rds = MakeExportOptionValues(MExportDialogKind::Rds);
    EXPECT_TRUE(rds.checkUV);
    EXPECT_FLOAT_EQ(rds.scale, 0.1f);
    MExportOptionValues dxf = MakeExportOptionValues(MExportDialogKind::Dxf);
    EXPECT_EQ(dxf.returnCode, 1);
    EXPECT_TRUE(dxf.templateName.empty());
    MExportOptionValues suf = MakeExportOptionValues(MExportDialogKind::Suf);
    EXPECT_TRUE(suf.checkAtr && suf.checkNormal && suf.checkUV && !suf.checkVisible);

    {
        // The ini is written after the first values were made, so the calls below show that keys
        // are read anew: the DXF return code goes from 1 to 2. X reads its keys from the section
        // Direct3D, Cob from trueSpace.
        MIniFile ini(gIniPath);
        ini.WriteBool(L"Direct3D", L"VertexColor", true);
        ini.WriteBool(L"DXF", L"4-Points", true);
        ini.WriteInteger(L"DXF", L"ReturnCode", 2);
        ini.WriteString(L"DXF", L"ExportAxis", L"POV-Ray");
        ini.WriteString(L"trueSpace", L"TexturePath", L"C:\\tex\\");
        ini.WriteInteger(L"trueSpace", L"Unit", 4);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const MExportOptionValues x = MakeExportOptionValues(MExportDialogKind::X);
    EXPECT_TRUE(x.checkVertCol);
    EXPECT_FALSE(x.checkNormal);
    EXPECT_FLOAT_EQ(x.scale, 0.01f);
    EXPECT_EQ(x.templateName, L"Direct3D");
    dxf = MakeExportOptionValues(MExportDialogKind::Dxf);
    EXPECT_TRUE(dxf.checkQuad);
    EXPECT_EQ(dxf.returnCode, 2);
    EXPECT_EQ(dxf.templateName, L"POV-Ray");
    const MExportOptionValues cob = MakeExportOptionValues(MExportDialogKind::Cob);
    EXPECT_EQ(cob.texturePath, L"C:\\tex\\");
    EXPECT_EQ(cob.unit, 4);
}

TEST(ExportDialogTest, KeysAreWrittenAfterOkOnly)
{
    ExportSettingsFolder settings;
    auto setOptions = [](MExportOptionValues& v) {
        v.checkVisible = true;
        v.checkUVMapping = true;
    };
    MExportOptionValues values;
    {
        FakeExportDialog cancel(setOptions, false);
        EXPECT_FALSE(RunExportDialog(MExportDialogKind::Pov, values));
    }
    // The fake set checkVisible before it cancelled, so a key written regardless of the answer
    // would read true here.
    EXPECT_FALSE(MIniFile(gIniPath).ReadBool(L"POV", L"VisibleOnly", false));
    {
        FakeExportDialog ok(setOptions, true);
        EXPECT_TRUE(RunExportDialog(MExportDialogKind::Pov, values));
    }
    const MIniFile ini(gIniPath);
    EXPECT_TRUE(ini.ReadBool(L"POV", L"VisibleOnly", false));
    EXPECT_TRUE(ini.ReadBool(L"POV", L"UVMapping", false));
    // The object mode is not stored.
    EXPECT_EQ(ini.ReadString(L"POV", L"RadioObject", L"none"), L"none");
    // Without a host nobody confirms: cancelled.
    EXPECT_FALSE(RunExportDialog(MExportDialogKind::Pov, values));
}

TEST(ExportDialogTest, SufScaleIsKeptForTheRun)
{
    ExportSettingsFolder settings;
    MExportOptionValues values;
    FakeExportDialog dialog([](MExportOptionValues& v) { v.scale = 2.5f; });
    ASSERT_TRUE(RunExportDialog(MExportDialogKind::Suf, values));
    EXPECT_FLOAT_EQ(MakeExportOptionValues(MExportDialogKind::Suf).scale, 2.5f);
    // Not in the ini, and no other dialog's scale follows.
    EXPECT_FLOAT_EQ(MakeExportOptionValues(MExportDialogKind::Pov).scale, 1.0f);
    // The kept scale has no ini key, so a new settings folder would not clear it. A second OK with
    // 1 replaces the 2.5 before other tests in the same process open a Suf dialog.
    dialog.answer = [](MExportOptionValues& v) { v.scale = 1.0f; };
    ASSERT_TRUE(RunExportDialog(MExportDialogKind::Suf, values));
}

} // namespace
