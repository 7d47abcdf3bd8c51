/*
 * Runs the corner rounding operation on small meshes with a scripted dialog and checks the mesh it
 * leaves. A test fills an emptied document, selects vertices by object and vertex index, and
 * starts the operation while a dialog handler is in place. The handler plays the user: it passes
 * lengths to the engine, which moves the mesh at once, then accepts or cancels. The checks combine
 * face and vertex counts with exact positions, and they find new elements by slot number because
 * these come after the old slots.
 */
#include "operations/round_corners.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "operations/operation_dialogs.h"
#include "operations/primitive_creators.h"
#include "platform/memory.h"
#include "tests/model/mesh_checks.h"
#include "tests/operations/operation_fixture.h"

namespace {

// Starts from an empty document, so the first object a test adds has index 0 and selections can be
// written as constants such as {0, 7}.
class RoundCornersTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
    // A cube from 0 to 10, vertex x + 2y + 4z, faces facing outwards, each
    // corner's UV naming its face and corner.
    MObject* AddCube(const char* name)
    {
        MObject* cube = AddObject(doc, name);
        // Bit 0 of v picks x, bit 1 picks y and bit 2 picks z, so v = 5 gives (10, 0, 10) and v =
        // 7 gives (10, 10, 10).
        for (int v = 0; v < 8; ++v)
            cube->AddVertex({10.0f * (v & 1), 10.0f * ((v >> 1) & 1), 10.0f * (v >> 2)});
        // Vertex 7 belongs to faces 1, 3 and 5 and is corner 2 in each of them. The UV checks
        // below depend on that position, so reordering a quad changes what they look for.
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f) {
            cube->AddFace(4, quads[f]);
            for (int c = 0; c < 4; ++c)
                cube->faces[f].uv[c] = {float(f), float(c)};
        }
        return cube;
    }
    // Applies the lengths in order through the engine while the dialog is open, then returns the
    // last one as the accepted value. With ok false the empty optional stands for a cancelled
    // dialog, after the lengths have already changed the mesh.
    EditCallbackInfo RunWith(std::vector<float> lengths, bool ok)
    {
        ScopedDialog<MRoundValues> dialog(RoundDialog(), [&](const MRoundValues& v) {
            for (float l : lengths)
                v.engine->ApplyLength(l);
            MRoundValues out = v;
            if (!lengths.empty())
                out.length = lengths.back();
            return ok ? std::optional(out) : std::nullopt;
        });
        return Run(GetProcessRound());
    }
    static MPoint Normal(const MObject& object, int f)
    {
        MPoint n;
        object.GetFaceNormal(&n, f);
        return n;
    }
    // A deleted face keeps its slot with numVertex 0, so a count for 3 or 4 corners passes over
    // it.
    static int CountFaces(const MObject& object, int corners)
    {
        int n = 0;
        for (int f = 0; f < object.faceSlots; ++f)
            n += object.faces[f].numVertex == corners;
        return n;
    }
};

TEST_F(RoundCornersTest, ACubeCornerGetsThreeBridgesAndATriangularCap)
{
    MObject* cube = AddCube("cube");
    doc.addSelectVertex({0, 7}, true);
    const EditCallbackInfo info = RunWith({1.0f}, true);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    // The three faces at the corner each get a split vertex of their own and the old vertex goes:
    // 8 - 1 + 3 = 10.
    EXPECT_EQ(cube->liveVertexCount, 10);
    EXPECT_EQ(cube->vertices[7].refCount, 0);
    // Three untouched and three rebuilt quads make 6. The triangles are one bridge for each of the
    // three edges at the corner plus the cap, 4 together.
    EXPECT_EQ(CountFaces(*cube, 4), 6);
    EXPECT_EQ(CountFaces(*cube, 3), 4);
    // Every new face, the cap too, turns the way the untouched ones do.
    float side = 0.0f;
    for (int f = 0; f < cube->faceSlots; ++f) {
        const MFace& face = cube->faces[f];
        if (face.numVertex == 0)
            continue;
        MPoint centre;
        for (int c = 0; c < face.numVertex; ++c)
            centre = centre + cube->vertices[face.index[c]].pos * (1.0f / float(face.numVertex));
        const MPoint n = Normal(*cube, f);
        const MPoint out = centre - MPoint{5, 5, 5};
        const float facing = n.x * out.x + n.y * out.y + n.z * out.z;
        // The first live face sets the reference sign, so the test does not depend on whether
        // GetFaceNormal points outwards or inwards, just on the faces agreeing.
        if (side == 0.0f)
            side = facing;
        EXPECT_GT(facing * side, 0.0f) << f;
    }
    // The rebuilt faces keep their corners' UVs; a split corner of face 1
    // (z = 10) lies 1 along each edge from the old corner.
    bool rebuiltTop = false;
    // The cube filled slots 0 to 5, so the rebuilt faces, bridges and cap start at slot 6. The
    // quads among them are the rebuilt faces.
    for (int f = 6; f < cube->faceSlots; ++f) {
        const MFace& face = cube->faces[f];
        if (face.numVertex != 4)
            continue;
        rebuiltTop = rebuiltTop || face.uv[2] == MCoordinate{1, 2};
        if (face.uv[2] == MCoordinate{1, 2}) {
            EXPECT_EQ(cube->vertices[face.index[2]].pos, (MPoint{9, 9, 10}));
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(face.uv[c].v, float(c));
    }
    // Guards the position check above, which would pass unnoticed if no rebuilt face carried the
    // UV {1, 2}.
    EXPECT_TRUE(rebuiltTop);
}

TEST_F(RoundCornersTest, ASixFaceVertexGetsAFanWhoseCentreFollowsTheLength)
{
    MObject* fan = AddObject(doc, "fan");
    fan->AddVertex({0, 0, 1});
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3.0f;
        fan->AddVertex({10 * std::cos(a), 10 * std::sin(a), 0});
    }
    // A closed surface: six triangles round the centre and six below it
    // round a second apex, so every edge has two faces.
    const int bottom = fan->AddVertex({0, 0, -1});
    // The modulo closes the ring: i = 5 joins vertex 6 back to vertex 1. The lower triangles list
    // the ring vertices in the opposite order, so both halves face outwards.
    for (int i = 0; i < 6; ++i) {
        fan->AddFace4(3, 0, 1 + i, 1 + (i + 1) % 6, 0);
        fan->AddFace4(3, bottom, 1 + (i + 1) % 6, 1 + i, 0);
    }
    doc.addSelectVertex({0, 0}, true);
    MPoint at1, at2, mean1;
    ScopedDialog<MRoundValues> dialog(RoundDialog(), [&](const MRoundValues& v) {
        v.engine->ApplyLength(1.0f);
        // Positions are read inside the handler because the second length overwrites those of the
        // first.
        at1 = fan->vertices[0].pos;
        int n = 0;
        // Slots after the second apex hold the split vertices. Their mean is where the old vertex
        // must sit, as it is kept as the centre of the fan.
        for (int s = bottom + 1; s < fan->vertexSlots; ++s)
            if (fan->vertices[s].refCount != 0) {
                mean1 = mean1 + fan->vertices[s].pos;
                ++n;
            }
        mean1 = mean1 * (1.0f / float(n));
        v.engine->ApplyLength(2.0f);
        at2 = fan->vertices[0].pos;
        return std::optional(v);
    });
    Run(GetProcessRound());
    EXPECT_NE(fan->vertices[0].refCount, 0);
    // Fan of 6 and 6 bridges round the old vertex, the 6 lower faces kept.
    EXPECT_EQ(CountFaces(*fan, 3), 6 + 6 + 6 + 6);
    EXPECT_NEAR(at1.x, mean1.x, 1e-5f);
    EXPECT_NEAR(at1.y, mean1.y, 1e-5f);
    EXPECT_NEAR(at1.z, mean1.z, 1e-5f);
    EXPECT_LT(at1.z, 1.0f);
    // The centre's shift from its start at z = 1 grows in proportion to the length, so length 2
    // moves it twice as far as length 1.
    EXPECT_NEAR(at2.z - 1.0f, 2.0f * (at1.z - 1.0f), 1e-5f);
}

// Every vertex of a box of 3 x 3 x 3 segments selected: every face is
// rebuilt, every edge bridged and every vertex capped, on the flat sides as
// on the box's edges, so the flat sides turn into strips 2 x the length
// wide round small caps; the surface stays closed.
TEST_F(RoundCornersTest, EveryEdgeBetweenSelectedVerticesIsBridgedFlatOrNot)
{
    MObject* box = AddObject(doc, "box");
    BoxCreator creator;
    creator.SegX = creator.SegY = creator.SegZ = 3;
    ASSERT_TRUE(creator.Build(box));
    const int faces = box->liveFaceCount, vertices = box->liveVertexCount;
    for (int v = 0; v < box->vertexSlots; ++v)
        doc.addSelectVertex({0, v}, false);
    RunWith({1.0f}, true);
    // A closed surface of quads has two edges per face, since four edges are each shared by two
    // faces. The sum is therefore the rebuilt faces, one bridge per edge and one cap per vertex;
    // 54 faces bring 108 bridges.
    EXPECT_EQ(box->liveFaceCount, faces + 2 * faces + vertices);
    // Three faces meet at the 8 box corners, which gives triangular caps. Elsewhere four faces
    // meet, so those caps are quads, and so are the bridges, being split at both ends.
    EXPECT_EQ(CountFaces(*box, 3), 8);
    EXPECT_TRUE(mesh_checks::IsClosed(*box));
    EXPECT_TRUE(mesh_checks::IsSound(*box));
    // The strips between the front side's columns of cells: 2 wide, a
    // cell's height long.
    int strips = 0;
    for (int f = 0; f < box->faceSlots; ++f) {
        const MFace& face = box->faces[f];
        bool front = face.numVertex == 4;
        MPoint low{1e30f, 1e30f, 0}, high{-1e30f, -1e30f, 0};
        for (int c = 0; c < face.numVertex && front; ++c) {
            const MPoint& p = box->vertices[face.index[c]].pos;
            front = p.z == 50.0f;
            low = MPoint{std::min(low.x, p.x), std::min(low.y, p.y), 0};
            high = MPoint{std::max(high.x, p.x), std::max(high.y, p.y), 0};
        }
        // The width test drops the rebuilt cells and the horizontal strips, the height test drops
        // the small caps. Two inner column lines with three cells each leave 6.
        strips += front && std::fabs(high.x - low.x - 2.0f) < 1e-3f && high.y - low.y > 20.0f;
    }
    EXPECT_EQ(strips, 6);
}

TEST_F(RoundCornersTest, ABorderVertexIsSplitAndBridgedWithoutACap)
{
    // Two quads side by side; vertex 1 lies on the border between them.
    MObject* strip = AddObject(doc, "strip");
    for (int v = 0; v < 6; ++v)
        strip->AddVertex({10.0f * float(v % 3), 10.0f * float(v / 3), 0});
    strip->AddFace4(4, 0, 1, 4, 3);
    strip->AddFace4(4, 1, 2, 5, 4);
    doc.addSelectVertex({0, 1}, true);
    RunWith({1.0f}, true);
    EXPECT_EQ(strip->vertices[1].refCount, 0);
    EXPECT_EQ(CountFaces(*strip, 4), 2);
    // The shared edge from 1 to 4 is split at vertex 1 alone, so its bridge is a triangle. Two
    // split vertices do not span a cap.
    EXPECT_EQ(CountFaces(*strip, 3), 1);
}

TEST_F(RoundCornersTest, LengthZeroPutsTheSplitVerticesOnTheCorner)
{
    MObject* cube = AddCube("cube");
    doc.addSelectVertex({0, 7}, true);
    // Going from 3 back to 0 shows that a length is measured from the original corner and does not
    // add to the one before.
    RunWith({3.0f, 0.0f}, true);
    for (int v = 8; v < cube->vertexSlots; ++v)
        EXPECT_EQ(cube->vertices[v].pos, (MPoint{10, 10, 10}));
}

TEST_F(RoundCornersTest, CancelPutsEachBackupInItsSlot)
{
    MObject* first = AddCube("first");
    MObject* middle = AddCube("middle");
    MObject* last = AddCube("last");
    // Read before the run, because slot 0 holds a different object once the backup is back.
    const uint32_t firstUid = first->uid;
    doc.addSelectVertex({0, 7}, true);
    doc.addSelectVertex({2, 0}, true);
    const EditCallbackInfo info = RunWith({2.0f}, false);
    EXPECT_FALSE(info.updateUndo);
    // Cancelling records no undo level but still redraws the four panes, as the mesh changed while
    // the dialog was open.
    EXPECT_EQ(info.redrawMask, 15);
    EXPECT_EQ(doc.getObject(1), middle);
    for (int slot : {0, 2}) {
        MObject* restored = doc.getObject(slot);
        EXPECT_NE(restored, slot == 0 ? first : last);
        EXPECT_EQ(restored->index, slot);
        EXPECT_EQ(restored->liveVertexCount, 8);
        EXPECT_EQ(restored->liveFaceCount, 6);
        EXPECT_EQ(restored->vertices[7].pos, (MPoint{10, 10, 10}));
        EXPECT_EQ(restored->faceLists[7].count, 3);
    }
    EXPECT_EQ(doc.getObject(0)->uid, firstUid);
    EXPECT_STREQ(doc.getObject(2)->name, "last");
}

TEST_F(RoundCornersTest, AShortageAtAnyStepLeavesTheObjectAsItWas)
{
    AddCube("cube");
    doc.addSelectVertex({0, 7}, true);
    bool asked = false;
    ScopedDialog<MRoundValues> dialog(RoundDialog(), [&](const MRoundValues& v) {
        asked = true;
        return std::optional(v);
    });
    // Fail the first, second, ... allocation until the run gets through.
    for (long k = 0; !asked; ++k) {
        // Bounds the loop in case the dialog is never reached.
        ASSERT_LT(k, 100000);
        FailAllocationsAfter(k, LONG_MAX);
        const EditCallbackInfo info = Run(GetProcessRound());
        // Allocation has to work again before the checks, which may allocate themselves.
        StopFailingAllocations();
        if (asked)
            break;
        EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorMemory) << k;
        // Looked up by slot instead of through a kept pointer, since restoring a backup can put
        // another object there.
        const MObject* cube = doc.getObject(0);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->liveFaceCount, 6) << k;
        EXPECT_EQ(cube->vertexSlots, 8) << k;
        EXPECT_EQ(cube->vertices[7].pos, (MPoint{10, 10, 10})) << k;
    }
    EXPECT_EQ(doc.getObject(0)->liveFaceCount, 10);
}

} // namespace
