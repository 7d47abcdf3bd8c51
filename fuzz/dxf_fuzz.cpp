// link: zr_formats
// Imports the input as a DXF file through ImportDXFFile with a dialog that
// answers at once. Every file that opens gives a document whose faces name
// existing vertices.
#include <cstdint>
#include <memory>

#include "formats/import/import_entries.h"
#include "fuzz/import_fuzz_support.h"
#include "tests/formats/import/fake_import_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = import_fuzz::WriteInput("fuzz.dxf", data, size);
    FakeImportDialog dialog;
    std::unique_ptr<MDocument> document(ImportDXFFile(path.c_str(), nullptr, nullptr));
    if (!document)
        std::abort();  // the file was written: it must open
    import_fuzz::CheckFaces(*document, false);
    return 0;
}
