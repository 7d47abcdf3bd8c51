// Allocation of the frame buffer's pixel block and the Z buffer.
#pragma once

#include <cstddef>

namespace zrr {

// Large blocks are aligned to and backed by huge pages where the system
// allows: drawing touches rows all over a frame, and with 4 KiB pages most
// of those touches would also miss the TLB. Free with std::free.
void* AllocateBlock(size_t bytes);

}  // namespace zrr
