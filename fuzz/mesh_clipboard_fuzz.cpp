// link: zr_operations
// Pastes the input as a clipboard block into a fresh document. A block the
// reader accepts must describe no more records than its bytes hold, and the
// object pasted from it holds no more than the block described.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_clipboard.h"
#include "model/document.h"
#include "model/object.h"
#include "operations/mesh_clipboard.h"
#include "operations/mesh_clipboard_block.h"
#include "platform/ui_services.h"
#include "settings/machine_facts.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClipboardMesh mesh;
    const bool accepted = ReadClipboardMesh(data, size, &mesh);
    if (accepted && (mesh.vertices.size() * 32 > size || mesh.faces.size() * 120 > size ||
                     mesh.materialNames.size() > size))
        std::abort();

    FuzzClipboard clipboard(MBoxAnswer::Ok);
    clipboard.bytes.assign(data, data + size);
    MUiServices* previous = SetUiServices(&clipboard);
    MDocument doc;
    EditOption option;
    EditCallbackInfo info;
    GetProcessPaste()->Execute(&doc, nullptr, &option, &info);
    SetUiServices(previous);
    if (accepted != (doc.objectCount == 2))
        std::abort();
    if (accepted) {
        const MObject* pasted = doc.getObject(1);
        if (pasted->liveVertexCount != int(mesh.vertices.size()) || pasted->liveFaceCount > int(mesh.faces.size()))
            std::abort();
    }
    return 0;
}
