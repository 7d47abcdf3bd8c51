// Lathe: rings about each axis, quad orientation by type, shared rings of a
// polyline profile, the axis clamp, the segment limit, and allocation
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "mesh_checks.h"
#include "model/object.h"
#include "platform/memory.h"
#include "surface_shapes.h"

namespace {

using mesh_checks::IsClosed;
using mesh_checks::IsConsistent;
using surface_shapes::BuildProfile;
using surface_shapes::Near;
using surface_shapes::SameSurface;

class ObjectLatheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int) { log.push_back(text); });
    }
    void TearDown() override
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
    }

    std::vector<std::wstring> log;
};

// Where the ring of p has its point k of s about the axis.
MPoint RingPoint(const MPoint& p, int axis, int k, int s)
{
    const double t = 2.0 * M_PI * k / s;
    if (axis == 0) {
        const double r = std::hypot(p.y, p.z);
        return {p.x, float(r * std::cos(t)), float(r * std::sin(t))};
    }
    if (axis == 1) {
        const double r = std::hypot(p.x, p.z);
        return {float(r * std::cos(t)), p.y, float(r * std::sin(t))};
    }
    const double r = std::hypot(p.x, p.y);
    return {float(r * std::cos(t)), float(r * std::sin(t)), p.z};
}

TEST_F(ObjectLatheTest, LineBecomesARingOfQuadsAboutEachAxis)
{
    const MPoint a{0.6f, 0.8f, 0.3f};
    const MPoint b{1.5f, -2.0f, 2.0f};
    for (int axis = 0; axis < 3; ++axis) {
        for (int type : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " type " << type);
            MObject o;
            BuildProfile(o, {a, b}, false);
            o.faces[0].material = 4;
            o.latheType = uint8_t(type);
            o.latheAxis = uint8_t(axis);
            ASSERT_TRUE(o.Lathe());
            EXPECT_EQ(o.latheType, 0);
            EXPECT_EQ(o.modified, 1);

            const int s = 12;
            // The line and its two vertices are deleted but keep their slots.
            EXPECT_EQ(o.faces[0].numVertex, 0);
            EXPECT_EQ(o.vertices[0].refCount, 0);
            EXPECT_EQ(o.vertices[1].refCount, 0);
            EXPECT_EQ(o.vertexSlots, 2 + 2 * s);
            EXPECT_EQ(o.liveVertexCount, 2 * s);
            EXPECT_EQ(o.liveFaceCount, type == 3 ? 2 * s : s);
            EXPECT_TRUE(IsConsistent(o));
            for (int k = 0; k < s; ++k) {
                EXPECT_TRUE(Near(o.vertices[2 + k].pos, RingPoint(a, axis, k, s))) << k;
                EXPECT_TRUE(Near(o.vertices[2 + s + k].pos, RingPoint(b, axis, k, s))) << k;
            }
            // Ring a starts at slot 2 and ring b at 2 + s; one type-1 quad
            // runs (a[k], a[k+1], b[k+1], b[k]), a type-2 quad the other way.
            int f = 1;
            for (int k = 0; k < s; ++k) {
                const int k1 = (k + 1) % s;
                const int ra = 2 + k, ra1 = 2 + k1, rb = 2 + s + k, rb1 = 2 + s + k1;
                if (type & 1) {
                    const MFace& q = o.faces[f++];
                    EXPECT_EQ(q.material, 4);
                    EXPECT_EQ((std::vector<int>(q.index, q.index + 4)), (std::vector<int>{ra, ra1, rb1, rb}));
                }
                if (type & 2) {
                    const MFace& q = o.faces[f++];
                    EXPECT_EQ(q.material, 4);
                    EXPECT_EQ((std::vector<int>(q.index, q.index + 4)), (std::vector<int>{rb, rb1, ra1, ra}));
                }
            }
        }
    }
}

TEST_F(ObjectLatheTest, ClosedProfileSharesRingsIntoATorus)
{
    MObject o;
    BuildProfile(o, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, true);
    o.latheType = 1;
    o.latheSegment = 8;
    ASSERT_TRUE(o.Lathe());
    EXPECT_EQ(o.liveVertexCount, 32);
    EXPECT_EQ(o.liveFaceCount, 32);
    EXPECT_TRUE(IsClosed(o));
    EXPECT_TRUE(IsConsistent(o));
}

TEST_F(ObjectLatheTest, OnlyLinesAreSweptAndAxisPointsAreNotWelded)
{
    MObject o;
    o.AddVertex({5, 0, 0});
    o.AddVertex({6, 0, 0});
    o.AddVertex({5, 1, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    // A line from the axis: its first ring is s copies of one point.
    BuildProfile(o, {{0, 0, 0}, {1, 1, 0}}, false);
    // The triangle's vertex 2 is also used by a line: the ring is added and
    // the vertex stays for the triangle.
    o.AddFace4(2, 2, 0, -1, -1);
    o.latheType = 1;
    o.latheSegment = 5;
    ASSERT_TRUE(o.Lathe());
    EXPECT_EQ(o.faces[0].numVertex, 3);
    EXPECT_EQ(o.vertices[0].refCount, 2);
    EXPECT_EQ(o.vertices[2].refCount, 2);
    EXPECT_EQ(o.liveFaceCount, 1 + 2 * 5);
    EXPECT_EQ(o.liveVertexCount, 3 + 4 * 5);
    // Rings are made in vertex order: 0, 2, then the profile's 3 and 4.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(o.vertices[5 + 10 + k].pos, (MPoint{0, 0, 0}));
    EXPECT_TRUE(IsConsistent(o));
}

TEST_F(ObjectLatheTest, AxisOutsideTheRangeIsTakenAsX)
{
    MObject reference;
    BuildProfile(reference, {{0.5f, 1, 2}, {1, 3, -1}}, false);
    reference.latheType = 3;
    reference.latheAxis = 0;
    ASSERT_TRUE(reference.Lathe());
    for (int axis : {3, 7, 255}) {
        SCOPED_TRACE(axis);
        MObject o;
        BuildProfile(o, {{0.5f, 1, 2}, {1, 3, -1}}, false);
        o.latheType = 3;
        o.latheAxis = uint8_t(axis);
        ASSERT_TRUE(o.Lathe());
        EXPECT_TRUE(SameSurface(o, reference));
        for (int i = 0; i < o.vertexSlots; ++i)
            EXPECT_TRUE(std::isfinite(o.vertices[i].pos.x + o.vertices[i].pos.y + o.vertices[i].pos.z));
    }
}

TEST_F(ObjectLatheTest, NothingHappensWithoutWorkOrWithTooFewSegments)
{
    struct Case {
        int type;
        int segments;
        bool result;
    };
    for (const Case& c : {Case{0, 12, true}, Case{1, 2, false}, Case{3, -5, false}}) {
        SCOPED_TRACE(c.segments);
        MObject o;
        BuildProfile(o, {{1, 0, 0}, {1, 1, 0}}, false);
        o.latheType = uint8_t(c.type);
        o.latheSegment = c.segments;
        std::unique_ptr<MObject> before(o.Clone());
        before->RebuildFaceLists();
        o.modified = 0;
        EXPECT_EQ(o.Lathe(), c.result);
        EXPECT_TRUE(SameSurface(o, *before));
        EXPECT_EQ(o.latheType, c.type);
        EXPECT_EQ(o.modified, 0);
        EXPECT_TRUE(log.empty());
    }
    MObject empty;
    empty.latheType = 1;
    EXPECT_TRUE(empty.Lathe());
    EXPECT_EQ(empty.latheType, 1);
}

TEST_F(ObjectLatheTest, HugeSegmentCountFailsCleanly)
{
    MObject o;
    BuildProfile(o, {{1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, false);
    o.latheType = 1;
    o.latheSegment = INT_MAX;
    std::unique_ptr<MObject> before(o.Clone());
    before->RebuildFaceLists();
    EXPECT_FALSE(o.Lathe());
    EXPECT_TRUE(SameSurface(o, *before));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"MObject::Lathe() : not enough memory for face.");
}

TEST_F(ObjectLatheTest, FailureAnywhereLeavesAConsistentObject)
{
    // Twelve lines from one hub: its ring vertices each carry 48 quad
    // corners, so their face lists move to the heap and a quad can fail
    // after the working arrays were had.
    int unchanged = 0, spent = 0;
    bool succeeded = false;
    for (long k = 0; !succeeded && k < 400; ++k) {
        SCOPED_TRACE(k);
        MObject o;
        o.AddVertex({1, 0, 0});
        for (int i = 0; i < 12; ++i) {
            o.AddVertex({2, float(i) * 0.5f - 3, 0});
            o.AddFace4(2, 0, i + 1, -1, -1);
        }
        o.latheType = 3;
        o.latheSegment = 10;
        log.clear();
        FailAllocationsAfter(k, 1);
        succeeded = o.Lathe();
        StopFailingAllocations();
        EXPECT_TRUE(IsConsistent(o));
        if (succeeded) {
            EXPECT_EQ(o.liveFaceCount, 12 * 20);
        } else if (std::find(log.begin(), log.end(), L"MObject::Lathe() : not enough memory for face.") != log.end()) {
            // Its working arrays failed: nothing was done.
            EXPECT_EQ(o.latheType, 3);
            EXPECT_EQ(o.liveFaceCount, 12);
            ++unchanged;
        } else {
            // A ring or a quad failed: the lathe is spent, the line being
            // swept is deleted, later lines stay.
            EXPECT_EQ(o.latheType, 0);
            EXPECT_GT(o.CountFace(2), 0);
            ++spent;
        }
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(spent, 0);
}

} // namespace
