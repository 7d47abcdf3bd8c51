// link: zr_formats
// Imports the input as a DoGA shape through ImportSUFFile with a dialog that
// answers at once. The bytes after the first NUL are its attribute file
// "fuzz.atr". A shape that reads gives faces naming existing vertices and
// materials.
#include <cstdint>
#include <memory>

#include "formats/import/import_entries.h"
#include "fuzz/import_fuzz_support.h"
#include "tests/formats/import/fake_import_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const import_fuzz::SplitInput input(data, size);
    const std::wstring path = import_fuzz::WriteInput("fuzz.suf", data, input.firstSize);
    import_fuzz::WriteInput("fuzz.atr", input.second, input.secondSize);

    FakeImportDialog dialog;
    std::unique_ptr<MDocument> document(ImportSUFFile(path.c_str(), nullptr, nullptr));
    if (!document)
        return 0;  // a coordinate that is not a number
    import_fuzz::CheckFaces(*document, true);
    return 0;
}
