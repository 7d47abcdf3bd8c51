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

} // namespace
