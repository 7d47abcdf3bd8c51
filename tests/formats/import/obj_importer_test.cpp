/*
 * Checks the OBJ import on short texts written into a temporary folder, on fixture files and on
 * large generated models. A test sets the fake dialog's answer before it imports, since that
 * answer decides scale, face order, V direction and joining, and then looks mainly at object 0 and
 * the materials of the returned document. Under the identity answer a face comes out reversed with
 * its first corner kept, so tests either expect 0 2 1 for "f 1 2 3" or set checkInvertFace to get
 * the file's order. Two generators supply long texts whose documents are pinned by digest, and
 * those digests must hold for different piece sizes and thread counts.
 */
#include <clocale>
#include <cstdio>
#include <cstring>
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
#include "model/material.h"
#include "model/object.h"
#include "model_summary.h"
#include "platform/codepage.h"
#include "platform/memory.h"

namespace {

using namespace std::string_literals;

const std::string kObjFixtures = ZR_FIXTURES "/obj/";

// Takes ownership of what the importer returns, so a test can leave early on a failed ASSERT
// without leaking the document. The result can be null, as for a missing file.
std::unique_ptr<MDocument> Import(const std::wstring& path, ImportProgressCallback progress = nullptr,
                                  void* user = nullptr)
{
    return std::unique_ptr<MDocument>(ImportOBJFile(path.c_str(), progress, user));
}

// Read at scale 1 with the file's own axes, so positions are as written.
class ObjImporterTest : public testing::Test {
protected:
    // Answers the importer's dialog for the length of the test. A test that wants other options
    // assigns dialog.answer before the import, because the answer is used while the document is
    // built.
    FakeImportDialog dialog{FakeImportDialog::Identity()};
    ImportTempFolder folder;

    // The text goes to the same file name on each call, so a test that imports in a loop has one
    // model in the folder at a time. Material libraries named in the text are looked for beside
    // that file.
    std::unique_ptr<MDocument> ImportText(const std::string& text)
    {
        return Import(folder.Write("model.obj", text));
    }
};

// Copies the corners that are in use as zero-based vertex numbers, so a whole face can be compared
// with a list and the order of its corners is checked too.
std::vector<int> ObjCorners(const MObject* o, int f)
{
    const MFace& face = o->faces[f];
    return std::vector<int>(face.index, face.index + face.numVertex);
}

// A model of every kind of line the reader meets, about 2 MB: vertices in
// several number spellings with exact and near copies, texture entries,
// ignored statements, material switches, and faces of every corner count
// and field form, with bad corners, continuations and mixed line ends.
std::string GeneratedObj()
{
    // Everything random below is drawn from this one generator. Adding, removing or moving a draw
    // changes all the text after it, and with it the pinned digests of the tests that read this
    // model.
    ModelRandom r(2024);
    std::string t = "# generated\nmtllib gen.mtl\n\n";
    // Kept as whole numbers so that copies are exact: 123456 stands for 1.23456. Three entries
    // make a vertex, so coords.size() / 3 is the number of vertices written so far.
    std::vector<int64_t> coords;  // in units of 1e-5
    int uvs = 0;
    const char* materials[] = {"wood", "stone", "WOOD", "ns:blue", "a_material_name_of_forty_characters_long",
                               "glass"};
    // The kind picks one special form in twenty: 0 repeats an earlier vertex, 1 puts one close to
    // an earlier vertex, 2 writes exponents, 3 adds a fourth value and 4 ends the line with CR LF.
    // Kinds 0 and 1 need an earlier vertex and otherwise fall back to the random position.
    auto vertexLine = [&] {
        const int kind = r.Below(20);
        int64_t c[3];
        for (int a = 0; a < 3; ++a)
            c[a] = int64_t(r.Below(4000000)) - 2000000;
        const int count = int(coords.size() / 3);
        if (kind == 0 && count > 0) {
            const int from = r.Below(count);
            for (int a = 0; a < 3; ++a)
                c[a] = coords[size_t(from) * 3 + size_t(a)];
        } else if (kind == 1 && count > 0) {
            const int from = r.Below(count);
            // Moves each axis by -2 to 2 units, at most 0.00002, so joining vertices meets
            // neighbours that are near but mostly not equal.
            for (int a = 0; a < 3; ++a)
                c[a] = coords[size_t(from) * 3 + size_t(a)] + r.Below(5) - 2;
        }
        coords.insert(coords.end(), c, c + 3);
        std::string line = r.OneIn(9) ? "v\t" : "v ";
        for (int a = 0; a < 3; ++a) {
            if (a > 0)
                line += r.OneIn(15) ? "  " : " ";
            // Three decimals and e-2 give the same number as five decimals: 123456 becomes
            // 123.456e-2, which is 1.23456.
            if (kind == 2)
                line += FixedText(c[a], 3) + "e-2";  // the same value, in another spelling
            else
                line += FixedText(c[a], 5);
        }
        if (kind == 3)
            line += " 1.0";
        t += line + (kind == 4 ? "\r\n" : "\n");
    };
    // Takes zero-based numbers and writes the file's one-based ones: corner(4, 2) is "5/3". A
    // negative uv leaves the slash out altogether.
    auto corner = [&](int v, int uv) {
        std::string s = std::to_string(v + 1);
        if (uv >= 0)
            s += "/" + std::to_string(uv + 1);
        return s;
    };
    // Writes one f line, its form chosen by percentage: 40 in 100 are quads, 20 plain triangles,
    // and the rest share out normals, negative numbers, n-gons, short faces, bad corners,
    // continuations and incomplete or bad texture numbers. Needs at least one vertex, which the
    // caller ensures by writing vertices first.
    auto faceLine = [&] {
        const int count = int(coords.size() / 3);
        const int kind = r.Below(100);
        auto any = [&] { return r.Below(count); };
        auto anyUv = [&] { return uvs > 0 ? r.Below(uvs) : -1; };
        std::string line = "f";
        if (kind < 40) {
            for (int k = 0; k < 4; ++k)
                line += " " + corner(any(), anyUv());
        } else if (kind < 60) {
            for (int k = 0; k < 3; ++k)
                line += " " + corner(any(), -1);
        } else if (kind < 68) {
            for (int k = 0; k < 3; ++k)
                line += " " + std::to_string(any() + 1) + "//" + std::to_string(k + 1);
        } else if (kind < 75) {
            // Counts back from the newest vertex, at most 50. The limit of count keeps the number
            // from reaching before the first vertex.
            for (int k = 0; k < 3; ++k)
                line += " -" + std::to_string(r.Below(std::min(count, 50)) + 1);
        } else if (kind < 83) {
            const int n = 5 + r.Below(4);
            const bool withUvs = !r.OneIn(4);
            for (int k = 0; k < n; ++k)
                line += " " + corner(any(), withUvs ? anyUv() : -1);
        } else if (kind < 86) {
            // Two corners make no face, so this line must leave nothing behind.
            line += " " + corner(any(), -1) + " " + corner(any(), -1);
        } else if (kind < 89) {
            // The middle corner is 1 to 9 past the last vertex written so far. Later blocks bring
            // the vertex count beyond that number, so a reader that checked against the final
            // count instead of the count at this line would wrongly accept the face.
            line += " " + corner(any(), -1) + " " + corner(count + r.Below(9), -1) + " " + corner(any(), -1);
        } else if (kind < 91) {
            // The leading 0 adds no corner, so the three numbers after it form a triangle.
            line += " 0 " + corner(any(), -1) + " " + corner(any(), -1) + " " + corner(any(), -1);
        } else if (kind < 94) {
            line += " " + corner(any(), -1) + " " + corner(any(), -1) + " \\\n" + corner(any(), -1) + " " +
                    corner(any(), -1);
        } else if (kind < 97) {
            // Only the outer two corners name a texture entry. A face with fewer entries than
            // corners gets none.
            line += " " + corner(any(), anyUv()) + " " + corner(any(), -1) + " " + corner(any(), anyUv());
        } else {
            // The first texture number is 8 past the last entry once made one-based. That corner
            // keeps (0, 0) while the face itself stays.
            line += " " + corner(any(), uvs + 7) + " " + corner(any(), anyUv()) + " " + corner(any(), anyUv());
        }
        t += line + (r.OneIn(25) ? "\r\n" : "\n");
    };
    // 300 rounds give 30000 vertices, 12000 texture entries and 33000 face lines. Spreading them
    // over blocks makes the faces refer to counts that grow through the file, instead of one final
    // count.
    for (int block = 0; block < 300; ++block) {
        for (int k = 0; k < 100; ++k)
            vertexLine();
        // uvs rises with each entry written, so anyUv picks only among entries that are already in
        // the text.
        for (int k = 0; k < 40; ++k, ++uvs)
            t += "vt " + FixedText(r.Below(100000), 5) + " " + FixedText(r.Below(100000), 5) +
                 (r.OneIn(10) ? " 0\n" : "\n");
        if (r.OneIn(4))
            t += "vn 0 0 1\ng part" + std::to_string(block) + "\ns 1\n# a comment\n\n";
        // Some of the six names test the lookup: "WOOD" differs from "wood" only in case, the long
        // name exceeds what a material holds, and it and "ns:blue" are not in the library.
        if (r.OneIn(3))
            t += "usemtl " + std::string(materials[r.Below(6)]) + "\n";
        for (int k = 0; k < 110; ++k)
            faceLine();
    }
    return t;
}

const char kGeneratedMtl[] = "newmtl wood\nKd 0.6 0.4 0.2\nmap_Kd textures/wood.png\n"
                             "newmtl stone\nKd spectral 1 2\nnewmtl glass\nKd 0.1 0.2 0.9\n";

// Five vertices in spite of the name: the corners of a unit square and a point above it, enough
// for a pentagon.
const char kQuad[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 1.5 0\n";

TEST_F(ObjImporterTest, FaceLines)
{
    auto doc = ImportText(std::string(kQuad) + "f 1 2 3 4 5\nf 1 2\nf 1 2 3\n");
    const MObject* o = doc->getObject(0);
    EXPECT_STREQ(o->name, "");
    ASSERT_EQ(o->faceSlots, 4);  // the pentagon as three triangles, then the triangle
    // The file says 1 2 3, that is 0 1 2 from zero. The reversal keeps the first corner and swaps
    // the others.
    EXPECT_EQ(ObjCorners(o, 3), (std::vector<int>{0, 2, 1}));  // inverted once by the identity mapping
    EXPECT_EQ(o->vertices[0].pos, (MPoint{0, 0, 0}));
    EXPECT_EQ(o->vertices[4].pos, (MPoint{0.5f, 1.5f, 0}));
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(o->faces[f].numVertex, 3);
}

TEST_F(ObjImporterTest, NegativeNumbersCountBack)
{
    auto doc = ImportText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nv 5 5 5\nf -4 -3 -1\n");
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 2);
    EXPECT_EQ(ObjCorners(o, 0), (std::vector<int>{0, 2, 1}));
    // Counting back starts from the vertices read at that line. With four of them, -4 -3 -1 are 0,
    // 1 and 3, reversed to 0 3 1; the first face was resolved when there were three.
    EXPECT_EQ(ObjCorners(o, 1), (std::vector<int>{0, 3, 1}));
}

TEST_F(ObjImporterTest, TextureCoordinates)
{
    FakeImportAnswer keep = FakeImportDialog::Identity();
    // Under the identity answer the flag is off and faces come out reversed. Setting it cancels
    // that, so uv[k] lines up with the corners as written.
    keep.checkInvertFace = true;  // corners as in the file
    dialog.answer = keep;
    auto doc = ImportText(std::string(kQuad) +
                          "vt 0.25 0.5\nvt 0.75 1\nvt 1 0\n"
                          "f 1/1 2/2 3/3\n"       // all three
                          "f 1/1 2 3/3\n"         // two UVs for three corners: none
                          "f 1//5 2//6 3//7\n"    // normals only: none
                          "f 1/1 2/9 3/-1\n"      // out of range keeps (0, 0); -1 is the last
                          "f 1/1/1 2/2/2 3/3/3 4/1/1 5/2/2\n");
    const MObject* o = doc->getObject(0);
    // Four triangles and three more from the pentagon. Bad or missing texture numbers cost a face
    // its entries, never the face.
    ASSERT_EQ(o->faceSlots, 7);
    EXPECT_EQ(o->faces[0].uv[1], (MCoordinate{0.75f, 1}));
    EXPECT_EQ(o->faces[1].uv[0], (MCoordinate{}));
    EXPECT_EQ(o->faces[2].uv[0], (MCoordinate{}));
    EXPECT_EQ(o->faces[3].uv[0], (MCoordinate{0.25f, 0.5f}));
    EXPECT_EQ(o->faces[3].uv[1], (MCoordinate{}));
    EXPECT_EQ(o->faces[3].uv[2], (MCoordinate{1, 0}));
    // Triangles of an n-gon take the entries of the corners they come from.
    for (int f = 4; f < 7; ++f)
        for (int k = 0; k < 3; ++k) {
            const int corner = o->faces[f].index[k];
            // Indexed by vertex number, because the pentagon's corner n is vertex n. Its corners 4
            // and 5 reuse entries 1 and 2. Looking up by vertex keeps the check independent of how
            // the pentagon is cut.
            const MCoordinate expected[] = {{0.25f, 0.5f}, {0.75f, 1}, {1, 0}, {0.25f, 0.5f}, {0.75f, 1}};
            EXPECT_EQ(o->faces[f].uv[k], expected[corner]);
        }
}

TEST_F(ObjImporterTest, ContinuationLines)
{
    // The 5 after the backslash is dropped and the face goes on with 3 4. Had it been read, there
    // would be five corners and so three triangles instead of one quad.
    auto doc = ImportText(std::string(kQuad) + "f 1 2 \\ 5\n3 4\nv 9 9 9\n");
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 1);
    EXPECT_EQ(o->faces[0].numVertex, 4);
    EXPECT_EQ(o->vertexSlots, 6);  // the line after the continuation is read as usual
}

TEST_F(ObjImporterTest, StatementSpellingsAndLineEnds)
{
    FakeImportAnswer keep = FakeImportDialog::Identity();
    keep.checkInvertFace = true;  // corners as in the file
    dialog.answer = keep;
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Each case gives a text with the full list of vertices and faces expected from it, so a line
    // that should be ignored but adds something fails as well. The case with a NUL needs the s
    // suffix, since a plain literal would end at that byte. There, only one of the two quoted
    // faces is made and the cut vertex line adds nothing.
    const struct {
        const char* name;
        std::string text;
        std::vector<MPoint> vertices;
        std::vector<std::vector<int>> faces;
    } cases[] = {
        {"CR LF, CR, tabs, blanks, capitals", "v 0 0 0\r\nv\t1 0 0\rV  0\t1 0 \n\t F 1\t2 3\r\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {"too few values or corners", "v 0 0 0\nv 1 0\nvt 0.5\nv 1 0 0\nv 0 1 0\nf 1 2\nf 1 2 3\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {"exponents, signs, trailing text", "v 1e2 -2.5E-1 +3\nv 1.5x .5 -0\nv 1234567890123456 0 0\n",
         {{100, -0.25f, 3}, {1.5f, 0.5f, 0}, {1234567890123456.0f, 0, 0}}, {}},
        {"a quote or a NUL leaves the line to the tokenizer",
         tri + "v \"4\" 5 6\nv 7 8\0 9\nf 1 \"2 3\"\nf 1 2\"3\"\n"s,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, 5, 6}}, {{0, 1, 2}}},
        {"fields, negative numbers, other text", tri + "f 1/1/1 2//2 3/3/3/3\nf -3/x -2 -1abc\nf 0 1 2 3\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
        {"a continuation after a bad corner continues nothing", tri + "f 1 9 \\\nf 1 2 3\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {"no line end after the last line", tri + "f 3 2 1", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 1, 0}}},
        {"a CR after the last line", tri + "f 3 2 1\r", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 1, 0}}},
    };
    // The sizes are asserted before the loops so that the comparisons cannot run past either list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ImportText(c.text);
        ASSERT_NE(doc, nullptr);
        const MObject* o = doc->getObject(0);
        ASSERT_EQ(o->vertexSlots, int(c.vertices.size()));
        for (int i = 0; i < o->vertexSlots; ++i)
            EXPECT_EQ(o->vertices[i].pos, c.vertices[size_t(i)]) << i;
        ASSERT_EQ(o->faceSlots, int(c.faces.size()));
        for (int f = 0; f < o->faceSlots; ++f)
            EXPECT_EQ(ObjCorners(o, f), c.faces[size_t(f)]) << f;
    }
}

TEST_F(ObjImporterTest, LinesLongerThanTheReadBlock)
{
    // Read in blocks of 1 MB: these lines run over several.
    const std::string filler(3 << 20, 'x');
    const std::string blanks(3 << 20, ' ');
    auto doc = ImportText("v 1 2 3 " + filler + "\n# " + filler + "\nv 4 5 6\nv 7 8 9\nf 1" + blanks + "2\t" + blanks +
                          "3\nf 3 2 1\n");
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->vertexSlots, 3);
    EXPECT_EQ(o->vertices[0].pos, (MPoint{1, 2, 3}));
    EXPECT_EQ(o->vertices[2].pos, (MPoint{7, 8, 9}));
    ASSERT_EQ(o->faceSlots, 2);
    EXPECT_EQ(o->faces[0].numVertex, 3);
    EXPECT_EQ(o->faces[1].numVertex, 3);
}

TEST_F(ObjImporterTest, ArraysAreSizedOnceFromTheStatementCount)
{
    // Lines of 16 bytes, so every 1 MB read block and every range the count
    // is split into starts with a line: one line counted twice or missed
    // leaves a capacity other than that of the counts.
    constexpr int kVertices = 300000, kUvs = 100000, kFaces = 124288;
    std::string text;
    text.reserve(size_t(kVertices + kUvs + kFaces) * 16);
    char line[32];
    for (int i = 0; i < kVertices; ++i) {
        // The widths give 2 + 4 + 1 + 4 + 1 + 3 + 1 = 16 bytes while each number fits its field.
        // The vt line below is spelled out to the same length.
        std::snprintf(line, sizeof line, "v %4d %4d %3d\n", i % 1000, i / 1000 % 1000, i / 1000000);
        text += line;
    }
    for (int i = 0; i < kUvs; ++i)
        text += "vt 0.250 0.5000\n";
    for (int i = 0; i < kFaces; ++i) {
        // Stays within 1 to 997, so k + 2 is at most 999 and fits the three-character field.
        const int k = i % 997 + 1;
        std::snprintf(line, sizeof line, "f %4d %4d %3d\n", k, k + 1, k + 2);
        text += line;
    }
    ASSERT_EQ(text.size(), size_t(8) << 20);
    auto doc = ImportText(text);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->vertexSlots, kVertices);
    ASSERT_EQ(o->faceSlots, kFaces);
    // An object resized once to the same counts serves as the measure. That way the test does not
    // depend on how a buffer rounds its capacity, only on the importer having asked for the right
    // sizes.
    MDocument sized;
    MObject* expected = sized.getObject(0);
    ASSERT_TRUE(expected->ResizeVertexBuffer(kVertices, false) && expected->ResizeFaceBuffer(kFaces, false));
    EXPECT_EQ(o->GetVertexCapacity(), expected->GetVertexCapacity());
    EXPECT_EQ(o->GetFaceCapacity(), expected->GetFaceCapacity());
}

TEST_F(ObjImporterTest, BadIndicesSkipThePolygon)
{
    // Numbers past the int range, negative numbers past the start and
    // numbers past the end, also in n-gons (triangulated only once checked).
    auto doc = ImportText(std::string(kQuad) +
                          "f 1 2 99999999999999999999\n"
                          "f -6 1 2\n"
                          "f 1 2 3 4 6\n"
                          "f 1 2 -9 4 5\n"
                          "f 1 2 3 4 2147483648\n"
                          "f 0 1 2 3\n");  // 0 adds nothing: a triangle
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->faceSlots, 1);
    EXPECT_EQ(o->faces[0].numVertex, 3);
}

TEST_F(ObjImporterTest, ShortMemoryGivesNoDocumentOrAWholeOne)
{
    // Whichever allocation fails, the import returns (no exception) and a
    // document it gives names only vertices it holds.
    std::string text = "vt 0 0\nvt 1 0\nvt 1 1\n";
    for (int i = 0; i < 40; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i % 3) + " 0\n";
    // 36 pentagons over consecutive vertices, each with a texture number on only three of its
    // corners. Each becomes three triangles, hence the 3 * 36 faces of a complete import.
    for (int i = 1; i + 4 <= 40; ++i)
        text += "f 1/1 " + std::to_string(i + 1) + "/2 " + std::to_string(i + 2) + "/3 " + std::to_string(i + 3) + " " +
                std::to_string(i + 4) + "\n";
    const std::wstring path = folder.Write("short.obj", text);
    int whole = 0;
    // Moves the failure along the import one allocation at a time. The file is written before the
    // loop, so writing it is not affected.
    for (long k = 0; k < 300; ++k) {
        std::unique_ptr<MDocument> doc;
        FailAllocationsAfter(k, 1);
        EXPECT_NO_THROW(doc = Import(path)) << k;
        // Ends the failures before the checks, so the test's own allocations cannot be hit.
        StopFailingAllocations();
        if (!doc)
            continue;
        const MObject* o = doc->getObject(0);
        whole += o->faceSlots == 3 * 36;
        for (int f = 0; f < o->faceSlots; ++f)
            for (int c = 0; c < o->faces[f].numVertex; ++c)
                ASSERT_LT(o->faces[f].index[c], o->vertexSlots) << k;
    }
    // Without this the test would pass even if no import ever produced a complete document.
    EXPECT_GT(whole, 0);
}

TEST_F(ObjImporterTest, MaterialNames)
{
    const std::string long40 = "a_material_name_of_forty_characters_long";
    auto doc = ImportText(std::string(kQuad) + "usemtl ns:red\nf 1 2 3\nusemtl ns:blue\nf 1 2 3\n"
                          "usemtl NS:RED\nf 1 2 3\nusemtl " + long40 + "\nf 1 2 3\nusemtl plain\n"
                          "usemtl " + long40 + "\nf 1 2 3\n");
    // The four are ns:red, ns:blue, the long name and plain. NS:RED finds the first because case
    // is ignored, and plain counts although another usemtl follows before any face.
    ASSERT_EQ(doc->materialCount, 4);
    EXPECT_STREQ(doc->getMaterial(0, false)->name, "ns:red");
    EXPECT_STREQ(doc->getMaterial(1, false)->name, "ns:blue");
    // The 40 characters are cut to 31. The second use of the long name must still find this
    // material, as the last face shows, so the lookup has to allow for the cut.
    EXPECT_EQ(std::strlen(doc->getMaterial(2, false)->name), 31u);
    const MObject* o = doc->getObject(0);
    const int expected[] = {0, 1, 0, 2, 2};
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(o->faces[f].material, expected[f]) << f;
}

TEST_F(ObjImporterTest, MaterialLibrary)
{
    // The library name contains a blank, so the rest of the mtllib line is one name. It lies
    // beside the model in a subfolder, and the map_Kd option with its value must not end up in the
    // texture name.
    folder.Write("lib/my materials.mtl",
                 "newmtl wood\nKd 0.5 0.25 1\nmap_Kd -bm 0.5 Wood.png\n"
                 "newmtl odd\nKd spectral 1 2\nKd xyz 1 2 3\nmap_Kd\n");
    auto doc = Import(folder.Write("lib/model.obj", std::string(kQuad) + "mtllib my materials.mtl\nusemtl wood\nf 1 2 3\n"));
    ASSERT_EQ(doc->materialCount, 2);
    const MMaterial* wood = doc->getMaterial(0, false);
    EXPECT_FLOAT_EQ(wood->color[1], 0.25f);
    EXPECT_EQ(wood->textureName, L"Wood.png");
    EXPECT_TRUE(wood->changed);
    const MMaterial* odd = doc->getMaterial(1, false);
    EXPECT_FLOAT_EQ(odd->color[0], 1.0f);
    EXPECT_EQ(odd->textureName, L"");
    EXPECT_EQ(doc->getObject(0)->faces[0].material, 0);
}

TEST_F(ObjImporterTest, LibraryInTheObjFolderWinsOverTheCurrentDirectory)
{
    // Holds a library of the same name as the one beside the model. The material's name tells
    // which of the two was read.
    ImportTempFolder cwd;
    cwd.Write("m.mtl", "newmtl stranger\n");
    folder.Write("m.mtl", "newmtl own\n");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
    auto doc = ImportText(std::string(kQuad) + "mtllib m.mtl\nmtllib missing.mtl\n");
    // The current directory belongs to the whole process, so it is put back before the checks that
    // could end the test early. The library that does not exist adds no material and does not stop
    // the import.
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_EQ(doc->materialCount, 1);
    EXPECT_STREQ(doc->getMaterial(0, false)->name, "own");
}

TEST_F(ObjImporterTest, ByteOrderMarkAndUtf8Names)
{
    // Must come before the import, because material names are converted to this code page as they
    // are read. Texture names stay wide.
    SetAnsiCodePage("CP932");
    auto doc = Import(ImportTempFolder::Wide(kObjFixtures + "bom_materials.obj"));
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->vertices[0].pos, (MPoint{0, 0, 0}));  // the first statement is read
    EXPECT_EQ(o->vertexSlots, 6);
    ASSERT_EQ(doc->materialCount, 2);
    EXPECT_STREQ(doc->getMaterial(1, false)->name, "\x90\xd4");  // 赤 in CP932
    EXPECT_EQ(doc->getMaterial(1, false)->textureName, L"textures/red.png");
    EXPECT_EQ(doc->getMaterial(0, false)->textureName, L"textures/wood.png");
    const int expected[] = {0, 1, 0};
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(o->faces[f].material, expected[f]);
}

TEST_F(ObjImporterTest, InvertVAndJoinVertex)
{
    FakeImportAnswer answer = FakeImportDialog::Identity();
    answer.checkInvertV = true;
    answer.checkJoinVertex = true;
    answer.scale = 1000.0f;
    dialog.answer = answer;
    // Vertex 4 lies 0.00005 from vertex 1 in the file, 0.05 once scaled:
    // joining is measured in the scaled model, so it stays.
    auto doc = ImportText("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.00005 0 0\nv 1 0 0\nvt 0.25 0.25\n"
                          "f 1 2 3\nf 4/1 5/1 3/1\n");
    const MObject* o = doc->getObject(0);
    // Five vertices were read. Vertices 2 and 5 are both (1, 0, 0) and become one, which leaves
    // four.
    EXPECT_EQ(o->CountVertex(), 4);  // only the exact duplicate of vertex 2 merges
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(o->faces[0].uv[k].v, 1.0f);  // no UVs: v = 1
        // Inverting turns v into 1 - v, so 0.25 becomes 0.75. A face without entries starts from 0
        // and ends at 1.
        EXPECT_FLOAT_EQ(o->faces[1].uv[k].v, 0.75f);
    }
}

TEST_F(ObjImporterTest, ProgressEvery128StatementsEndsWithOne)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "v " + std::to_string(i) + " 0 0\n";
    text += "f 1 2 3 \\\n4\n";
    const std::wstring path = folder.Write("model.obj", text);
    std::vector<float> calls;
    // The lambda captures nothing and reaches the list through the user pointer, which the
    // importer hands back on each call.
    auto doc = Import(path, [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    // Before statements 0, 128 and 256 of the 302 reads (the continuation
    // line is not counted), then 1.0.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[0], 0.0f);
    // Of the file's 2902 bytes, 1170 come before statement 128, about 0.4. The bounds are loose
    // and leave room for other ways of measuring.
    EXPECT_GT(calls[1], 0.3f);
    EXPECT_LT(calls[2], 1.0f);
    EXPECT_EQ(calls.back(), 1.0f);
    EXPECT_NE(Import(path), nullptr);  // a null callback
}

TEST_F(ObjImporterTest, CommaLocaleReadsTheSame)
{
    const std::wstring path = ImportTempFolder::Wide(kObjFixtures + "ngon_crlf.obj");
    const ModelSummary c = SummariseDocument(*Import(path));
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // In this locale the decimal sign is a comma, so a number reader that follows the locale would
    // stop at the point in "0.5". The assertion fails if the locale is not installed.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const ModelSummary comma = SummariseDocument(*Import(path));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(comma.positions, c.positions);
    EXPECT_EQ(comma.triangles, c.triangles);
}

TEST_F(ObjImporterTest, MissingFileIsNull)
{
    EXPECT_EQ(Import(folder.WideFile("none.obj")), nullptr);
    // The file is opened before the user is asked anything, so a missing one brings up no dialog.
    EXPECT_EQ(dialog.calls, 0);
}

TEST_F(ObjImporterTest, GeneratedModelBuildsThePinnedDocuments)
{
    // The library must be in place before the import, since the generated text names gen.mtl.
    folder.Write("gen.mtl", kGeneratedMtl);
    const std::wstring path = folder.Write("gen.obj", GeneratedObj());
    FakeImportAnswer changed = FakeImportDialog::Identity();
    changed.scale = 2.5f;
    changed.checkCenter = true;
    changed.checkInvertFace = true;
    changed.checkInvertV = true;
    changed.checkJoinVertex = true;
    const struct {
        const char* name;
        FakeImportAnswer answer;
        uint64_t digest;
    } cases[] = {
        {"as read", FakeImportDialog::Identity(), 0x9a2a423d68168438ull},
        {"scaled, centred, inverted and joined", changed, 0x146a97a4e8a943eeull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.answer = c.answer;
        auto doc = Import(path);
        ASSERT_NE(doc, nullptr);
        // Guards against pinning a nearly empty model: 33000 face lines have to leave more than
        // 30000 faces.
        EXPECT_GT(doc->getObject(0)->CountFace(~0), 30000);
        EXPECT_EQ(DigestOf(*doc), c.digest) << std::hex << DigestOf(*doc);
    }
}

// A model whose faces run over continuation lines, name vertices and
// texture entries by numbers past or before those read so far, and switch
// materials: cut small, its pieces start inside continued faces, and
// whether a continuation is taken depends on counts from earlier pieces.
std::string ContinuedObj()
{
    std::string t = "mtllib gen.mtl\n";
    for (int k = 0; k < 48; ++k) {
        const std::string n = std::to_string(k);
        // Once this round's lines are written there are read + 3 vertices and k + 1 texture
        // entries. For k = 2 that is nine vertices, of which 7, 8 and 9 are new, and three
        // entries.
        const int read = 3 * k;  // vertices before this round
        t += "v " + n + " 0 0\nv " + n + " 1 0\nv " + n + " 0 1\nvt 0." + n + " 0.5\n";
        if (k % 5 == 1)
            t += "usemtl wood\n";
        else if (k % 5 == 3)
            t += "USEMTL stone\n";
        // Eight forms in turn, six times each. The material switches run on a cycle of five, so
        // they fall on different forms from round to round.
        switch (k % 8) {
        case 0:  // counted back, an empty line ends the face
            t += "f -1/1 -2/-1 \\\n -3/-2 \\\n\n-4\n";
            break;
        case 1:  // a number past those read: the continuation is not taken
            // Two past the vertices read: for k = 1 it is 8 with six vertices present. The next
            // round adds number 8, so a piece that checks against too late a count would accept
            // this face and swallow the line after it.
            t += "f 1 " + std::to_string(read + 5) + " 2 \\\n 3 4\n";
            break;
        case 2:  // an n-gon over three lines, numbers from rounds before
            t += "f 1/1 2/2 \\\n" + std::to_string(read) + "/" + std::to_string(k) + " " + std::to_string(read + 1) +
                 " \\\r\n " + std::to_string(read + 2) + " " + std::to_string(read + 3) + "\n";
            break;
        case 3:  // continuation lines that look like statements
            t += "f 1 2 3 \\\nf 4 5 6\nf 2 3 \\\nv 9 9 9\nusemtl glass \\\n";
            break;
        case 4:  // counted back past the start, then a continuation
            // One before the first vertex: for k = 4 there are 15 vertices and the number is -16.
            // The second face drops the text after its backslash and ends with a quoted corner.
            t += "f -" + std::to_string(read + 4) + " 1 2 \\\n 3\nf 1 2 \\ 7 8\n3 \"4\"\n";
            break;
        case 5:  // a number past the int range before a continuation
            t += "f 1 99999999999 2 \\\nf 3 2 1\n";
            break;
        case 6:  // texture numbers past those read, forward and back
            // For k = 6 there are seven entries, so 8 is one too many and -9 reaches before the
            // first. Which numbers are valid depends on the entries counted in earlier pieces.
            t += "f 1/" + std::to_string(k + 2) + " 2/-" + std::to_string(k + 3) + " 3/1 \\\n 4/2\n";
            break;
        default:  // a long run of continuations
            t += "f " + std::to_string(read + 1);
            for (int c = 0; c < 12; ++c)
                t += " \\\n" + std::to_string(read - c);
            t += "\n";
            break;
        }
    }
    // The file ends in a backslash with no line after it, so the reader looks for a continuation
    // and finds the end.
    return t + "f 1 2 3 \\";
}

TEST_F(ObjImporterTest, PiecesOnAllThreadsReadAsOnePass)
{
    folder.Write("gen.mtl", kGeneratedMtl);
    const std::wstring continued = folder.Write("continued.obj", ContinuedObj());
    const std::wstring generated = folder.Write("gen.obj", GeneratedObj());
    // Returns the progress values of one import and sets the digest, with 0 for a null document so
    // that a failed import cannot match a pinned value.
    auto progressOf = [&](const std::wstring& path, uint64_t& digest) {
        std::vector<float> calls;
        auto doc = Import(path, [](float f, void* user) {
            static_cast<std::vector<float>*>(user)->push_back(f);
            return true;
        }, &calls);
        digest = doc ? DigestOf(*doc) : 0;
        return calls;
    };
    uint64_t digest = 0;
    // Taken before the piece size and thread count are changed. These calls are the measure for
    // the loop below.
    const std::vector<float> continuedCalls = progressOf(continued, digest);
    // As the reading in one pass built it: 91 faces of three materials.
    EXPECT_EQ(digest, 0xa50cde190ba55e65ull) << std::hex << digest;
    EXPECT_EQ(continuedCalls.size(), 4u);
    const std::vector<float> generatedCalls = progressOf(generated, digest);
    for (int threads : {1, 0}) {
        // From one byte, where cuts fall in the midst of statements and continued faces, to
        // 100000, which cuts only the larger model.
        for (int64_t bytes : {1, 7, 64, 4096, 100000}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << bytes << " bytes");
            SetSharedThreadCount(threads);
            SetImportPieceBytes(bytes);
            // The progress values are compared exactly: splitting the work must change neither how
            // often the callback runs nor what it is given.
            EXPECT_EQ(progressOf(continued, digest), continuedCalls);
            EXPECT_EQ(digest, 0xa50cde190ba55e65ull);
            EXPECT_EQ(progressOf(generated, digest), generatedCalls);
            EXPECT_EQ(digest, 0x9a2a423d68168438ull);
        }
    }
    // Both settings outlive this test, so they are set again for the tests that run after it in
    // the same process.
    SetImportPieceBytes(int64_t(1) << 20);
    SetSharedThreadCount(0);
}

TEST_F(ObjImporterTest, ModelsLoadAsAssimpReadsThem)
{
    for (const char* name : {"ngon_crlf.obj", "normals_negative.obj", "bom_materials.obj"}) {
        SCOPED_TRACE(name);
        auto doc = Import(ImportTempFolder::Wide(kObjFixtures + name));
        const ModelSummary ours = SummariseDocument(*doc);
        // assimp misreads the first line after a byte-order mark; it gets
        // the file without one.
        std::string bytes = ReadFileBytes(kObjFixtures + name);
        // rfind from position 0 can only match at the start, so this asks whether the text begins
        // with the mark.
        if (bytes.rfind("\xef\xbb\xbf", 0) == 0)
            bytes.erase(0, 3);
        // The copied model names its library by file name, so both libraries go into the same
        // folder before assimp reads it.
        folder.Write("materials.mtl", ReadFileBytes(kObjFixtures + "materials.mtl"));
        folder.Write("ngon.mtl", ReadFileBytes(kObjFixtures + "ngon.mtl"));
        folder.Write(name, bytes);
        const ModelSummary theirs = SummariseWithAssimp(folder.File(name));
        // Without this, two empty summaries would count as agreement.
        EXPECT_GT(ours.triangles, 0u);
        EXPECT_EQ(ours.triangles, theirs.triangles);
        EXPECT_EQ(ours.positions, theirs.positions);
    }
    auto doc = Import(ImportTempFolder::Wide(kObjFixtures + "ngon_crlf.obj"));
    ASSERT_EQ(doc->materialCount, 2);
    EXPECT_STREQ(doc->getMaterial(1, false)->name, "blue");
    EXPECT_FLOAT_EQ(doc->getMaterial(1, false)->color[2], 1.0f);
}

} // namespace
