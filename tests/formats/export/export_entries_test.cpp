/*
 * Runs the export entry points through the option dialog, with a fake host in place of the user.
 * One test tells a cancelled dialog from a failed write by the returned bool and the cancelled
 * flag. The other compares the document's raw records before and after four exports. Only one fake
 * host may live at a time, since its destructor unregisters whichever host is set.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

// A cancelled dialog and a file that cannot be written both give false;
// only the first says it was cancelled.
TEST(ExportEntriesTest, CancelledEntriesReturnFalseAndMakeNoFile)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    using Entry = bool (*)(const wchar_t*, MDocument*, bool*);
    const struct {
        Entry entry;
        const char* name;
    } rows[] = {{ExportXFile, "a.x"},     {ExportDXFFile, "a.dxf"}, {ExportCOBFile, "a.cob"}, {ExportPOVFile, "a.pov"},
                {ExportRDSFile, "a.rds"}, {ExportSCEFile, "a.sce"}, {ExportSUFFile, "a.suf"}};
    {
        FakeExportDialog cancel({}, false);
        for (const auto& row : rows) {
            // Starts as the opposite of the expected result, as in the loop further down, so an
            // entry that leaves the flag alone fails the test.
            bool cancelled = false;
            EXPECT_FALSE(row.entry(settings.folder.WideFile(row.name).c_str(), document.get(), &cancelled)) << row.name;
            EXPECT_TRUE(cancelled) << row.name;
            EXPECT_FALSE(std::filesystem::exists(settings.folder.File(row.name))) << row.name;
        }
        EXPECT_FALSE(std::filesystem::exists(settings.folder.File("a.inc")));
        EXPECT_FALSE(std::filesystem::exists(settings.folder.File("a.atr")));
        EXPECT_EQ(cancel.calls, 7);
    }
    FakeExportDialog ok;
    for (const auto& row : rows) {
        bool cancelled = true;
        // Nothing creates the folder named missing, so the file cannot be opened there. The range
        // constructor widens the ASCII name char by char.
        const std::wstring nowhere =
            settings.folder.WideFile("missing") + L"/" + std::wstring(row.name, row.name + std::strlen(row.name));
        EXPECT_FALSE(row.entry(nowhere.c_str(), document.get(), &cancelled)) << row.name;
        EXPECT_FALSE(cancelled) << row.name;
    }
}

// Every byte of the objects' vertex and face records.
std::string Snapshot(const MDocument& document)
{
    std::string out;
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        // Raw bytes, padding included, can be compared because both snapshots read the same
        // document's memory.
        out.append(reinterpret_cast<const char*>(o->vertices.GetItems()), sizeof(MVertex) * size_t(o->vertexSlots));
        out.append(reinterpret_cast<const char*>(o->faces.GetItems()), sizeof(MFace) * size_t(o->faceSlots));
        out += o->name;
        out += char(o->patchType + '0');
    }
    return out;
}

TEST(ExportEntriesTest, TheDocumentIsNeverChanged)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    // Object 0 now has a mirror to apply before its patch fails, so a writer that froze the
    // document's own object would leave mirrored faces in the second snapshot.
    MakeFreezeFail(*document->objects[0]);
    const std::string before = Snapshot(*document);
    FakeExportDialog dialog([](MExportOptionValues& v) {
        v.radioObject = 1;
        v.checkNormal = v.checkUV = v.checkVertCol = true;
    });
    EXPECT_TRUE(ExportXFile(settings.folder.WideFile("a.x").c_str(), document.get()));
    EXPECT_TRUE(ExportDXFFile(settings.folder.WideFile("a.dxf").c_str(), document.get()));
    EXPECT_TRUE(ExportCOBFile(settings.folder.WideFile("a.cob").c_str(), document.get()));
    EXPECT_TRUE(ExportPOVFile(settings.folder.WideFile("a.pov").c_str(), document.get()));
    EXPECT_EQ(Snapshot(*document), before);
    // Snapshot does not take in mirrorType, so it is checked on its own.
    EXPECT_EQ(document->objects[0]->mirrorType, 1);
}

} // namespace
