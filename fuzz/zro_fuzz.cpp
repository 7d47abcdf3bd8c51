// link: zr_fileio
// Reads the input as a native document. A document the reader accepts is
// written again with every chunk and identifier, and that text must load
// back to a document of the same shape: the writer never produces what the
// reader refuses. Blocks are cut into chunks of a line or more on four
// threads, so that small inputs take the parallel path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/thread_pool.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/fileio/zro_block_reader.h"
#include "model/fileio/zro_output.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/codepage.h"

namespace {

std::unique_ptr<MDocument> LoadBytes(const void* data, size_t size)
{
    // fmemopen takes no empty buffer.
    if (size == 0)
        return nullptr;
    FILE* stream = fmemopen(const_cast<void*>(data), size, "rb");
    if (!stream)
        return nullptr;
    LoaderZRO loader;
    std::unique_ptr<MDocument> document(loader.LoadStream(stream, kZroAllChunks));
    std::fclose(stream);
    return document;
}

// Counts that a write and a read must keep.
std::string Shape(const MDocument& d)
{
    std::string s = std::to_string(d.countObject()) + " " + std::to_string(d.countMaterial(false)) + " " +
                    std::to_string(d.blobs->CountBlob()) + " " + std::to_string(d.lightCount);
    for (int i = 0; i < d.objectCount; ++i) {
        if (const MObject* o = d.objects[i])
            s += " " + std::to_string(o->CountVertex()) + "/" + std::to_string(o->CountFace(15));
    }
    for (const MScene* scene : d.scenes)
        s += " " + std::to_string(scene->backImages.GetCount());
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool setUp = [] {
        SetZroChunkLines(1);
        SetSharedThreadCount(4);
        return SetAnsiCodePage("CP932");
    }();
    (void)setUp;
    std::unique_ptr<MDocument> document = LoadBytes(data, size);
    if (!document)
        return 0;
    ZROWriteStream out;
    WriteDocument(document.get(), kZroDocumentFlags | kZroWriteIdentifiers, nullptr, out);
    std::unique_ptr<MDocument> again = LoadBytes(out.Bytes().data(), out.Bytes().size());
    if (!again || Shape(*again) != Shape(*document)) {
        std::fprintf(stderr, "written document does not read back:\n%.*s\n", int(out.Bytes().size()),
                     out.Bytes().data());
        std::abort();
    }
    return 0;
}
