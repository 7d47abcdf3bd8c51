/*
 * Feeds document text and bytes to the reader and checks the document that comes out, or the error
 * code when none does. A test takes its bytes from a fixture file or appends chunks to kHeader,
 * passes them to Load, and then looks at the returned document and at loader.errorCode. Some tests
 * save the result again, so that the reader and the writer are checked against one another. The
 * ANSI code page, the C locale, the image library and the allocation failures are process-wide
 * state, so the tests that change them put them back at their end.
 */
#include "model/fileio/document_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/image_library.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/codepage.h"
#include "platform/memory.h"
#include "tests/model/fileio/zro_test_support.h"

namespace {

using zro_test::Fixture;
using zro_test::WriteBytes;

using zro_test::kHeader;

// Load, Save, PathOf, folder and loader come from the shared base. GoogleTest builds a new fixture
// object for each test, so a code left in loader by one test is not seen by the next.
class DocumentReaderTest : public zro_test::ZroFileTest {};

// Compares within four units in the last place, as EXPECT_FLOAT_EQ does, so decimals read from
// text need not match the literals bit for bit. The checks are not fatal, and a failure is
// reported at the lines in here, not at the caller's.
void ExpectPoint(const MPoint& p, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

// The values of keywords_crlf.zro and keywords_lf.zro.
void ExpectKeywordsDocument(const MDocument& d)
{
    // Entry 0 is the scene whose background images go by the keyword "pers", as the test of
    // missing images below shows.
    const MScene* s = d.scenes[0];
    ExpectPoint(s->cameraOffset, 1.5f, -2.0f, 300.0f);
    EXPECT_FLOAT_EQ(s->nearZ, 45.0f);
    ExpectPoint(s->rotationCenter, 10.0f, 20.0f, 30.0f);
    EXPECT_FLOAT_EQ(s->head, 0.5f);
    EXPECT_FLOAT_EQ(s->pitch, -0.25f);
    EXPECT_FLOAT_EQ(s->bank, 0.125f);
    EXPECT_TRUE(s->ortho);
    // The two zooms hold different numbers, so a reader that puts one keyword's value in the
    // other's field is caught while ortho is on.
    EXPECT_FLOAT_EQ(s->zoom, 7.5f);
    EXPECT_FLOAT_EQ(s->savedZoom, 3.25f);
    EXPECT_FLOAT_EQ(d.ambientColor[2], 0.3f);
    // The count must hold before entry 1 is read. A fatal assertion in a helper leaves only the
    // helper, so the calling test still goes on to its next line.
    ASSERT_EQ(d.lightCount, 2);
    ExpectPoint(d.lightDirections[0], 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(d.lightColors[0][2], 0.25f);
    ExpectPoint(d.lightDirections[1], 1.0f, 0.0f, 0.0f);

    ASSERT_EQ(d.materialCount, 1);
    const MMaterial* m = d.materials[0];
    EXPECT_STREQ(m->name, "Red");
    EXPECT_FLOAT_EQ(m->alpha, 0.5f);
    EXPECT_FLOAT_EQ(m->diffuse, 0.7f);
    EXPECT_FLOAT_EQ(m->ambient, 0.2f);
    EXPECT_FLOAT_EQ(m->emissive, 0.1f);
    EXPECT_FLOAT_EQ(m->specular, 0.3f);
    EXPECT_FLOAT_EQ(m->power, 12.5f);
    EXPECT_EQ(m->textureName, L"tex.bmp");

    ASSERT_EQ(d.countObject(), 1);
    const MObject* o = d.getObject(0);
    EXPECT_STREQ(o->name, "Box");
    EXPECT_EQ(o->visible, 7);
    ASSERT_EQ(o->vertexSlots, 3);
    ASSERT_EQ(o->faceSlots, 1);
    EXPECT_EQ(o->faces[0].material, 0);
    // Texture coordinates are kept by corner: u is checked on corner 1 and v on corner 2, so a
    // shift by one corner or a swap of u and v can show.
    EXPECT_FLOAT_EQ(o->faces[0].uv[1].u, 1.0f);
    EXPECT_FLOAT_EQ(o->faces[0].uv[2].v, 1.0f);

    ASSERT_EQ(d.blobs->CountBlob(), 1);
    EXPECT_EQ(d.blobs->GetBlob(0)->GetType(), 1);
    ExpectPoint(d.blobs->GetBlob(0)->position, 1.0f, 2.0f, 3.0f);
}

// Loads the same content with both line ends and holds both results to one list of values. The two
// are then saved and compared as bytes, which also covers written fields that the list leaves out.
TEST_F(DocumentReaderTest, KeywordsInOtherCasesWithEitherLineEnd)
{
    auto crlf = Load(Fixture("keywords_crlf.zro"));
    ASSERT_TRUE(crlf) << loader.errorCode;
    ExpectKeywordsDocument(*crlf);
    // Load stores its bytes as in.zro, and the document must remember the full path it was read
    // from.
    EXPECT_EQ(crlf->fileName, PathOf("in.zro"));
    auto lf = Load(Fixture("keywords_lf.zro"));
    ASSERT_TRUE(lf) << loader.errorCode;
    ExpectKeywordsDocument(*lf);
    // The saves go to two names because the order in which the macro's arguments are evaluated is
    // not fixed; neither file can then overwrite the other.
    EXPECT_EQ(Save(crlf.get(), kZroDocumentFlags, "a.zro"), Save(lf.get(), kZroDocumentFlags, "b.zro"));
}

// In CP932 the second byte of a two-byte character can be 0x5C, the code of the backslash. Code
// that walks such text byte by byte would take half a character for a path separator or an escape.
TEST_F(DocumentReaderTest, Cp932NamesWhoseTrailByteIsABackslash)
{
    // Copied into a string of its own, so the name is still there to restore the code page after
    // the switch.
    const std::string previous = GetAnsiCodePageName();
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    auto d = Load(Fixture("cp932_names.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    ASSERT_EQ(d->countObject(), 2);
    EXPECT_STREQ(d->getObject(0)->name, "\x95\x5c");
    // The space ends the hex escape before it, so the last letter is a plain x: two characters of
    // two bytes, a space and an x, six bytes in all.
    EXPECT_STREQ(d->getObject(1)->name, "\x94\x5c\x95\x5c x");
    ASSERT_EQ(d->materialCount, 1);
    EXPECT_STREQ(d->materials[0]->name, "\x83\x5c");
    // Paths are held as wide text: bytes 95 5C become U+8868 and 94 5C become U+80FD, while the
    // two real separators stay backslashes.
    const std::wstring path = L"C:\\\u8868\\\u80fd.bmp";
    EXPECT_EQ(d->materials[0]->textureName, path);
    // Scene 2 is the view whose images are written under the keyword "front", as the saved line
    // below shows.
    ASSERT_EQ(d->scenes[2]->backImages.GetCount(), 1);
    EXPECT_EQ(d->scenes[2]->backImages[0]->imageFile, path);

    // Written back byte for byte.
    const std::string text = Save(d.get(), kZroDocumentFlags);
    EXPECT_NE(text.find("Object \"\x95\x5c\" {\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tfront \"C:\\\x95\x5c\\\x94\x5c.bmp\" -1.000 -2.000 3.000 4.000\r\n"),
              std::string::npos);
    ASSERT_TRUE(SetAnsiCodePage(previous.c_str()));
}

// The object's name, vertex count and coordinates are checked as well as the load itself: a skip
// that stops a little early or late may still load, but would leave wrong or missing data behind.
TEST_F(DocumentReaderTest, UnknownChunksAndByteBlocksAreSkipped)
{
    auto d = Load(Fixture("unknown_chunks.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    // Text after Eof is read as chunks too.
    ASSERT_EQ(d->countObject(), 2);
    EXPECT_STREQ(d->getObject(0)->name, "a");
    ASSERT_EQ(d->getObject(0)->vertexSlots, 1);
    ExpectPoint(d->getObject(0)->vertices[0].pos, 1.0f, 2.0f, 3.0f);
    EXPECT_STREQ(d->getObject(1)->name, "after_eof");
}

TEST_F(DocumentReaderTest, BinaryVerticesWeightsAndKeptMisspellings)
{
    auto d = Load(Fixture("binary_misspellings.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    // The writer spells this keyword "pich", so the value arrives only if the reader accepts the
    // misspelling.
    EXPECT_FLOAT_EQ(d->scenes[0]->pitch, 0.75f);
    EXPECT_EQ(d->materials[0]->alphaName, L"alpha.bmp");
    EXPECT_EQ(d->materials[0]->bumpName, L"bump.bmp");
    const MObject* o = d->getObject(0);
    ASSERT_EQ(o->vertexSlots, 2);
    // Raw floats, bit for bit.
    EXPECT_EQ(o->vertices[0].pos, (MPoint{1.5f, -2.0f, 3.25f}));
    // A value of 1e-7 would become 0.0000 in the four decimals of a text vertex, so it shows that
    // the raw bytes were taken. The outer parentheses keep the commas of the braced point from
    // splitting the macro's arguments.
    EXPECT_EQ(o->vertices[1].pos, (MPoint{0.0f, 1e-7f, -4096.5f}));
    EXPECT_FLOAT_EQ(o->vertices[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(o->vertices[1].weight, 0.25f);
    ASSERT_EQ(o->faceSlots, 1);
    EXPECT_EQ(o->faces[0].numVertex, 2);

    // With the material bit alone the objects, raw bytes and all, are
    // skipped by depth and byte count.
    auto materials = Load(Fixture("binary_misspellings.zro"), kZroChunkMaterial);
    ASSERT_TRUE(materials) << loader.errorCode;
    EXPECT_EQ(materials->countObject(), 0);
    EXPECT_EQ(materials->materialCount, 1);
    // The scene in the same file gives 0.75, as checked above; it stays 0 here because the scene
    // chunk was not asked for.
    EXPECT_FLOAT_EQ(materials->scenes[0]->pitch, 0.0f);
}

// Checks that values outside a field's range do not fail the load. The rules differ by field, so
// the expected results are spelled out one by one.
TEST_F(DocumentReaderTest, OutOfRangeValuesAreClampedOrIgnored)
{
    auto d = Load(Fixture("clamped_values.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    EXPECT_FLOAT_EQ(d->scenes[0]->cameraOffset.z, 0.01f);
    EXPECT_FLOAT_EQ(d->scenes[0]->nearZ, 0.0015f);
    // Five lights announced, four blocks: three slots.
    EXPECT_EQ(d->lightCount, 3);
    ExpectPoint(d->lightDirections[2], 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(d->lightColors[2][0], 0.5f);

    const MObject* o = d->getObject(0);
    EXPECT_EQ(o->patchType, 0);
    EXPECT_EQ(o->patchSegment, 1);
    EXPECT_EQ(o->mirrorType, 0);
    // This field keeps the low byte instead of being clamped: 300 is 256 + 44, so 44 is stored.
    EXPECT_EQ(o->mirrorAxis, 300 & 0xFF);
    EXPECT_EQ(o->latheType, 3);
    EXPECT_EQ(o->latheAxis, 0);
    EXPECT_EQ(o->latheSegment, 3);
    // The line without "(" adds nothing; material 7 of three is none.
    ASSERT_EQ(o->faceSlots, 1);
    EXPECT_EQ(o->faces[0].material, -1);

    ASSERT_EQ(d->blobs->CountBlob(), 3);
    ExpectPoint(d->blobs->GetBlob(0)->position, 1.0f, 2.0f, 3.0f);
    // The casts rest on the order of shapes in the fixture: the second must be a torus and the
    // third a tube. Both weights end at the same lower bound.
    EXPECT_FLOAT_EQ(static_cast<MBlobTorus*>(d->blobs->GetBlob(1))->weight, kZroMinRingWeight);
    EXPECT_FLOAT_EQ(static_cast<MBlobTube*>(d->blobs->GetBlob(2))->weight, kZroMinRingWeight);

    // A count is room to reserve: one the file can hold loads whatever the
    // block holds, down to the shortest lines; a negative one reserves none.
    for (const char* counts : {"8 1", "3 1", "-4 -4"}) {
        // With "8 1" eight vertices are announced and three lines follow, so three vertices are
        // expected; with "-4 -4" nothing is reserved and the same three vertices and one face
        // still arrive.
        int vertices = 0, faces = 0;
        std::sscanf(counts, "%d %d", &vertices, &faces);
        // A line of three brackets is enough to add a vertex. With its line feed it takes four
        // bytes, so "3 1" tests a count against about the least text that can hold it.
        auto room = Load(kHeader + "Object \"o\" {\nvertex " + std::to_string(vertices) + " {\n(((\n(((\n(((\n}\nface " +
                         std::to_string(faces) + " {\n1 V(0)\n}\n}\n");
        ASSERT_TRUE(room) << counts << ": " << loader.errorCode;
        EXPECT_EQ(room->getObject(0)->vertexSlots, 3) << counts;
        EXPECT_EQ(room->getObject(0)->faceSlots, 1) << counts;
    }

    // With a negative count the light block inside must still be read past to its closing brace,
    // but it gets no slot.
    auto none = Load(kHeader + "Scene {\r\n\tdirlights -2 {\r\n\t\tlight {\r\n\t\t\tdir 1 0 0\r\n"
                               "\t\t}\r\n\t}\r\n}\r\n");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->lightCount, 0);
}

TEST_F(DocumentReaderTest, MaterialItems)
{
    auto d = Load(Fixture("material_items.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    ASSERT_EQ(d->materialCount, 3);
    const MMaterial* a = d->materials[0];
    EXPECT_FLOAT_EQ(a->diffuse, 0.5f);
    EXPECT_FLOAT_EQ(a->specular, 0.25f);
    EXPECT_FLOAT_EQ(a->power, 9.0f);
    EXPECT_FLOAT_EQ(a->color[0], 1.0f);

    const MMaterial* b = d->materials[1];
    EXPECT_EQ(b->projectionType, 1);
    ExpectPoint(b->projectionScale, 4.0f, 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(b->projectionAngle.bank, 30.0f);
    EXPECT_FLOAT_EQ(b->ambient, 0.125f);
    // Sets the same projection values on a fresh material and derives its matrix with
    // UpdateTransforms. The loaded matrix can match only if the reader also brought it up to date
    // after storing the values.
    MMaterial rebuilt;
    rebuilt.projectionPosition = {1.0f, 2.0f, 3.0f};
    rebuilt.projectionScale = {4.0f, 5.0f, 6.0f};
    rebuilt.projectionAngle = ZRAngle(10.0f, 20.0f, 30.0f);
    rebuilt.UpdateTransforms();
    // A byte comparison is fair here because both matrices should come from the same arithmetic on
    // the same inputs.
    EXPECT_EQ(std::memcmp(b->projectionMatrix.m, rebuilt.projectionMatrix.m, sizeof rebuilt.projectionMatrix.m), 0);
    // The file's uid is not taken: the document gives its own.
    EXPECT_EQ(b->uid, 2);

    // An item without brackets ends the line.
    const MMaterial* c = d->materials[2];
    // The item before the faulty one keeps its value of 0.5. Specular 0 and power 5 are what a new
    // material starts with, so nothing after the fault was taken.
    EXPECT_FLOAT_EQ(c->diffuse, 0.5f);
    EXPECT_FLOAT_EQ(c->specular, 0.0f);
    EXPECT_FLOAT_EQ(c->power, 5.0f);
}

// Checks that uids from the file replace those given on adding, and that the lookups and the next
// free uid follow the change.
TEST_F(DocumentReaderTest, VertexAndFaceUidsAreReadBack)
{
    auto d = Load(Fixture("vertex_uids.zro"));
    ASSERT_TRUE(d) << loader.errorCode;
    MObject* o = d->getObject(0);
    EXPECT_EQ(o->vertices[0].uid, 10u);
    // The empty line is the second vertex, which keeps its own uid.
    EXPECT_EQ(o->vertices[1].uid, 2u);
    EXPECT_EQ(o->vertices[2].uid, 30u);
    EXPECT_EQ(o->getVertexIndexByID(30), 2);
    EXPECT_EQ(o->getVertexIndexByID(99), -1);
    // One above the highest uid read, 30, not one above the vertex count, so a vertex added later
    // cannot repeat a uid from the file.
    EXPECT_EQ(o->nextVertexUID, 31u);
    EXPECT_EQ(o->faces[0].uid, 40u);
    EXPECT_EQ(o->getFaceIndexByID(40), 0);
    EXPECT_EQ(o->nextFaceUID, 41u);
}

TEST_F(DocumentReaderTest, HierarchyDepthsFollowTheObjectsBefore)
{
    // A depth may be at most one more than that of the object before, and not below 0. So a goes
    // from 3 to 0 as the first object, b from 5 to 0 + 1 = 1, c keeps 1, and d goes from -2 to 0.
    const char* const body =
        "Object \"a\" {\r\n\tdepth 3\r\n}\r\n"
        "Object \"b\" {\r\n\tdepth 5\r\n\tfolding 1\r\n\tscale 2 2 2\r\n\trotation 0 90 0\r\n"
        "\ttranslation 1 0 0\r\n}\r\n"
        "Object \"c\" {\r\n\tdepth 1\r\n}\r\n"
        "Object \"d\" {\r\n\tdepth -2\r\n}\r\n";
    auto d = Load(kHeader + body);
    ASSERT_TRUE(d) << loader.errorCode;
    const int depths[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->getObject(i)->depth, depths[i]) << i;
    const MObject* b = d->getObject(1);
    EXPECT_EQ(d->getParentObjectIndex(1), 0);
    EXPECT_EQ(b->folding, 1);
    ExpectPoint(b->scaling, 2.0f, 2.0f, 2.0f);
    // The angles are in the order head, pitch, bank, so the 90 in second place is the pitch.
    EXPECT_FLOAT_EQ(b->rotation.pitch, 90.0f);
    // Repeats the placement through SetTransform, so the comparison shows that the loaded matrix
    // agrees with the three items read and was not left as it began.
    MObject expected;
    expected.SetTransform({2.0f, 2.0f, 2.0f}, ZRAngle(0.0f, 90.0f, 0.0f), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(std::memcmp(b->localMatrix.m, expected.localMatrix.m, sizeof expected.localMatrix.m), 0);
}

TEST_F(DocumentReaderTest, EachFaultHasItsCode)
{
    // The object is left open so that a case can go on inside it. Five vertices make corners 0 to
    // 4 valid: the face of five corners then fails for its corner count alone, and 5 is the first
    // index past the end.
    std::string fiveVertices = "Object \"o\" {\r\n\tvertex 5 {\r\n";
    for (int i = 0; i < 5; ++i)
        fiveVertices += "\t\t0 0 0\r\n";
    fiveVertices += "\t}\r\n";
    const std::string face = fiveVertices + "\tface 1 {\r\n";
    const std::string bvertex = "Object \"o\" {\r\n\tBVertex 2 {\r\n";
    // The text in what names the case in a failure message, since the cases share one loop.
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    // Similar faults can have different codes. A skipped block that announces 100 bytes it does
    // not have is bad structure, but a vertex block of 2 * 3 floats * 4 bytes = 24 bytes with 10
    // present is an unexpected end. A count that the rest of the file could not hold has a code of
    // its own.
    const Case cases[] = {
        {"empty file", "", kZroBadFirstHeader},
        {"empty first line", "\r\n" + kHeader, kZroBadFirstHeader},
        {"other first line", "Zorvane Doc\r\nFormat Text Ver 1.0\r\n", kZroBadFirstHeader},
        {"no second line", "Zorvane Document\r\n", kZroBadSecondHeader},
        {"version 2", "Zorvane Document\r\nFormat Text Ver 2.0\r\n", kZroBadSecondHeader},
        {"chunk without brace", kHeader + "Scene now\r\n}\r\n", kZroBadStructure},
        {"dirlights without brace", kHeader + "Scene {\r\n\tdirlights 1 x\r\n}\r\n", kZroBadStructure},
        {"light without brace", kHeader + "Scene {\r\n\tdirlights 1 {\r\n\t\tlight x\r\n", kZroBadStructure},
        {"vertex block without brace", kHeader + "Object \"o\" {\r\n\tvertex 1 x\r\n", kZroBadStructure},
        {"face token not V", kHeader + face + "\t\t3 W(0 1 2)\r\n", kZroBadStructure},
        {"face line too short", kHeader + face + "\t\t3 V(0 1)\r\n", kZroBadStructure},
        {"face of no corner", kHeader + face + "\t\t0 V ( ) x\r\n", kZroBadStructure},
        {"face of five corners", kHeader + face + "\t\t5 V(0 1 2 3 4)\r\n", kZroBadStructure},
        {"vector without brackets", kHeader + bvertex + "\t\tVector 2 24 x y\r\n", kZroBadStructure},
        {"negative byte block", kHeader + "Data [-1]\r\n", kZroBadStructure},
        {"byte block past the end", kHeader + "Data [100]\r\n", kZroBadStructure},
        {"blob shape without brace", kHeader + "Blob b 1 {\r\n\tsphere x\r\n", kZroBadStructure},
        {"end inside a chunk", kHeader + "Object \"o\" {\r\n", kZroUnexpectedEnd},
        {"end inside a skipped block", kHeader + "Future {\r\n\tinner {\r\n\t}\r\n", kZroUnexpectedEnd},
        {"end inside the uid list", kHeader + fiveVertices + "\tvertexattr {\r\n\t\tuid {\r\n\t\t\t1\r\n",
         kZroUnexpectedEnd},
        {"short binary block", kHeader + bvertex + "\t\tVector 2 [24]\r\n" + std::string(10, 'x'),
         kZroUnexpectedEnd},
        {"face names a vertex past the end", kHeader + face + "\t\t3 V(0 1 5)\r\n\t}\r\n}\r\n", kZroCannotAdd},
        {"vertex count past the file", kHeader + "Object \"o\" {\r\n\tvertex 2000000000 {\r\n\t\t0 0 0\r\n\t}\r\n}\r\n",
         kZroBadCount},
        {"binary vertex count past the file",
         kHeader + "Object \"o\" {\r\n\tBVertex 4 {\r\n\t\tVector 1 [12]\r\n" + std::string(12, '\0') + "\t}\r\n}\r\n",
         kZroBadCount},
        {"face count past the file", kHeader + fiveVertices + "\tface 2000000000 {\r\n\t\t3 V(0 1 2)\r\n\t}\r\n}\r\n",
         kZroBadCount},
    };
    // One loader serves the whole table, so a failed load has to set its code anew. The checks are
    // not fatal, so a broken case does not hide those after it.
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(c.bytes)) << c.what;
        EXPECT_EQ(loader.errorCode, c.code) << c.what;
    }

    // The free function reports failure by null alone; the code is to be had from a loader object,
    // hence the second call.
    EXPECT_FALSE(LoadDocumentFile(PathOf("missing.zro"), kZroAllChunks, nullptr));
    EXPECT_FALSE(loader.LoadDocument(PathOf("missing.zro"), kZroAllChunks));
    EXPECT_EQ(loader.errorCode, kZroCannotOpen);
}

// A corner count of -1 drops the line and the load goes on, while the counts 0 and 5 in the table
// above fail it. The announced face leaves no empty slot.
TEST_F(DocumentReaderTest, NegativeCornerCountIsIgnored)
{
    auto d = Load(kHeader + "Object \"o\" {\r\n\tvertex 1 {\r\n\t\t0 0 0\r\n\t}\r\n\tface 1 {\r\n"
                            "\t\t-1 V(0) x\r\n\t}\r\n}\r\n");
    ASSERT_TRUE(d) << loader.errorCode;
    EXPECT_EQ(d->getObject(0)->faceSlots, 0);
}

TEST_F(DocumentReaderTest, AllocationFailuresFailTheLoadOrLoseNothing)
{
    // The added object and image make the load allocate for more kinds of data. They also fix the
    // totals checked below: two objects, one material, and one image in scene 3, the "left" view.
    const std::string bytes = Fixture("keywords_crlf.zro") +
                              "Object \"second\" {\r\n}\r\nBackImage {\r\n\tleft \"x.bmp\" 0 0 1 1\r\n}\r\n";
    // Written once, before the loop, so that the failures strike the load and not the making of
    // its input.
    WriteBytes(folder / "in.zro", bytes);
    int failures = 0;
    // Once a run of loads succeeds, the failure lies past the last
    // allocation of a load.
    for (long after = 0, successes = 0; successes < 30; ++after) {
        // The failing allocation moves on by one with each round, so the rounds together try the
        // failure at successive points of the load.
        FailAllocationsAfter(after, 1);
        std::unique_ptr<MDocument> d(loader.LoadDocument(PathOf("in.zro"), kZroAllChunks));
        // Ended before the checks, so that they and the release of the document run with normal
        // allocation.
        StopFailingAllocations();
        if (!d) {
            EXPECT_EQ(loader.errorCode, kZroCannotAdd) << after;
            ++failures;
            // The thirty successes must come in a row: one alone may mean just that the load got
            // by without that allocation.
            successes = 0;
            continue;
        }
        // A load that succeeds has lost nothing, also when the failed
        // allocation was one it could do without.
        ++successes;
        EXPECT_EQ(d->countObject(), 2) << after;
        EXPECT_EQ(d->materialCount, 1) << after;
        EXPECT_EQ(d->scenes[3]->backImages.GetCount(), 1) << after;
    }
    // Without this the test would also pass if no allocation had been made to fail.
    EXPECT_GT(failures, 0);
}

TEST_F(DocumentReaderTest, MissingBackgroundImagesAreKeptAndReported)
{
    // An image library that can load just here.bmp. Its DibStream pointers really point to a heap
    // int holding the reference count, which starts at 1 and is deleted at 0, so nothing may use
    // them as bitmaps.
    class OneImageLibrary : public MImageLibrary {
    public:
        DibStream* NewDibStream() override { return reinterpret_cast<DibStream*>(new int(1)); }
        void AddRef(DibStream* b) override { ++*reinterpret_cast<int*>(b); }
        void Release(DibStream* b) override
        {
            if (--*reinterpret_cast<int*>(b) == 0)
                delete reinterpret_cast<int*>(b);
        }
        int GetWidth(const DibStream*) const override { return 64; }
        int GetHeight(const DibStream*) const override { return -32; }
        // 64 pixels of three bytes make 192, which agrees with the width given above.
        int GetStride(const DibStream*) const override { return 192; }
        bool ConvertBitCount(DibStream*, int, int) override { return true; }
        bool SetTopDown(DibStream*, bool) override { return true; }
        bool LoadImageFile(const std::wstring& path, DibStream*) override { return path == L"here.bmp"; }
    } library;
    SetImageLibrary(&library);
    const std::string bytes = kHeader + "BackImage {\r\n\tpers \"here.bmp\" -1 -2 3 4\r\n"
                                        "\tpers \"gone.bmp\" -5 -6 7 8\r\n}\r\n";
    WriteBytes(folder / "in.zro", bytes);
    std::vector<std::wstring> missing;
    std::unique_ptr<MDocument> d(LoadDocumentFile(PathOf("in.zro"), kZroAllChunks, nullptr, &missing));
    ASSERT_TRUE(d);
    // The load as a whole succeeds; a path that could not be loaded is handed back through the
    // last argument.
    EXPECT_EQ(missing, std::vector<std::wstring>{L"gone.bmp"});
    const MScene* s = d->scenes[0];
    ASSERT_EQ(s->backImages.GetCount(), 2);
    EXPECT_NE(s->backImages[0]->bitmap, nullptr);
    EXPECT_FLOAT_EQ(s->backImages[0]->placement.min.y, -2.0f);
    // The entry that failed differs only in its null bitmap: path and placement are kept. Its
    // numbers -5 -6 7 8 are the minimum corner followed by the maximum, so max.x is 7.
    EXPECT_EQ(s->backImages[1]->bitmap, nullptr);
    EXPECT_EQ(s->backImages[1]->imageFile, L"gone.bmp");
    EXPECT_FLOAT_EQ(s->backImages[1]->placement.max.x, 7.0f);

    // The next save keeps both entries.
    const std::string text = Save(d.get(), kZroDocumentFlags);
    EXPECT_NE(text.find("BackImage {\r\n\tpers \"here.bmp\" -1.000 -2.000 3.000 4.000\r\n"
                        "\tpers \"gone.bmp\" -5.000 -6.000 7.000 8.000\r\n}\r\n"),
              std::string::npos);
    // The document goes first, while the library that counts its bitmap references is still set;
    // the library itself is a local of this test.
    d.reset();
    SetImageLibrary(nullptr);
}

// Checks that reading and writing keep the decimal point when the C locale uses a comma. The
// expected bytes are made before the locale is switched.
TEST_F(DocumentReaderTest, CommaDecimalLocaleChangesNothing)
{
    auto reference = Load(Fixture("keywords_crlf.zro"));
    ASSERT_TRUE(reference);
    gIniInfo.ZROFormat = kZroTextVertices;
    const std::string expected = Save(reference.get(), kZroDocumentFlags, "c.zro");

    // A null locale asks for the current one without changing it. The result is copied because
    // later setlocale calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Needs the German locale to be installed on the machine; without it the test fails here
    // instead of passing without having tried a comma.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
    auto d = Load(Fixture("keywords_crlf.zro"));
    const std::string text = d ? Save(d.get(), kZroDocumentFlags, "de.zro") : "";
    // Put back before the assertions, which may end the test early. That is also why the save
    // above copes with a null document.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(d);
    ExpectKeywordsDocument(*d);
    EXPECT_EQ(text, expected);
}

} // namespace
