// link: zr_formats
// Reads the input as a DoGA attribute file through ReadATRFile, alone and
// collecting the attributes as a shape import does.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "formats/import/atr_reader.h"
#include "model/document.h"
#include "platform/codepage.h"

namespace {

// The input's folder, removed when the run ends.
struct FuzzFolder {
    FuzzFolder()
    {
        char pattern[] = "/tmp/zr_atr_fuzz_XXXXXX";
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
        return true;
    }();
    (void)setup;
    const std::string path = folder + "/fuzz.atr";
    WriteFile(path, data, size);
    const std::wstring wide(path.begin(), path.end());
    std::unique_ptr<MDocument> alone(ReadATRFile(wide.c_str()));
    ATRInfos infos;
    std::unique_ptr<MDocument> collected(ReadATRFile(wide.c_str(), &infos));
    // The file was written: it must open, and read the same both ways.
    if (!alone || !collected || alone->materialCount != collected->materialCount ||
        infos.Count() < collected->materialCount)
        std::abort();
    return 0;
}
