// link: zr_formats
// Imports the input as an OBJ model through ImportOBJFile with a dialog that
// answers at once. The bytes after the first NUL are the material library
// "fuzz.mtl" beside it, which the model may name.
#include <cstdint>
#include <memory>

#include "formats/import/import_entries.h"
#include "fuzz/import_fuzz_support.h"
#include "tests/formats/import/fake_import_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const import_fuzz::SplitInput input(data, size);
    const std::wstring path = import_fuzz::WriteInput("fuzz.obj", data, input.firstSize);
    import_fuzz::WriteInput("fuzz.mtl", input.second, input.secondSize);

    FakeImportAnswer answer;
    answer.checkJoinVertex = true;
    answer.checkInvertV = true;
    FakeImportDialog dialog(answer);
    std::unique_ptr<MDocument> document(ImportOBJFile(path.c_str(), nullptr, nullptr));
    if (!document)
        std::abort();  // the file was written: it must open
    return 0;
}
