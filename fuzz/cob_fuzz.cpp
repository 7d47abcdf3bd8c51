// link: zr_formats
// Imports the input as a trueSpace object through ImportCOBFile with a
// dialog that answers at once. A file that fails comes back as null; one that
// reads must give a document whose faces name existing vertices and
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
        char pattern[] = "/tmp/zr_cob_fuzz_XXXXXX";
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
    const std::string path = folder + "/fuzz.cob";
    WriteFile(path, data, size);
    FakeImportDialog dialog;
    std::unique_ptr<MDocument> document(ImportCOBFile(std::wstring(path.begin(), path.end()).c_str(), nullptr, nullptr));
    if (!document)
        return 0;
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* o = document->objects[i];
        for (int f = 0; o && f < o->faceSlots; ++f)
            for (int k = 0; k < o->faces[f].numVertex; ++k)
                if (o->faces[f].index[k] < 0 || o->faces[f].index[k] >= o->vertexSlots)
                    std::abort();
        for (int f = 0; o && f < o->faceSlots; ++f)
            if (o->faces[f].material < -1 || o->faces[f].material >= document->materialCount)
                std::abort();
    }
    return 0;
}
