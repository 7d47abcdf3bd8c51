// link: zr_formats
// Imports the input as a DoGA shape through ImportSUFFile with a dialog that
// answers at once. The bytes after the first NUL are its attribute file
// "fuzz.atr". A shape that reads gives faces naming existing vertices and
// materials.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "formats/import/import_entries.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "settings/settings_paths.h"
#include "tests/formats/import/fake_import_dialog.h"

namespace {

// The input's folder, removed when the run ends.
struct FuzzFolder {
    FuzzFolder()
    {
        char pattern[] = "/tmp/zr_suf_fuzz_XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder fuzzFolder;
    const std::string& folder = fuzzFolder.path;
    static const bool setup = [] {
        SetAnsiCodePage("CP932");
        gIniPath = std::wstring(folder.begin(), folder.end()) + L"/Zorva.ini";
        return true;
    }();
    (void)setup;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t objSize = nul ? size_t(nul - data) : size;
    WriteFile(folder + "/fuzz.suf", data, objSize);
    WriteFile(folder + "/fuzz.atr", nul ? nul + 1 : data, nul ? size - objSize - 1 : 0);

    FakeImportDialog dialog;
    const std::string path = folder + "/fuzz.suf";
    std::unique_ptr<MDocument> document(ImportSUFFile(std::wstring(path.begin(), path.end()).c_str(), nullptr, nullptr));
    if (!document)
        return 0;  // a coordinate that is not a number
    const MObject* o = document->getObject(0);
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int k = 0; k < face.numVertex; ++k)
            if (face.index[k] < 0 || face.index[k] >= o->vertexSlots)
                std::abort();
        if (face.material < -1 || face.material >= document->materialCount)
            std::abort();
    }
    return 0;
}
