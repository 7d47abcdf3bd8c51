#include "settings/file_type_registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "settings/settings_paths.h"
#include "settings_test_files.h"

namespace {

using namespace settings_test;

// The user's data folder under root; the database tools are stand-ins on
// PATH that log how they were called.
class FileTypeRegistrationTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        data = root / "data";
        tools = root / "bin";
        log = root / "tools.log";
        // Package and desktop files go below this folder, so the real user's associations are not
        // touched.
        SetEnvironment("XDG_DATA_HOME", data.c_str());
        // The stand-ins come first; xmllint is found where it is installed.
        const char* path = std::getenv("PATH");
        SetEnvironment("PATH", (tools.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
        for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
            // The script appends its own name without the folder, then its first argument, one
            // line a call. It needs the execute bit set below to be run from PATH.
            WriteFile(tools / tool, "#!/bin/sh\necho \"${0##*/} $1\" >> '" + log.string() + "'\n");
            ::chmod((tools / tool).c_str(), 0755);
        }
        // Set anew for each test, since several of them change it and the expected Exec lines
        // depend on it.
        gProgramPath = L"/opt/zorvane/zorva";
    }

    // Takes the extension without its dot: .zro gives zorva-zro.xml.
    fs::path Package(const char* extension) const
    {
        return data / "mime/packages" / ("zorva-" + std::string(extension) + ".xml");
    }
    // The token is the ProgID in lower case with a hyphen for the dot. For .zro it is
    // zorva-document, so the two file names need not share a stem.
    fs::path Desktop(const char* token) const { return data / "applications" / (std::string(token) + ".desktop"); }

    fs::path data;
    fs::path tools;
    fs::path log;
};

TEST_F(FileTypeRegistrationTest, AssociationWritesAPackageAndADesktopEntry)
{
    for (const MFileType& type : kFileTypes)
        EXPECT_FALSE(IsFileTypeAssociated(type.extension)) << type.progId;
    ASSERT_TRUE(AssociateFileType(L".zro", L"Zorva.Document", L"Zorvane Document"));
    EXPECT_TRUE(IsFileTypeAssociated(L".zro"));
    EXPECT_FALSE(IsFileTypeAssociated(L".dxf"));

    EXPECT_EQ(ReadFile(Package("zro")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-zorva-document\">\n"
              "    <comment>Zorvane Document</comment>\n"
              "    <glob pattern=\"*.zro\" weight=\"60\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    // xmllint exits with 0 only if the file parses as well-formed XML.
    EXPECT_EQ(std::system(("xmllint --noout '" + Package("zro").string() + "'").c_str()), 0);
    EXPECT_EQ(ReadFile(Desktop("zorva-document")),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Zorvane\n"
              "Exec=\"/opt/zorvane/zorva\" %f\n"
              "MimeType=application/x-zorva-document;\n"
              "NoDisplay=true\n"
              "X-Zorvane-ProgID=Zorva.Document\n");
    // Each tool runs once, the MIME database first, and is given the folder above the one the file
    // was written to in the case of mime, but the applications folder itself for desktop entries.
    EXPECT_EQ(ReadFile(log), "update-mime-database " + (data / "mime").string() + "\n" +
                                 "update-desktop-database " + (data / "applications").string() + "\n");

    // Without the tools the association is made all the same.
    SetEnvironment("PATH", (root / "empty").c_str());
    ASSERT_TRUE(AssociateFileType(L".suf", L"Zorva.SUF", L"DoGA SUF"));
    EXPECT_TRUE(IsFileTypeAssociated(L".suf"));
}

TEST_F(FileTypeRegistrationTest, ProgramPathIsOneQuotedArgument)
{
    struct Case {
        std::wstring path;
        const char* exec;
    };
    // The path is escaped twice: first for the quoted argument, where a backslash goes before $,
    // `, " and the backslash itself, then for the string value, which doubles each backslash. So $
    // becomes \$ and then \\$, and one backslash becomes two and then four. A percent sign is
    // doubled because a single one starts a field code such as %f. Other characters are written as
    // UTF-8.
    const Case cases[] = {
        {L"/opt/my zorvane/zorva", "\"/opt/my zorvane/zorva\" %f"},
        {L"/opt/$HOME/`x`/zorva", "\"/opt/\\\\$HOME/\\\\`x\\\\`/zorva\" %f"},
        {L"/opt/a\"b/100%/zorva", "\"/opt/a\\\\\"b/100%%/zorva\" %f"},
        {L"/opt/back\\slash/zorva", "\"/opt/back\\\\\\\\slash/zorva\" %f"},
        {L"/opt/\u30BE/zorva", "\"/opt/\xE3\x82\xBE/zorva\" %f"},
    };
    for (const Case& c : cases) {
        gProgramPath = c.path;
        ASSERT_TRUE(AssociateFileType(L".lwo", L"Zorva.LWO", L"LightWave Object"));
        // The line breaks on both sides make the match cover the whole Exec line, so nothing may
        // precede or follow the command.
        EXPECT_NE(ReadFile(Desktop("zorva-lwo")).find(std::string("\nExec=") + c.exec + "\n"), std::string::npos)
            << c.exec;
        // Reading must accept what writing escaped, or a path with special characters would never
        // count as associated.
        EXPECT_TRUE(IsFileTypeAssociated(L".lwo"));
    }
    // A line break cannot be put in a desktop entry: nothing is written.
    gProgramPath = L"/opt/new\nline/zorva";
    EXPECT_FALSE(AssociateFileType(L".dxf", L"Zorva.DXF", L"AutoCAD DXF"));
    EXPECT_FALSE(fs::exists(Desktop("zorva-dxf")));
    // The package must be missing too: a failure on the command may not leave half an association
    // behind.
    EXPECT_FALSE(fs::exists(Package("dxf")));
}

TEST_F(FileTypeRegistrationTest, OnlyTheExactCommandCounts)
{
    ASSERT_TRUE(AssociateFileType(L".dxf", L"Zorva.DXF", L"AutoCAD DXF"));
    // The program moved: the entry names the old path.
    gProgramPath = L"/home/me/zorvane/zorva";
    EXPECT_FALSE(IsFileTypeAssociated(L".dxf"));
    // Associating again replaces the outdated entry; no removal is needed first.
    ASSERT_TRUE(AssociateFileType(L".dxf", L"Zorva.DXF", L"AutoCAD DXF"));
    EXPECT_TRUE(IsFileTypeAssociated(L".dxf"));

    // A command that differs in letter case only is another program's.
    const std::string entry = ReadFile(Desktop("zorva-dxf"));
    std::string changed = entry;
    // The search is case-sensitive, so it skips Name=Zorvane and lands in the Exec line. The
    // replacement has the same 13 characters but for the capital.
    changed.replace(changed.find("zorvane/zorva"), 13, "Zorvane/zorva");
    WriteFile(Desktop("zorva-dxf"), changed);
    EXPECT_FALSE(IsFileTypeAssociated(L".dxf"));

    // The entry must also list the type and carry this program's mark.
    for (const char* from : {"MimeType=application/x-zorva-dxf;", "X-Zorvane-ProgID=Zorva.DXF"}) {
        // Each round starts from the intact entry and loses one line only, so each line is shown
        // to be required by itself.
        std::string without = entry;
        without.replace(without.find(from), std::string(from).size(), "Comment=x");
        WriteFile(Desktop("zorva-dxf"), without);
        EXPECT_FALSE(IsFileTypeAssociated(L".dxf")) << from;
    }
}

TEST_F(FileTypeRegistrationTest, RemovalTakesOnlyWhatNamesThisProgram)
{
    // Another program's association of .dxf, in its own files.
    const std::string otherPackage = "<mime-info><mime-type type=\"image/vnd.dxf\"><glob pattern=\"*.dxf\"/>"
                                     "</mime-type></mime-info>\n";
    // This entry runs the very same command but has no X-Zorvane-ProgID line, so the command alone
    // must not mark a file as this program's.
    const std::string otherEntry = "[Desktop Entry]\nExec=\"/opt/zorvane/zorva\" %f\nMimeType=image/vnd.dxf;\n";
    WriteFile(data / "mime/packages/othercad.xml", otherPackage);
    WriteFile(data / "applications/othercad.desktop", otherEntry);

    ASSERT_TRUE(AssociateFileType(L".dxf", L"Zorva.DXF", L"AutoCAD DXF"));
    ASSERT_TRUE(AssociateFileType(L".zro", L"Zorva.Document", L"Zorvane Document"));
    // The log is deleted after the setup calls, so its existence later proves that the removal
    // itself refreshed the databases.
    fs::remove(log);
    ASSERT_TRUE(RemoveFileTypeAssociation(L".dxf", L"Zorva.DXF"));
    EXPECT_FALSE(IsFileTypeAssociated(L".dxf"));
    EXPECT_FALSE(fs::exists(Package("dxf")));
    EXPECT_FALSE(fs::exists(Desktop("zorva-dxf")));
    EXPECT_TRUE(IsFileTypeAssociated(L".zro"));
    EXPECT_EQ(ReadFile(data / "mime/packages/othercad.xml"), otherPackage);
    EXPECT_EQ(ReadFile(data / "applications/othercad.desktop"), otherEntry);
    EXPECT_TRUE(fs::exists(log));

    // The extension's package names the type of another ProgID of this
    // program: that association stays, only this ProgID's entry goes.
    ASSERT_TRUE(AssociateFileType(L".3ds", L"Zorva.3DS", L"3D Studio"));
    // The package is named after the extension, so this call overwrites the one for Zorva.3DS,
    // while the desktop entry zorva-3ds stays beside the new zorva-lwo. Removing Zorva.3DS then
    // finds a package that belongs to Zorva.LWO.
    ASSERT_TRUE(AssociateFileType(L".3ds", L"Zorva.LWO", L"LightWave Object"));
    ASSERT_TRUE(RemoveFileTypeAssociation(L".3ds", L"Zorva.3DS"));
    EXPECT_TRUE(IsFileTypeAssociated(L".3ds"));
    EXPECT_FALSE(fs::exists(Desktop("zorva-3ds")));
    EXPECT_TRUE(fs::exists(Desktop("zorva-lwo")));

    // A desktop entry at this program's name that it did not write stays.
    WriteFile(Desktop("zorva-suf"), otherEntry);
    fs::remove(log);
    // Having nothing to remove counts as success.
    EXPECT_TRUE(RemoveFileTypeAssociation(L".suf", L"Zorva.SUF"));
    EXPECT_EQ(ReadFile(Desktop("zorva-suf")), otherEntry);
    EXPECT_FALSE(fs::exists(log)); // nothing changed, nothing refreshed
}

TEST_F(FileTypeRegistrationTest, ApplyingAddsAndRemovesByTheWantedStates)
{
    ASSERT_TRUE(AssociateFileType(L".dxf", L"Zorva.DXF", L"AutoCAD DXF"));
    ASSERT_TRUE(AssociateFileType(L".lwo", L"Zorva.LWO", L"LightWave Object"));
    // The states go by index in kFileTypes. Two types are associated beforehand, so the call does
    // not start from an empty folder.
    const bool wanted[kFileTypeCount] = {true, false, true, false, true};
    ASSERT_TRUE(ApplyFileTypeAssociations(wanted));
    for (int i = 0; i < kFileTypeCount; ++i)
        EXPECT_EQ(IsFileTypeAssociated(kFileTypes[i].extension), wanted[i]) << kFileTypes[i].progId;

    // A type that fails does not stop the others: a folder stands where the
    // document type's desktop entry would go.
    fs::remove(Package("zro"));
    // The file has to go first, because a folder cannot be created where a file stands.
    fs::remove(Desktop("zorva-document"));
    fs::create_directories(Desktop("zorva-document"));
    // Leaves another type to be associated, so the next call must do real work besides the one
    // that fails.
    ASSERT_TRUE(RemoveFileTypeAssociation(L".lwo", L"Zorva.LWO"));
    const bool all[kFileTypeCount] = {true, true, true, true, true};
    EXPECT_FALSE(ApplyFileTypeAssociations(all));
    // Index 0 is the document type, the blocked one. The call returned false, yet the other types
    // must all be associated.
    for (int i = 0; i < kFileTypeCount; ++i)
        EXPECT_EQ(IsFileTypeAssociated(kFileTypes[i].extension), i != 0) << kFileTypes[i].progId;
}

} // namespace
