/*
 * Checks how a document finds, loads, shares and frees the images that its materials name as
 * texture, alpha and bump maps. The tests write small files into a temporary folder, point the
 * settings at it, and let a fake reader count reads and living pictures. Adding a material binds
 * its names to slots in the document's image list, and the tests then follow slot index, reference
 * count and picture through delete, replace, merge, update and reload. The redirected settings and
 * the two message sinks are global, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fake_image_files.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/fixed_text.h"
#include "settings/settings_record.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty image folder, redirected settings and captured debug output. Documents
// are locals of the tests, so they release their images while the fake reader in the fixture still
// exists.
class DocumentMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("zr_document_mapping_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Copied as strings before the calls below overwrite the settings.
        savedFolders = {gIniInfo.TextureDir, gIniInfo.AlphaDir, gIniInfo.BumpDir};
        // The three kinds share one folder, so one file can serve as texture, alpha map and bump
        // map. That is what lets a test show that sharing depends on the kind as well as on the
        // file.
        SetFixedText(gIniInfo.TextureDir, Wide("tex/"));
        SetFixedText(gIniInfo.AlphaDir, Wide("tex/"));
        SetFixedText(gIniInfo.BumpDir, Wide("tex/"));
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([](const wchar_t*, int) {});
    }
    void TearDown() override
    {
        // Comes first so that the cleanup below does not run with allocations still failing if a
        // test left that switched on.
        StopFailingAllocations();
        // The sink set in SetUp captures this fixture, so it must be gone before the fixture is
        // destroyed.
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetFixedText(gIniInfo.TextureDir, savedFolders[0]);
        SetFixedText(gIniInfo.AlphaDir, savedFolders[1]);
        SetFixedText(gIniInfo.BumpDir, savedFolders[2]);
        fs::remove_all(folder);
    }

    // The path of a name inside the test folder.
    std::wstring Wide(const std::string& relative) const { return (folder / relative).wstring(); }

    // Creates the parent folders and replaces the file, byte for byte. The stream is a temporary
    // that closes at the end of its statement, so the bytes are on disk before the path is
    // returned.
    std::wstring Write(const std::string& relative, const std::string& bytes)
    {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << bytes;
        return Wide(relative);
    }

    // A later save of the file with other bytes.
    void Rewrite(const std::string& relative, const std::string& bytes)
    {
        // The file must exist already. Its old time plus ten seconds is set after the write, so
        // the change shows even when both saves fall within one tick of the file clock.
        const auto time = fs::last_write_time(folder / relative);
        Write(relative, bytes);
        fs::last_write_time(folder / relative, time + std::chrono::seconds(10));
    }

    // Stores a material naming the three maps; returns its slot.
    static int Add(MDocument& doc, const std::wstring& texture, const std::wstring& alpha = L"",
                   const std::wstring& bump = L"")
    {
        // The document owns the material once addMaterial succeeds, and has bound its maps by
        // then: callers read the mapping indices straight after this returns.
        auto* material = new MMaterial;
        material->textureName = texture;
        material->alphaName = alpha;
        material->bumpName = bump;
        const int index = doc.addMaterial(material);
        EXPECT_GE(index, 0);
        return index;
    }

    // Counts the slots in use rather than the length of the list, because a freed image leaves a
    // null slot behind and keeps the other indices valid.
    static int Images(const MDocument& doc)
    {
        int count = 0;
        for (const MMapping* mapping : doc.mappings)
            count += mapping != nullptr;
        return count;
    }

    // The reads of a file of the texture folder.
    int Reads(const std::string& name) const
    {
        // The key is the full path spelled as the document builds it from the settings folder. A
        // file that was never read has no entry, which counts as 0.
        const auto found = files.reads.find(Wide("tex/" + name));
        return found == files.reads.end() ? 0 : found->second;
    }

    // The index must name an image that holds a picture, since neither pointer is checked. The
    // reference is good only while that picture lives.
    static const std::string& Bytes(const MDocument& doc, int index)
    {
        return FakeImageFiles::Picture(doc.getMapping(index)->dib).bytes;
    }

    fs::path folder;
    std::vector<std::wstring> savedFolders;
    FakeImageFiles files;
    std::wstring debugOut;
};

// Walks the search order: absolute name, document folder, import folder, then the settings folder
// for the kind (1 texture, 2 alpha, 3 bump). wood.png lies in both docs and import, so the result
// shows which folder was asked first.
TEST_F(DocumentMappingTest, FileMappingFileResolvesANameByTheDocumentThenTheSettings)
{
    Write("docs/wood.png", "docs");
    Write("docs/sub/leaf.png", "leaf");
    Write("import/wood.png", "import");
    Write("import/fern.png", "fern");
    SetFixedText(gIniInfo.TextureDir, Wide("tex/"));
    SetFixedText(gIniInfo.AlphaDir, Wide("alpha")); // typed without its separator
    // An empty folder leaves the bare name as the result for kind 3.
    SetFixedText(gIniInfo.BumpDir, L"");
    const std::wstring document = Wide("docs/scene.zro");
    const std::wstring imported = Wide("import/model.obj");

    struct Case {
        std::wstring fileName, importFileName, name;
        int kind;
        bool resolves;
        std::wstring expected;
    };
    // A name found beside a file is joined with a backslash and keeps its own spelling: WOOD.PNG
    // matches wood.png on disk but comes back in capitals. A settings folder gets a separator only
    // if it lacks one, so "tex/" stays as it is and "alpha" gains a backslash.
    const Case cases[] = {
        // Absolute names stand as they are, found or not, whatever the kind.
        {document, L"", L"C:\\maps\\wood.png", 1, true, L"C:\\maps\\wood.png"},
        {document, L"", L"c:/maps/wood.png", 2, true, L"c:/maps/wood.png"},
        {document, L"", L"\\\\server\\maps\\wood.png", 3, true, L"\\\\server\\maps\\wood.png"},
        {document, L"", L"//server/maps/wood.png", 9, true, L"//server/maps/wood.png"},
        {document, L"", L"/elsewhere/wood.png", 1, true, L"/elsewhere/wood.png"},
        // Beside the document first, in any case, with either separator.
        {document, imported, L"wood.png", 1, true, Wide("docs") + L"\\wood.png"},
        {document, L"", L"WOOD.PNG", 1, true, Wide("docs") + L"\\WOOD.PNG"},
        {document, L"", L"sub\\leaf.png", 2, true, Wide("docs") + L"\\sub\\leaf.png"},
        // Then beside the imported file.
        {document, imported, L"fern.png", 1, true, Wide("import") + L"\\fern.png"},
        {L"", imported, L"wood.png", 1, true, Wide("import") + L"\\wood.png"},
        // Else in the folder of the kind, where it need not exist.
        {document, imported, L"missing.png", 1, true, Wide("tex/") + L"missing.png"},
        {L"", L"", L"wood.png", 1, true, Wide("tex/") + L"wood.png"},
        // No fixed buffer bounds the result.
        {L"", L"", std::wstring(2000, L'x') + L".png", 1, true, Wide("tex/") + std::wstring(2000, L'x') + L".png"},
        {document, L"", L"missing.png", 2, true, Wide("alpha") + L"\\missing.png"},
        {document, L"", L"missing.png", 3, true, L"missing.png"},
        {document, L"", L"missing.png", 4, true, L"missing.png"},
        {document, L"", L"missing.png", 5, true, L"missing.png"},
        // A kind without a folder resolves only what lies beside the files.
        {document, L"", L"wood.png", 0, true, Wide("docs") + L"\\wood.png"},
        {document, L"", L"missing.png", 0, false, L"untouched"},
        {document, L"", L"missing.png", 6, false, L"untouched"},
    };
    for (const Case& c : cases) {
        // Cuts the trace at 40 characters because one name is over 2000 long.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.begin() + std::min<size_t>(c.name.size(), 40)) + " kind " +
                     std::to_string(c.kind));
        MDocument doc;
        doc.fileName = c.fileName;
        doc.importFileName = c.importFileName;
        // A marker value: when nothing resolves, the output must be left as the caller had it.
        std::wstring out = L"untouched";
        EXPECT_EQ(doc.FileMappingFile(out, c.name.c_str(), c.kind), c.resolves);
        EXPECT_EQ(out, c.expected);
    }

    // A null name is reported and refused, again without touching the output.
    MDocument doc;
    std::wstring out = L"untouched";
    debugOut.clear();
    EXPECT_FALSE(doc.FileMappingFile(out, nullptr, 1));
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(debugOut, L"MDocument::FileMappingFile() : Illegal path.\r\n");
}

// Images are shared per file and kind. The first material loads wood.png; the second finds it
// despite the capitals, raising the count to 2, and loads it once more as an alpha map, which
// makes two images and two reads.
TEST_F(DocumentMappingTest, MaterialsNamingOneFileShareOneImageUntilTheLastIsDeleted)
{
    Write("tex/wood.png", "wood");
    {
        MDocument doc;
        const int first = Add(doc, L"wood.png");
        const int second = Add(doc, L"WOOD.png", L"wood.png");
        const MMaterial* a = doc.materials[first];
        const MMaterial* b = doc.materials[second];

        ASSERT_GE(a->textureMapping, 0);
        EXPECT_EQ(b->textureMapping, a->textureMapping);
        const int texture = a->textureMapping;
        EXPECT_EQ(doc.getMapping(texture)->refCount, 2);
        EXPECT_EQ(doc.getMapping(texture)->GetKind(), 1);
        EXPECT_EQ(Reads("wood.png"), 2) << "once as texture, once as alpha map";
        // The same file as an alpha map is an image of its own kind.
        ASSERT_GE(b->alphaMapping, 0);
        EXPECT_NE(b->alphaMapping, texture);
        EXPECT_EQ(doc.getMapping(b->alphaMapping)->GetKind(), 2);
        EXPECT_EQ(b->bumpMapping, -1);
        EXPECT_EQ(Images(doc), 2);

        ASSERT_TRUE(doc.deleteMaterial(first));
        ASSERT_NE(doc.getMapping(texture), nullptr) << "still used by the second material";
        EXPECT_EQ(doc.getMapping(texture)->refCount, 1);
        EXPECT_EQ(b->textureMapping, texture);
        EXPECT_EQ(Bytes(doc, texture), "wood");

        // Taken before the delete, because b is not to be read afterwards.
        const int alpha = b->alphaMapping;
        ASSERT_TRUE(doc.deleteMaterial(second));
        EXPECT_EQ(doc.getMapping(texture), nullptr);
        EXPECT_EQ(doc.getMapping(alpha), nullptr);
        EXPECT_EQ(Images(doc), 0);
        EXPECT_EQ(files.alive, 0);

        // Images still in use at the end go with the document.
        Add(doc, L"wood.png");
        // Two pictures for three uses: the shared texture and the alpha map.
        Add(doc, L"wood.png", L"wood.png");
        EXPECT_EQ(files.alive, 2);
    }
    EXPECT_EQ(files.alive, 0);
}

// Replacing must take the new material's references before dropping the old one's. In the other
// order a shared image would reach zero, be freed and be read again, which the pointer and the
// read count below would show.
TEST_F(DocumentMappingTest, ReplacingAMaterialKeepsTheImagesBothUseAndFreesTheRest)
{
    Write("tex/wood.png", "wood");
    Write("tex/mask.png", "mask");
    Write("tex/stone.png", "stone");
    MDocument doc;
    const int index = Add(doc, L"wood.png", L"mask.png");
    const int texture = doc.materials[index]->textureMapping;
    const MMapping* wood = doc.getMapping(texture);

    // An edited copy, as the material dialog makes one, naming the same
    // texture: it carries the indices without holding references of its own.
    MMaterial* copy = MMaterial::Clone(doc.materials[index]);
    // The copied alpha index stays behind when the name is cleared, so binding has to go by the
    // name and reset the index to -1.
    copy->alphaName.clear();
    ASSERT_TRUE(doc.replaceMaterial(index, copy));
    EXPECT_EQ(doc.getMapping(texture), wood) << "never unloaded in between";
    EXPECT_EQ(wood->refCount, 1);
    EXPECT_EQ(Reads("wood.png"), 1);
    EXPECT_EQ(copy->alphaMapping, -1);
    EXPECT_EQ(Images(doc), 1) << "the mask nobody names any more is freed";

    auto* stone = new MMaterial;
    stone->textureName = L"stone.png";
    ASSERT_TRUE(doc.replaceMaterial(index, stone));
    // Null here also shows that the stone image was put in a different slot from the wood.
    EXPECT_EQ(doc.getMapping(texture), nullptr);
    ASSERT_GE(stone->textureMapping, 0);
    EXPECT_EQ(Bytes(doc, stone->textureMapping), "stone");
    EXPECT_EQ(doc.getMapping(stone->textureMapping)->refCount, 1);
    EXPECT_EQ(files.alive, 1);
}

// A merge removes the source material and its references with it: wood drops from 2 users to 1 and
// keeps its slot, while mask and relief lose their sole user and are freed.
TEST_F(DocumentMappingTest, MergingAMaterialReleasesItsMaps)
{
    Write("tex/wood.png", "wood");
    Write("tex/mask.png", "mask");
    Write("tex/relief.png", "relief");
    MDocument doc;
    const int source = Add(doc, L"wood.png", L"mask.png", L"relief.png");
    const int dest = Add(doc, L"wood.png");
    const int texture = doc.materials[dest]->textureMapping;
    ASSERT_EQ(Images(doc), 3);

    ASSERT_TRUE(doc.mergeMaterial(source, dest));
    EXPECT_EQ(Images(doc), 1);
    ASSERT_NE(doc.getMapping(texture), nullptr);
    EXPECT_EQ(doc.getMapping(texture)->refCount, 1);
    EXPECT_EQ(files.alive, 1);
}

// updateMapping rebuilds indices and counts from the names alone and frees what no material names.
TEST_F(DocumentMappingTest, UpdateMappingCountsEachImagesUsersAfresh)
{
    Write("tex/wood.png", "wood");
    Write("tex/stone.png", "stone");
    Write("tex/bark.png", "bark");
    MDocument doc;
    const int a = Add(doc, L"wood.png");
    const int b = Add(doc, L"wood.png");
    const int wood = doc.materials[a]->textureMapping;
    auto* temp = new MMaterial;
    temp->textureName = L"wood.png";
    // Put straight into the temporary list, so nothing has bound its texture yet and it holds no
    // reference until the update.
    ASSERT_TRUE(doc.tempMaterials.Add(temp));

    // Binding again counts the same users twice until the next update.
    doc.SetTextureToMaterial(a);
    // Two references from adding plus two from these calls make 4, since binding does not give
    // back the old reference.
    doc.SetTextureToMaterial(b);
    EXPECT_EQ(doc.getMapping(wood)->refCount, 4);
    // Cleared so that the check below shows the update setting it.
    doc.materials[a]->changed = false;
    doc.updateMapping();
    EXPECT_EQ(doc.getMapping(wood)->refCount, 3) << "two materials and the temporary one";
    EXPECT_EQ(temp->textureMapping, wood);
    EXPECT_TRUE(doc.materials[a]->changed);
    EXPECT_EQ(Reads("wood.png"), 1);

    // A restored snapshot holds indices that may name anything by now.
    doc.materials[b]->textureMapping = 7;
    // After these edits stone is the one name left. The index 7 must be neither trusted nor
    // released, only overwritten.
    doc.materials[a]->textureName.clear();
    doc.materials[b]->textureName = L"stone.png";
    temp->textureName.clear();
    doc.updateMapping();
    EXPECT_EQ(doc.getMapping(wood), nullptr) << "nobody names the wood any more";
    EXPECT_EQ(doc.materials[a]->textureMapping, -1);
    const int stone = doc.materials[b]->textureMapping;
    ASSERT_GE(stone, 0);
    EXPECT_EQ(Bytes(doc, stone), "stone");
    EXPECT_EQ(doc.getMapping(stone)->refCount, 1);
    EXPECT_EQ(files.alive, 1);

    // The emptied slot is the first the next load takes.
    const int c = Add(doc, L"bark.png");
    // A slot index can therefore name a different image later, so an index kept from before a
    // release must not be reused.
    EXPECT_EQ(doc.materials[c]->textureMapping, wood);
    EXPECT_EQ(Bytes(doc, wood), "bark");
}

// A failed load returns -1 and must leave neither a list entry nor a living picture behind,
// wherever it fails.
TEST_F(DocumentMappingTest, WhatCannotBeLoadedGivesNoIndexAndLeavesNoImage)
{
    Write("tex/wood.png", "wood");
    Write("tex/damaged.png", "bad bytes");
    MDocument doc;
    struct Case {
        const wchar_t* name;
        int kind;
    };
    // Kinds 4 and 5 resolve but have no image class. A missing file only
    // fails when its extension has no reader of its own (a missing .png
    // gives the white placeholder).
    const Case cases[] = {{L"wood.png", 4}, {L"wood.png", 5}, {L"wood.png", 9},
                          {L"missing.xyz", 1}, {L"damaged.png", 2}};
    // Kind 9 fails at resolving, as it has no folder, and damaged.png fails while being read.
    for (const Case& c : cases) {
        EXPECT_EQ(doc.loadMapping(c.name, c.kind), -1) << c.kind;
        EXPECT_EQ(Images(doc), 0);
        EXPECT_EQ(files.alive, 0);
    }
    EXPECT_EQ(doc.loadMapping(nullptr, 1), -1);

    // One map that fails does not keep the other maps of the same material from being bound.
    const int index = Add(doc, L"missing.xyz", L"wood.png", L"damaged.png");
    EXPECT_EQ(doc.materials[index]->textureMapping, -1);
    EXPECT_GE(doc.materials[index]->alphaMapping, 0);
    EXPECT_EQ(doc.materials[index]->bumpMapping, -1);

    // When the list cannot grow, the new image goes again.
    {
        // A separate, empty document has to allocate for its first entry, so the failure hits the
        // growth of the list.
        MDocument full;
        FailAllocationsAfter(0, 1000);
        EXPECT_EQ(full.loadMapping(L"wood.png", 1), -1);
        StopFailingAllocations();
        EXPECT_EQ(full.mappings.GetCount(), 0);
        EXPECT_EQ(files.alive, 1) << "only the alpha map of the first document";
    }

    // -1 is the index of an unbound map, and the count is the first index past the end.
    for (int bad : {-1, doc.mappings.GetCount(), 1000}) {
        EXPECT_EQ(doc.getMapping(bad), nullptr);
        EXPECT_FALSE(doc.releaseMapping(bad));
    }
}

// reloadChangedMapping returns how many images changed. Two files are rewritten below, but stone
// is marked as edited, so the result is 1.
TEST_F(DocumentMappingTest, ChangedFilesAreReadAgainUnlessEditedInMemory)
{
    Write("tex/wood.png", "wood");
    Write("tex/stone.png", "stone");
    Write("tex/bark.png", "bark");
    MDocument doc;
    // Holds image slots, not material indices.
    std::vector<int> slots;
    for (const wchar_t* name : {L"wood.png", L"stone.png", L"bark.png"}) {
        const int index = Add(doc, name);
        slots.push_back(doc.materials[index]->textureMapping);
    }
    const int wood = slots[0], stone = slots[1], bark = slots[2];
    EXPECT_EQ(doc.reloadChangedMapping(), 0);

    doc.getMapping(stone)->edited = true;
    Rewrite("tex/wood.png", "knotty wood");
    Rewrite("tex/stone.png", "painted over");
    EXPECT_EQ(doc.reloadChangedMapping(), 1);
    EXPECT_EQ(Bytes(doc, wood), "knotty wood");
    EXPECT_EQ(Reads("wood.png"), 2);
    EXPECT_EQ(Bytes(doc, stone), "stone") << "the edits in memory are kept";
    EXPECT_EQ(Reads("stone.png"), 1);
    // The reload took note of the new file time, so the same save is not counted twice.
    EXPECT_EQ(doc.reloadChangedMapping(), 0);

    // A file that no longer reads leaves its image without a picture, which
    // changes the drawing as well.
    Rewrite("tex/bark.png", "bad now");
    EXPECT_EQ(doc.reloadChangedMapping(), 1);
    EXPECT_EQ(doc.getMapping(bark)->dib, nullptr);
    // The failed read counted once; an unchanged file is not counted again even though its image
    // has no picture.
    EXPECT_EQ(doc.reloadChangedMapping(), 0);
}

// Temporary materials are addressed from -2 downwards: -2 is slot 0, left empty here, and -3 is
// slot 1, the material with the bump map.
TEST_F(DocumentMappingTest, SetTextureToMaterialTakesTemporaryMaterialsAndRefusesOthers)
{
    Write("tex/wood.png", "wood");
    MDocument doc;
    ASSERT_TRUE(doc.tempMaterials.Add(nullptr));
    auto* temp = new MMaterial;
    temp->bumpName = L"wood.png";
    ASSERT_TRUE(doc.tempMaterials.Add(temp));
    doc.SetTextureToMaterial(-3);
    ASSERT_GE(temp->bumpMapping, 0);
    EXPECT_EQ(doc.getMapping(temp->bumpMapping)->GetKind(), 3);
    EXPECT_TRUE(temp->changed);

    // No stored material at 0, an empty temporary slot at -2, and one past the temporary list at
    // -4.
    for (int bad : {0, -2, -4}) {
        debugOut.clear();
        doc.SetTextureToMaterial(bad);
        EXPECT_NE(debugOut.find(L"MDocument::SetTextureToMaterial() : Illegal index of material.\r\n"),
                  std::wstring::npos)
            << bad;
    }
}

} // namespace
