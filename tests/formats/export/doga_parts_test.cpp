/*
 * Tests the DoGA parts library: merging a document into one part, writing it as a SUF file with a
 * thumbnail in the folder's catalog bitmap, managing the folders listed in parts.ini, and the
 * rendered preview. Most tests build an MDogaParts over a temporary library, hand it a document
 * with SetDocument, load the folders, choose a place and then register or delete. Results are read
 * back from disk, and the message boxes are recorded and answered by the library's ui object.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "doga_test_support.h"
#include "formats/export/doga_preview.h"
#include "rasterizer/zrrend.h"
#include "settings/ini_file.h"

namespace {

// A quad and a triangle of BodyD (in two cases) and a triangle of glass, all
// in the plane z = 0.
std::unique_ptr<MDocument> MakePartDocument()
{
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    // Two materials that differ only in case must end up in the same colour entry, and so under
    // one "atr" line of the part file.
    AddTestMaterial(*document, "bodyd", 1, 1, 1);
    AddTestMaterial(*document, "BODYD", 1, 1, 1);
    AddTestMaterial(*document, "glass", 1, 1, 1);
    MObject* o = AddTestObject(*document, "part");
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}, MPoint{2, 0, 0},
                     MPoint{0, 2, 0}})
        o->AddVertex(p);
    // The first argument is the corner count; for the triangles below the last index is only a
    // filler. Vertices 1, 2 and 3 are shared between faces, while 4 and 5 belong to one triangle
    // each, which matters for the normals in the golden text.
    o->AddFace4(4, 0, 1, 2, 3);
    // Only the quad has texture coordinates; the triangles are written with zeros.
    SetFaceUV(*o, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    o->faces[0].material = 0;
    o->AddFace4(3, 1, 4, 2, 0);
    o->faces[1].material = 1;
    o->AddFace4(3, 3, 2, 5, 0);
    o->faces[2].material = 2;
    return document;
}

TEST(DogaColorTest, MaterialNamesPickTheirEntryIgnoringCase)
{
    EXPECT_EQ(FindDogaColorEntry("glass"), 3);
    EXPECT_EQ(FindDogaColorEntry("GLASS"), 3);
    EXPECT_EQ(FindDogaColorEntry("BeamYelLg"), 18);
    // An unknown name gives entry 0, so the result can be used as an index without a check for
    // failure.
    EXPECT_EQ(FindDogaColorEntry("steel"), 0);
    EXPECT_STREQ(GetDogaColor(3).name, "Glass");
    EXPECT_FLOAT_EQ(GetDogaColor(10).blue, 0.2f);
}

TEST(DogaMergeTest, HiddenObjectsArePartOfThePart)
{
    ExportSettingsFolder settings;
    auto document = MakePartDocument();
    MObject* hidden = AddTestObject(*document, "hidden");
    hidden->visible = 0;
    for (MPoint p : {MPoint{0, 0, 5}, MPoint{1, 0, 5}, MPoint{0, 1, 5}})
        hidden->AddVertex(p);
    hidden->AddFace4(3, 0, 1, 2, 0);
    MDogaParts parts;
    ASSERT_TRUE(parts.SetDocument(document.get()));
    // Two triangles and a quad from the part, plus the hidden triangle. Its z of 5 also has to
    // reach the bounding box.
    EXPECT_EQ(parts.PolygonCount(), 4);
    EXPECT_EQ(parts.boxMax.z, 5.0f);
    EXPECT_EQ(parts.boxMin.x, 0.0f);
    // One entry for each material, in the document's order: both spellings of BodyD give 1.
    EXPECT_EQ(parts.colorEntries, (std::vector<int>{1, 1, 3}));
}

// The library is a fixture member, so it is new for each test and stands before the body builds an
// MDogaParts, which takes its folder from the settings on construction.
class DogaPartsTest : public testing::Test {
protected:
    DogaLibraryFolder library;
};

TEST_F(DogaPartsTest, TheFolderListComesFromPartsIni)
{
    MDogaParts parts;
    parts.LoadFolders();
    ASSERT_EQ(parts.folders.size(), 2u);
    EXPECT_EQ(parts.selectedFolder, 0);
    EXPECT_EQ(parts.folders[0].name, L"Robot Arms");
    EXPECT_EQ(parts.folders[0].jpnName, L"\u8155");
    EXPECT_EQ(parts.folders[0].catalog, L"ARMS.BMP");
    EXPECT_EQ(parts.folders[0].prefix, L"arms\\");
    EXPECT_EQ(parts.folders[1].jpnName, L"\u811a");
    EXPECT_TRUE(library.ui.boxes.empty());
    ASSERT_TRUE(parts.LoadCatalogPicture());
    // Half the width of the 512-pixel catalog file, and 24 bits where the file has 8.
    EXPECT_EQ(parts.catalogPicture->GetWidth(), 256);
    EXPECT_EQ(parts.catalogPicture->GetBitCount(), 24);
    // The second folder's catalog is missing: the picture stays.
    parts.SelectFolder(1);
    // A false return does not mean that the pointer is empty, so callers have to go by the return
    // value.
    EXPECT_FALSE(parts.LoadCatalogPicture());
    EXPECT_TRUE(parts.catalogPicture);

    // Without parts.ini: a warning naming the file and no folders.
    parts.cgaFolder = ImportTempFolder::Wide(library.settings.folder.File("nowhere"));
    // Loading again drops the two folders read before, even though it fails.
    parts.LoadFolders();
    EXPECT_TRUE(parts.folders.empty());
    EXPECT_EQ(parts.selectedFolder, -1);
    ASSERT_EQ(library.ui.boxes.size(), 1u);
    EXPECT_EQ(library.ui.boxes[0].icon, MBoxIcon::Warning);
    // rfind with position 0 tests whether the text starts with the quoted path.
    EXPECT_EQ(library.ui.boxes[0].text.rfind(L"\"" + parts.cgaFolder + L"/common/parts/parts.ini\"", 0), 0u)
        << library.ui.boxes[0].text;
    // With no folder selected, both calls give up instead of using the index -1.
    EXPECT_EQ(parts.Register(), MDogaRegistration::NotDone);
    EXPECT_FALSE(parts.DeletePart());
}

TEST_F(DogaPartsTest, AClickPicksItsPlace)
{
    // The picture of 256 by 192 holds 4 by 4 places of 64 by 48. At (100, 60) both column and row
    // are 1, giving 1 * 4 + 1 = 5. The right edge, x = 256, is already outside.
    EXPECT_EQ(MDogaParts::PlaceAt(100, 60), 5);
    EXPECT_EQ(MDogaParts::PlaceAt(0, 0), 0);
    EXPECT_EQ(MDogaParts::PlaceAt(255, 191), 15);
    EXPECT_EQ(MDogaParts::PlaceAt(256, 10), -1);
    MDogaParts parts;
    parts.LoadFolders();
    parts.selectedPlace = MDogaParts::PlaceAt(100, 60);
    // Places count from 0 but file names from 01, so place 5 is 06. The backslash of the stored
    // prefix becomes a slash.
    EXPECT_EQ(parts.PartName(), L"arms/06.SUF");
}

TEST(DogaSettingsTest, WithoutASettingTheLibraryIsInTheHomeFolder)
{
    ExportSettingsFolder settings;
    const char* saved = std::getenv("HOME");
    // Copied because the setenv call below may invalidate the pointer that getenv returned.
    const std::string home = saved ? saved : "";
    ASSERT_EQ(setenv("HOME", settings.folder.Path().c_str(), 1), 0);
    // Built only after HOME is changed, since the constructor works out the folder.
    MDogaParts parts;
    EXPECT_EQ(parts.cgaFolder, ImportTempFolder::Wide(settings.folder.File("DOGACGA")));
    // The environment belongs to the whole process, so later tests need it as it was. A variable
    // that was unset has to be removed, not set to an empty text.
    if (saved)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

// The RGB of a catalog pixel.
std::array<int, 3> CatalogColor(const DibStream& dib, int x, int y)
{
    // The catalog has 8 bits per pixel: the byte in the row is an index into the colour table, not
    // a colour.
    const RGBQUAD& c = dib.GetColorTable()[dib.GetRowPtr(y)[x]];
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

// Compares each channel by itself. Colours that pass through a palette may shift slightly, so an
// exact match would be too strict.
bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

TEST_F(DogaPartsTest, RegisteringWritesThePartAndItsCatalogCell)
{
    auto document = MakePartDocument();
    MDogaParts parts;
    ASSERT_TRUE(parts.SetDocument(document.get()));
    EXPECT_EQ(parts.PolygonCount(), 3);
    parts.LoadFolders();
    parts.selectedPlace = 0;
    ASSERT_EQ(parts.Register(), MDogaRegistration::Registered);
    // A new part is registered without a question; the only box reports success.
    ASSERT_EQ(library.ui.boxes.size(), 1u);
    EXPECT_EQ(library.ui.boxes[0].icon, MBoxIcon::Information);

    const std::string normal = " -255.00 0.00 0.00";
    // The normal of a corner alone at its vertex keeps the signs of its
    // zero components, as printf writes them.
    const std::string lone = " -255.00 -0.00 -0.00";
    // A point (x, y, z) of this flat part appears as 0, x, y, and the corners run in reverse: the
    // quad 0, 1, 2, 3 is written as 3, 2, 1, 0. Vertex 4 at (2, 0, 0) becomes "0.00 2.00 0.00".
    // Texture coordinates are multiplied by 256, so (1, 1) gives 256.00 256.00.
    const std::string golden = "obj suf 01 {\r\natr BodyD\r\nprim uvshade ( 0.00 0.00 1.00" + normal +
                               " 0.00 256.00 \r\n 0.00 1.00 1.00" + normal + " 256.00 256.00 \r\n 0.00 1.00 0.00" +
                               normal + " 256.00 0.00 \r\n 0.00 0.00 0.00" + normal + " 0.00 0.00 \r\n)\r\n" +
                               "prim uvshade ( 0.00 1.00 1.00" + normal + " 0.00 0.00 \r\n 0.00 2.00 0.00" + lone +
                               " 0.00 0.00 \r\n 0.00 1.00 0.00" + normal + " 0.00 0.00 \r\n)\r\n" +
                               "atr Glass\r\nprim uvshade ( 0.00 0.00 2.00" + lone + " 0.00 0.00 \r\n 0.00 1.00 1.00" +
                               normal + " 0.00 0.00 \r\n 0.00 0.00 1.00" + normal + " 0.00 0.00 \r\n)\r\n}\r\n";
    EXPECT_EQ(ReadFileBytes(library.Root() + "/common/parts/arms/01.SUF"), golden);
    {
        // Writes the same part under a locale with a decimal comma; the numbers must keep their
        // points.
        CommaLocale comma;
        if (!comma.Active())
            FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
        ASSERT_TRUE(parts.WritePart(ImportTempFolder::Wide(library.Root() + "/01.SUF")));
        EXPECT_EQ(ReadFileBytes(library.Root() + "/01.SUF"), golden);
    }

    const std::string catalogPath = library.Catalog("arms.bmp");
    DibStream catalog;
    ASSERT_TRUE(catalog.LoadBmpFileW(ImportTempFolder::Wide(catalogPath).c_str(), 0x3F));
    EXPECT_EQ(catalog.GetWidth(), 512);
    EXPECT_EQ(catalog.GetHeight(), 384);
    EXPECT_EQ(catalog.GetBitCount(), 8);
    const std::array<int, 3> grey{kCatalogGrey, kCatalogGrey, kCatalogGrey};
    const std::array<int, 3> back{0x73, 0x4A, 0x9B};
    // Cell 0 has the background at its corner and the model at its centre;
    // the other cells keep their grey.
    EXPECT_TRUE(Near(CatalogColor(catalog, 1, 1), back, 8));
    // The file's cells are 128 by 96 pixels, so (64, 48) is the centre of cell 0. It must be
    // neither background nor the old grey, which shows that the model was drawn.
    EXPECT_FALSE(Near(CatalogColor(catalog, 64, 48), back, 8));
    EXPECT_FALSE(Near(CatalogColor(catalog, 64, 48), grey, 8));
    // These points lie in cells 1, 8 and 15.
    for (auto [x, y] : {std::pair{200, 20}, std::pair{20, 200}, std::pair{500, 380}})
        EXPECT_TRUE(Near(CatalogColor(catalog, x, y), grey, 2)) << x << "," << y;

    // ImageMagick reads the same picture.
    FILE* pipe = ::popen(("identify -format '%w %h %z' '" + catalogPath + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    std::fgets(line, sizeof line, pipe);
    // pclose returns the command's exit status, so this also fails when identify is missing or
    // rejects the file.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_STREQ(line, "512 384 8");

    // Answering No to the overwrite question leaves part and thumbnail.
    const std::string catalogBytes = ReadFileBytes(catalogPath);
    // Moving a vertex makes the new part differ from the golden text, so an overwrite could not go
    // unnoticed. SetDocument is needed again to bring the change into the merged part.
    document->objects[0]->vertices[0].pos = MPoint{5, 5, 5};
    ASSERT_TRUE(parts.SetDocument(document.get()));
    library.ui.answer = MBoxAnswer::No;
    EXPECT_EQ(parts.Register(), MDogaRegistration::NotDone);
    EXPECT_EQ(library.ui.boxes.back().buttons, MBoxButtons::YesNo);
    EXPECT_EQ(ReadFileBytes(library.Root() + "/common/parts/arms/01.SUF"), golden);
    EXPECT_EQ(ReadFileBytes(catalogPath), catalogBytes);

    // Yes replaces both.
    library.ui.answer = MBoxAnswer::Yes;
    EXPECT_EQ(parts.Register(), MDogaRegistration::Registered);
    EXPECT_NE(ReadFileBytes(library.Root() + "/common/parts/arms/01.SUF"), golden);
}

TEST_F(DogaPartsTest, APartFileThatCannotBeWrittenIsReportedWithoutThumbnail)
{
    auto document = MakePartDocument();
    MDogaParts parts;
    ASSERT_TRUE(parts.SetDocument(document.get()));
    parts.LoadFolders();
    parts.selectedPlace = 2;
    // A directory with the part's name, 03.SUF for place 2, makes the write fail. The answer Yes
    // below lets the registration get past an overwrite question.
    std::filesystem::create_directory(library.Root() + "/common/parts/arms/03.SUF");
    const std::string catalogBytes = ReadFileBytes(library.Catalog("arms.bmp"));
    library.ui.answer = MBoxAnswer::Yes;
    EXPECT_EQ(parts.Register(), MDogaRegistration::Failed);
    EXPECT_EQ(library.ui.boxes.back().icon, MBoxIcon::Error);
    // The thumbnail may only be drawn after the part is written; otherwise the catalog would show
    // a part that does not exist.
    EXPECT_EQ(ReadFileBytes(library.Catalog("arms.bmp")), catalogBytes);
}

TEST_F(DogaPartsTest, DeletingClearsTheCell)
{
    auto document = MakePartDocument();
    MDogaParts parts;
    ASSERT_TRUE(parts.SetDocument(document.get()));
    parts.LoadFolders();
    parts.selectedPlace = 15;
    // Nothing is stored at this place yet, so deleting only warns.
    EXPECT_FALSE(parts.DeletePart());
    EXPECT_EQ(library.ui.boxes.back().icon, MBoxIcon::Warning);
    ASSERT_EQ(parts.Register(), MDogaRegistration::Registered);
    EXPECT_TRUE(parts.PartExists());

    library.ui.answer = MBoxAnswer::No;
    EXPECT_FALSE(parts.DeletePart());
    EXPECT_TRUE(parts.PartExists());
    library.ui.answer = MBoxAnswer::Yes;
    EXPECT_TRUE(parts.DeletePart());
    EXPECT_FALSE(parts.PartExists());
    DibStream catalog;
    ASSERT_TRUE(catalog.LoadBmpFileW(ImportTempFolder::Wide(library.Catalog("arms.bmp")).c_str(), 0x3F));
    // Cell 15 runs from (384, 288) to (511, 383). The first pixel, the centre and the last pixel
    // must all have the background colour again.
    for (auto [x, y] : {std::pair{384, 288}, std::pair{448, 336}, std::pair{511, 383}})
        EXPECT_TRUE(Near(CatalogColor(catalog, x, y), {0x73, 0x4A, 0x9B}, 8)) << x << "," << y;
}

TEST_F(DogaPartsTest, NewAndRenamedFolders)
{
    MDogaParts parts;
    parts.LoadFolders();
    const std::wstring jpn = L"\u30ed\u30dc";  // ロボ
    ASSERT_TRUE(parts.NewFolder(L"robo", L"Robot", jpn));
    // The new folder is appended after the two existing ones and becomes the selected one.
    EXPECT_EQ(parts.selectedFolder, 2);
    EXPECT_EQ(parts.folders[2].prefix, L"robo\\");
    EXPECT_TRUE(std::filesystem::is_directory(library.Root() + "/common/parts/robo"));
    MIniFile ini(ImportTempFolder::Wide(library.PartsIni()));
    EXPECT_EQ(ini.ReadInteger(L"PartsAssembler", L"MenuItems", 0), 3);
    // A menu line holds name, catalog and prefix separated by commas, which is why names
    // containing a comma are refused.
    EXPECT_EQ(ini.ReadString(L"PartsAssembler", L"Menu3", L""), L"Robot,robo.BMP,robo\\");
    EXPECT_EQ(ini.ReadString(L"PartsAssembler.jpn", L"Menu3", L""), jpn + L",robo.BMP,robo\\");
    // The other lines are kept as they were.
    EXPECT_EQ(ReadFileBytes(library.PartsIni()).rfind("; the assembler's menus\r\n[PartsAssembler]\r\n", 0), 0u);
    DibStream catalog;
    ASSERT_TRUE(catalog.LoadBmpFileW(ImportTempFolder::Wide(library.Catalog("robo.BMP")).c_str(), 0x3F));
    EXPECT_EQ(catalog.GetBitCount(), 8);
    EXPECT_EQ(catalog.GetWidth(), 512);
    EXPECT_EQ(catalog.GetHeight(), 384);
    // Steps of 7 and 5 reach all cells without testing every pixel. The match is exact here,
    // because the new catalog is one plain colour.
    for (int y = 0; y < 384; y += 7)
        for (int x = 0; x < 512; x += 5)
            ASSERT_EQ(CatalogColor(catalog, x, y), (std::array<int, 3>{0x73, 0x4A, 0x9B}));

    // Renaming changes the two display names only. Catalog and prefix stay, so the parts already
    // stored are still found.
    ASSERT_TRUE(parts.RenameFolder(0, L"Arms", L"\u3046\u3067"));
    // Opened anew so that the values come from the file as it is after the renaming.
    MIniFile renamed(ImportTempFolder::Wide(library.PartsIni()));
    EXPECT_EQ(renamed.ReadString(L"PartsAssembler", L"Menu1", L""), L"Arms,ARMS.BMP,arms\\");
    EXPECT_EQ(renamed.ReadString(L"PartsAssembler.jpn", L"Menu1", L""), L"\u3046\u3067,ARMS.BMP,arms\\");
    EXPECT_EQ(renamed.ReadInteger(L"PartsAssembler", L"MenuItems", 0), 3);
}

TEST_F(DogaPartsTest, RefusedFolderNamesChangeNothing)
{
    MDogaParts parts;
    parts.LoadFolders();
    const std::string before = ReadFileBytes(library.PartsIni());
    // Each row breaks one rule: an empty field, a folder already in the list, a path part or
    // separator, a comma, a control character, or a character that CP932 lacks.
    const struct {
        const wchar_t *folder, *name, *jpn;
        MDogaFolderCheck check;
    } rows[] = {
        {L"", L"a", L"b", MDogaFolderCheck::Empty},          {L"x", L"", L"b", MDogaFolderCheck::Empty},
        {L"x", L"a", L"", MDogaFolderCheck::Empty},          {L"arms", L"a", L"b", MDogaFolderCheck::SameFolder},
        {L"..", L"a", L"b", MDogaFolderCheck::BadName},      {L".", L"a", L"b", MDogaFolderCheck::BadName},
        {L"../x", L"a", L"b", MDogaFolderCheck::BadName},    {L"a\\b", L"a", L"b", MDogaFolderCheck::BadName},
        {L"a,b", L"a", L"b", MDogaFolderCheck::BadName},     {L"x", L"a,b", L"b", MDogaFolderCheck::BadName},
        {L"x", L"a", L"\u30ed,", MDogaFolderCheck::BadName},
        // Not in CP932: parts.ini could not hold it.
        {L"\u00f8", L"a", L"b", MDogaFolderCheck::BadName}, {L"x", L"\u00f8", L"b", MDogaFolderCheck::BadName},
        {L"x", L"a\tb", L"b", MDogaFolderCheck::BadName},
    };
    // The check is tested directly and through NewFolder, which must refuse with exactly one
    // warning. Clearing the boxes first keeps the count per row.
    for (const auto& row : rows) {
        EXPECT_EQ(CheckDogaFolderNames(row.folder, row.name, row.jpn, parts.Prefixes(), false), row.check)
            << std::string(row.folder, row.folder + wcslen(row.folder));
        library.ui.boxes.clear();
        EXPECT_FALSE(parts.NewFolder(row.folder, row.name, row.jpn));
        ASSERT_EQ(library.ui.boxes.size(), 1u);
        EXPECT_EQ(library.ui.boxes[0].icon, MBoxIcon::Warning);
    }
    // Another case is another folder.
    EXPECT_EQ(CheckDogaFolderNames(L"ARMS", L"a", L"b", parts.Prefixes(), false), MDogaFolderCheck::Ok);
    EXPECT_FALSE(parts.RenameFolder(0, L"a,b", L"c"));
    EXPECT_EQ(parts.folders.size(), 2u);
    EXPECT_EQ(parts.folders[0].name, L"Robot Arms");
    EXPECT_EQ(ReadFileBytes(library.PartsIni()), before);
    EXPECT_FALSE(std::filesystem::exists(library.Root() + "/x"));
    // Counts the files in the catalog folder: only the original one may be there, so a refused
    // name leaves no new catalog behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library.Root() + "/common/catalog"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DogaPartsTest, ConfigIsStoredAndReadBack)
{
    MDogaParts parts;
    parts.SetConfig(ImportTempFolder::Wide(library.settings.folder.File("elsewhere")), 0x102030);
    EXPECT_TRUE(parts.folders.empty());
    // A second object has only the stored settings to go by, so equal values prove that SetConfig
    // saved them.
    MDogaParts again;
    EXPECT_EQ(again.backColor, 0x102030u);
    EXPECT_EQ(again.cgaFolder, ImportTempFolder::Wide(library.settings.folder.File("elsewhere")));
}

TEST(DogaPreviewTest, DragsTurnAndZoom)
{
    ExportSettingsFolder settings;
    MDogaParts parts;
    parts.PreviewMouseDown(10, 10);
    // The first flag turns the model, the second zooms. The return value tells whether anything
    // changed, so the repeated position below gives false.
    EXPECT_TRUE(parts.PreviewMouseMove(true, false, 40, 10));
    // About the screen's vertical axis by 30 / sqrt(2500 + 900).
    EXPECT_NEAR(std::acos(parts.viewMatrix(0, 0)), 30.0 / std::sqrt(3400.0), 1e-5);
    // A turn about the vertical axis leaves this element at 1.
    EXPECT_NEAR(parts.viewMatrix(1, 1), 1.0f, 1e-6);
    EXPECT_FALSE(parts.PreviewMouseMove(true, false, 40, 10));

    parts.PreviewMouseDown(0, 0);
    parts.PreviewMouseMove(false, true, 100, 0);
    // Each pixel multiplies the zoom by 1.005. Being a power, it is undone exactly by dragging
    // back, apart from rounding.
    EXPECT_NEAR(parts.zoom, std::pow(1.005, 100), 1e-4);
    EXPECT_NEAR(parts.zoom, 1.647, 1e-3);
    parts.PreviewMouseMove(false, true, 0, 0);
    EXPECT_NEAR(parts.zoom, 1.0f, 1e-5);
}

std::array<int, 3> FramePixel(int x, int y)
{
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    EXPECT_TRUE(zrrGetDib(&header, &bits));
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is stored in
    // 16.
    const int stride = (header->biWidth * 3 + 3) & ~3;
    const uint8_t* p = bits + y * stride + 3 * x;
    // The bytes are stored as blue, green, red.
    return {p[2], p[1], p[0]};
}

TEST(DogaPreviewTest, FacesAreFlatShadedByTheLight)
{
    ExportSettingsFolder settings;
    MDocument document;
    document.clearObject();
    MObject* o = AddTestObject(document, "edge-on");
    // Normal (1, 0, 1) / sqrt(2): at right angles to the light.
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{0, 1, 0}, MPoint{1, 1, -1}, MPoint{1, 0, -1}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    MDogaParts parts;
    parts.backColor = 0x102030;
    ASSERT_TRUE(parts.SetDocument(&document));
    // The background has to be set before rendering, as the empty pixels take it from there.
    zrrSetColor(parts.backColor);
    ASSERT_TRUE(RenderPartPreview(parts, 64, 48));
    // At right angles to the light only the constant share of 0.25 remains: 0.85 * 0.25 * 255 is
    // about 54. The object has no material, so it gets the default entry.
    EXPECT_TRUE(Near(FramePixel(32, 24), {54, 54, 54}, 1));  // BodyM 0.85 × 0.25
    EXPECT_EQ(FramePixel(0, 0), (std::array<int, 3>{0x10, 0x20, 0x30}));
    zrrDestroy();

    // Facing the camera: 0.25 + 0.75 / sqrt(3) of Glass.
    document.addMaterial(new MMaterial);
    document.materials[0]->SetName("Glass");
    // Bringing the far edge to z = 0 turns the square to face the camera.
    o->vertices[2].pos = MPoint{1, 1, 0};
    o->vertices[3].pos = MPoint{1, 0, 0};
    o->faces[0].material = 0;
    ASSERT_TRUE(parts.SetDocument(&document));
    zrrSetColor(parts.backColor);
    // A wide panel: the picture keeps its proportions by the smaller side.
    ASSERT_TRUE(RenderPartPreview(parts, 120, 40));
    const double shade = 0.25 + 0.75 / std::sqrt(3.0);
    // The shade is about 0.683, which gives 35, 78 and 139.
    const std::array<int, 3> glass{int(std::lround(0.2 * shade * 255)), int(std::lround(0.45 * shade * 255)),
                                   int(std::lround(0.8 * shade * 255))};
    EXPECT_TRUE(Near(FramePixel(60, 20), glass, 1));
    // The square spans 2 × 40 × 1 / 3 pixels at the centre, not the width.
    EXPECT_TRUE(Near(FramePixel(60 + 12, 20), glass, 1));
    // The square is about 26.7 pixels wide, 13.3 to each side of the centre: 12 still lies on it,
    // 16 is background.
    EXPECT_EQ(FramePixel(60 + 16, 20), (std::array<int, 3>{0x10, 0x20, 0x30}));
    zrrDestroy();

    // Nothing to draw: no buffer is made.
    MDocument empty;
    empty.clearObject();
    ASSERT_TRUE(parts.SetDocument(&empty));
    EXPECT_FALSE(RenderPartPreview(parts, 64, 48));
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    // This holds only because the earlier frame was destroyed above; otherwise its buffer would
    // still be found.
    EXPECT_FALSE(zrrGetDib(&header, &bits));
}

} // namespace
