/*
 * Builds documents and single objects in memory, writes them, and compares the result with the
 * exact text or bytes expected. Whole files go through Save or SaveDocumentFile, while ChunkOf and
 * WriteBlobShape give the text of one piece without a file. Several tests load the result again to
 * show that the reader takes it. The vertex form comes from the global gIniInfo.ZROFormat, so a
 * test that needs a certain form sets it before writing, and the last two tests also change the
 * shared thread count.
 */
#include "model/fileio/document_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/thread_pool.h"
#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/fileio/zro_output.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/model/fileio/zro_test_support.h"

namespace {

using zro_test::ReadBytes;
using zro_test::WriteBytes;

// Tests that choose no vertex form expect text vertices, so the global setting must stand at text
// when they begin.
class DocumentWriterTest : public zro_test::ZroFileTest {};

// Three different values, so that swapped components show. They are exact in binary and print as
// 0.500, 0.250 and 1.000 without rounding.
const float kColor[3] = {0.5f, 0.25f, 1.0f};

// The exact text of an untouched scene. Positions, angles and zoom have four decimals, colours and
// directions three. The light's direction is a unit vector along (1, 1, 2): 1/√6 is 0.408 and 2/√6
// is 0.816.
const char kNewDocumentScene[] =
    "Zorvane Document\r\n"
    "Format Text Ver 1.0\r\n"
    "\r\n"
    "Scene {\r\n"
    "\tpos 0.0000 0.0000 1500.0000\r\n"
    "\tlookat 0.0000 0.0000 0.0000\r\n"
    "\thead 0.0000\r\n"
    "\tpich 0.0000\r\n"
    "\tbank 0.0000\r\n"
    "\tortho 0\r\n"
    "\tzoom2 5.0000\r\n"
    "\tamb 0.250 0.250 0.250\r\n"
    "\tdirlights 1 {\r\n"
    "\t\tlight {\r\n"
    "\t\t\tdir 0.408 0.408 0.816\r\n"
    "\t\t\tcolor 1.000 1.000 1.000\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n";

// An object without geometry still writes its vertex and face blocks, with a count of 0.
const char kEmptyObject[] =
    "Object \"obj1\" {\r\n"
    "\tvisible 15\r\n"
    "\tlocking 0\r\n"
    "\tshading 1\r\n"
    "\tfacet 59.5\r\n"
    "\tcolor 0.500 0.250 1.000\r\n"
    "\tcolor_type 0\r\n"
    "\tvertex 0 {\r\n"
    "\t}\r\n"
    "\tface 0 {\r\n"
    "\t}\r\n"
    "}\r\n";

// The text of one object chunk as WriteObjectChunk makes it.
std::string ChunkOf(const MObject* object, int flags = 0)
{
    // The text is copied out because the stream ends with this function. The check is not fatal
    // since GoogleTest's fatal assertions cannot be used in a function that returns a value.
    ZROWriteStream out;
    EXPECT_TRUE(WriteObjectChunk(object, out, flags));
    return std::string(out.Bytes());
}

// A new document already holds one object. Giving it a fixed colour makes its chunk predictable,
// so a whole file can be compared as text.
MObject* FirstObject(MDocument& document)
{
    MObject* o = document.getObject(0);
    o->SetObjectColor(kColor);
    return o;
}

// Compares the whole file, so an extra chunk or item fails as surely as a missing one; a document
// without materials has no Material chunk.
TEST_F(DocumentWriterTest, NewDocumentIsHeaderSceneOneObjectAndEof)
{
    MDocument document;
    FirstObject(document);
    const std::string expected = std::string(kNewDocumentScene) + kEmptyObject + "Eof\r\n";
    EXPECT_EQ(Save(&document, kZroDocumentFlags), expected);

    // Flat, unplaced objects write none of the placement items, and a value
    // of the vertex setting other than 0 and 1 writes text vertices.
    gIniInfo.ZROFormat = 5;
    EXPECT_EQ(Save(&document, kZroDocumentFlags), expected);
}

TEST_F(DocumentWriterTest, CompatibleFormOmitsBankZoomLightsAndUids)
{
    MDocument document;
    FirstObject(document);
    MScene* scene = document.scenes[0];
    // Values other than the defaults, so that an item missing from the compatible form cannot be
    // put down to a default being left out.
    scene->bank = 0.5f;
    scene->ortho = true;
    scene->savedZoom = 2.0f;
    // The normal form is checked first: it proves that this document does produce the items whose
    // absence is tested next.
    const std::string normal = Save(&document, kZroDocumentFlags | kZroWriteIdentifiers);
    EXPECT_NE(normal.find("\tbank 0.5000\r\n"), std::string::npos);
    EXPECT_NE(normal.find("\tzoom_pers 2.0000\r\n"), std::string::npos);
    EXPECT_NE(normal.find("\tuid 1\r\n"), std::string::npos);

    const std::string old = Save(&document, kZroCompatibleDocumentFlags | kZroWriteIdentifiers);
    // The uid is searched for with the line break and tab before it, so that only an item line of
    // that name counts. It must be absent although the identifier flag is passed.
    for (const char* absent : {"bank", "zoom_pers", "dirlights", "\n\tuid "})
        EXPECT_EQ(old.find(absent), std::string::npos) << absent;
    EXPECT_NE(old.find("\tortho 1\r\n"), std::string::npos);
}

TEST_F(DocumentWriterTest, BinaryBlockHoldsTheRawFloats)
{
    MObject object;
    object.SetName("b");
    object.AddVertex({1.5f, -2.0f, 3.25f});
    object.AddVertex({0.0f, 1e-7f, -4096.5f});
    gIniInfo.ZROFormat = kZroBinaryVertices;
    const std::string text = ChunkOf(&object);
    // The number in brackets is the byte count: 2 vertices * 3 floats * 4 bytes = 24.
    const std::string head = "\tBVertex 2 {\r\n\t\tVector 2 [24]\r\n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    const float expected[6] = {1.5f, -2.0f, 3.25f, 0.0f, 1e-7f, -4096.5f};
    // The raw bytes begin right after the line end of the Vector line and must equal the floats as
    // they lie in memory, including 1e-7, which four decimals would lose.
    EXPECT_EQ(std::memcmp(text.data() + at + head.size(), expected, 24), 0);
    // The closing brace follows the last raw byte with no line end between them, so a reader has
    // to go by the byte count.
    EXPECT_EQ(text.compare(at + head.size() + 24, 4, "\t}\r\n"), 0);
}

TEST_F(DocumentWriterTest, FaceLineItems)
{
    MDocument document;
    // Takes up slot 0 without a material, so that slot numbers and written material numbers differ
    // by one.
    document.addMaterial(nullptr);
    ASSERT_EQ(document.addMaterial(new MMaterial), 1);

    // Material slot 1 is the first material written, so M(0).
    struct Case {
        int corners;
        int material;
        float u;
        uint32_t color;
        int flags;
        const char* line;
    };
    // Optional items appear only when they say something. Material -1 and the empty slot 0 give no
    // M; one u of 0.5 brings out the coordinates of both corners; a colour other than 0xFFFFFFFF
    // is written in decimal, 0x11223344 being 287454020; the uid needs its flag.
    const Case cases[] = {
        {3, -1, 0.0f, 0xFFFFFFFFu, 0, "\t\t3 V(0 1 2)\r\n"},
        {4, 1, 0.0f, 0xFFFFFFFFu, 0, "\t\t4 V(0 1 2 3) M(0)\r\n"},
        {3, 0, 0.0f, 0xFFFFFFFFu, 0, "\t\t3 V(0 1 2)\r\n"},
        {2, -1, 0.5f, 0xFFFFFFFFu, 0, "\t\t2 V(0 1) UV(0.50000 0.00000 0.00000 0.00000)\r\n"},
        {2, 1, 0.0f, 0xFFFFFFFFu, kZroWriteIdentifiers, "\t\t2 V(0 1) M(0) UID(1)\r\n"},
        {1, -1, 0.0f, 0x11223344u, 0, "\t\t1 V(0) COL(287454020)\r\n"},
    };
    for (const Case& c : cases) {
        // The object is tied to the document because the chunk writer is given just the object,
        // and needs the document's material slots to turn slot 1 into M(0).
        auto* object = new MObject(&document);
        ASSERT_GE(document.addObject(object, nullptr, false), 0);
        for (int i = 0; i < 4; ++i)
            object->AddVertex({float(i), 0.0f, 0.0f});
        const int indices[4] = {0, 1, 2, 3};
        const int f = object->AddFace(c.corners, indices);
        object->faces[f].material = c.material;
        object->faces[f].uv[0].u = c.u;
        object->faces[f].color[0] = c.color;
        const std::string text = ChunkOf(object, c.flags);
        // The search runs from the block's opening to its closing brace, so a second face line or
        // an extra item on the line makes it fail.
        EXPECT_NE(text.find(std::string("\tface 1 {\r\n") + c.line + "\t}\r\n"), std::string::npos)
            << c.line << " in\n"
            << text;
    }
}

// Checks that the file has no gaps: written counts cover the live records, and faces refer to
// vertices by their place in the file.
TEST_F(DocumentWriterTest, DeletedRecordsAreLeftOutAndCornersRenumbered)
{
    MObject object;
    for (int i = 0; i < 4; ++i)
        object.AddVertex({float(i), 0.0f, 0.0f});
    object.AddFace4(2, 0, 1, 0, 0);
    object.AddFace4(2, 2, 3, 0, 0);
    // Deletes the face together with vertices 0 and 1, which no other face uses. Vertices 2 and 3
    // are then written first, so the remaining face 2 3 becomes V(0 1).
    object.DeleteFace(0, true);
    const std::string text = ChunkOf(&object);
    EXPECT_NE(text.find("\tvertex 2 {\r\n\t\t2.0000 0.0000 0.0000\r\n\t\t3.0000 0.0000 0.0000\r\n\t}\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tface 1 {\r\n\t\t2 V(0 1)\r\n\t}\r\n"), std::string::npos) << text;
}

TEST_F(DocumentWriterTest, ObjectSettingsAndPlacementItems)
{
    MObject object;
    object.SetName("o");
    object.SetObjectColor(kColor);
    object.patchType = 3;
    object.patchSegment = 6;
    object.mirrorType = 1;
    object.mirrorAxis = 5;
    object.latheType = 2;
    object.latheAxis = 0;
    object.latheSegment = 16;
    object.depth = 2;
    object.folding = 1;
    // Placement numbers are written in short form, 2 and 0.1 and 45.5, unlike the fixed four
    // decimals of the vertices.
    object.SetTransform({2.0f, 1.0f, 0.1f}, ZRAngle(0.0f, 45.5f, 0.0f), {0.0f, 0.0f, -3.0f});
    const std::string text = ChunkOf(&object);
    EXPECT_NE(text.find("\tpatch 3\r\n\tsegment 6\r\n"), std::string::npos);
    // No limit: no distance line.
    EXPECT_NE(text.find("\tmirror 1\r\n\tmirror_axis 5\r\n\tlathe 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tlathe 2\r\n\tlathe_axis 0\r\n\tlathe_seg 16\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tdepth 2\r\n\tfolding 1\r\n\tscale 2 1 0.1\r\n\trotation 0 45.5 0\r\n"
                        "\ttranslation 0 0 -3\r\n\tvertex 0 {\r\n"),
              std::string::npos)
        << text;

    // With a limit set, the distance line appears right after the axis, with three decimals.
    object.mirrorDistance = 12.25f;
    EXPECT_NE(ChunkOf(&object).find("\tmirror_axis 5\r\n\tmirror_dis 12.250\r\n"), std::string::npos);
}

// Angles are written within half a turn of zero: 270 - 360 = -90 and -190 + 360 = 170, while 45
// stays. The shape in memory must keep 270 and -190, so the wrapping may touch only the numbers
// being printed.
TEST_F(DocumentWriterTest, BlobShapesWrapTheirAnglesInTheTextOnly)
{
    MBlobTorus torus;
    torus.weight = 0.125f;
    torus.angle = ZRAngle(270.0f, -190.0f, 45.0f);
    torus.power = -1.5f;
    ZROWriteStream out;
    EXPECT_TRUE(WriteBlobShape(&torus, out));
    EXPECT_EQ(out.Bytes(),
              "\ttorus {\r\n"
              "\t\tweight 0.125\r\n"
              "\t\tpos 0.0000 0.0000 0.0000\r\n"
              "\t\tscale 1.0000 1.0000 1.0000\r\n"
              "\t\tangle -90.0000 170.0000 45.0000\r\n"
              "\t\tpower -1.5000\r\n"
              "\t}\r\n");
    EXPECT_EQ(torus.angle.head, 270.0f);
    EXPECT_EQ(torus.angle.pitch, -190.0f);
}

TEST_F(DocumentWriterTest, SaveLeavesTheDocumentAsItWas)
{
    MDocument document;
    FirstObject(document);
    auto* blob = new MBlobSphere;
    blob->angle = ZRAngle(270.0f, 0.0f, 0.0f);
    document.blobs->AddBlob(blob);
    auto* image = new MBackImage;
    image->imageFile = L"left.bmp";
    document.scenes[3]->backImages.Add(image);
    // A view other than the first, so that a save which moves through the scenes and does not
    // return to the user's view is noticed.
    document.currentView = 2;
    document.currentScene = document.scenes[2];

    const std::string text = Save(&document, kZroDocumentFlags);
    EXPECT_NE(text.find("\t\tangle -90.0000 0.0000 0.0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("BackImage {\r\n\tleft \"left.bmp\""), std::string::npos);
    EXPECT_EQ(document.currentView, 2);
    EXPECT_EQ(document.currentScene, document.scenes[2]);
    // The file has -90, as checked above, but the blob keeps the angle it was given.
    EXPECT_EQ(blob->angle.head, 270.0f);
}

// Names and paths stand between double quotes in the file, so a quote inside one would end it
// early and a line break would split the line. Quotes become apostrophes and the line break a
// space; brackets and braces are harmless inside quotes and stay.
TEST_F(DocumentWriterTest, QuotesAndLineBreaksInNamesAndPathsAreReplaced)
{
    MDocument document;
    MObject* o = FirstObject(document);
    o->SetName("say \"hi\" (x) {y}");
    auto* material = new MMaterial;
    material->SetName("m\"1");
    material->textureName = L"C:\\a \"b\"\n.bmp";
    document.addMaterial(material);
    const std::wstring xml = L"x\"y.zrx";
    ASSERT_TRUE(SaveDocumentFile(PathOf("q.zro"), &document, kZroDocumentFlags, &xml));
    const std::string text = ReadBytes(folder / "q.zro");
    EXPECT_NE(text.find("IncludeXml \"x'y.zrx\"\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("Object \"say 'hi' (x) {y}\" {\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\"m'1\" col("), std::string::npos);
    EXPECT_NE(text.find(" tex(\"C:\\a 'b' .bmp\")\r\n"), std::string::npos);

    // The file reads back: the names survive but for the replaced quote.
    std::wstring include;
    // Also asks for the included file's name, which must come back with the same replacement.
    std::unique_ptr<MDocument> back(LoadDocumentFile(PathOf("q.zro"), kZroAllChunks, &include));
    ASSERT_TRUE(back);
    EXPECT_EQ(include, L"x'y.zrx");
    EXPECT_STREQ(back->getObject(0)->name, "say 'hi' (x) {y}");
    EXPECT_STREQ(back->materials[0]->name, "m'1");
    EXPECT_EQ(back->materials[0]->textureName, L"C:\\a 'b' .bmp");
}

TEST_F(DocumentWriterTest, MaterialFileHoldsOnlyTheMaterialChunk)
{
    MDocument document;
    // Without materials even the Material chunk is left out; the two header lines, the blank line
    // and Eof remain.
    EXPECT_EQ(Save(&document, kZroMaterialFileFlags),
              "Zorvane Document\r\nFormat Text Ver 1.0\r\n\r\nEof\r\n");

    auto* material = new MMaterial;
    material->SetName("mat1");
    material->projectionType = 2;
    document.addMaterial(material);
    // The empty slot is not counted: the chunk below announces 1 although the document has two
    // slots.
    document.addMaterial(nullptr);
    EXPECT_EQ(Save(&document, kZroMaterialFileFlags),
              "Zorvane Document\r\nFormat Text Ver 1.0\r\n\r\n"
              "Material 1 {\r\n"
              "\t\"mat1\" col(1.000 1.000 1.000 1.000) dif(0.800) amb(0.600) emi(0.000) "
              "spc(0.000) power(5.00) proj_type(2) proj_pos(0.000 0.000 0.000) "
              "proj_scale(100.000 100.000 100.000) proj_angle(0.000 0.000 0.000)\r\n"
              "}\r\n"
              "Eof\r\n");
}

TEST_F(DocumentWriterTest, FailedSaveKeepsTheOldFile)
{
    MDocument document;
    FirstObject(document);
    const auto target = folder / "keep.zro";
    WriteBytes(target, "old contents");

    // A save that succeeds replaces the file whole.
    ASSERT_TRUE(SaveDocumentFile(target.wstring(), &document, kZroDocumentFlags, nullptr));
    const std::string saved = ReadBytes(target);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(saved.rfind("Zorvane Document\r\n", 0), 0u);

    // A read-only target is refused and left as it was, with no temporary
    // file beside it.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    // Changes the document, so that a save which did get through would leave bytes different from
    // the saved ones.
    document.getObject(0)->SetName("changed");
    EXPECT_FALSE(SaveDocumentFile(target.wstring(), &document, kZroDocumentFlags, nullptr));
    EXPECT_EQ(ReadBytes(target), saved);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    // The one entry is keep.zro itself; a temporary file left behind would make it two.
    EXPECT_EQ(entries, 1);

    // A folder that does not exist.
    EXPECT_FALSE(SaveDocumentFile((folder / "none" / "x.zro").wstring(), &document, kZroDocumentFlags, nullptr));
    // The failed save must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
}

} // namespace

namespace {

// Writes one large grid with one thread and then with eight, in both vertex forms, and requires
// equal bytes. Loading the result shows that it is also a valid file, not just the same one twice.
TEST_F(DocumentWriterTest, LargeBlocksWriteTheSameBytesOnAnyThreadCount)
{
    std::unique_ptr<MDocument> document = zro_test::GridDocument(400, 500);
    // Deleted records make the corners renumbered across chunk borders.
    MObject* o = document->getObject(0);
    // The step spreads the deletions over the face list, at 5, 9978, 19951 and so on, so that the
    // renumbering shifts at many places.
    for (int f = 5; f < o->faceSlots; f += 9973)
        o->DeleteFace(f, true);
    for (int form : {kZroTextVertices, kZroBinaryVertices}) {
        gIniInfo.ZROFormat = form;
        std::string saved[2];
        for (int k = 0; k < 2; ++k) {
            SetSharedThreadCount(k == 0 ? 1 : 8);
            saved[k] = Save(document.get(), kZroDocumentFlags | kZroWriteIdentifiers);
        }
        // Reset before the assertions, which may leave the test early.
        SetSharedThreadCount(0);
        ASSERT_FALSE(saved[0].empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two very large strings.
        EXPECT_TRUE(saved[0] == saved[1]) << "vertex form " << form;
        std::unique_ptr<MDocument> back = Load(saved[1]);
        ASSERT_TRUE(back) << loader.errorCode;
        // Deleted faces were not written, so the loaded object has as many slots as the original
        // has live faces.
        EXPECT_EQ(back->getObject(0)->faceSlots, o->liveFaceCount);
    }
}


// A big block is written to the file while its later chunks are formatted:
// running short of memory part way still leaves the old file whole and no
// temporary file beside it.
TEST_F(DocumentWriterTest, ASaveShortOfMemoryPartWayKeepsTheOldFile)
{
    std::unique_ptr<MDocument> document = zro_test::GridDocument(400, 500);
    gIniInfo.ZROFormat = kZroTextVertices;
    SetSharedThreadCount(1);
    // The reference is written by one thread, while the saves under test use eight, so the final
    // comparison covers the thread count too.
    const std::string expected = Save(document.get(), kZroDocumentFlags);
    ASSERT_FALSE(expected.empty());
    const auto target = folder / "keep.zro";
    WriteBytes(target, "old contents");
    SetSharedThreadCount(8);
    int failures = 0;
    bool saved = false;
    // Moves the failing allocation on by one until a save succeeds; that save's file is the one
    // compared at the end.
    for (long after = 0; !saved; ++after) {
        FailAllocationsAfter(after, 1);
        saved = SaveDocumentFile(target.wstring(), document.get(), kZroDocumentFlags, nullptr);
        // Ended before the file is read and the folder listed, so that the checks themselves do
        // not run short of memory.
        StopFailingAllocations();
        if (saved)
            break;
        ++failures;
        ASSERT_EQ(ReadBytes(target), "old contents") << "failure after " << after;
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++entries;
        // Two entries are right here: keep.zro and the file that Save made for the reference. A
        // third would be a temporary file left behind.
        ASSERT_EQ(entries, 2) << "failure after " << after;
    }
    SetSharedThreadCount(0);
    // Asks for more than two failed rounds, so that the test cannot pass by failing only at the
    // very first allocations.
    EXPECT_GT(failures, 2);
    EXPECT_TRUE(ReadBytes(target) == expected);
}

} // namespace
