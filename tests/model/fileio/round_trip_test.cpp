// A document holding every chunk and setting of the format is saved and
// loaded back, and compared field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/model/fileio/zro_test_support.h"

namespace {

// Gives a new blob of the class that belongs to a type number. Fill runs through 1 to 9, and the
// default case serves 9 along with any number outside 1 to 8. Fill and ExpectSameBlobs cast by
// number without a check, so 4 has to stay the torus and 7 the tube.
MBlob* NewShape(int type)
{
    switch (type) {
    case 1: return new MBlobSphere;
    case 2: return new MBlobCylinder;
    case 3: return new MBlobBox;
    case 4: return new MBlobTorus;
    case 5: return new MBlobCone;
    case 6: return new MBlobPyramid;
    case 7: return new MBlobTube;
    case 8: return new MBlobRoundCube;
    default: return new MBlobRoundCylinder;
    }
}

// Every value has at most the decimals the format writes it with, so the
// text reads back as the same float; the vertex positions have more.
void Fill(MDocument& d)
{
    MScene* s = d.scenes[0];
    s->SetCameraOffset({1.25f, -3.5f, 800.0f});
    s->rotationCenter = {10.0f, -20.0f, 30.5f};
    s->head = 0.5f;
    s->pitch = -0.25f;
    s->bank = 0.125f;
    s->ortho = true;
    s->zoom = 7.5f;
    s->savedZoom = 3.25f;
    d.ambientColor[0] = 0.1f;
    d.ambientColor[1] = 0.2f;
    d.ambientColor[2] = 0.3f;
    d.lightCount = 3;
    // The lights differ from one another, so swapped entries show up: light 2 gets direction x 0.2
    // and first colour component 0.5, light 0 gets 0 for both.
    for (int i = 0; i < 3; ++i) {
        d.lightDirections[i] = {0.1f * float(i), -0.5f, 0.75f};
        d.lightColors[i][0] = 0.25f * float(i);
        d.lightColors[i][1] = 0.5f;
        d.lightColors[i][2] = 1.0f;
    }
    for (int view = 0; view < 4; ++view) {
        // View 0 gets two images and the other views one each, five in all, so that a list with
        // more than one entry is covered as well. The second image of view 0 is view0_1.bmp with
        // 5.0 as its last placement value.
        for (int k = 0; k <= (view == 0 ? 1 : 0); ++k) {
            auto* image = new MBackImage;
            image->imageFile = L"C:\\images\\view" + std::to_wstring(view) + L"_" + std::to_wstring(k) + L".bmp";
            image->placement = MBoundingBox2(-1.5f - float(view), -2.0f, 3.25f, 4.0f + float(k));
            d.scenes[view]->backImages.Add(image);
        }
    }

    for (int i = 0; i < 2; ++i) {
        auto* m = new MMaterial;
        // The first name holds a blank and brackets, characters that the text form also puts
        // around values such as V(0 1 2). It has to come back as one name.
        m->SetName(i ? "metal" : "paint (glossy)");
        m->color[0] = 0.125f;
        m->color[1] = 0.5f * float(i);
        m->color[2] = 1.0f;
        m->alpha = 0.75f;
        m->diffuse = 0.6f;
        m->ambient = 0.35f;
        m->emissive = 0.05f * float(i);
        m->specular = 0.9f;
        m->power = 12.25f;
        m->textureName = L"tex" + std::to_wstring(i) + L".png";
        m->alphaName = L"alpha.bmp";
        m->bumpName = L"D:\\maps\\bump map.bmp";
        m->projectionType = i ? 3 : 1;
        m->projectionPosition = {1.0f, -2.5f, 3.0f};
        m->projectionScale = {50.0f, 60.0f, 70.5f};
        m->projectionAngle = ZRAngle(15.0f, -30.0f, 45.5f);
        // Called after the projection fields are set, because ExpectSameMaterials compares
        // projectionMatrix byte for byte as well as the fields.
        m->UpdateTransforms();
        d.addMaterial(m);
    }

    // A new document already has an object 0, which GridDocument makes use of. It is cleared here
    // so that the four parts take the indices 0 to 3 that the getObject calls below count on.
    d.clearObject();
    for (int k = 0; k < 4; ++k) {
        auto* o = new MObject(&d);
        char name[24];
        std::snprintf(name, sizeof name, "part %d", k);
        o->SetName(name);
        // The identifiers 40, 43, 46 and 49 leave gaps and differ from the indices, so an object
        // numbered by its place would not match by chance.
        o->uid = uint32_t(40 + 3 * k);
        for (int i = 0; i < 5; ++i) {
            const float a = float(i + k) * 0.7f;
            // These are the values with more decimals than the text form keeps. In part 0, vertex
            // 1 has x = sin(0.7) * 100 / 3, about 21.47392, which four decimals turn into 21.4739.
            // That is why ExpectSameObjects takes a tolerance for positions.
            o->AddVertex({std::sin(a) * 100.0f / 3.0f, std::cos(a) * 7.0f, float(i) * 0.1f + float(k)});
            o->vertices[i].uid = uint32_t(1000 + 7 * i);
        }
        // The loop above overwrote the uid fields directly, so the map from identifier to vertex
        // is rebuilt to agree with them. The same holds for the faces further down.
        o->RebuildVertexUIDMap();
        // The first argument is the number of corners, and the zeros after the used corners are
        // padding. The result is the slot of the new face, which the lines below use as an index.
        const int quad = o->AddFace4(4, 0, 1, 2, 3);
        const int triangle = o->AddFace4(3, 0, 2, 4, 0);
        const int line = o->AddFace4(2, 3, 4, 0, 0);
        // The line gets no material here, so the value a new face starts with makes the trip too.
        o->faces[quad].material = 1;
        o->faces[triangle].material = 0;
        // Each corner gets its own values, so a shifted or reversed corner order is noticed.
        // Corner 3 has UV (0.75, 0.625) and colour 0xFF336699, while corner 0 has (0, 1) and
        // 0xFF000000.
        for (int c = 0; c < 4; ++c) {
            o->faces[quad].uv[c] = {0.25f * float(c), 1.0f - 0.125f * float(c)};
            o->faces[quad].color[c] = 0xFF000000u | uint32_t(c * 0x112233);
        }
        o->faces[triangle].uv[1] = {0.5f, 0.0f};
        for (int f : {quad, triangle, line})
            o->faces[f].uid = uint32_t(500 + 11 * f);
        o->RebuildFaceUIDMap();
        d.addObject(o, nullptr, false);
    }
    // The settings are spread over the parts: mirror, lathe, patch and display values on part 0,
    // the transform on part 1. Part 3 gets none of them, so objects with untouched settings are
    // compared too.
    MObject* a = d.getObject(0);
    a->mirrorType = 2;
    a->mirrorAxis = 9;
    a->mirrorDistance = 12.5f;
    a->latheType = 1;
    a->latheAxis = 2;
    a->latheSegment = 24;
    a->patchType = 3;
    a->patchSegment = 6;
    a->visible = 5;
    a->lock = 1;
    a->shading = 0;
    a->smoothAngle = 45.5f;
    const float color[3] = {0.2f, 0.4f, 0.6f};
    a->SetObjectColor(color);
    a->colorValid = 1;
    a->folding = 1;
    MObject* b = d.getObject(1);
    // Together with depth 2 on the next part this makes a chain in which part 2 hangs below part
    // 1. The last check of ExpectSameObjects looks for that parent.
    b->depth = 1;
    b->patchType = 1;
    // 1/3 and 1/7 have no finite decimal form, yet scale and rotation are compared without a
    // tolerance. The file must therefore carry enough digits to give back the identical floats.
    b->SetTransform({2.0f, 0.5f, 1.0f / 3.0f}, ZRAngle(30.0f, -45.0f, 1.0f / 7.0f), {1e-3f, -250.0f, 3.0f});
    d.getObject(2)->depth = 2;
    d.getObject(2)->colorValid = 2;

    // One blob of every type, with the type number in position x and in the first angle, so blobs
    // that change places are noticed. Odd types get power 1.5 and even ones -0.75, which covers
    // both signs.
    for (int type = 1; type <= 9; ++type) {
        MBlob* blob = NewShape(type);
        blob->position = {float(type), -2.5f, 100.0f};
        blob->scale = {10.0f, 20.0f, 30.5f};
        blob->angle = ZRAngle(-170.0f + float(type), 45.0f, 90.0f);
        blob->power = type % 2 ? 1.5f : -0.75f;
        if (type == 4)
            static_cast<MBlobTorus*>(blob)->weight = 0.125f;
        if (type == 7)
            static_cast<MBlobTube*>(blob)->weight = 0.375f;
        d.blobs->AddBlob(blob);
    }
}

// Camera and view settings are compared for scene 0, the one Fill changes, and back images for all
// four scenes. Floats must be equal exactly, which works because Fill picks values that survive
// being written as text.
void ExpectSameScene(const MDocument& a, const MDocument& b)
{
    const MScene* s = a.scenes[0];
    const MScene* t = b.scenes[0];
    EXPECT_EQ(s->cameraOffset, t->cameraOffset);
    EXPECT_EQ(s->nearZ, t->nearZ);
    EXPECT_EQ(s->rotationCenter, t->rotationCenter);
    EXPECT_EQ(s->head, t->head);
    EXPECT_EQ(s->pitch, t->pitch);
    EXPECT_EQ(s->bank, t->bank);
    EXPECT_EQ(s->ortho, t->ortho);
    EXPECT_EQ(s->zoom, t->zoom);
    EXPECT_EQ(s->savedZoom, t->savedZoom);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(a.ambientColor[c], b.ambientColor[c]);
    // The loop indexes both documents up to the count of the first, so a difference has to stop
    // here. ASSERT leaves just this helper; the test goes on with the next one.
    ASSERT_EQ(a.lightCount, b.lightCount);
    for (int i = 0; i < a.lightCount; ++i) {
        EXPECT_EQ(a.lightDirections[i], b.lightDirections[i]);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(a.lightColors[i][c], b.lightColors[i][c]);
    }
    for (int view = 0; view < 4; ++view) {
        const auto& x = a.scenes[view]->backImages;
        const auto& y = b.scenes[view]->backImages;
        ASSERT_EQ(x.GetCount(), y.GetCount()) << view;
        for (int k = 0; k < x.GetCount(); ++k) {
            EXPECT_EQ(x[k]->imageFile, y[k]->imageFile);
            EXPECT_EQ(x[k]->placement.min, y[k]->placement.min);
            EXPECT_EQ(x[k]->placement.max, y[k]->placement.max);
        }
    }
}

// Materials are matched by index, so their order has to survive too. Faces refer to materials by
// that index.
void ExpectSameMaterials(const MDocument& a, const MDocument& b)
{
    ASSERT_EQ(a.materialCount, b.materialCount);
    for (int i = 0; i < a.materialCount; ++i) {
        const MMaterial* m = a.materials[i];
        const MMaterial* n = b.materials[i];
        EXPECT_STREQ(m->name, n->name);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m->color[c], n->color[c]);
        EXPECT_EQ(m->alpha, n->alpha);
        EXPECT_EQ(m->diffuse, n->diffuse);
        EXPECT_EQ(m->ambient, n->ambient);
        EXPECT_EQ(m->emissive, n->emissive);
        EXPECT_EQ(m->specular, n->specular);
        EXPECT_EQ(m->power, n->power);
        EXPECT_EQ(m->textureName, n->textureName);
        EXPECT_EQ(m->alphaName, n->alphaName);
        EXPECT_EQ(m->bumpName, n->bumpName);
        EXPECT_EQ(m->projectionType, n->projectionType);
        EXPECT_EQ(m->projectionPosition, n->projectionPosition);
        EXPECT_EQ(m->projectionScale, n->projectionScale);
        EXPECT_EQ(m->projectionAngle.head, n->projectionAngle.head);
        EXPECT_EQ(m->projectionAngle.bank, n->projectionAngle.bank);
        // Compares the bits of the matrix, which is stricter than comparing floats: 0 and -0 would
        // count as different.
        EXPECT_EQ(0, std::memcmp(m->projectionMatrix.m, n->projectionMatrix.m, sizeof m->projectionMatrix.m));
    }
}

// Compares objects, vertices and faces slot by slot. Identifiers are checked when uids is set,
// that is when the writer was asked to store them. The tolerance applies to vertex positions
// alone, and 0 demands equal values.
void ExpectSameObjects(const MDocument& a, const MDocument& b, bool uids, float tolerance)
{
    ASSERT_EQ(a.objectCount, b.objectCount);
    for (int k = 0; k < a.objectCount; ++k) {
        const MObject* o = a.objects[k];
        const MObject* p = b.objects[k];
        EXPECT_STREQ(o->name, p->name);
        if (uids) {
            EXPECT_EQ(o->uid, p->uid);
        }
        EXPECT_EQ(o->depth, p->depth);
        EXPECT_EQ(o->folding, p->folding);
        EXPECT_EQ(o->scaling, p->scaling);
        EXPECT_EQ(o->rotation.head, p->rotation.head);
        EXPECT_EQ(o->rotation.bank, p->rotation.bank);
        EXPECT_EQ(o->translation, p->translation);
        EXPECT_EQ(0, std::memcmp(o->localMatrix.m, p->localMatrix.m, sizeof o->localMatrix.m));
        EXPECT_EQ(o->patchType, p->patchType);
        // The segment count matters for objects with a patch type. For the others both sides
        // become 0, so a difference in an unused count is no failure.
        EXPECT_EQ(o->patchType ? o->patchSegment : 0, p->patchType ? p->patchSegment : 0);
        EXPECT_EQ(o->visible, p->visible);
        EXPECT_EQ(o->lock, p->lock);
        EXPECT_EQ(o->shading, p->shading);
        EXPECT_EQ(o->smoothAngle, p->smoothAngle);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(o->color[c], p->color[c]);
        EXPECT_EQ(o->colorValid, p->colorValid);
        EXPECT_EQ(o->mirrorType, p->mirrorType);
        EXPECT_EQ(o->mirrorAxis, p->mirrorAxis);
        EXPECT_EQ(o->mirrorDistance, p->mirrorDistance);
        EXPECT_EQ(o->latheType, p->latheType);
        EXPECT_EQ(o->latheAxis, p->latheAxis);
        EXPECT_EQ(o->latheSegment, p->latheSegment);
        ASSERT_EQ(o->vertexSlots, p->vertexSlots);
        for (int i = 0; i < o->vertexSlots; ++i) {
            const MVertex& v = o->vertices[i];
            const MVertex& w = p->vertices[i];
            EXPECT_NEAR(v.pos.x, w.pos.x, tolerance);
            EXPECT_NEAR(v.pos.y, w.pos.y, tolerance);
            EXPECT_NEAR(v.pos.z, w.pos.z, tolerance);
            EXPECT_EQ(v.refCount, w.refCount);
            if (uids) {
                EXPECT_EQ(v.uid, w.uid);
            }
        }
        ASSERT_EQ(o->faceSlots, p->faceSlots);
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& x = o->faces[f];
            const MFace& y = p->faces[f];
            // The corner loop below runs to the count of the first face, so the counts must agree
            // first. Corners past that count are not compared: the line has two, and its padding
            // is left out.
            ASSERT_EQ(x.numVertex, y.numVertex);
            EXPECT_EQ(x.material, y.material);
            if (uids) {
                EXPECT_EQ(x.uid, y.uid);
            }
            for (int c = 0; c < x.numVertex; ++c) {
                EXPECT_EQ(x.index[c], y.index[c]);
                EXPECT_EQ(x.uv[c], y.uv[c]);
                EXPECT_EQ(x.color[c], y.color[c]);
            }
        }
    }
    // This expects the chain built by Fill, depth 1 on part 1 and 2 on part 2, so the helper does
    // not suit other documents as it stands.
    EXPECT_EQ(b.getParentObjectIndex(2), 1);
}

void ExpectSameBlobs(const MDocument& a, const MDocument& b)
{
    ASSERT_EQ(a.blobs->CountBlob(), b.blobs->CountBlob());
    // Walks the slots and uses each blob without a null check, so every slot must be filled. That
    // holds here because Fill adds nine blobs and removes none.
    for (int i = 0; i < a.blobs->CountSlots(); ++i) {
        const MBlob* x = a.blobs->GetBlob(i);
        const MBlob* y = b.blobs->GetBlob(i);
        // The casts below pick the class of both blobs from the type of the first, so a differing
        // type has to end the comparison here.
        ASSERT_EQ(x->GetType(), y->GetType());
        EXPECT_EQ(x->position, y->position);
        EXPECT_EQ(x->scale, y->scale);
        EXPECT_EQ(x->angle.head, y->angle.head);
        EXPECT_EQ(x->angle.pitch, y->angle.pitch);
        EXPECT_EQ(x->angle.bank, y->angle.bank);
        EXPECT_EQ(x->power, y->power);
        if (x->GetType() == 4) {
            EXPECT_EQ(static_cast<const MBlobTorus*>(x)->weight, static_cast<const MBlobTorus*>(y)->weight);
        }
        if (x->GetType() == 7) {
            EXPECT_EQ(static_cast<const MBlobTube*>(x)->weight, static_cast<const MBlobTube*>(y)->weight);
        }
    }
}

// (vertex form, writer flags)
class RoundTripTest : public zro_test::ZroFileTest,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Fills a document, saves it, loads the bytes and compares the two, then saves the loaded document
// and expects the identical file. Positions rounded by the first save do not break the last step,
// since 21.4739 is printed as 21.4739 again.
TEST_P(RoundTripTest, EveryChunkAndSettingComesBack)
{
    const auto [form, flags] = GetParam();
    // A global setting that the writer takes the vertex form from, so it is set before the first
    // Save. The fixture restores it in TearDown.
    gIniInfo.ZROFormat = form;
    MDocument document;
    Fill(document);
    const std::string first = Save(&document, flags, "first.zro");
    ASSERT_FALSE(first.empty());

    std::unique_ptr<MDocument> back = Load(first);
    ASSERT_TRUE(back) << loader.errorCode;
    ExpectSameScene(document, *back);
    ExpectSameMaterials(document, *back);
    // The binary block holds the floats themselves; the text four decimals.
    const bool uids = (flags & kZroWriteIdentifiers) != 0;
    // Four decimals are off by at most half a unit of the last one, 0.00005, which is the
    // tolerance of the text form.
    ExpectSameObjects(document, *back, uids, form == kZroBinaryVertices ? 0.0f : 5e-5f);
    ExpectSameBlobs(document, *back);

    // What was read writes the same bytes again.
    EXPECT_EQ(Save(back.get(), flags, "second.zro"), first);
}

// Two vertex forms times two sets of flags make four runs, with and without identifiers for each
// form.
INSTANTIATE_TEST_SUITE_P(Forms, RoundTripTest,
                         ::testing::Combine(::testing::Values(kZroTextVertices, kZroBinaryVertices),
                                            ::testing::Values(kZroDocumentFlags,
                                                              kZroDocumentFlags | kZroWriteIdentifiers)));

} // namespace
