/*
 * Checks the binary output of WriteSCEFile against bytes built by hand with SceBytes and against
 * the chunk table that WalkSceChunks reads from the file. A test fills the fixture's document,
 * Write exports it to a.sce and returns the bytes, and Chunks makes them accessible by chunk id.
 * The cases cover the exact layout of a quad, the switch to wide face records, texture records, an
 * empty document, refused exports and saturated numbers. The document, the file name and the list
 * of message boxes are shared by the steps of one test, so the order of clearing, writing and
 * reading matters.
 */
#include <gtest/gtest.h>

#include "../../platform/fake_ui_services.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"
#include "sce_test_support.h"
#include "settings/settings_record.h"

namespace {

// The file's axes are the document's, at scale 1.
MExportOptionValues Values(bool invertFace = false, bool uv = false)
{
    MExportOptionValues v = MakeExportOptionValues(MExportDialogKind::Sce);
    v.scale = 1.0f;
    v.checkUV = uv;
    // invertFace decides the winding of the triangles: the quad 0 1 2 3 becomes 0 1 2 and 0 2 3
    // when it is true, 0 2 1 and 0 3 2 when it is false.
    v.conversion = UpdateConversion(0, 2, 4, false, invertFace);
    return v;
}

class SceWriterTest : public testing::Test {
protected:
    std::string Write(const MExportOptionValues& values, bool ok = true)
    {
        // The bytes are read back for a refused export too, when a.sce still holds what was there
        // before.
        EXPECT_EQ(WriteSCEFile(settings.folder.WideFile("a.sce").c_str(), &document, values), ok);
        return ReadFileBytes(settings.folder.File("a.sce"));
    }
    MObject* AddQuad()
    {
        MObject* o = AddTestObject(document, "quad");
        for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}})
            o->AddVertex(p);
        o->AddFace4(4, 0, 1, 2, 3);
        // Corner 3 has v 0.5 instead of 1, so the expected VTEX bytes include a value between the
        // two ends of the range.
        SetFaceUV(*o, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}});
        return o;
    }
    std::map<std::string, SceChunk> Chunks(const std::string& file)
    {
        // Keyed by id, so a repeated chunk would keep its last occurrence only.
        std::map<std::string, SceChunk> out;
        for (const SceChunk& c : WalkSceChunks(file))
            out[c.id] = c;
        return out;
    }

    ExportSettingsFolder settings;
    FakeUiServices ui;
    MDocument document;
};

TEST_F(SceWriterTest, AQuadGivesTheseBytesForEitherFaceFlip)
{
    document.clearObject();
    AddQuad();
    for (bool flip : {false, true}) {
        SceBytes body;
        // AAPO belongs to the body because the FORM length counts it: the body has 264 bytes here,
        // the whole file 272. AXIS holds 12 numbers of 4 bytes, hence 48.
        body.Id("AAPO").Id("AXIS").I32(48);
        for (int v : {0, 0, 0, 0, 0, 0, 32767, 0, 0, 0, 32767, 0})
            body.I32(v);
        body.Id("OFFS").I32(16).I32(3).I32(0).I32(0).I32(0);
        // 327.67 rounds to 328.
        body.Id("VERT").I32(48).I32(0).I32(0).I32(0).I32(328).I32(0).I32(0).I32(328).I32(328).I32(0);
        body.I32(0).I32(328).I32(0);
        // An edge is a pair of 16-bit indices, the lower one first. The diagonal 0-2, along which
        // the quad is split for the face chunk, is not listed.
        body.Id("edge").I32(16).I16(0).I16(1).I16(0).I16(3).I16(1).I16(2).I16(2).I16(3);
        body.Id("SFCE").I32(36);
        // The default material: white, opaque, no texture.
        const std::initializer_list<int> white = {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Each triangle takes 18 bytes, three 16-bit indices and 12 bytes of attributes. Corner 0
        // stays first in both windings; the other two swap.
        if (flip)
            body.I16(0).I16(1).I16(2).Bytes(white).I16(0).I16(2).I16(3).Bytes(white);
        else
            body.I16(0).I16(2).I16(1).Bytes(white).I16(0).I16(3).I16(2).Bytes(white);
        // A record is the vertex index, u times 1000000 and v times -1000000, so v 0.5 becomes
        // -500000. The chunk is expected even though Values leaves checkUV off here.
        body.Id("VTEX").I32(48).I32(0).I32(0).I32(0).I32(1).I32(1000000).I32(0).I32(2).I32(1000000).I32(-1000000);
        body.I32(3).I32(0).I32(-500000);
        SceBytes file;
        file.Id("FORM").I32(int64_t(body.bytes.size())).bytes += body.bytes;
        EXPECT_EQ(Write(Values(flip)), file.bytes) << flip;
    }

    CommaLocale comma;
    if (!comma.Active())
        FAIL() << "no de_DE.UTF-8 locale; scripts/install-deps generates it";
    // Has to be read before the next Write replaces the file. It comes from the last pass of the
    // loop, where flip is true, so the comparison uses Values(true).
    const std::string again = ReadFileBytes(settings.folder.File("a.sce"));
    EXPECT_EQ(Write(Values(true)), again);
}

TEST_F(SceWriterTest, ManyTrianglesGoIntoTheLongFaceChunk)
{
    document.clearObject();
    MObject* o = AddTestObject(document, "many");
    constexpr int kVertices = 1000;
    for (int i = 0; i < kVertices; ++i)
        o->AddVertex(MPoint{float(i % 40), float(i / 40), float(i % 7)});
    for (int i = 0; i < 30000; ++i)
        o->AddFace4(3, i % kVertices, (i + 1) % kVertices, (i + 3) % kVertices, 0);
    // Each quad counts as two triangles: 30000 + 2 * 20000 = 70000, more than 65535, so the faces
    // go out in the long form of 24 bytes each.
    for (int i = 0; i < 20000; ++i)
        o->AddFace4(4, i % kVertices, (i + 5) % kVertices, (i + 11) % kVertices, (i + 17) % kVertices);
    const std::string file = Write(Values());
    auto chunks = Chunks(file);
    ASSERT_TRUE(chunks.count("LFCE"));
    EXPECT_FALSE(chunks.count("SFCE"));
    EXPECT_EQ(chunks["LFCE"].size, 70000u * 24);
    CheckSceIndices(file);

    // 65535 triangles still fit the short form.
    document.clearObject();
    o = AddTestObject(document, "fewer");
    for (int i = 0; i < kVertices; ++i)
        o->AddVertex(MPoint{float(i), 0, float(i % 3)});
    for (int i = 0; i < 65535; ++i)
        o->AddFace4(3, i % kVertices, (i + 1) % kVertices, (i + 2) % kVertices, 0);
    chunks = Chunks(Write(Values()));
    EXPECT_TRUE(chunks.count("SFCE"));
}

TEST_F(SceWriterTest, TexturesAttributesAndImageMaps)
{
    document.clearObject();
    const std::wstring savedFolder = gIniInfo.TextureDir;
    // The writer puts this global folder in front of a bare texture name. It is saved above and
    // restored in the last line, since other code in the process sees it too.
    std::wcscpy(gIniInfo.TextureDir, L"C:\\tex");
    MObject* o = AddTestObject(document, "faces");
    for (int i = 0; i < 4; ++i)
        o->AddVertex(MPoint{float(i), float(i * i), 0});
    // 257 textured materials, then one half transparent without a texture.
    for (int m = 0; m < 258; ++m) {
        // In a cleared document the new material has index m, and so does the face added for it,
        // which lets attributes(m) below read the record of material m.
        MMaterial* material = AddTestMaterial(document, ("m" + std::to_string(m)).c_str(), 1.0f, 0.5f, 0.0f);
        if (m < 257)
            material->textureName = L"t" + std::to_wstring(m) + L".bmp";
        else
            material->alpha = 0.5f;
        const int f = o->AddFace4(3, 0, 1, 2, 0);
        o->faces[f].material = m;
    }
    const std::string file = Write(Values(true, true));
    auto chunks = Chunks(file);
    CheckSceIndices(file);
    // The first 6 bytes of a record are the indices, so the attributes of face 1 start at 18 + 6 =
    // 24.
    auto attributes = [&](int face) { return file.substr(chunks["SFCE"].data + 18 * size_t(face) + 6, 12); };
    auto bytes = [](std::initializer_list<int> v) {
        SceBytes b;
        b.Bytes(v);
        return b.bytes;
    };
    // Colour 0.5 gives 127.5, rounded to 128. The ninth byte holds the number of the texture, as
    // the next expectation shows with 255. In the expectation for face 257 the rounded 8 sits in
    // the upper half of its byte: 8 * 16 = 128.
    EXPECT_EQ(attributes(0), bytes({255, 128, 0, 15, 15, 15, 72, 0, 0, 0, 0, 0}));
    EXPECT_EQ(attributes(255), bytes({255, 128, 0, 15, 15, 15, 72, 0, 255, 0, 0, 0}));
    // The 257th textured material has no texture index.
    EXPECT_EQ(attributes(256), bytes({255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // alpha 0.5: 7.5 rounds to 8.
    EXPECT_EQ(attributes(257), bytes({255, 128, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(chunks.count("IMAP"));
    const SceChunk& maps = chunks["IMAP"];
    // A count of 4 bytes comes first. A record has 128 bytes of numbers, 32 of name, 25 of further
    // values, 256 of path and 768 of zeros, 1209 in all.
    EXPECT_EQ(maps.size, 4u + 256 * 1209);
    EXPECT_EQ(BigEndian32(file, maps.data), 256u);
    // The second record, of material m1.
    const std::string record = file.substr(maps.data + 4 + 1209, 1209);
    SceBytes expected;
    for (int k = 0; k < 32; ++k)
        expected.I32(k == 3 || k == 7 ? 32767 : k == 26 ? 4 : 0);
    expected.bytes += std::string("m1") + std::string(30, '\0');
    expected.Bytes({1, 0, 0, 0, 0}).I16(100).I16(0).I16(0).I16(0);
    expected.bytes += std::string(12, '\0');
    // TextureDir has no closing backslash, so one must be added; the folder set in texturePath
    // below ends in one and gets no second.
    const std::string path = "C:\\tex\\t1.bmp";
    expected.bytes += path + std::string(256 - path.size(), '\0') + std::string(768, '\0');
    EXPECT_EQ(record, expected.bytes);

    // Without UVs: no texture bytes and no image maps; with the box's folder.
    chunks = Chunks(Write(Values(true, false)));
    EXPECT_FALSE(chunks.count("IMAP"));
    MExportOptionValues v = Values(true, true);
    v.texturePath = L"D:\\maps\\";
    const std::string withFolder = Write(v);
    // The length 15 takes in the zero after the 14 characters of the path, so a longer path with
    // the same start would not match.
    EXPECT_NE(withFolder.find(std::string("D:\\maps\\t0.bmp\0", 15)), std::string::npos);
    std::wcscpy(gIniInfo.TextureDir, savedFolder.c_str());
}

TEST_F(SceWriterTest, AnEmptyDocumentHasTheFrameOnly)
{
    document.clearObject();
    // No face uses this material, yet its texture still makes an IMAP chunk.
    AddTestMaterial(document, "tex", 1, 1, 1)->textureName = L"a.bmp";
    auto chunks = Chunks(Write(Values(false, true)));
    EXPECT_EQ(chunks.size(), 3u);
    EXPECT_TRUE(chunks.count("AXIS") && chunks.count("OFFS") && chunks.count("IMAP"));
}

TEST_F(SceWriterTest, WhatTheFormatCannotHoldIsRefusedAndTheOldFileKept)
{
    const std::string path = settings.folder.File("a.sce");
    document.clearObject();
    MObject* o = AddTestObject(document, "big");
    // 65537 distinct vertices used by faces.
    for (int i = 0; i < 65537 + 2; ++i)
        o->AddVertex(MPoint{float(i), 0, 0});
    // The last triangle starts at 65535 and uses 65536 and 65537 as well, so the faces need more
    // than the 65536 vertices the message box names.
    for (int i = 0; i + 2 < 65537 + 2; i += 3)
        o->AddFace4(3, i, i + 1, i + 2, 0);
    { std::ofstream(path) << "old"; }
    Write(Values(), false);
    EXPECT_EQ(ReadFileBytes(path), "old");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(L"65536"), std::wstring::npos);

    document.clearObject();
    AddQuad();
    // The name alone has 304 characters and cannot fit the 256 bytes of the path field; the export
    // is refused instead of the path being cut.
    AddTestMaterial(document, "long", 1, 1, 1)->textureName = std::wstring(300, L'a') + L".bmp";
    document.objects[0]->faces[0].material = 0;
    ui.boxes.clear();
    Write(Values(false, true), false);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(ui.boxes.size(), 1u);
    // Without UVs the path is not written, so it does not matter.
    Write(Values(false, false));

    {
        // The export without UVs has just replaced a.sce, so the old content is put back. Its
        // three bytes fit under the limit, the quad's 272 do not.
        FileSizeLimit limit(64);
        { std::ofstream(path) << "old"; }
        Write(Values(), false);
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST_F(SceWriterTest, OutOfRangeNumbersSaturate)
{
    document.clearObject();
    MObject* o = AddQuad();
    o->vertices[2].pos = MPoint{1e30f, -1e30f, 0};
    SetFaceUV(*o, 0, {{0, 0}, {1e10f, -1e10f}, {1, 1}, {0, 0}});
    const std::string file = Write(Values());
    auto chunks = Chunks(file);
    // Vertex 2 is the third record of 12 bytes, so its x is at 24 and its y at 28.
    EXPECT_EQ(BigEndian32(file, chunks["VERT"].data + 24), 0x7FFFFFFFu);
    EXPECT_EQ(BigEndian32(file, chunks["VERT"].data + 28), 0x80000000u);
    // Record 1 starts at 12 with its index, so u is at 16 and v at 20. The factor for v is
    // negative, which sends -1e10 to the upper limit.
    EXPECT_EQ(BigEndian32(file, chunks["VTEX"].data + 16), 0x7FFFFFFFu);
    EXPECT_EQ(BigEndian32(file, chunks["VTEX"].data + 20), 0x7FFFFFFFu);
}

} // namespace
