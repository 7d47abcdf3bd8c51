/*
 * Checks copy, cut and paste of selected faces through a binary clipboard block. Copying is
 * compared byte for byte with a block assembled by hand, and the same block, patched at single
 * offsets, then serves as damaged or foreign input for pasting. The desktop fake stands between
 * the two halves: copy and cut store bytes in its map, and paste reads them from there, usually
 * into a second document so that material matching and the new object can be told apart from the
 * source. The last test calls the block writer and reader directly, without a document or desktop.
 */
#include "operations/mesh_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "operations/mesh_clipboard_block.h"
#include "settings/machine_facts.h"
#include "tests/operations/operation_fixture.h"

namespace {

// Stores v with the lowest byte first. The cast to uint32_t makes negative values shift as plain
// bits, so -1 becomes four 0xFF bytes. Nothing grows here: b must already hold at + 4 bytes.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

void PutF32(std::vector<uint8_t>& b, size_t at, float f)
{
    // Copies the bit pattern, not the number, since the block holds raw floats.
    int32_t v;
    std::memcpy(&v, &f, 4);
    PutI32(b, at, v);
}

class MeshClipboardTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
    // Two triangles sharing the edge from vertex 0 to vertex 1, with the
    // materials "red", an empty slot and "Blue".
    MObject* AddSharedEdgePair()
    {
        AddMaterial(doc, "red");
        AddMaterial(doc, "gone");
        AddMaterial(doc, "Blue");
        // Slot 1 stays behind empty and "Blue" keeps index 2, which is what forces an empty entry
        // into the names of the block.
        doc.deleteMaterial(1);
        MObject* object = AddObject(doc, "pair");
        object->AddVertex({1, 0, 0});
        object->AddVertex({0, 1, 0});
        object->AddVertex({0, 0, 0});
        object->AddVertex({1, 1, 2});
        object->AddFace4(3, 2, 0, 1, 0);
        object->AddFace4(3, 0, 3, 1, 0);
        object->faces[0].material = 0;
        object->faces[0].uv[1] = {0.5f, 0.25f};
        object->faces[1].material = 2;
        return object;
    }
    void SelectFaces(int objectIndex, std::initializer_list<int> faces)
    {
        for (int f : faces)
            doc.addSelectFace({objectIndex, f}, true);
    }
    // operator[] adds an empty entry when nothing was copied, so Block().empty() also covers a
    // clipboard that was never filled, and the reference lets tests patch the bytes in place.
    std::vector<uint8_t>& Block() { return desktop.clipboard[kZorvaneObjectMimeType]; }
    // Pastes into target and returns the result.
    EditCallbackInfo PasteInto(MDocument& target)
    {
        // Run is tied to the fixture's doc, so a paste into another document executes the
        // operation directly.
        EditCallbackInfo info;
        GetProcessPaste()->Execute(&target, nullptr, &option, &info);
        return info;
    }
};

// The expected bytes for both faces of AddSharedEdgePair with weight 0.25 on vertex 2. An
// 11-integer header is followed by 4 vertex records of 32 bytes from 44, 2 face records of 120
// bytes from 172 and 10 bytes of names from 412, 422 bytes in all. The header gives offset, byte
// size and count for each of the three parts, and those values have to agree with each other.
std::vector<uint8_t> GoldenPairBlock()
{
    const size_t vertices = 44, faces = vertices + 4 * 32, names = faces + 2 * 120;
    std::vector<uint8_t> b(names + 10, 0);
    const int32_t header[11] = {44, 2, 44, 128, 4, int32_t(faces), 240, 2, int32_t(names), 10, 3};
    for (int i = 0; i < 11; ++i)
        PutI32(b, size_t(4 * i), header[i]);
    const float pos[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 2}};
    // One more than the number of faces using the vertex: 0 and 1 lie on the shared edge and get
    // 3, the others 2.
    const int refs[4] = {3, 3, 2, 2};
    for (int v = 0; v < 4; ++v) {
        const size_t at = vertices + size_t(32 * v);
        PutI32(b, at, v + 1);
        PutI32(b, at + 4, refs[v]);
        for (int k = 0; k < 3; ++k)
            PutF32(b, at + 8 + size_t(4 * k), pos[v][k]);
        if (v == 2)
            PutF32(b, at + 20, 0.25f);
        b[at + 27] = 1;
    }
    const int corners[2][3] = {{2, 0, 1}, {0, 3, 1}};
    for (int f = 0; f < 2; ++f) {
        const size_t at = faces + size_t(120 * f);
        PutI32(b, at, f + 1);
        PutI32(b, at + 4, 3);
        for (int c = 0; c < 3; ++c)
            PutI32(b, at + 8 + size_t(4 * c), corners[f][c]);
        for (int c = 0; c < 4; ++c) {
            PutI32(b, at + 24 + size_t(8 * c), -1);
            PutI32(b, at + 88 + size_t(4 * c), -1);
        }
        // Material indices are those of the source document, so the second face says 2 although
        // only two materials are live.
        PutI32(b, at + 104, f == 0 ? 0 : 2);
        b[at + 116] = 1;
    }
    // The texture coordinates start at 56 with 8 bytes per corner, so these two lines fill u and v
    // of corner 1 of face 0.
    PutF32(b, faces + 56 + 8, 0.5f);
    PutF32(b, faces + 60 + 8, 0.25f);
    // 4 bytes for "red", 1 for the empty slot and 5 for "Blue". Without the lone terminator index
    // 2 would point past the names.
    std::memcpy(&b[names], "red\0\0Blue\0", 10);
    return b;
}

TEST_F(MeshClipboardTest, CopyWritesTheGoldenBlockAndChangesNothing)
{
    MObject* pair = AddSharedEdgePair();
    pair->vertices[2].weight = 0.25f;
    SelectFaces(0, {0, 1});
    // A selected vertex of no selected face is not copied.
    pair->AddVertex({9, 9, 9});
    doc.addSelectVertex({0, 4}, true);
    const EditCallbackInfo info = Run(GetProcessCopy());
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 0);
    // The records follow the object's vertex order, not the order of use: face 0 starts at vertex
    // 2, yet record 0 is vertex 0.
    EXPECT_EQ(Block(), GoldenPairBlock());
    EXPECT_EQ(pair->liveFaceCount, 2);
}

TEST_F(MeshClipboardTest, PasteMatchesMaterialsByNameAndSelectsOnlyTheNewObject)
{
    AddSharedEdgePair();
    SelectFaces(0, {0, 1});
    Run(GetProcessCopy());

    MDocument second;
    auto* blue = new MMaterial;
    blue->SetName("BLUE");
    const int blueIndex = second.addMaterial(blue);
    second.getObject(0)->AddVertex({7, 7, 7});
    second.addSelectVertex({0, 0}, true);
    const EditCallbackInfo info = PasteInto(second);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_TRUE(info.currentObjectChanged);
    EXPECT_EQ(info.redrawMask, 15);
    ASSERT_EQ(second.objectCount, 2);
    const MObject* pasted = second.getObject(1);
    EXPECT_STREQ(pasted->name, "obj2");
    EXPECT_EQ(second.currentObject, 1);
    EXPECT_EQ(pasted->liveVertexCount, 4);
    ASSERT_EQ(pasted->liveFaceCount, 2);
    // "red" has no partner in the second document and becomes -1; "Blue" finds "BLUE", so the
    // match ignores case.
    EXPECT_EQ(pasted->faces[0].material, -1);
    EXPECT_EQ(pasted->faces[1].material, blueIndex);
    EXPECT_EQ(pasted->faces[0].uv[1].u, 0.5f);
    EXPECT_EQ(pasted->vertices[3].pos.z, 2.0f);
    EXPECT_FALSE(second.isSelectVertex({0, 0}));
    EXPECT_EQ(second.countSelectVertex(), 4);
    EXPECT_EQ(second.countSelectFace(), 2);
}

TEST_F(MeshClipboardTest, FacesOfTwoObjectsPasteAsOneInObjectOrder)
{
    AddTwoTriangles(doc, "a");
    AddTwoTriangles(doc, "b", 3.0f);
    SelectFaces(0, {1});
    SelectFaces(1, {0, 1});
    Run(GetProcessCopy());
    MDocument second;
    PasteInto(second);
    const MObject* pasted = second.getObject(1);
    ASSERT_NE(pasted, nullptr);
    // Face 1 of "a" uses vertices 1, 3 and 2 only, so vertex 0 stays out; all four of "b" follow
    // from index 3 on.
    EXPECT_EQ(pasted->liveVertexCount, 3 + 4);
    EXPECT_EQ(pasted->liveFaceCount, 3);
    EXPECT_EQ(pasted->vertices[0].pos.z, 0.0f);
    EXPECT_EQ(pasted->vertices[3].pos.z, 3.0f);
}

TEST_F(MeshClipboardTest, CutDeletesTheFacesAndOnlyTheVerticesLeftUnused)
{
    MObject* a = AddTwoTriangles(doc, "a");
    SelectFaces(0, {0});
    const EditCallbackInfo info = Run(GetProcessCut());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    EXPECT_EQ(a->faces[0].numVertex, 0);
    EXPECT_EQ(a->liveFaceCount, 1);
    // Face 1 still holds vertices 1 and 2, so vertex 0 is the only one to go.
    EXPECT_EQ(a->vertices[0].refCount, 0);
    EXPECT_EQ(a->liveVertexCount, 3);
    ASSERT_FALSE(Block().empty());
}

TEST_F(MeshClipboardTest, ARefusingClipboardKeepsTheFacesOfACut)
{
    MObject* a = AddTwoTriangles(doc, "a");
    SelectFaces(0, {0, 1});
    // Cut may delete only after the desktop has taken the block, or the faces would be lost.
    desktop.refuses = true;
    Run(GetProcessCut());
    EXPECT_EQ(a->liveFaceCount, 2);
    EXPECT_EQ(a->liveVertexCount, 4);
}

TEST_F(MeshClipboardTest, DamagedBlocksAreRefusedAndChangeNothing)
{
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // Each entry breaks one rule of the block, adjusting a second field where needed so that a
    // simpler check can't catch it first. 0x08000000 vertices of 32 bytes make 2^32, which wraps
    // to the stated size 0 in 32 bits; -2 faces of 120 bytes agree with -240; and 0x7FFFFFF0 plus
    // 240 passes the largest int32_t. The last entry changes header size and version together,
    // while either change alone is accepted.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"shorter than its header", [](auto& b) { b.resize(43); }},
        {"names cut off", [](auto& b) { b.resize(b.size() - 1); }},
        {"vertex bytes overflow", [](auto& b) { PutI32(b, 16, 0x08000000); PutI32(b, 12, 0); }},
        {"face count negative", [](auto& b) { PutI32(b, 28, -2); PutI32(b, 24, -240); }},
        {"face part outside", [](auto& b) { PutI32(b, 20, 0x7FFFFFF0); }},
        {"vertex offset negative", [](auto& b) { PutI32(b, 8, -4); }},
        {"material part outside", [](auto& b) { PutI32(b, 36, 1000); }},
        {"name not terminated", [](auto& b) { b.back() = 'x'; }},
        {"more names than bytes", [](auto& b) { PutI32(b, 40, 11); }},
        {"record size disagrees", [](auto& b) { PutI32(b, 12, 127); }},
        {"other layout", [](auto& b) { PutI32(b, 0, 48); PutI32(b, 4, 3); }},
    };
    MDocument second;
    second.getObject(0)->AddVertex({7, 7, 7});
    second.addSelectVertex({0, 0}, true);
    // The target document is shared by the cases, so the object count and selection must survive
    // each refusal for the next case to start clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.boxes.clear();
        Block() = GoldenPairBlock();
        c.damage(Block());
        const EditCallbackInfo info = PasteInto(second);
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, L"バージョン違いで互換性がないため、データの貼り付けはできません。");
        EXPECT_EQ(desktop.boxes[0].caption, L"Zorvane");
        EXPECT_EQ(second.objectCount, 1);
        EXPECT_TRUE(second.isSelectVertex({0, 0}));
        EXPECT_FALSE(info.updateUndo);
    }
}

TEST_F(MeshClipboardTest, OtherVersionsPasteAndBadFaceRecordsAreLeftOut)
{
    const struct {
        const char* what;
        int32_t headerSize, version;
    } layouts[] = {{"another version", 44, 5}, {"another header size", 48, 2}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::vector<uint8_t> b = GoldenPairBlock();
        PutI32(b, 0, layout.headerSize);
        PutI32(b, 4, layout.version);
        // Face 0 names a vertex past the records, face 1 a material past the
        // names.
        PutI32(b, 44 + 128 + 8, 99);
        PutI32(b, 44 + 128 + 120 + 104, 50);
        Block() = b;
        MDocument second;
        const int red = AddMaterial(second, "RED");
        const int blue = AddMaterial(second, "blue");
        ASSERT_GE(red, 0);
        ASSERT_GE(blue, 0);
        PasteInto(second);
        EXPECT_TRUE(desktop.boxes.empty());
        const MObject* pasted = second.getObject(1);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->liveFaceCount, 1);
        // The surviving face was face 1. Both names exist in the target, so -1 can only come from
        // index 50 lying outside the three names.
        EXPECT_EQ(pasted->faces[0].material, -1);
    }
}

TEST_F(MeshClipboardTest, PasteWithoutTheFormatDoesNothing)
{
    desktop.clipboard["text/plain"] = {'h', 'i'};
    const int before = doc.objectCount;
    const EditCallbackInfo info = Run(GetProcessPaste());
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(doc.objectCount, before);
    // A foreign format is no error, unlike a damaged block, so no box appears.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST(MeshClipboardBlockTest, LongNamesAreCutOnACharacterBoundary)
{
    MObject mesh;
    const std::string name(40, 'n');
    // The mesh is empty, so this also needs a block without vertices or faces to read back.
    const std::vector<uint8_t> b = WriteClipboardMesh(mesh, {name});
    ClipboardMesh read;
    ASSERT_TRUE(ReadClipboardMesh(b.data(), b.size(), &read));
    ASSERT_EQ(read.materialNames.size(), 1u);
    EXPECT_EQ(read.materialNames[0], std::string(31, 'n'));
}

} // namespace
