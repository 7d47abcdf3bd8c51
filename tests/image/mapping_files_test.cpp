// The document's mapping images read through the image library: real picture
// files written by the library's own writers and by ImageMagick.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dib_test_image.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "image/image_library_adapter.h"
#include "image_tools.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/image_library.h"
#include "model/mapping.h"
#include "model/material.h"
#include "platform/files.h"
#include "settings/fixed_text.h"
#include "settings/settings_record.h"

namespace fs = std::filesystem;

namespace {

// Common ground of the mapping tests: the real image library, a texture folder that does not exist
// and a document placed in a temporary folder. The library, the debug sink and the texture folder
// are global, so TearDown must reset them for the tests that follow.
class MappingFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        SetDebugPrintSink([](const wchar_t*, int) {});
        savedTextureDir = gIniInfo.TextureDir;
        // The settings folder holds nothing: every picture lies beside the
        // document.
        SetFixedText(gIniInfo.TextureDir, folder.WideFile("nowhere/"));
        document = std::make_unique<MDocument>();
        document->fileName = folder.WideFile("scene.zro");
    }
    void TearDown() override
    {
        // Its images give their bitmaps back to the library that made them.
        document.reset();
        SetFixedText(gIniInfo.TextureDir, savedTextureDir);
        SetDebugPrintSink({});
        SetImageLibrary(nullptr);
    }

    // A width x height picture whose top-left pixel is corner and the rest
    // grey, saved by the library's writer for the file's extension.
    void SavePicture(const std::string& name, int width, int height, Bgr corner)
    {
        // Needs a width and height of at least 1, as the corner goes into rows[0][0]. One odd
        // pixel in a grey picture shows whether it comes back the right way up with its channels
        // in order.
        DibStream picture;
        std::vector<std::vector<Bgr>> rows(size_t(height), std::vector<Bgr>(size_t(width), Rgb(128, 128, 128)));
        rows[0][0] = corner;
        MakePicture(picture, rows);
        ASSERT_TRUE(SaveImageFile(folder.WideFile(name).c_str(), &picture));
    }

    // The document takes over the material and loads its pictures while adding it, so the mapping
    // indices can be read from the material straight after.
    int Add(const std::wstring& texture, const std::wstring& alpha = L"", const std::wstring& bump = L"")
    {
        auto* material = new MMaterial;
        material->textureName = texture;
        material->alphaName = alpha;
        material->bumpName = bump;
        const int index = document->addMaterial(material);
        EXPECT_GE(index, 0);
        return index;
    }

    DibStream& Picture(int mapping) const
    {
        MMapping* map = document->getMapping(mapping);
        EXPECT_NE(map, nullptr);
        EXPECT_NE(map->dib, nullptr);
        return *map->dib;
    }

    // Declared first so that it is destroyed last, after the document whose files it holds.
    TempFolder folder;
    std::wstring savedTextureDir;
    std::unique_ptr<MDocument> document;
};

TEST_F(MappingFilesTest, PicturesBesideTheDocumentAreReadOncePerPathAndKind)
{
    SavePicture("wood.png", 3, 2, Rgb(200, 10, 20));
    SavePicture("mask.bmp", 4, 4, Rgb(255, 255, 255));
    RunTool(kConvert + " -size 5x7 xc:'#336699' PNG24:" + folder.File("relief.png"));

    const int first = Add(L"wood.png", L"mask.bmp", L"relief.png");
    // On a case-sensitive disk no file has this spelling, so the second material gets its map
    // through a path match that ignores case. The shared map then counts two users.
    const int second = Add(L"WOOD.PNG");
    MDocument& doc = *document;
    const MMaterial* a = doc.materials[first];
    const MMaterial* b = doc.materials[second];
    ASSERT_GE(a->textureMapping, 0);
    ASSERT_GE(a->alphaMapping, 0);
    ASSERT_GE(a->bumpMapping, 0);
    EXPECT_EQ(b->textureMapping, a->textureMapping);
    EXPECT_EQ(doc.getMapping(a->textureMapping)->refCount, 2);

    const MImageLibrary& images = GetImageLibrary();
    struct Expected {
        int mapping, width, height;
    };
    for (const Expected& e : {Expected{a->textureMapping, 3, 2}, Expected{a->alphaMapping, 4, 4},
                              Expected{a->bumpMapping, 5, 7}}) {
        const DibStream& picture = Picture(e.mapping);
        EXPECT_EQ(images.GetWidth(&picture), e.width);
        EXPECT_EQ(std::abs(images.GetHeight(&picture)), e.height);
    }
    EXPECT_EQ(GetBgr(Picture(a->textureMapping), 0, 0), Rgb(200, 10, 20));
    // Textures are held at 32 bits, alpha and bump maps as grey levels.
    EXPECT_EQ(Picture(a->textureMapping).GetBitCount(), 32);
    EXPECT_EQ(Picture(a->alphaMapping).GetBitCount(), 8);
    ASSERT_EQ(Picture(a->bumpMapping).GetBitCount(), 8);
    // The file's colour has three different channels (51, 102, 153), so three equal ones here
    // prove it was made grey; which level comes out is left open.
    const Bgr relief = GetBgr(Picture(a->bumpMapping), 2, 3);
    EXPECT_EQ(relief, Rgb(relief.red, relief.red, relief.red));
    EXPECT_NE(relief, Rgb(0, 0, 0));

    // Copied now because a must not be read once its material is deleted. The mask had one user
    // and goes; the texture had two and stays with one.
    const int mask = a->alphaMapping;
    const int texture = a->textureMapping;
    ASSERT_TRUE(doc.deleteMaterial(first));
    EXPECT_EQ(doc.getMapping(mask), nullptr);
    ASSERT_NE(doc.getMapping(texture), nullptr);
    EXPECT_EQ(doc.getMapping(texture)->refCount, 1);
    // The document frees the rest; the leak checker sees any bitmap left.
}

TEST_F(MappingFilesTest, APictureSavedAgainIsReadAgain)
{
    SavePicture("wood.png", 3, 2, Rgb(200, 10, 20));
    MDocument& doc = *document;
    const int index = Add(L"wood.png");
    const int texture = doc.materials[index]->textureMapping;
    ASSERT_GE(texture, 0);
    EXPECT_EQ(doc.reloadChangedMapping(), 0);

    const fs::path file = folder.File("wood.png");
    const auto before = fs::last_write_time(file);
    SavePicture("wood.png", 8, 6, Rgb(0, 0, 250));
    // Both saves can fall within one tick of the file clock, so the stamp is pushed ten seconds
    // on. The reload then counts 1, keeps the map's index and takes the new stamp, so the next
    // call counts 0.
    fs::last_write_time(file, before + std::chrono::seconds(10));
    EXPECT_EQ(doc.reloadChangedMapping(), 1);
    EXPECT_EQ(GetImageLibrary().GetWidth(&Picture(texture)), 8);
    EXPECT_EQ(GetBgr(Picture(texture), 0, 0), Rgb(0, 0, 250));
    EXPECT_EQ(doc.reloadChangedMapping(), 0);
}

TEST_F(MappingFilesTest, DamagedAndUnreadableFilesGiveNoMap)
{
    // The PNG signature and the length of the first chunk, 13, with nothing after them: it starts
    // like a PNG but cannot be decoded.
    WriteBytes(folder.File("damaged.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    WriteBytes(folder.File("wood.bmp"), {'B', 'M', 1, 2, 3});
    SavePicture("leaf.png", 2, 2, Rgb(1, 2, 3));
    // A good PNG under a .gif name must give no map either, so sound contents do not make up for
    // the extension.
    fs::copy_file(folder.File("leaf.png"), folder.File("leaf.gif"));

    for (const char* name : {"damaged.png", "wood.bmp", "leaf.gif", "missing.xyz"}) {
        const std::wstring wide(name, name + std::strlen(name));
        EXPECT_EQ(document->loadMapping(wide.c_str(), 1), -1) << name;
    }
    for (const MMapping* mapping : document->mappings)
        EXPECT_EQ(mapping, nullptr);
}

} // namespace

namespace {

// Works on map objects directly, without going through the document, to check what Load records
// and what Save writes. Messages are kept in log, paired with their quiet value.
class MappingSaveTest : public MappingFilesTest {
protected:
    void SetUp() override
    {
        MappingFilesTest::SetUp();
        // Must follow the base SetUp, whose own sink drops messages and would replace this one.
        // The base TearDown takes it away before log is destroyed.
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
    }
    static int FileBitCount(const std::wstring& path)
    {
        DibStream read;
        return LoadImageFile(path.c_str(), &read) ? read.GetBitCount() : 0;
    }
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(MappingSaveTest, ExtensionsAreMatchedIgnoringCase)
{
    SavePicture("Wood.JPEG", 8, 8, Rgb(250, 250, 250));
    MTexture mapping;
    ASSERT_TRUE(mapping.Load(folder.WideFile("Wood.JPEG").c_str()));
    EXPECT_EQ(mapping.imageWidth, 8);
    EXPECT_EQ(mapping.imageBitCount, 24);
    EXPECT_EQ(mapping.dib->GetBitCount(), 32);
    EXPECT_TRUE(mapping.dib->IsTopDown());
}

TEST_F(MappingSaveTest, TheMissingBmpPlaceholderSavesAsAWhite24BitFile)
{
    const std::wstring path = folder.WideFile("wood.bmp");
    MTexture mapping;
    // A missing .bmp still loads: a white 256 x 256 picture takes its place, with 24 noted as the
    // file's depth. Save then creates the file.
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_EQ(mapping.imageBitCount, 24);
    EXPECT_EQ(mapping.dib->GetBitCount(), 32);
    EXPECT_EQ(mapping.dib->GetWidth(), 256);
    EXPECT_EQ(mapping.dib->GetHeight(), 256);
    ASSERT_TRUE(mapping.Save());
    DibStream read;
    ASSERT_TRUE(read.LoadBmpFileW(path.c_str(), 0x3F));
    EXPECT_EQ(read.GetBitCount(), 24);
    EXPECT_EQ(GetBgr(read, 17, 200), Rgb(255, 255, 255));
    EXPECT_TRUE(log.empty());
}

TEST_F(MappingSaveTest, A24BitFileKeepsItsDepthUnlessSavedAsPng)
{
    SavePicture("wood.bmp", 5, 3, Rgb(10, 20, 30));
    MTexture mapping;
    ASSERT_TRUE(mapping.Load(folder.WideFile("wood.bmp").c_str()));
    EXPECT_EQ(mapping.dib->GetBitCount(), 32);
    ASSERT_TRUE(mapping.Save());
    EXPECT_EQ(FileBitCount(folder.WideFile("wood.bmp")), 24);
    EXPECT_EQ(mapping.imageBitCount, 24);
    EXPECT_EQ(mapping.dib->GetBitCount(), 32) << "the map keeps drawing at 32 bits";
    EXPECT_FALSE(mapping.IsFileModified()) << "the save took the new time stamp";

    // Save writes to whatever fileName holds, so changing it is enough to switch format. The same
    // 32-bit map that went into the .bmp at 24 bits goes into the .png at 32, and imageBitCount
    // follows.
    mapping.fileName = folder.WideFile("wood.png");
    ASSERT_TRUE(mapping.Save());
    EXPECT_EQ(mapping.imageBitCount, 32);
    EXPECT_EQ(FileBitCount(folder.WideFile("wood.png")), 32);
}

TEST_F(MappingSaveTest, ADamagedFileReportsItsErrorName)
{
    WriteBytes(folder.File("wood.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    const std::wstring path = folder.WideFile("wood.png");
    MTexture mapping;
    EXPECT_FALSE(mapping.Load(path.c_str()));
    // A failed load leaves no file name, and IsFileModified must then answer false. Of the two
    // messages the first names the path; the second may have any wording but must not be empty.
    EXPECT_TRUE(mapping.fileName.empty());
    EXPECT_FALSE(mapping.IsFileModified());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], std::make_pair(L"Failed to load a texture image '" + path + L"'.", 1));
    EXPECT_FALSE(log[1].first.empty());
    EXPECT_EQ(log[1].second, 1);
}

TEST_F(MappingSaveTest, AnAlphaMapIsNotWrittenOverItsColourPicture)
{
    SavePicture("leaf.png", 4, 4, Rgb(200, 30, 40));
    const std::wstring path = folder.WideFile("leaf.png");
    std::string before;
    ASSERT_TRUE(ReadWholeFile(path, before, 1 << 20));
    MAlphaMap mapping;
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_EQ(mapping.dib->GetBitCount(), 8);
    // Marks the map as changed, so that Save has something to write and must refuse it. Grey
    // levels written over leaf.png would lose its colours; the flag stays set because the change
    // is still unsaved.
    mapping.edited = true;
    EXPECT_FALSE(mapping.Save());
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after, 1 << 20));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(mapping.edited);
}

} // namespace
