/*
 * Runs FreshSlotPages beside a fill of 305000 faces and then reads large OBJ and LWO models, to
 * show that preparing array memory early changes no vertex or face. The first test drives the
 * class directly: Start once, BeforeAddFace ahead of each add, then Finish. The import tests write
 * generated files to a temporary folder and go through the file importers, with an identity dialog
 * held by the fixture. With that answer the meshes can be compared slot by slot with what was
 * written.
 */
#include "formats/import/fresh_slot_pages.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/import_faces.h"
#include "iff_builder.h"
#include "import_test_support.h"
#include "model/document.h"
#include "model/object.h"

namespace {

// Enough slots for the arrays to live in whole pages, where the mapping runs.
constexpr int kSlots = 300000;

// Looks at raw bytes, so padding inside the records counts too. A size of zero gives true.
bool AllZero(const void* p, size_t bytes)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < bytes; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

TEST(FreshSlotPagesTest, MappingChangesNoSlotWhileFacesFillAndOutgrowThem)
{
    MDocument document;
    MObject* o = document.getObject(0);
    // Past the reserved face slots, so the face array moves while it may run.
    const int total = kSlots + 5000;
    // Face i uses vertices i to i + 2, so the last one, 304999, needs vertex 305001 and the buffer
    // needs total + 2 slots.
    ASSERT_TRUE(o->ResizeVertexBuffer(total + 2, true));
    ASSERT_TRUE(o->ResizeFaceBuffer(kSlots, true));
    // If the array were not in virtual memory, the rest could pass without exercising the mapping.
    ASSERT_TRUE(o->faces.IsVirtualMemory());
    for (int i = 0; i < total + 2; ++i)
        o->AddVertex({float(i), 1.0f, 2.0f});

    FreshSlotPages pages;
    pages.Start(*o);
    // Taken before the first add, as the check below expects exactly one uid used up per face.
    const uint32_t firstUid = o->nextFaceUID;
    for (int i = 0; i < total; ++i) {
        // Must come before the add, because the add may move the array that is being mapped.
        pages.BeforeAddFace(*o);
        const int v[3] = {i, i + 1, i + 2};
        ASSERT_EQ(AddCheckedFace(*o, 3, v), i);
    }
    pages.Finish();
    // A second Finish must do nothing; the checks below would show it if it changed the object.
    pages.Finish();
    ASSERT_EQ(o->faceSlots, total);
    EXPECT_EQ(o->liveFaceCount, total);
    EXPECT_EQ(o->nextFaceUID, firstUid + uint32_t(total));
    EXPECT_EQ(o->faces[total - 1].uid, o->nextFaceUID - 1);

    // A slot blanked or moved wrongly after it was filled would show a corner count of 0 or a
    // corner number of another face.
    for (int i = 0; i < total; ++i) {
        ASSERT_EQ(o->faces[i].numVertex, 3) << i;
        ASSERT_EQ(o->faces[i].index[0], i) << i;
        ASSERT_EQ(o->faces[i].index[2], i + 2) << i;
    }
    // The slots behind the last used face must still be blank, up to the grown capacity.
    EXPECT_TRUE(AllZero(o->faces.GetItems() + total, size_t(o->faces.GetCount() - total) * sizeof(MFace)));
}

// Big models whose arrays outgrow what the readers reserved mid-read: the
// same model as a file that reserves enough must read the same.
class FreshSlotPagesImportTest : public testing::Test {
protected:
    FakeImportDialog dialog{FakeImportDialog::Identity()};
    ImportTempFolder folder;
};

void ExpectSameMesh(const MObject* a, const MObject* b)
{
    // The counts are asserted first, since the loops index both objects by the counts of the
    // first. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(a->vertexSlots, b->vertexSlots);
    ASSERT_EQ(a->faceSlots, b->faceSlots);
    for (int i = 0; i < a->vertexSlots; ++i)
        ASSERT_EQ(a->vertices[i].pos, b->vertices[i].pos) << i;
    for (int f = 0; f < a->faceSlots; ++f) {
        ASSERT_EQ(a->faces[f].numVertex, b->faces[f].numVertex) << f;
        // Compares the whole index array, with the entries past numVertex as well.
        ASSERT_EQ(std::memcmp(a->faces[f].index, b->faces[f].index, sizeof a->faces[f].index), 0) << f;
    }
}

TEST_F(FreshSlotPagesImportTest, ObjLinesLedByBlanksReadTheSame)
{
    // Lines led by a blank read as those that are not, and the arrays are
    // sized to what was read either way.
    constexpr int kVertices = 450000, kFaces = 300000;
    std::string counted, uncounted;
    for (int i = 0; i < kVertices; ++i) {
        // Column and row together give each vertex a position of its own: i = 1000 gives 23 and 1.
        const std::string v = "v " + std::to_string(i % 977) + " " + std::to_string(i / 977) + " 0.5\n";
        counted += v;
        uncounted += (i % 4 == 0 ? " " : "") + v;
    }
    for (int i = 0; i < kFaces; ++i) {
        // OBJ numbers start at 1, hence the + 1. The last face, i = 299999, names vertices 300000
        // to 300002.
        const int k = i % (kVertices - 2) + 1;
        const std::string f =
            "f " + std::to_string(k) + " " + std::to_string(k + 1) + " " + std::to_string(k + 2) + "\n";
        counted += f;
        uncounted += (i % 10 == 0 ? "\t" : "") + f;
    }
    const std::wstring a = folder.Write("counted.obj", counted);
    const std::wstring b = folder.Write("uncounted.obj", uncounted);
    std::unique_ptr<MDocument> plain(ImportOBJFile(a.c_str(), nullptr, nullptr));
    std::unique_ptr<MDocument> grown(ImportOBJFile(b.c_str(), nullptr, nullptr));
    ASSERT_TRUE(plain && grown);
    EXPECT_EQ(plain->getObject(0)->vertexSlots, kVertices);
    EXPECT_EQ(plain->getObject(0)->faceSlots, kFaces);
    EXPECT_EQ(grown->getObject(0)->GetVertexCapacity(), plain->getObject(0)->GetVertexCapacity());
    EXPECT_EQ(grown->getObject(0)->GetFaceCapacity(), plain->getObject(0)->GetFaceCapacity());
    ExpectSameMesh(plain->getObject(0), grown->getObject(0));
}

TEST_F(FreshSlotPagesImportTest, LwoLinesPastThePolygonReservationRead)
{
    // Two-point polygons take 6 bytes, under the 8 a face is reserved for.
    IffBytes points, lines;
    for (int i = 0; i < kSlots * 2; ++i)
        points.Point(float(i % 701), float(i / 701), 0.25f);
    lines.Id("FACE");
    for (uint32_t i = 0; i < uint32_t(kSlots * 2); i += 2)
        lines.U2(2).VX(i).VX(i + 1);
    IffBytes chunks;
    chunks.Chunk("LAYR", IffBytes().U2(0).U2(0).Point(0, 0, 0).S0("grid"))
        .Chunk("PNTS", points)
        .Chunk("POLS", lines);
    const std::wstring path = folder.Write("lines.lwo", IffBytes::Form("LWO2", chunks));
    std::unique_ptr<MDocument> doc(ImportLWOFile(path.c_str(), nullptr, nullptr));
    ASSERT_TRUE(doc);
    const MObject* o = doc->getObject(0);
    ASSERT_EQ(o->vertexSlots, kSlots * 2);
    ASSERT_EQ(o->faceSlots, kSlots);
    for (int f = 0; f < o->faceSlots; ++f) {
        // Corners reversed, as every LightWave polygon is read.
        ASSERT_EQ(o->faces[f].numVertex, 2);
        // Face f was written as points 2f and 2f + 1. Face 351 must hold 703 and 702, and point
        // 702 lies at (1, 1, 0.25).
        ASSERT_EQ(o->faces[f].index[0], 2 * f + 1) << f;
        ASSERT_EQ(o->faces[f].index[1], 2 * f) << f;
        ASSERT_EQ(o->vertices[2 * f].pos, (MPoint{float(2 * f % 701), float(2 * f / 701), 0.25f})) << f;
    }
}

} // namespace
