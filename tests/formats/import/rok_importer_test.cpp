/*
 * Checks the ROK importer by building small files as text, importing them from a temporary folder
 * and comparing the document that comes back. Points carry their own numbers, lines are numbered
 * by their place in a section, and faces name lines, so a face's corners have to be found by
 * following the line ends. Corners are compared by position. The fake dialog's answer has to be
 * set before the import that uses it.
 */
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_import_dialog.h"
#include "formats/import/import_entries.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model_summary.h"

namespace {

// ROK text, one value per line.
class RokText {
public:
    RokText& Line(const std::string& value)
    {
        text += value + "\n";
        return *this;
    }
    RokText& Point(int number, float x, float y, float z)
    {
        return Line(std::to_string(number)).Line("0").Line("7").Line("0").Line("0")
            .Line(Number(x)).Line(Number(y)).Line(Number(z));
    }
    // The line's own number is not written: it is its place in the section, counted from 1, and
    // faces refer to it.
    RokText& Edge(int first, int second) { return Line(std::to_string(first)).Line(std::to_string(second)).Line("0").Line("1"); }
    // The header is line count, palette number, face number. The numbers after it name lines, not
    // points.
    RokText& Face(int palette, int number, const std::vector<int>& lineNumbers)
    {
        Line(std::to_string(lineNumbers.size())).Line(std::to_string(palette)).Line(std::to_string(number));
        for (int l : lineNumbers)
            Line(std::to_string(l));
        return *this;
    }
    // A unit square of points 1 to 4 (with gaps: 1, 3, 5, 7 when spread).
    RokText& Square(bool spread = false)
    {
        const int step = spread ? 2 : 1;
        // The POINT section is left open, so a caller can add further points before it writes
        // LINE0.
        return Line("POINT").Point(1, 0, 0, 0).Point(1 + step, 1, 0, 0).Point(1 + 2 * step, 1, 1, 0)
            .Point(1 + 3 * step, 0, 1, 0);
    }

    // The decimal sign printed here follows LC_NUMERIC, so a text has to be built before a test
    // switches to a comma locale.
    static std::string Number(float v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", double(v));
        return buffer;
    }

    std::string text;
};

// Read at scale 1 with the file's own axes.
class RokImporterTest : public testing::Test {
protected:
    std::unique_ptr<MDocument> Import(const std::string& text, ImportProgressCallback progress = nullptr,
                                      void* user = nullptr)
    {
        const std::wstring path = folder.Write("model.rok", text);
        return std::unique_ptr<MDocument>(ImportROKFile(path.c_str(), progress, user));
    }

    FakeImportDialog dialog{FakeImportDialog::Identity()};
    ImportTempFolder folder;
};

// The pointers lead into the object's own face array and are valid only while its document lives.
// Slots without corners are empty and are passed over.
std::vector<const MFace*> RokFaces(const MObject* o)
{
    std::vector<const MFace*> out;
    for (int f = 0; f < o->faceSlots; ++f)
        if (o->faces[f].numVertex > 0)
            out.push_back(&o->faces[f]);
    return out;
}

std::vector<MPoint> RokCorners(const MObject* o, const MFace* face)
{
    std::vector<MPoint> out;
    for (int k = 0; k < face->numVertex; ++k)
        out.push_back(o->vertices[face->index[k]].pos);
    return out;
}

const std::vector<MPoint> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(RokImporterTest, SquareFollowedRoundItsLines)
{
    // The second and third lines written either way round.
    const struct {
        int l2a, l2b, l3a, l3b;
    } cases[] = {{2, 3, 3, 4}, {3, 2, 4, 3}, {3, 2, 3, 4}, {2, 3, 4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.l2a) + std::to_string(c.l3a));
        RokText rok;
        rok.Square().Line("LINE0").Edge(1, 2).Edge(c.l2a, c.l2b).Edge(c.l3a, c.l3b).Edge(4, 1).Line("FACE0")
            .Face(0, 1, {1, 2, 3, 4}).Line("END00");
        auto doc = Import(rok.text);
        ASSERT_NE(doc, nullptr);
        const MObject* o = doc->getObject(0);
        EXPECT_STREQ(o->name, "");
        const auto faces = RokFaces(o);
        ASSERT_EQ(faces.size(), 1u);  // its lines are used: no edges
        EXPECT_EQ(RokCorners(o, faces[0]), kSquare);
    }
    // The first line's points in the order they are written.
    RokText rok;
    rok.Square().Line("LINE0").Edge(2, 1).Edge(1, 4).Edge(4, 3).Line("FACE0").Face(0, 1, {1, 2, 3}).Line("END00");
    auto doc = Import(rok.text);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(RokFaces(o).size(), 1u);
    // A face has as many corners as lines: 2-1, 1-4 and 4-3 give points 2, 1 and 4, while point 3,
    // the far end of the last line, is no corner.
    EXPECT_EQ(RokCorners(o, RokFaces(o)[0]), (std::vector<MPoint>{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}));
}

TEST_F(RokImporterTest, FiveLinesGapsAndLooseLines)
{
    RokText rok;
    rok.Square(true).Line("LINE0").Edge(1, 3).Edge(3, 5).Edge(5, 7).Edge(7, 1).Edge(1, 5).Edge(3, 7).Edge(3, 99)
        .Line("FACE0").Face(0, 4, {1, 2, 3, 4, 5}).Face(0, 9, {8, 1}).Line("END00");
    auto doc = Import(rok.text);
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->CountVertex(), 4);  // numbers 1, 3, 5, 7 only
    const auto faces = RokFaces(o);
    // The face keeps its first four lines; line 5 is not among them, so it
    // and line 6 become two-corner faces; line 7 names a missing point and
    // face 9 a missing line: nothing.
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(RokCorners(o, faces[0]), kSquare);
    EXPECT_EQ(faces[0]->material, -1);  // no palette
    EXPECT_EQ(RokCorners(o, faces[1]), (std::vector<MPoint>{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(RokCorners(o, faces[2]), (std::vector<MPoint>{{1, 0, 0}, {0, 1, 0}}));
}

TEST_F(RokImporterTest, PaletteOfTwentyGivesThirteen)
{
    RokText rok;
    // The triangles 1-2-3 and 3-4-1 use all four lines between them, so no loose line adds a face.
    // The palette follows the faces, so their palette numbers cannot be checked until it has been
    // read.
    rok.Square().Line("LINE0").Edge(1, 2).Edge(2, 3).Edge(3, 4).Edge(4, 1).Line("FACE0").Face(12, 1, {1, 2, 3})
        .Face(13, 2, {3, 4, 1}).Line("END00").Line("PALC0").Line("20");
    for (int i = 0; i < 20; ++i)
        rok.Line(std::to_string(i * 10)).Line("51").Line("255").Line("0").Line("0").Line("0");
    auto doc = Import(rok.text);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->materialCount, 13);
    for (int i = 0; i < 13; ++i) {
        const MMaterial* m = doc->getMaterial(i, false);
        EXPECT_EQ(std::string(m->name), "mat" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(m->color[0], float(i * 10) / 255.0f);
        EXPECT_FLOAT_EQ(m->color[1], 0.2f);
    }
    const auto faces = RokFaces(doc->getObject(0));
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]->material, 12);
    EXPECT_EQ(faces[1]->material, -1);  // palette number 13 has no entry
}

TEST_F(RokImporterTest, DamagedFilesFail)
{
    RokText square;
    square.Square().Line("LINE0").Edge(1, 2).Edge(2, 3).Line("FACE0");
    // 10000001 is one past the largest number allowed. 2147483647 still fits an int, so the range
    // has to turn it down, while 99999999999 does not fit a 32-bit int at all.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"faces not closed", square.text + "3\n0\n1\n1\n2\n1\n"},
        {"a point entry cut off", "POINT\n1\n0\n0\n0\n0\n1.0\n"},
        {"points never closed", "POINT\n1\n0\n0\n0\n0\n1\n2\n3\n"},
        {"a palette cut off", "PALC0\n2\n255\n0\n0\n0\n0\n0\n255\n"},
        {"a negative point", "POINT\n-1\n0\n0\n0\n0\n1\n2\n3\nLINE0\nFACE0\nEND00\n"},
        {"a huge point", "POINT\n10000001\n0\n0\n0\n0\n1\n2\n3\nLINE0\nFACE0\nEND00\n"},
        {"a number past int", "POINT\n99999999999\n0\n0\n0\n0\n1\n2\n3\nLINE0\nFACE0\nEND00\n"},
        {"a negative face", square.text + "3\n0\n-5\n1\n2\n1\nEND00\n"},
        {"a huge face", square.text + "3\n0\n2147483647\n1\n2\n1\nEND00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(c.text), nullptr);
    }
    // A damaged file is turned down before the dialog is shown. The count is checked ahead of the
    // next import, which succeeds.
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_NE(Import(square.text + "3\n0\n10000000\n1\n2\n1\nEND00\n"), nullptr);  // the largest number
    EXPECT_EQ(ImportROKFile(folder.WideFile("none.rok").c_str(), nullptr, nullptr), nullptr);
}

TEST_F(RokImporterTest, LineEndsLocaleAndProgress)
{
    RokText rok;
    rok.Line("point").Point(1, 0.5f, 0, 0).Point(2, 1.25f, 0, 0).Point(3, 0, 2.75f, 0).Line("LINE0").Edge(1, 2)
        .Edge(2, 3).Edge(3, 1).Line("FACE0").Face(0, 1, {1, 2, 3}).Line("END00").Line("comment");
    const ModelSummary lf = SummariseDocument(*Import(rok.text));
    EXPECT_EQ(lf.triangles, 1u);
    EXPECT_EQ(lf.positions.count(RoundedPosition(0, 2.75f, 0)), 1u);
    std::string cr = rok.text, crlf;
    for (char& ch : cr)
        if (ch == '\n')
            ch = '\r';
    for (char ch : rok.text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(SummariseDocument(*Import(cr)).positions, lf.positions);
    EXPECT_EQ(SummariseDocument(*Import(crlf)).positions, lf.positions);

    // setlocale returns a pointer to storage that later calls may overwrite, so the name is
    // copied.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    std::vector<float> calls;
    // A reader that followed the locale would stop at the dot and take 1.250 for 1. The callback
    // captures nothing and reaches the vector through the user pointer.
    auto comma = Import(crlf, [](float f, void* user) {
        static_cast<std::vector<float>*>(user)->push_back(f);
        return true;
    }, &calls);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(SummariseDocument(*comma).positions, lf.positions);
    EXPECT_EQ(calls, std::vector<float>{1.0f});
}

TEST_F(RokImporterTest, SectionsRepeatAndMergeAfterTheDialog)
{
    // A second lines section numbers from 1 again and overwrites line 1;
    // the default directions (right, back, up) mirror, so faces invert.
    dialog.answer = FakeImportAnswer{};
    RokText rok;
    rok.Square().Point(5, 0, 0, 0).Line("LINE0").Edge(1, 3).Line("FACE0").Line("END00").Line("LINE0")
        .Edge(1, 2).Edge(2, 3).Edge(5, 3).Line("FACE0").Face(0, 1, {1, 2, 1}).Line("END00");
    auto doc = Import(rok.text);
    ASSERT_NE(doc, nullptr);
    const MObject* o = doc->getObject(0);
    EXPECT_EQ(o->CountVertex(), 4);  // point 5, on point 1, merges with it
    const auto faces = RokFaces(o);
    ASSERT_EQ(faces.size(), 2u);
    // The loose line starts at point 5 and the face at point 1, which the merge has made one
    // vertex; inverting leaves the first corner in place.
    EXPECT_EQ(faces[1]->index[0], faces[0]->index[0]);
    // (x, y, z) becomes (-x, z, -y); corners 1, 3, 2.
    EXPECT_EQ(RokCorners(o, faces[0]), (std::vector<MPoint>{{0, 0, 0}, {-1, 0, -1}, {-1, 0, 0}}));
}

} // namespace
