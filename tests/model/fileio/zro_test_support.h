/*
 * Gives the format tests a private folder, a loader and ready-made input. A test builds a document
 * or a string of bytes, and the fixture carries it through a real file in that folder by Save or
 * Load. The loader stays in the fixture, so its error code can be read after a load. SetUp must
 * run before any path is used, and a derived fixture with its own TearDown has to call the one
 * here.
 */
#pragma once
// Helpers of the native format tests: a scratch folder per test, files
// written and read as exact bytes, and loads from bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/material.h"
#include "model/object.h"
#include "settings/settings_record.h"

namespace zro_test {

// Goes in front of hand-written chunks to make a complete file. The line ends are spelled out as
// CR LF because the files are written in binary mode.
inline const std::string kHeader = "Zorvane Document\r\nFormat Text Ver 1.0\r\n\r\n";

// Binary mode keeps line ends and NUL bytes as they are. A file that cannot be opened gives an
// empty string.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so Load can open the file right after.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string Fixture(const char* name)
{
    return ReadBytes(std::filesystem::path(ZR_FIXTURES) / "zro" / name);
}

// A fresh folder for each test, removed afterwards; the vertex form setting
// is put back as well.
class ZroFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would turn into nested folders.
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        folder = std::filesystem::temp_directory_path() / ("zro_" + name + "_" + std::to_string(::getpid()));
        // The process number keeps parallel runs apart, but it can come round again, so leftovers
        // of an earlier run are cleared first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        savedFormat = gIniInfo.ZROFormat;
    }
    void TearDown() override
    {
        gIniInfo.ZROFormat = savedFormat;
        // Restores the owner's rights in case a test took them away; without them the folder could
        // not be emptied.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(folder);
    }

    std::wstring PathOf(const char* name) const { return (folder / name).wstring(); }

    // Saves to name and returns the bytes written ("" when the save failed).
    std::string Save(const MDocument* document, int flags, const char* name = "out.zro")
    {
        if (!SaveDocumentFile(PathOf(name), document, flags, nullptr))
            return "";
        return ReadBytes(folder / name);
    }

    // Each call overwrites in.zro, which stays in place, so a test may load the same file again
    // through the loader. The result is null when the load fails.
    std::unique_ptr<MDocument> Load(const std::string& bytes, int mask = kZroAllChunks)
    {
        WriteBytes(folder / "in.zro", bytes);
        std::unique_ptr<MDocument> document(loader.LoadDocument(PathOf("in.zro"), mask));
        return document;
    }

    std::filesystem::path folder;
    LoaderZRO loader;
    int savedFormat = 0;
};

// A grid of quads with a few triangles, lines, materials, UVs and colours.
inline std::unique_ptr<MDocument> GridDocument(int columns, int rows)
{
    auto document = std::make_unique<MDocument>();
    for (const char* name : {"red", "blue"}) {
        auto* material = new MMaterial;
        material->SetName(name);
        document->addMaterial(material);
    }
    MObject* o = document->getObject(0);
    // A row has one vertex more than it has quads, so vertex (x, y) has index y * side + x. This
    // needs object 0 of the new document to start without vertices.
    const int side = columns + 1;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x)
            o->AddVertex({float(x) * 0.37f + 1e-3f / float(y + 1), float((x * 7 + y * 13) % 101) * -0.011f,
                          float(y) * 0.41f});
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // With 400 columns side is 401, so the cell at x = 2, y = 1 starts at v = 403 and its
            // quad is 403, 404, 805, 804.
            const int v = y * side + x;
            // The test for 17 comes first, so a sum divisible by both, such as 0, gives a
            // triangle; 29 gives a line.
            const int f = (x + y) % 17 == 0 ? o->AddFace4(3, v, v + 1, v + side, 0)
                          : (x + y) % 29 == 0 ? o->AddFace4(2, v, v + 1, 0, 0)
                                              : o->AddFace4(4, v, v + 1, v + side + 1, v + side);
            MFace& face = o->faces[f];
            // Remainders 0 and 1 pick red and blue, and 2 becomes -1, which is neither of them.
            face.material = (x + y) % 3 == 2 ? -1 : (x + y) % 3;
            for (int c = 0; c < face.numVertex; ++c)
                face.uv[c] = {float(x + c) / float(columns), float(y) / float(rows)};
            if (x % 11 == 0)
                face.color[0] = 0xFF00FF00u + uint32_t(y);
        }
    }
    return document;
}

} // namespace zro_test
