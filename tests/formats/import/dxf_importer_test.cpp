/*
 * Checks the DXF importer from text to finished document. Most tests write a small DXF into a
 * temporary folder, import it while a fake dialog supplies the options, and compare corners,
 * progress calls or what the dialog was shown. A seeded generator adds a large model whose result
 * is pinned as a digest, and that digest must hold for any piece size and thread count tried. The
 * fixture keeps the global ini path and the registered dialog local to one test. The piece size
 * and thread count are global too, and the test that changes them sets them back itself.
 */
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_digest.h"
#include "fake_import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/text_lines.h"
#include "foundation/thread_pool.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/object.h"
#include "model_summary.h"
#include "settings/settings_paths.h"

namespace {

// ZR_FIXTURES must be a string literal, since it is joined to the next one at compile time. The
// closing slash lets file names be appended directly.
const std::string kFixtures = ZR_FIXTURES "/dxf/";

// Read at scale 1 with the file's own axes; the settings ini in the test's
// folder.
class DxfImporterTest : public testing::Test {
protected:
    // The dialog choices an import remembers then go to an ini in this test's own folder, so each
    // test starts from the defaults and leaves the real settings alone.
    void SetUp() override
    {
        savedIni = gIniPath;
        gIniPath = folder.WideFile("Zorva.ini");
    }
    void TearDown() override { gIniPath = savedIni; }

    // Takes ownership of the document the importer returns. The result is null when the file can't
    // be read, so tests that expect a document check it before use.
    std::unique_ptr<MDocument> Import(const std::wstring& path, ImportProgressCallback progress = nullptr,
                                      void* user = nullptr)
    {
        return std::unique_ptr<MDocument>(ImportDXFFile(path.c_str(), progress, user));
    }
    std::unique_ptr<MDocument> ImportText(const std::string& text) { return Import(folder.Write("model.dxf", text)); }

    // Registers itself as the dialog host when the fixture is built and unregisters when it is
    // destroyed. Tests change its answer before importing and read shown and calls afterwards.
    FakeImportDialog dialog{FakeImportDialog::Identity()};
    ImportTempFolder folder;
    std::wstring savedIni;
};

// The corners of the f-th live face: the merge may leave empty slots.
std::vector<MPoint> Corners(const MObject* o, int f)
{
    // Only live slots count f down, because the decrement sits behind the numVertex test. With
    // slots live, empty, live and f = 1, slot 0 takes f to 0, slot 1 is skipped and slot 2
    // matches, so f becomes 2. The f passed in must be below the live face count, as a miss is not
    // reported.
    for (int slot = 0; slot < o->faceSlots; ++slot)
        if (o->faces[slot].numVertex > 0 && f-- == 0) {
            f = slot;
            break;
        }
    std::vector<MPoint> out;
    for (int k = 0; k < o->faces[f].numVertex; ++k)
        out.push_back(o->vertices[o->faces[f].index[k]].pos);
    return out;
}

// About 1.5 MB of DXF: a grid of faces whose shared corners are written
// again by every face that uses them, with the other spellings the reader
// meets (triangles as repeated corners, three-corner faces, missing and
// extra codes, near copies, other entities, capitals, blanks and CR LF), a
// face in a block and an entity cut off by the end of the file.
std::string GeneratedDxf()
{
    // The seed is fixed and each cell draws one number, so the text is the same on every run.
    // Changing the seed, the draws or any spelling below changes the pinned digests.
    ModelRandom r(77);
    std::string t = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB1\n0\n3DFACE\n8\nB\n"
                    "10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n12\n7\n22\n8\n32\n9\n0\nENDBLK\n0\nENDSEC\n"
                    "0\nSECTION\n2\nENTITIES\n";
    constexpr int kCells = 110;
    // Coordinates are whole ten-thousandths, written with four decimals. The height depends on the
    // grid point alone, so neighbouring cells write a shared corner identically: point (1, 1)
    // gives 20 * 110 = 2200, written as 0.2200.
    auto height = [](int x, int y) { return int64_t((x * 7 + y * 13) % 101) * 110; };
    auto pair = [&](int code, const std::string& value, const char* end) {
        t += std::to_string(code) + end + value + end;
    };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            // One draw picks every variation of the cell, so the ranges below are rough
            // percentages: 97 and up writes a LINE instead of a face, 94 to 96 uses CR LF, 70 to
            // 79 writes three corners.
            const int kind = r.Below(100);
            const char* end = kind >= 94 && kind < 97 ? "\r\n" : "\n";
            if (kind >= 97) {
                t += "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n1\n";
                continue;
            }
            // Odd kinds write capitals, even ones lower case, and multiples of six capitals after
            // two blanks.
            t += std::string("0") + end + (kind % 2 ? "3DFACE" : kind % 3 ? "3dface" : "  3DFACE") + end;
            pair(8, "layer" + std::to_string(kind % 4), end);
            if (kind % 5 == 0)
                pair(62, "1", end);
            const int grid[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            const int corners = kind < 70 ? 4 : kind < 80 ? 3 : 4;
            for (int k = 0; k < corners; ++k) {
                const int* g = grid[kind >= 70 && kind < 80 && k == 3 ? 2 : k];
                int64_t c[3] = {int64_t(g[0]) * 3700, height(g[0], g[1]), int64_t(g[1]) * 4100};
                // The fourth corner of a triangle repeats the third.
                if (kind >= 80 && kind < 85 && k == 3)
                    g = grid[2], c[0] = int64_t(g[0]) * 3700, c[1] = height(g[0], g[1]), c[2] = int64_t(g[1]) * 4100;
                if (kind >= 85 && kind < 88 && k == 1)
                    c[1] += 4;  // a near copy: 0.0004 off, joined once scaled down
                // Kinds 88 and 89 leave out the third corner's x. The reader keeps the previous x,
                // and the second corner lies on the same grid column, so the face still comes out
                // whole.
                if (!(kind >= 88 && kind < 90 && k == 2))
                    pair(10 + k, FixedText(c[0], 4), end);
                pair(20 + k, FixedText(c[1], 4), end);
                pair(30 + k, FixedText(c[2], 4), end);
            }
            if (kind >= 90 && kind < 92)
                t += "10\n5\n20\n5\n30\n5\n14\n0\n";  // codes past the fourth corner
            if (kind == 92)
                t += "\n";
            if (kind == 93)
                t += "abc\n";  // a value line read as a code: 0 ends the entity
        }
    // The last face has no closing 0 line, so it must not add a face.
    t += "0\nENDSEC\n0\n3DFACE\n10\n1\n20\n1\n30\n1\n11\n2\n";
    return t;
}

TEST_F(DxfImporterTest, Entities)
{
    // A coordinate that is not written keeps its last value: in the case without its x, the second
    // corner has only y = 1 and z = 0 and takes x = 2 from the first, giving (2, 1, 0). In the
    // last case LINE stands where a code is due and reads as 0, which closes the face.
    const struct {
        const char* name;
        const char* text;
        std::vector<MPoint> corners;  // of the one face; none when empty
    } cases[] = {
        {"fourth corner repeated",
         "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nEOF\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"three corners", "0\n3DFACE\n8\nLAYER\n10\n0\n20\n0\n30\n5\n11\n1\n21\n0\n31\n5\n12\n0\n22\n1\n32\n5\n0\nEOF\n",
         {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}},
        {"a corner without its x",
         "0\n3DFACE\n10\n2\n20\n0\n30\n0\n21\n1\n31\n0\n12\n0\n22\n1\n32\n0\n0\nEOF\n",
         {{2, 0, 0}, {2, 1, 0}, {0, 1, 0}}},
        {"codes past the fourth corner",
         "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"
         "13\n9\n23\n9\n33\n9\n62\n7\n0\nEOF\n",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"cut off by the end", "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n", {}},
        {"two corners", "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n0\nEOF\n", {}},
        {"a value line taken as a code ends it",
         "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\nLINE\n0\nEOF\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ImportText(c.text);
        ASSERT_NE(doc, nullptr);
        const MObject* o = doc->getObject(0);
        EXPECT_STREQ(o->name, "");
        if (c.corners.empty()) {
            EXPECT_EQ(o->CountFace(~0), 0);
            continue;
        }
        // Corners needs a live face, so a wrong count has to stop the test here.
        ASSERT_EQ(o->CountFace(~0), 1);
        EXPECT_EQ(Corners(o, 0), c.corners);
    }
}

TEST_F(DxfImporterTest, LineSpellingsAndReadBlocks)
{
    // The second and third corners, (1, 0, 0) and (0, 1, 0), shared by all cases. Each case spells
    // only the first corner its own way.
    const std::string corners = "11\r\n1\r\n21\r\n0\r\n31\r\n0\r\n12\r\n0\r\n22\r\n1\r\n32\r\n0\r\n";
    // The file is read in blocks of 1 MB. The CR of the line "10" is the
    // first block's last byte, its LF the next one's first: one line end.
    const std::string head = "0\r\n3DFACE\r\n999\r\n";
    // Head and padding together fill 1048571 bytes, and CR, LF and "10" take four more, so the
    // next CR lands on index 1048575, the last of the block. Counted as two line ends, it would
    // put an empty line where the x value belongs and shift every later pair.
    const std::string padding(size_t(1 << 20) - 1 - 4 - head.size(), 'p');
    const std::string split = head + padding + "\r\n10\r\n5\r\n20\r\n0\r\n30\r\n0\r\n" + corners + "0\r\nEOF\r\n";
    ASSERT_EQ(split[(1 << 20) - 1], '\r');
    const struct {
        const char* name;
        std::string text;
        MPoint first;
    } cases[] = {
        {"CR LF across a block edge", split, {5, 0, 0}},
        {"blanks, tabs, an exponent, lower case, a CR only",
         "  0 \n\t3dface\t\n 10\r 5e-1 \n20\n\t-2\n30\n+1.25E1\n" + corners + "0", {0.5f, -2, 12.5f}},
        {"a line longer than a block, text after a number", "0\n3DFACE\n999\n" + std::string(3 << 20, 'c') +
         "\n10\n7xyz\n20\n0\n30\n0\n" + corners + "0\n", {7, 0, 0}},
        {"separators and quotes end a token", "0\n3DFACE(\n10\n\"8\"\n20\n9;\n30\n0\n" + corners + "0\n", {8, 9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ImportText(c.text);
        ASSERT_NE(doc, nullptr);
        const MObject* o = doc->getObject(0);
        ASSERT_EQ(o->CountFace(~0), 1);
        const std::vector<MPoint> found = Corners(o, 0);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0], c.first);
        EXPECT_EQ(found[1], (MPoint{1, 0, 0}));
    }
}

TEST_F(DxfImporterTest, BlocksAreReadOnceAtTheirCoordinates)
{
    // The block's base point (100, 100) and the INSERT at (5, 5) must both have no effect: the
    // block's face appears once, at the coordinates written in it.
    auto doc = ImportText(
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB1\n10\n100\n20\n100\n30\n0\n"
        "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB1\n10\n5\n20\n5\n30\n0\n"
        "0\n3dface\n8\nOTHER\n30\n0\n11\n3\n21\n0\n31\n0\n12\n0\n22\n3\n32\n0\n0\nENDSEC\n0\nEOF\n");
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->CountFace(~0), 2);
    EXPECT_EQ(Corners(o, 0)[1], (MPoint{1, 0, 0}));
    // The working x, y, z carry over into the next entity: its first corner
    // is the last one of the block's face.
    EXPECT_EQ(Corners(o, 1).size(), 3u);
    // The INSERT between the two faces has codes 10 and 20 with value 5, yet x and y are still 0
    // and 1: only face entities change the working values.
    EXPECT_EQ(Corners(o, 1)[0], (MPoint{0, 1, 0}));
}

TEST_F(DxfImporterTest, LineEndsAndLocale)
{
    const ModelSummary lf = SummariseDocument(*Import(ImportTempFolder::Wide(kFixtures + "faces_lf.dxf")));
    const ModelSummary crlf = SummariseDocument(*Import(ImportTempFolder::Wide(kFixtures + "faces_crlf.dxf")));
    // Fixed counts first, so that the comparisons below can't pass on two empty documents.
    EXPECT_EQ(lf.triangles, 4u);
    EXPECT_EQ(lf.positions.size(), 10u);
    EXPECT_EQ(crlf.triangles, lf.triangles);
    EXPECT_EQ(crlf.positions, lf.positions);

    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // This locale writes decimals with a comma, so a number parser that follows the locale would
    // stop at the point. The test fails here on a machine without the locale installed.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const ModelSummary comma = SummariseDocument(*Import(ImportTempFolder::Wide(kFixtures + "faces_crlf.dxf")));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(comma.positions, lf.positions);
}

TEST_F(DxfImporterTest, DefaultFacesAreInverted)
{
    dialog.answer = FakeImportAnswer{};  // right, up, front: a mirror
    auto doc = ImportText("0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n0\nEOF\n");
    const MObject* o = doc->getObject(0);
    // The mirror negates x, taking (1, 0, 0) to (-1, 0, 0). The first corner stays first and the
    // other two change places, which reverses the winding.
    EXPECT_EQ(Corners(o, 0), (std::vector<MPoint>{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
}

TEST_F(DxfImporterTest, TheTemplateIsRemembered)
{
    const std::string text = "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n0\nEOF\n";
    dialog.answer.templateName = L"LightWave3D";
    ImportText(text);
    // The dialog records its values before applying the answer, so shown holds what the import
    // opened it with.
    EXPECT_EQ(dialog.shown.templateName, L"");
    dialog.answer.templateName.reset();
    ImportText(text);
    EXPECT_EQ(dialog.shown.templateName, L"LightWave3D");
    // Changing an axis by hand leaves no template selected.
    dialog.answer.templateName = L"";
    ImportText(text);
    // The import before this one still opened with the old template and stored the empty one. Only
    // a second import can show that the empty choice was kept.
    ImportText(text);
    EXPECT_EQ(dialog.shown.templateName, L"");
    // Each answer set the axes to 0, 2 and 4, yet with no template selected the dialog opens with
    // its default axes again.
    EXPECT_EQ(PackAxes(dialog.shown.axisX, dialog.shown.axisY, dialog.shown.axisZ), PackAxes(1, 2, 4));
}

TEST_F(DxfImporterTest, ProgressEvery64LinesEndsWithOne)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "999\ncomment\n";
    text += "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n0\nEOF\n";
    const std::wstring path = folder.Write("model.dxf", text);
    std::vector<float> calls;
    // The lambda captures nothing so that it converts to a plain function pointer, and the list
    // reaches it through user instead.
    auto doc = Import(path, [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    // 203 lines outside the entity: before lines 0, 64, 128 and 192, then 1.0.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], 0.0f);
    EXPECT_LT(calls[3], 1.0f);
    EXPECT_EQ(calls.back(), 1.0f);
    EXPECT_NE(Import(path), nullptr);
}

TEST_F(DxfImporterTest, EmptyAndMissingFiles)
{
    auto doc = ImportText("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nENDSEC\n0\nEOF\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getObject(0)->vertexSlots, 0);
    // With no faces to place, the import returns an empty object without asking for options.
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_EQ(Import(folder.WideFile("none.dxf")), nullptr);
}

TEST_F(DxfImporterTest, GeneratedModelBuildsThePinnedDocuments)
{
    const std::wstring path = folder.Write("gen.dxf", GeneratedDxf());
    FakeImportAnswer scaled;
    scaled.scale = 0.2f;
    scaled.checkCenter = true;
    // Both cases read the same file and differ only in the dialog's answer. The second leaves the
    // axes unset and so also covers the mirrored default.
    const struct {
        const char* name;
        FakeImportAnswer answer;
        uint64_t digest;
    } cases[] = {
        {"as read", FakeImportDialog::Identity(), 0x94aac7ea582e9331ull},
        {"default axes, scaled down and centred", scaled, 0x09d079832af68de8ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.answer = c.answer;
        auto doc = Import(path);
        ASSERT_NE(doc, nullptr);
        // Of the 12100 cells about 3 in 100 are lines, so a sound import stays well above this
        // floor.
        EXPECT_GT(doc->getObject(0)->CountFace(~0), 10000);
        EXPECT_EQ(DigestOf(*doc), c.digest) << std::hex << DigestOf(*doc);
    }
}

TEST_F(DxfImporterTest, PiecesOnAllThreadsReadAsOnePass)
{
    // The file is read in pieces at once; cut small, pieces start inside
    // entities, in the middle of a pair, on a value line "3DFACE" and inside
    // an entity longer than a piece, and corners take coordinates from
    // before their piece.
    std::string tricky = "0\nSECTION\n2\nENTITIES\n";
    for (int k = 0; k < 40; ++k) {
        tricky += "0\n3DFACE\n8\n3DFACE\n";
        if (k % 7 == 3)
            for (int c = 0; c < 30; ++c)
                tricky += "999\n3DFACE\n";
        for (int c = 0; c < 4; ++c) {
            // Every fifth face lacks its first x and takes it from the face before. Face 2 starts
            // at x = 4, the last x of face 1, where its own would have been 2.
            if (k % 5 != 2 || c != 0)
                tricky += "1" + std::to_string(c) + "\n" + std::to_string(k + c) + "\n";
            // Faces 1, 7, 13 and so on have no y at all, so all four corners take the 1.5 that
            // ended the face before.
            if (k % 6 != 1)
                tricky += "2" + std::to_string(c) + "\n" + std::to_string(c % 2) + ".5\n";
            tricky += "3" + std::to_string(c) + "\n" + std::to_string(k % 3) + "\n";
        }
    }
    tricky += "0\nENDSEC\n0\nEOF\n";
    const std::wstring trickyPath = folder.Write("tricky.dxf", tricky);
    const std::wstring generated = folder.Write("gen.dxf", GeneratedDxf());
    // Returns the progress values and hands back the digest through the parameter, with 0 standing
    // for no document.
    auto progressOf = [&](const std::wstring& path, uint64_t& digest) {
        std::vector<float> calls;
        auto doc = Import(path, [](float f, void* user) {
            static_cast<std::vector<float>*>(user)->push_back(f);
            return true;
        }, &calls);
        digest = doc ? DigestOf(*doc) : 0;
        return calls;
    };
    uint64_t trickyDigest = 0, unused = 0;
    // The reference run, made before the thread count or piece size is touched.
    const std::vector<float> trickyCalls = progressOf(trickyPath, trickyDigest);
    for (int threads : {1, 0}) {
        for (int64_t bytes : {1, 5, 64, 4096}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << bytes << " bytes");
            SetSharedThreadCount(threads);
            SetImportPieceBytes(bytes);
            uint64_t digest = 0;
            // The progress values must match exactly too, so cutting the file into pieces can't
            // show in what the caller is told.
            EXPECT_EQ(progressOf(trickyPath, digest), trickyCalls);
            EXPECT_EQ(digest, trickyDigest);
            progressOf(generated, digest);
            // The dialog still gives the identity answer here, so this is the same digest as the
            // "as read" case above. The two must be updated together.
            EXPECT_EQ(digest, 0x94aac7ea582e9331ull);
        }
    }
    // Both settings outlive the test and would change later imports. The loop uses only EXPECT
    // checks, so a mismatch doesn't return before this point.
    SetImportPieceBytes(int64_t(1) << 20);
    SetSharedThreadCount(0);
    EXPECT_GT(progressOf(trickyPath, unused).size(), 1u);
}

TEST_F(DxfImporterTest, ReadsAsAssimpDoes)
{
    // The identity answer leaves the file's coordinates as they stand, which is what makes them
    // directly comparable with Assimp's.
    for (const char* name : {"faces_lf.dxf", "faces_crlf.dxf"}) {
        SCOPED_TRACE(name);
        const ModelSummary ours = SummariseDocument(*Import(ImportTempFolder::Wide(kFixtures + name)));
        const ModelSummary theirs = SummariseWithAssimp(kFixtures + name);
        EXPECT_EQ(ours.triangles, theirs.triangles);
        EXPECT_EQ(ours.positions, theirs.positions);
    }
}

} // namespace
