// Mirroring: shared plane vertices, reversed images, seam joins with quads
// and triangles, the join distance, several planes, the object's own frame,
// the companion the renderers draw, setters, and allocation failures.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "mesh_checks.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/memory.h"
#include "surface_shapes.h"

namespace {

using mesh_checks::IsClosed;
using mesh_checks::IsConsistent;
using surface_shapes::BuildHalfBox;
using surface_shapes::Near;
using surface_shapes::SameSurface;

class ObjectMirrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
    }
    void TearDown() override
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
    }

    struct Line {
        std::wstring text;
        int quiet;
    };
    std::vector<Line> log;
};

// Distinct UVs and colours on every corner, so copies can be traced.
void MarkCorners(MObject& o)
{
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int c = 0; c < 4; ++c) {
            o.faces[f].uv[c] = {float(f), float(c)};
            o.faces[f].color[c] = 0xFF000000u | uint32_t(f << 8 | c);
        }
        o.faces[f].material = f % 3;
    }
}

int CountFaces(const MObject& o, int corners)
{
    int n = 0;
    for (int f = 0; f < o.faceSlots; ++f)
        n += o.faces[f].numVertex == corners;
    return n;
}

TEST_F(ObjectMirrorTest, HalfModelSharesPlaneVerticesAndReversesImages)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        MObject o;
        BuildHalfBox(o, 0.0f, 1);
        MarkCorners(o);
        o.vertices[1].weight = 0.5f;
        o.vertices[1].fixed = 1;
        o.vertices[1].select = 1;
        o.faces[0].hidden = 1;
        std::unique_ptr<MObject> before(o.Clone());
        o.mirrorType = uint8_t(type);
        o.modified = 0;

        ASSERT_TRUE(o.Mirroring());
        // The four corners at x = 0 are shared; no joining face is added along
        // edges whose two ends lie on the plane.
        EXPECT_EQ(o.liveVertexCount, 12);
        EXPECT_EQ(o.liveFaceCount, 10);
        EXPECT_TRUE(IsClosed(o));
        EXPECT_TRUE(IsConsistent(o));
        EXPECT_EQ(o.mirrorType, 0);
        EXPECT_EQ(o.mirrorAxis, 1);
        EXPECT_EQ(o.modified, 1);

        for (int f = 0; f < 5; ++f) {
            const MFace& source = before->faces[f];
            const MFace& image = o.faces[5 + f];
            ASSERT_EQ(image.numVertex, 4);
            EXPECT_EQ(image.material, source.material);
            EXPECT_EQ(image.hidden, source.hidden);
            for (int m = 0; m < 4; ++m) {
                const MPoint p = before->vertices[source.index[3 - m]].pos;
                EXPECT_EQ(o.vertices[image.index[m]].pos, (MPoint{-p.x, p.y, p.z}));
                EXPECT_EQ(image.uv[m], source.uv[3 - m]);
                EXPECT_EQ(image.color[m], source.color[3 - m]);
                if (p.x == 0.0f) {
                    EXPECT_EQ(image.index[m], source.index[3 - m]);
                }
            }
        }
        // Images take weight and fixed, not the selection.
        EXPECT_EQ(o.vertices[8].pos, (MPoint{-1, -1, -1}));
        EXPECT_EQ(o.vertices[8].weight, 0.5f);
        EXPECT_EQ(o.vertices[8].fixed, 1);
        EXPECT_EQ(o.vertices[8].select, 0);
    }
}

TEST_F(ObjectMirrorTest, SeamJoinClosesABorderNearThePlane)
{
    // The open side touches the plane at y = -1 only: its four edges join by
    // nothing (both ends on the plane), two triangles and one quad.
    const float lowX[4] = {0.0f, 0.25f, 0.0f, 0.25f};
    MObject o;
    BuildHalfBox(o, lowX, 1);
    MarkCorners(o);
    std::unique_ptr<MObject> before(o.Clone());
    ASSERT_FALSE(IsClosed(o));
    o.mirrorType = 2;

    ASSERT_TRUE(o.Mirroring());
    EXPECT_TRUE(IsClosed(o));
    EXPECT_TRUE(IsConsistent(o));
    EXPECT_TRUE(mesh_checks::FacesOutwards(o, mesh_checks::Centre({0, 0, 0})));
    EXPECT_EQ(o.liveVertexCount, 14);
    EXPECT_EQ(CountFaces(o, 4), 11);
    EXPECT_EQ(CountFaces(o, 3), 2);

    // A joining face takes its source face's material and, corner by corner,
    // UV and colour of the edge end it runs from: corner 0 is that end
    // itself, the others are the ends or their images.
    for (int f = 10; f < o.faceSlots; ++f) {
        const MFace& join = o.faces[f];
        const int sf = int(join.uv[0].u);
        const MFace& source = before->faces[sf];
        EXPECT_EQ(join.material, source.material);
        EXPECT_EQ(o.vertices[join.index[0]].pos, before->vertices[source.index[int(join.uv[0].v)]].pos);
        for (int c = 0; c < join.numVertex; ++c) {
            EXPECT_EQ(int(join.uv[c].u), sf);
            const int k = int(join.uv[c].v);
            const MPoint p = before->vertices[source.index[k]].pos;
            const MPoint q = o.vertices[join.index[c]].pos;
            EXPECT_TRUE(q == p || q == (MPoint{-p.x, p.y, p.z})) << "face " << f << " corner " << c;
            EXPECT_EQ(join.color[c], source.color[k]);
        }
    }
}

TEST_F(ObjectMirrorTest, JoinDistanceDecidesWhichBordersJoin)
{
    // Open at x = 0 (on the plane) and at x = 1: with no limit the far rim is
    // joined to its image too, a tunnel through the middle.
    struct Case {
        float distance;
        int faces;
        bool closed;
    };
    for (const Case& c : {Case{3.4e34f, 12, true}, Case{0.5f, 8, false}, Case{1.0f, 12, true}}) {
        SCOPED_TRACE(c.distance);
        MObject o;
        BuildHalfBox(o, 0.0f, 3);
        o.mirrorType = 2;
        o.SetMirrorDistance(c.distance);
        ASSERT_TRUE(o.Mirroring());
        EXPECT_EQ(o.liveFaceCount, c.faces);
        EXPECT_EQ(bool(IsClosed(o)), c.closed);
        EXPECT_TRUE(IsConsistent(o));
    }
    // Mirror type 1 never joins.
    MObject o;
    BuildHalfBox(o, 0.0f, 3);
    o.mirrorType = 1;
    ASSERT_TRUE(o.Mirroring());
    EXPECT_EQ(o.liveFaceCount, 8);
}

TEST_F(ObjectMirrorTest, TwoPlanesGiveFourCopies)
{
    MObject o;
    o.AddVertex({1, 1, 0});
    o.AddVertex({2, 1, 0});
    o.AddVertex({1, 2, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.mirrorType = 1;
    o.SetMirrorAxisY(true);
    ASSERT_EQ(o.mirrorAxis, 3);
    ASSERT_TRUE(o.Mirroring());
    EXPECT_EQ(o.liveVertexCount, 12);
    EXPECT_EQ(o.liveFaceCount, 4);
    EXPECT_EQ(o.mirrorAxis, 1);
    // One triangle per quadrant, each the original reflected, and each wound
    // as the original: reflecting turns the winding, reversing turns it back.
    int quadrants = 0;
    for (int f = 0; f < 4; ++f) {
        MPoint p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = o.vertices[o.faces[f].index[c]].pos;
        const float sx = p[0].x < 0 ? -1.0f : 1.0f;
        const float sy = p[0].y < 0 ? -1.0f : 1.0f;
        quadrants |= 1 << ((sx < 0) + 2 * (sy < 0));
        int corners = 0;
        for (const MPoint& q : p) {
            const MPoint back{q.x * sx, q.y * sy, q.z};
            corners |= back == MPoint{1, 1, 0} ? 1 : back == MPoint{2, 1, 0} ? 2 : back == MPoint{1, 2, 0} ? 4 : 8;
        }
        EXPECT_EQ(corners, 7) << f;
        EXPECT_GT((p[1] - p[0]).Cross(p[2] - p[0]).z, 0.0f) << f;
    }
    EXPECT_EQ(quadrants, 15);
}

TEST_F(ObjectMirrorTest, PlaneThresholdIsTenMicrons)
{
    struct Case {
        float x;
        int vertices;
    };
    for (const Case& c : {Case{9.9999997e-06f, 3}, Case{-9.9999997e-06f, 3}, Case{0.0000101f, 4}, Case{0.0f, 3}}) {
        SCOPED_TRACE(c.x);
        MObject o;
        o.AddVertex({c.x, 0, 0});
        o.AddVertex({1, 0, 0});
        o.AddVertex({1, 1, 0});
        o.AddFace4(3, 0, 1, 2, -1);
        o.mirrorType = 1;
        ASSERT_TRUE(o.Mirroring());
        EXPECT_EQ(o.liveVertexCount, 2 + c.vertices);
        // A vertex on the plane keeps its own position in both faces.
        EXPECT_EQ(o.vertices[0].pos.x, c.x);
    }
}

TEST_F(ObjectMirrorTest, LinesAndDeletedRecordsAreMirroredAsTheyAre)
{
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex({float(i + 1), float(i), 0});
    o.AddFace4(2, 0, 1, -1, -1);
    o.AddFace4(2, 2, 3, -1, -1);
    o.DeleteFace(0, true);
    o.mirrorType = 2;
    ASSERT_TRUE(o.Mirroring());
    // Compacted: the deleted line and its vertices are gone.
    EXPECT_EQ(o.vertexSlots, 4);
    EXPECT_EQ(o.faceSlots, 2);
    EXPECT_EQ(o.faces[1].numVertex, 2);
    EXPECT_EQ(o.vertices[o.faces[1].index[0]].pos, (MPoint{-4, 3, 0}));
    EXPECT_EQ(o.vertices[o.faces[1].index[1]].pos, (MPoint{-3, 2, 0}));
    EXPECT_TRUE(IsConsistent(o));
}

TEST_F(ObjectMirrorTest, NothingToDoWithoutTypeOrPlane)
{
    MObject o;
    BuildHalfBox(o, 0.0f, 1);
    o.modified = 0;
    ASSERT_TRUE(o.Mirroring());
    o.mirrorType = 2;
    o.mirrorAxis = 8;
    ASSERT_TRUE(o.Mirroring());
    EXPECT_EQ(o.liveFaceCount, 5);
    EXPECT_EQ(o.mirrorType, 2);
    EXPECT_EQ(o.modified, 0);
}

TEST_F(ObjectMirrorTest, OwnFrameMirrorsThroughTheGlobalMatrix)
{
    // The object sits under a parent moved by 2 in X and turned 90 degrees
    // about Y; with the frame bit the points are taken into the inverse
    // global frame, mirrored there and brought back.
    MDocument doc;
    MObject* parent = new MObject(&doc);
    parent->SetTranslation({2, 0, 0});
    parent->SetRotation(ZRAngle(90, 0, 0));
    doc.addObject(parent, nullptr, false);
    MObject* o = new MObject(&doc);
    o->SetTranslation({0, 1, 0});
    doc.addObject(o, parent, false);
    o->AddVertex({3, 0.5f, 1});
    o->AddVertex({4, 0, 0.5f});
    o->AddVertex({3, 1, 2});
    o->AddFace4(3, 0, 1, 2, -1);
    o->mirrorType = 1;
    o->mirrorAxis = 1 | 8;

    ZRMatrix to, from;
    doc.getGlobalInverseMatrix(to.m, o);
    doc.getGlobalMatrix(from.m, o);
    std::vector<MPoint> expected;
    for (int i = 0; i < 3; ++i) {
        MPoint p;
        ZRMatrix::TransformPoint(p, to, o->vertices[i].pos);
        p.x = -p.x;
        ZRMatrix::TransformPoint(p, from, p);
        expected.push_back(p);
    }
    std::unique_ptr<MObject> displayed(o->CreateSurfaceClone());
    ASSERT_TRUE(displayed);
    ASSERT_TRUE(o->Mirroring());
    ASSERT_EQ(o->liveVertexCount, 6);
    const MFace& image = o->faces[1];
    for (int m = 0; m < 3; ++m)
        EXPECT_TRUE(Near(o->vertices[image.index[m]].pos, expected[2 - m])) << m;
    // The renderers' clone sits outside the list and mirrors through its
    // stored world matrices to the same result.
    EXPECT_TRUE(SameSurface(*displayed, *o));
}

TEST_F(ObjectMirrorTest, CompanionIsKeptUntilTheObjectChanges)
{
    MObject o;
    BuildHalfBox(o, 0.0f, 1);
    EXPECT_EQ(o.GetMirrorCompanion(), nullptr);
    o.SetMirrorType(2);
    o.SetCurrentView(2);
    MObject* companion = o.GetMirrorCompanion();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(o.companion, companion);
    EXPECT_EQ(companion->currentView, 2);
    EXPECT_TRUE(IsClosed(*companion));
    EXPECT_TRUE(IsConsistent(*companion));
    EXPECT_EQ(companion->mirrorType, 0);
    // The object keeps its settings and its geometry.
    EXPECT_EQ(o.mirrorType, 2);
    EXPECT_EQ(o.liveFaceCount, 5);
    EXPECT_EQ(o.GetMirrorCompanion(), companion);

    o.ClearModified();
    EXPECT_EQ(o.companion, nullptr);
    // With a lathe the renderers draw a fresh clone each time.
    o.latheType = 1;
    EXPECT_EQ(o.GetMirrorCompanion(), nullptr);
    EXPECT_EQ(o.companion, nullptr);
}

TEST_F(ObjectMirrorTest, SettersStoreValidValuesAndMarkTheObject)
{
    MObject o;
    o.SetMirrorType(2);
    EXPECT_EQ(o.mirrorType, 2);
    o.modified = 0;
    o.SetMirrorType(3);
    EXPECT_EQ(o.mirrorType, 2);
    EXPECT_EQ(o.modified, 1);
    o.SetMirrorType(-1);
    EXPECT_EQ(o.mirrorType, 2);

    o.SetMirrorAxisX(false);
    o.SetMirrorAxisZ(true);
    o.SetMirrorAxisLocal(true);
    EXPECT_EQ(o.mirrorAxis, 4 | 8);
    o.SetMirrorAxisY(true);
    o.SetMirrorAxisLocal(false);
    EXPECT_EQ(o.mirrorAxis, 2 | 4);
    o.modified = 0;
    o.SetMirrorDistance(12.5f);
    EXPECT_EQ(o.mirrorDistance, 12.5f);
    EXPECT_EQ(o.modified, 1);
}

TEST_F(ObjectMirrorTest, ShortageBeforeTheFirstPlaneChangesNothing)
{
    // Without room for the images the window opens with the message; with
    // room but no working arrays the line is only appended.
    for (bool exact : {true, false}) {
        SCOPED_TRACE(exact);
        MObject built;
        BuildHalfBox(built, 0.0f, 1);
        std::unique_ptr<MObject> o(exact ? built.Clone() : nullptr);
        MObject& target = exact ? *o : built;
        ASSERT_TRUE(target.RebuildFaceLists());
        target.mirrorType = 2;
        std::unique_ptr<MObject> before(target.Clone());
        ASSERT_TRUE(before->RebuildFaceLists());
        log.clear();
        FailAllocationsAfter(0, LONG_MAX);
        EXPECT_FALSE(target.Mirroring());
        StopFailingAllocations();
        EXPECT_TRUE(SameSurface(target, *before));
        EXPECT_EQ(target.mirrorType, 2);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, exact ? L"MObject::Mirroring() : Not enough memory."
                                         : L"MObject::Mirroring() : not enough memory.");
        EXPECT_EQ(log.back().quiet, exact ? 0 : 1);
    }
}

TEST_F(ObjectMirrorTest, FailureAnywhereLeavesAConsistentObject)
{
    // Each allocation in turn fails once; whatever was added stays, the
    // records stay consistent, and the settings are consumed only on success.
    bool succeeded = false;
    for (long k = 0; !succeeded && k < 200; ++k) {
        SCOPED_TRACE(k);
        MObject o;
        BuildHalfBox(o, 0.0f, 3);
        o.mirrorType = 2;
        o.mirrorAxis = 3;
        log.clear();
        FailAllocationsAfter(k, 1);
        succeeded = o.Mirroring();
        StopFailingAllocations();
        EXPECT_TRUE(IsConsistent(o));
        if (succeeded) {
            EXPECT_TRUE(IsClosed(o));
            EXPECT_EQ(o.mirrorType, 0);
        } else {
            EXPECT_NE(o.mirrorType, 0);
        }
    }
    EXPECT_TRUE(succeeded);
}

} // namespace
