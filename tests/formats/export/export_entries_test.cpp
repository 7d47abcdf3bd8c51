#include <gtest/gtest.h>

#include "export_test_support.h"
#include "formats/export/export_entries.h"

namespace {

TEST(ExportEntriesTest, CancelledEntriesReturnFalseAndMakeNoFile)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    FakeExportDialog cancel({}, false);
    using Entry = bool (*)(const wchar_t*, MDocument*);
    const struct {
        Entry entry;
        const char* name;
    } rows[] = {{ExportXFile, "a.x"}, {ExportDXFFile, "a.dxf"}, {ExportCOBFile, "a.cob"}, {ExportPOVFile, "a.pov"}};
    for (const auto& row : rows) {
        EXPECT_FALSE(row.entry(settings.folder.WideFile(row.name).c_str(), document.get())) << row.name;
        EXPECT_FALSE(std::filesystem::exists(settings.folder.File(row.name))) << row.name;
    }
    EXPECT_FALSE(std::filesystem::exists(settings.folder.File("a.inc")));
    EXPECT_EQ(cancel.calls, 4);
}

// Every byte of the objects' vertex and face records.
std::string Snapshot(const MDocument& document)
{
    std::string out;
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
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
    EXPECT_EQ(document->objects[0]->mirrorType, 1);
}

} // namespace
