/*
 * Checks how RunImportDialog changes a document by the dialog's answers, and how the option values
 * of the import kinds are opened and saved. The run tests build a document of one triangle, make
 * the values for a kind and pass both on with a face flag. A FakeImportDialog has to exist before
 * the run, as its answer is used for as long as it lives. Inverted faces are recognised by the
 * second corner, which is 1 as added and 2 after an inversion. The last test points the global INI
 * path at a temporary file and puts it back.
 */
#include "formats/import/import_dialog.h"

#include <gtest/gtest.h>

#include "fake_import_dialog.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// One triangle a, b, c in the document's first object.
MObject* AddTriangle(MDocument& doc, MPoint a, MPoint b, MPoint c)
{
    // A new document already has object 0, so nothing needs to be created here.
    MObject* o = doc.getObject(0);
    const int v0 = o->AddVertex(a), v1 = o->AddVertex(b), v2 = o->AddVertex(c);
    // In an empty object the corners become 0, 1, 2. The tests rely on that when they read
    // index[1].
    o->AddFace4(3, v0, v1, v2, 0);
    return o;
}

TEST(RunImportDialogTest, NoExtentShowsNoDialog)
{
    FakeImportDialog fake;
    MDocument empty;
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    EXPECT_FALSE(RunImportDialog(values, &empty, 1));

    MDocument point;
    // Three vertices at one place: the object has a face but no size from which a scale could be
    // derived.
    MObject* o = AddTriangle(point, {3, 4, 5}, {3, 4, 5}, {3, 4, 5});
    // Face flag 0 would invert the corners if the options were applied, so the unchanged index[1]
    // below shows that a false return leaves the document alone.
    EXPECT_FALSE(RunImportDialog(values, &point, 0));
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(o->vertices[0].pos, (MPoint{3, 4, 5}));
    EXPECT_EQ(o->faces[0].index[1], 1);
}

TEST(RunImportDialogTest, CentreScaleAndAxes)
{
    FakeImportAnswer answer;
    answer.scale = 2.0f;
    answer.checkCenter = true;
    FakeImportDialog fake(answer);
    MDocument doc;
    MObject* o = AddTriangle(doc, {0, 0, 0}, {10, 0, 0}, {0, 4, 2});
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    ASSERT_TRUE(RunImportDialog(values, &doc, 1));
    EXPECT_EQ(fake.calls, 1);
    // The extents are 10, 4 and 2. The largest counts, and 200 / 10 gives the fit scale 20.
    EXPECT_FLOAT_EQ(fake.shown.modelSize, 10.0f);
    EXPECT_FLOAT_EQ(fake.shown.fitScale, 20.0f);
    // right, up, front: x mirrored; centre (5, 2, 1) first.
    EXPECT_EQ(o->vertices[0].pos, (MPoint{10, -4, -2}));
    // Traced: (10, 0, 0) less the centre is (5, -2, -1), doubled (10, -4, -2), and the mirrored x
    // makes it -10.
    EXPECT_EQ(o->vertices[1].pos, (MPoint{-10, -4, -2}));
    EXPECT_EQ(o->vertices[2].pos, (MPoint{10, 4, 2}));
    // The OBJ face flag 1 meets flipFaces 1: corners stay.
    EXPECT_EQ(o->faces[0].index[1], 1);
}

TEST(RunImportDialogTest, InvertFaceAndFaceFlag)
{
    // The option and the flag can cancel out: corners turn with the option set and flag 1, or with
    // it clear and flag 0.
    const struct {
        bool invertFace;
        int faceFlag;
        bool inverted;
    } cases[] = {{false, 1, false}, {true, 1, true}, {false, 0, true}, {true, 0, false}};
    for (const auto& c : cases) {
        FakeImportAnswer answer;
        answer.checkInvertFace = c.invertFace;
        // Made anew in each round, so that the run below gets this round's answer.
        FakeImportDialog fake(answer);
        MDocument doc;
        MObject* o = AddTriangle(doc, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
        ASSERT_TRUE(RunImportDialog(values, &doc, c.faceFlag));
        EXPECT_EQ(o->faces[0].index[1], c.inverted ? 2 : 1) << c.invertFace << " " << c.faceFlag;
    }
}

TEST(RunImportDialogTest, FitSizeMakesTheLargestExtent200)
{
    FakeImportAnswer answer;
    answer.fitSize = true;
    FakeImportDialog fake(answer);
    MDocument doc;
    MObject* o = AddTriangle(doc, {0, 0, 0}, {0.37f, 0, 0}, {0, 0.1f, 0});
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    ASSERT_TRUE(RunImportDialog(values, &doc, 1));
    // 540.54 shows digit 3 (2.73 rounded) and mantissa 0.541: three decimals
    // of the mantissa are the precision.
    EXPECT_NEAR(std::abs(o->vertices[1].pos.x), 200.0f, 0.2f);
    // The rounded scale is what gets applied: 0.37 * 541 is 200.17, which is why the size above is
    // allowed to be off by 0.2. The absolute value is taken there because the OBJ axes mirror x.
    EXPECT_FLOAT_EQ(values.scale, 541.0f);
}

TEST(RunImportDialogTest, WithoutHostTheDialogAnswersAsItOpens)
{
    // No FakeImportDialog is made here, so the run has to take the LWO values just as
    // MakeImportOptionValues fills them.
    MDocument doc;
    MObject* o = AddTriangle(doc, {1, 2, 3}, {2, 2, 3}, {1, 3, 3});
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Lwo);
    ASSERT_TRUE(RunImportDialog(values, &doc, 0));
    // right, up, back with flip X: z mirrored, faces inverted once.
    EXPECT_EQ(o->vertices[0].pos, (MPoint{1, 2, -3}));
    EXPECT_EQ(o->faces[0].index[1], 2);
}

TEST(ImportOptionValuesTest, DialogsOpenAsTheirTableSays)
{
    const struct {
        MImportDialogKind kind;
        const wchar_t* caption;
        const wchar_t* templateName;
        int x, y, z;
        bool flipX;
        int faceFlag;
    } rows[] = {
        {MImportDialogKind::Cob, L"COB Import", L"trueSpace", 0, 4, 2, true, 0},
        {MImportDialogKind::Dxf, L"DXF Import", L"", 1, 2, 4, false, 0},
        {MImportDialogKind::Lwo, L"LWO Import", L"LightWave3D", 1, 2, 5, true, 0},
        {MImportDialogKind::Obj, L"OBJ Import", L"", 1, 2, 4, false, 1},
        {MImportDialogKind::Rok, L"ROK Import", L"\u516d\u89d2\u5927\u738b", 1, 5, 2, false, 0},
        {MImportDialogKind::Suf, L"SUF Import", L"DoGA CGA System", 4, 1, 2, true, 0},
    };
    for (const auto& r : rows) {
        const MImportOptionValues v = MakeImportOptionValues(r.kind);
        // Wrapped in a wstring so that the characters are compared and not two pointers.
        EXPECT_EQ(std::wstring(GetImportDialogSetup(r.kind).caption), r.caption);
        EXPECT_EQ(v.templateName, r.templateName);
        // Packing the three axes into one number compares them in a single check, and a swap of
        // two of them still shows.
        EXPECT_EQ(PackAxes(v.axisX, v.axisY, v.axisZ), PackAxes(r.x, r.y, r.z));
        EXPECT_EQ(v.checkFlipX, r.flipX);
        EXPECT_EQ(GetImportDialogSetup(r.kind).faceFlag, r.faceFlag);
    }
}

TEST(ImportOptionValuesTest, ObjAndDxfKeepTheirKeys)
{
    ImportTempFolder folder;
    // The path and the scale are globals shared with other tests, so both are kept for the end.
    const std::wstring saved = gIniPath;
    const int savedScale = gIniInfo.ImportScale;
    // InvertV is in the file and JoinVertex is not, so the checks below cover a stored value and a
    // default of true.
    gIniPath = folder.Write("Zorva.ini", "[Wavefront OBJ]\r\nInvertV=1\r\n[System]\r\nImportScale=1\r\n");
    gIniInfo.ImportScale = 1;
    MImportOptionValues obj = MakeImportOptionValues(MImportDialogKind::Obj);
    EXPECT_TRUE(obj.checkInvertV);
    EXPECT_TRUE(obj.checkJoinVertex);
    EXPECT_EQ(obj.scaleMode, 1);
    // Both options are turned to the opposite of how they opened. Read back with a default of
    // true, a false can only come from a saved key.
    obj.checkInvertV = false;
    obj.checkJoinVertex = false;
    SaveImportOptionValues(obj);
    MImportOptionValues dxf = MakeImportOptionValues(MImportDialogKind::Dxf);
    dxf.templateName = L"trueSpace";
    SaveImportOptionValues(dxf);

    MIniFile ini(gIniPath);
    EXPECT_FALSE(ini.ReadBool(L"Wavefront OBJ", L"InvertV", true));
    EXPECT_FALSE(ini.ReadBool(L"Wavefront OBJ", L"JoinVertex", true));
    EXPECT_EQ(ini.ReadString(L"DXF", L"ImportAxis", L""), L"trueSpace");
    EXPECT_EQ(ini.ReadInteger(L"System", L"ImportScale", 0), 1);  // other lines kept
    // Opening the DXF values again must find the template just saved, where the table above gives
    // an empty one.
    EXPECT_EQ(MakeImportOptionValues(MImportDialogKind::Dxf).templateName, L"trueSpace");
    // The checks above are EXPECTs, which carry on after a failure, so the globals are restored
    // even then.
    gIniPath = saved;
    gIniInfo.ImportScale = savedScale;
}

} // namespace
