// link: zr_formats
// Imports the input as a trueSpace object through ImportCOBFile with a
// dialog that answers at once. A file that fails comes back as null; one that
// reads must give a document whose faces name existing vertices and
// materials, with positions and texture coordinates that are numbers.
#include <cstdint>
#include <memory>

#include "formats/import/import_entries.h"
#include "fuzz/import_fuzz_support.h"
#include "tests/formats/import/fake_import_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = import_fuzz::WriteInput("fuzz.cob", data, size);
    FakeImportDialog dialog;
    std::unique_ptr<MDocument> document(ImportCOBFile(path.c_str(), nullptr, nullptr));
    if (!document)
        return 0;
    import_fuzz::CheckFaces(*document, true);
    import_fuzz::CheckFiniteValues(*document);
    return 0;
}
