// link: zr_formats
// Reads the input as a DoGA attribute file through ReadATRFile, alone and
// collecting the attributes as a shape import does.
#include <cstdint>
#include <memory>

#include "formats/import/atr_reader.h"
#include "fuzz/import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = import_fuzz::WriteInput("fuzz.atr", data, size);
    std::unique_ptr<MDocument> alone(ReadATRFile(path.c_str()));
    ATRInfos infos;
    std::unique_ptr<MDocument> collected(ReadATRFile(path.c_str(), &infos));
    // The file was written: it must open, and read the same both ways.
    if (!alone || !collected || alone->materialCount != collected->materialCount ||
        infos.Count() < collected->materialCount)
        std::abort();
    return 0;
}
