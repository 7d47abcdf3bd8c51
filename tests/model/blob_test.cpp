/*
 * Checks three sides of the blobs: how MBlobObject owns and numbers them, what field each of the
 * nine shapes gives, and what proxy mesh each builds. The list tests follow slots through adding,
 * deleting, cloning and compacting. The field tests make a blob by type number, set its placement,
 * bring its matrices up to date with Place and only then sample it. The proxy tests call
 * BuildProxy and compare the mesh with the blob's placement, field and power.
 */
#include "model/blob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tests/model/mesh_checks.h"

namespace {

// Counts deletions in a variable of the test. The counter is held by reference, so it must outlive
// the blob and any list that owns it.
class CountedBlob : public MBlobBox {
public:
    explicit CountedBlob(int& counter) : deleted(counter) {}
    ~CountedBlob() override { ++deleted; }
    int& deleted;
};

TEST(BlobObjectTest, OwnsWhatItHoldsAndRefusesNull)
{
    int deleted = 0;
    MBlobObject list;
    EXPECT_EQ(list.AddBlob(nullptr), -1);
    auto* first = new CountedBlob(deleted);
    EXPECT_EQ(list.AddBlob(first), 0);
    EXPECT_EQ(list.AddBlob(new CountedBlob(deleted)), 1);
    EXPECT_EQ(list.CountBlob(), 2);
    EXPECT_EQ(list.GetBlob(0), first);
    EXPECT_EQ(list.GetBlob(2), nullptr);
    EXPECT_EQ(list.GetBlob(-1), nullptr);

    // Clearing deletes the blobs, which makes the pointer in first invalid; from here on only the
    // counter and the list are looked at.
    list.ClearBlob();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list.CountBlob(), 0);
    EXPECT_EQ(list.GetBlob(0), nullptr);

    {
        MBlobObject scoped;
        // The list goes out of scope still holding its blob, so the third deletion has to come
        // from its destructor.
        scoped.AddBlob(new CountedBlob(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

std::unique_ptr<MBlob> MakeBlob(int type)
{
    switch (type) {
    case 1: return std::make_unique<MBlobSphere>();
    case 2: return std::make_unique<MBlobCylinder>();
    case 3: return std::make_unique<MBlobBox>();
    case 4: return std::make_unique<MBlobTorus>();
    case 5: return std::make_unique<MBlobCone>();
    case 6: return std::make_unique<MBlobPyramid>();
    case 7: return std::make_unique<MBlobTube>();
    case 8: return std::make_unique<MBlobRoundCube>();
    default: return std::make_unique<MBlobRoundCylinder>();
    }
}

// Ready to sample: the matrices brought up to date as the polygoniser does.
void Place(MBlob& blob)
{
    // The order matters: the inverse is taken from the world matrix that UpdateTransform has just
    // built. Sampling without both steps would use old or unset matrices.
    blob.UpdateTransform();
    ASSERT_TRUE(blob.UpdateInverse());
}

// (1 - d^2)^2
double Falloff(double d) { return (1 - d * d) * (1 - d * d); }

// The samples fix how each shape measures distance. The box takes the largest coordinate, 0.95 for
// (0.9, -0.95, 0). The cone adds the distance from its axis to the height above -0.9 divided by
// 1.9: at (0.2, 0.05, 0) that is 0.2 + 0.95 / 1.9 = 0.7. The pyramid does the same with the larger
// of x and z.
TEST(BlobFieldTest, ShapesGiveTheirFieldsAtSamplePoints)
{
    // The ring shapes measure from a circle of radius 0.5: a torus point 0.125 above it counts as
    // d = 0.5, so the default thickness reaches 0.25. The rounded shapes measure from a core that
    // extends 0.35 from the centre and reach 0.65 beyond it, so x = 0.675 on the rounded cube
    // gives 0.325 / 0.65 = 0.5.
    const struct {
        int type;
        MPoint at;
        double value;
    } cases[] = {
        {1, {0, 0, 0}, 1.0},
        {1, {0.54f, 0, 0}, Falloff(0.54)},
        {1, {0, -0.3f, 0.4f}, Falloff(0.5)},
        {1, {1, 0, 0}, 0.0},
        {1, {0.8f, 0.8f, 0}, 0.0},
        {2, {0, 0, 0}, 1.0},
        {2, {0.5f, 0.3f, 0}, Falloff(0.5)},
        {2, {0, 0.525f, 0}, 0.5},
        {2, {0, -0.55f, 0}, 0.0},
        {2, {0.6f, 0, -0.8f}, 0.0},
        {3, {0, 0, 0}, 1.0},
        {3, {0.5f, 0.2f, -0.1f}, Falloff(0.5)},
        {3, {0.9f, -0.95f, 0}, Falloff(0.95)},
        {3, {0, 0, 1}, 0.0},
        {4, {0.5f, 0, 0}, 1.0},
        {4, {0, 0.125f, -0.5f}, Falloff(0.5)},
        {4, {0, 0, 0}, 0.0},
        {4, {0, 0.5f, 0}, 0.0},
        {5, {0, -0.9f, 0}, 1.0},
        {5, {0, -1.0f, 0}, Falloff(1.0 / 19.0 * 10.0)},
        {5, {0.2f, 0.05f, 0}, Falloff(0.7)},
        {5, {0.5f, 0.05f, 0}, 0.0},
        {5, {0, 1, 0}, 0.0},
        {6, {0.2f, 0.05f, 0.2f}, Falloff(0.7)},
        {6, {-0.1f, 0.05f, 0.2f}, Falloff(0.7)},
        {6, {0, -0.9f, 0}, 1.0},
        {7, {0.5f, 0, 0}, 1.0},
        {7, {0, 0.2f, 0.625f}, Falloff(0.5)},
        {7, {0.5f, 0.525f, 0}, 0.5},
        {7, {0, 0, 0}, 0.0},
        {7, {0.5f, 0.55f, 0}, 0.0},
        {8, {0, 0.2f, 0}, Falloff(0.2 / 0.65)},
        {8, {0.35f, 0.2f, -0.35f}, Falloff(0.2 / 0.65)},
        {8, {0.675f, 0, 0}, Falloff(0.325 / 0.65)},
        {8, {0, 0.65f, 0}, 0.0},
        {9, {0, 0, 0.2f}, Falloff(0.2 / 0.65)},
        {9, {0, 0.35f, 0.2f}, Falloff(0.2 / 0.65)},
        {9, {0, -0.675f, 0}, Falloff(0.325 / 0.65)},
        {9, {0.65f, 0, 0}, 0.0},
    };
    for (const auto& c : cases) {
        // Power multiplies the finished value, sign included, so the same table serves for a
        // negative blob.
        for (const float power : {1.0f, -2.0f}) {
            auto blob = MakeBlob(c.type);
            blob->power = power;
            Place(*blob);
            EXPECT_NEAR(blob->GetValue(c.at), c.value * power, 2e-5)
                << "type " << c.type << " at (" << c.at.x << ", " << c.at.y << ", " << c.at.z
                << ") power " << power;
        }
    }
}

TEST(BlobFieldTest, ScaleAngleAndPositionPlaceTheField)
{
    for (int type = 1; type <= 9; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        auto unit = MakeBlob(type);
        Place(*unit);
        auto stretched = MakeBlob(type);
        stretched->scale = {2, 1, 1};
        Place(*stretched);
        auto turned = MakeBlob(type);
        turned->angle = ZRAngle(30, 45, 60);
        turned->position = {5, -6, 7};
        Place(*turned);
        for (const MPoint p : {MPoint{0.3f, 0.1f, 0.2f}, MPoint{0.45f, -0.2f, 0.1f}, MPoint{0.1f, 0.6f, -0.3f}}) {
            // Stretching x by 2 moves the value found at x = 0.3 to x = 0.6.
            EXPECT_FLOAT_EQ(stretched->GetValue({2 * p.x, p.y, p.z}), unit->GetValue(p));
            // A point that turns and moves with the blob keeps its value.
            MPoint q;
            ZRMatrix::TransformPoint(q, turned->world, p);
            EXPECT_NEAR(turned->GetValue(q), unit->GetValue(p), 1e-5);
        }
    }
}

TEST(BlobFieldTest, RingsWithoutThicknessHaveNoField)
{
    // The point (0.5, 0, 0) lies on the ring line, where a distance of 0 divided by a weight of 0
    // would give NaN. The exact comparison with 0 rejects that.
    for (const float weight : {0.0f, -0.25f}) {
        MBlobTorus torus;
        torus.weight = weight;
        Place(torus);
        MBlobTube tube;
        tube.weight = weight;
        Place(tube);
        for (const MPoint p : {MPoint{0.5f, 0, 0}, MPoint{0, 0, 0}, MPoint{3, 0, 0}}) {
            EXPECT_EQ(torus.GetValue(p), 0.0f) << weight;
            EXPECT_EQ(tube.GetValue(p), 0.0f) << weight;
        }
    }
}

TEST(BlobTest, CloneCopiesTheFieldsButNotTheCaches)
{
    for (int type = 1; type <= 9; ++type) {
        auto blob = MakeBlob(type);
        blob->position = {1, 2, 3};
        blob->scale = {4, 5, 6};
        blob->angle = ZRAngle(10, 20, 30);
        blob->power = -1.5f;
        if (auto* ring = dynamic_cast<MBlobTorus*>(blob.get()))
            ring->weight = 0.4f;
        if (auto* ring = dynamic_cast<MBlobTube*>(blob.get()))
            ring->weight = 0.3f;
        // The source gets a filled matrix and a proxy first, since otherwise their absence from
        // the copy would prove nothing.
        blob->UpdateTransform();
        blob->BuildProxy();

        std::unique_ptr<MBlob> copy(blob->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetType(), type);
        EXPECT_EQ(copy->position, blob->position);
        EXPECT_EQ(copy->scale, blob->scale);
        EXPECT_EQ(copy->angle.pitch, 20.0f);
        EXPECT_EQ(copy->power, -1.5f);
        EXPECT_EQ(copy->proxy, nullptr) << type;
        EXPECT_EQ(copy->world.m[12], 0.0f) << "the matrices are derived, not copied";
        if (auto* ring = dynamic_cast<MBlobTorus*>(copy.get())) {
            EXPECT_EQ(ring->weight, 0.4f);
        }
        if (auto* ring = dynamic_cast<MBlobTube*>(copy.get())) {
            EXPECT_EQ(ring->weight, 0.3f);
        }
    }
}

TEST(BlobObjectTest, DeletionKeepsSlotsUntilCompacted)
{
    MBlobObject list;
    MBlob* blobs[4];
    for (int i = 0; i < 4; ++i) {
        blobs[i] = MakeBlob(i + 1).release();
        ASSERT_EQ(list.AddBlob(blobs[i]), i);
    }
    // Deleting empties the slot without moving the others, so the slot count stays 4 while the
    // blob count drops to 3. A second delete of the same slot reports false.
    EXPECT_TRUE(list.DeleteBlob(1));
    EXPECT_FALSE(list.DeleteBlob(1)) << "already empty";
    EXPECT_FALSE(list.DeleteBlob(4));
    EXPECT_FALSE(list.DeleteBlob(-1));
    EXPECT_EQ(list.GetBlob(1), nullptr);
    EXPECT_EQ(list.GetBlob(2), blobs[2]) << "later indices stay";
    EXPECT_EQ(list.CountBlob(), 3);
    EXPECT_EQ(list.CountSlots(), 4);

    std::unique_ptr<MBlobObject> copy(list.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CountSlots(), 3) << "the copy has no empty slots";
    const int copiedTypes[3] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(copy->GetBlob(i), nullptr);
        // The copy skips slot 1, so its index 1 matches index 2 of the list and its index 2
        // matches 3. The pointers must differ, because each list owns its blobs.
        EXPECT_NE(copy->GetBlob(i), list.GetBlob(i == 0 ? 0 : i + 1));
        EXPECT_EQ(copy->GetBlob(i)->GetType(), copiedTypes[i]);
    }

    // Compacting moves the blobs themselves rather than copies, so pointers stay valid but an
    // index kept from before may now name another blob: slot 2 becomes slot 1.
    list.Compact();
    EXPECT_EQ(list.CountSlots(), 3);
    EXPECT_EQ(list.GetBlob(0), blobs[0]);
    EXPECT_EQ(list.GetBlob(1), blobs[2]);
    EXPECT_EQ(list.GetBlob(2), blobs[3]);
    // The leak checker sees any blob lost or deleted twice by the compaction.
}

TEST(BlobObjectTest, TheDocumentKeepsItsBlobs)
{
    MDocument doc;
    ASSERT_NE(doc.blobs, nullptr);
    for (int type = 1; type <= 9; ++type)
        ASSERT_EQ(doc.blobs->AddBlob(MakeBlob(type).release()), type - 1);
    EXPECT_TRUE(doc.blobs->DeleteBlob(4));
    EXPECT_EQ(doc.blobs->CountBlob(), 8);
    EXPECT_EQ(doc.blobs->GetBlob(8)->GetType(), 9);
    // What an undo level keeps: a list of its own.
    std::unique_ptr<MBlobObject> snapshot(doc.blobs->Clone());
    doc.blobs->ClearBlob();
    EXPECT_EQ(snapshot->CountBlob(), 8);
    // Types 1 to 9 went into slots 0 to 8 and slot 4, type 5, was deleted. The clone closes the
    // gap, so its slot 4 holds type 6, and clearing the document's list does not touch it.
    EXPECT_EQ(snapshot->GetBlob(4)->GetType(), 6);
}

using mesh_checks::Centre;
using mesh_checks::FacesOutwards;
using mesh_checks::IsClosed;
using mesh_checks::Ring;

TEST(BlobProxyTest, EachShapeBuildsItsClosedOutwardMesh)
{
    // The counts follow from eight segments round the axis. The sphere has 3 rings of 8 and 2
    // poles, 26 vertices, with 4 bands of 8 faces; the torus has 8 sections of 6 vertices and as
    // many faces.
    const struct {
        int type;
        int vertices, faces;
        uint8_t shading;
    } cases[] = {
        {1, 8 * 3 + 2, 8 * 4, 1}, {2, 8 * 2 + 2, 8 * 3, 1}, {3, 8, 6, 0},
        {4, 8 * 6, 8 * 6, 1},     {5, 8 + 2, 8 * 2, 1},     {6, 4 + 2, 4 * 2, 0},
        {7, 2 * 8 * 2, 2 * 8 * 2, 1}, {8, 32, 34, 1},       {9, 34, 40, 1},
    };
    const MPoint at{100, -50, 20};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto blob = MakeBlob(c.type);
        blob->position = at;
        blob->scale = {100, 100, 100};
        blob->angle = ZRAngle(20, -35, 50);
        blob->BuildProxy();
        ASSERT_NE(blob->proxy, nullptr);
        const MObject& proxy = *blob->proxy;
        EXPECT_EQ(proxy.CountVertex(), c.vertices);
        EXPECT_EQ(proxy.CountFace(0b1100), c.faces);
        EXPECT_EQ(proxy.shading, c.shading);
        EXPECT_TRUE(IsClosed(proxy));
        // Outward in world space too: the placement neither mirrors nor
        // leaves a vertex behind. The rings face away from their centre line.
        if (c.type == 4 || c.type == 7) {
            // WorldToLocal needs the inverse, which is brought up to date here before the check
            // uses it.
            ASSERT_TRUE(blob->UpdateInverse());
            EXPECT_TRUE(FacesOutwards(proxy, [&](const MPoint& p) {
                const MPoint local = blob->WorldToLocal(p);
                // Eight straight segments cut inside the circle of radius 0.5: their middles lie
                // at 0.5 * cos(22.5 degrees) = 0.462. The reference point is found on that line in
                // local space and then taken back to world space.
                const MPoint line = Ring({}, 0.5f * std::cos(3.14159265f / 8))(local);
                MPoint back;
                ZRMatrix::TransformPoint(back, blob->world, line);
                return back;
            }));
        } else {
            // The other shapes are convex about their local origin.
            EXPECT_TRUE(FacesOutwards(proxy, Centre(at)));
        }
    }
}

TEST(BlobProxyTest, ProxySitsNearTheHalfValueOfTheSphere)
{
    MBlobSphere sphere;
    sphere.position = {10, 20, 30};
    sphere.scale = {100, 100, 100};
    sphere.BuildProxy();
    ASSERT_TRUE(sphere.UpdateInverse());
    for (int i = 0; i < sphere.proxy->vertexSlots; ++i) {
        const MPoint& p = sphere.proxy->vertices[i].pos;
        EXPECT_NEAR((p - sphere.position).Length(), 54.0f, 1e-3f);
        // The vertices lie at 0.54 of the scale, where the field is (1 - 0.2916)^2 = 0.5018, just
        // inside the exact half value at 0.5412.
        EXPECT_NEAR(sphere.GetValue(p), 0.5f, 0.01f);
    }
}

TEST(BlobProxyTest, RebuildingGivesTheSameProxyInTheColourOfThePower)
{
    // The colours are global settings shared with other tests, so the old values are kept and put
    // back at the end.
    const uint32_t plus = gIniInfo.ColorBlobPlus, minus = gIniInfo.ColorBlobMinus;
    gIniInfo.ColorBlobPlus = 0x00336699;
    gIniInfo.ColorBlobMinus = 0x00FF0000;
    MBlobPyramid pyramid;
    pyramid.position = {1, 2, 3};
    pyramid.scale = {10, 20, 30};
    pyramid.BuildProxy();
    const MObject* first = pyramid.proxy;
    // The positions are copied because the second build may replace the object that first points
    // to.
    std::vector<MPoint> before;
    for (int i = 0; i < first->vertexSlots; ++i)
        before.push_back(first->vertices[i].pos);
    // The base corners are turned onto the diagonals.
    EXPECT_NEAR(before[0].x, 1 + 10 * 0.54f * 0.70710677f, 1e-4f);
    EXPECT_NEAR(before[0].z, 3 + 30 * 0.54f * 0.70710677f, 1e-4f);

    pyramid.BuildProxy();
    ASSERT_NE(pyramid.proxy, nullptr);
    ASSERT_EQ(pyramid.proxy->vertexSlots, int(before.size()));
    for (int i = 0; i < pyramid.proxy->vertexSlots; ++i)
        EXPECT_EQ(pyramid.proxy->vertices[i].pos, before[i]) << "no double placement, vertex " << i;
    EXPECT_EQ(pyramid.proxy->colorValid, 1);
    // The lowest byte of the setting is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    // The negative colour 0x00FF0000 is therefore pure blue.
    EXPECT_FLOAT_EQ(pyramid.proxy->color[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(pyramid.proxy->color[1], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(pyramid.proxy->color[2], 0x33 / 255.0f);
    EXPECT_EQ(pyramid.proxy->visible & 1, 0) << "no vertex dots";
    EXPECT_EQ(pyramid.proxy->visible & 14, 14);

    pyramid.power = -1;
    pyramid.BuildProxy();
    EXPECT_FLOAT_EQ(pyramid.proxy->color[0], 0.0f);
    EXPECT_FLOAT_EQ(pyramid.proxy->color[2], 1.0f);
    gIniInfo.ColorBlobPlus = plus;
    gIniInfo.ColorBlobMinus = minus;
}

TEST(BlobProxyTest, RingWithoutThicknessKeepsAnEmptyProxy)
{
    MBlobTorus torus;
    torus.weight = 0;
    torus.BuildProxy();
    // A ring without thickness still gets a proxy object, only one without faces, so code that
    // asks for the proxy after building does not meet null.
    ASSERT_NE(torus.proxy, nullptr);
    EXPECT_EQ(torus.proxy->faceSlots, 0);
    // Nothing happens without a proxy.
    MBlobSphere bare;
    // UpdateProxy only refreshes a proxy that exists; it must not create one, which is left to
    // BuildProxy.
    bare.UpdateProxy();
    EXPECT_EQ(bare.proxy, nullptr);
}

} // namespace
