/*
 * Loads the rest of a file, or a range of it, into one owned block. Read takes a regular file
 * through ReadRange, which allocates once and fills the block in parallel pieces; a stream of
 * unknown length goes into a block that Allocate enlarges. Both begin with Release, so a failed
 * read keeps nothing from an earlier one.
 */
#include "formats/import/file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/thread_pool.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

// Blocks this large and larger come in whole pages, which a read of the
// whole file overwrites, so a block given back a moment ago serves again.
constexpr size_t kPagedBytes = size_t(2) << 20;
constexpr size_t kPieceBytes = size_t(8) << 20;

} // namespace

ImportFileBytes::~ImportFileBytes()
{
    Release();
}

void ImportFileBytes::Release()
{
    // The same test Allocate makes on wanted, so a block goes back to the allocator it came from;
    // room must therefore change together with bytes.
    if (room >= kPagedBytes)
        VirtualFreePagesToReuse(bytes, room);
    else
        HeapFreeBytes(bytes);
    bytes = nullptr;
    size = room = 0;
}

bool ImportFileBytes::Allocate(size_t wanted)
{
    char* block = static_cast<char*>(wanted >= kPagedBytes ? VirtualAllocPagesToOverwrite(wanted)
                                                           : HeapAllocBytes(wanted));
    if (!block)
        return false;
    if (bytes)
        std::memcpy(block, bytes, size);
    const size_t kept = size;
    Release();
    bytes = block;
    room = wanted;
    size = kept;
    return true;
}

bool ImportFileBytes::Read(FILE* file)
{
    Release();
    const long at = std::ftell(file);
    offset = at > 0 ? at : 0;
    const int64_t fileSize = RegularFileSize(file);
    if (fileSize >= 0 && at >= 0) {
        if (uint64_t(fileSize) >= uint64_t(PTRDIFF_MAX) ||
            !ReadRange(file, offset, size_t(std::max<int64_t>(fileSize - offset, 0))))
            return false;
    } else {
        // A pipe: read on until it ends, the room doubled as it fills.
        for (;;) {
            // One byte stays free for the LF: with a room of 65536, reading stops at 65535 bytes
            // and the room becomes 131072.
            if (size + 1 >= room && !Allocate(std::max<size_t>(room * 2, 1 << 16))) {
                Release();
                return false;
            }
            const size_t n = std::fread(bytes + size, 1, room - size - 1, file);
            size += n;
            if (n == 0)
                break;
        }
        if (std::ferror(file)) {
            Release();
            return false;
        }
    }
    bytes[size] = '\n';
    std::fseek(file, 0, SEEK_END);
    return true;
}

bool ImportFileBytes::ReadRange(FILE* file, int64_t from, size_t length)
{
    Release();
    offset = from;
    if (length >= size_t(PTRDIFF_MAX) || !Allocate(length + 1))
        return false;
    // 20 MB gives 20 / 8 + 1 = 3 pieces where the pool's cap allows it; a length of 0 still gives
    // one.
    const int pieces = int(std::min<size_t>(length / kPieceBytes + 1, size_t(SharedThreadPool().ThreadCount()) * 2));
    std::atomic<bool> failed{false};
    SharedThreadPool().Run(pieces, [&](int p) {
        // A piece ends where the next begins, by the same formula: 20 bytes in 3 pieces would
        // split at 6 and 13.
        const size_t a = length * size_t(p) / size_t(pieces), b = length * size_t(p + 1) / size_t(pieces);
        if (ReadFileAt(file, from + int64_t(a), bytes + a, b - a) != b - a)
            failed = true;
    });
    if (failed) {
        Release();
        return false;
    }
    size = length;
    bytes[size] = '\n';
    return true;
}
