#pragma once
// Raw memory for the containers: the heap for small buffers, whole pages for
// very large ones. Every call can be made to fail on demand, so that the
// out-of-memory paths of the callers are tested; Linux overcommits and would
// otherwise never show them.
#include <cstddef>

void* HeapAllocBytes(size_t bytes);
void* HeapReallocBytes(void* block, size_t bytes);
void HeapFreeBytes(void* block);

// Read/write pages (never executable), zero-filled; release with the same size.
void* VirtualAllocPages(size_t bytes);
void VirtualFreePages(void* block, size_t bytes);
// Frees a block whose pages a VirtualAllocPagesToOverwrite is likely to want
// soon: from 2 MB on it stays mapped until a call of either after a few
// seconds, or until an allocation finds the system short.
void VirtualFreePagesToReuse(void* block, size_t bytes);
// Pages as VirtualAllocPages gives them, for a caller that writes every byte
// before it reads one: they may be a block freed for reuse a moment ago, its
// old contents still in place.
void* VirtualAllocPagesToOverwrite(size_t bytes);
// Gives the kept blocks back to the system now.
void ReleaseKeptPages();
// The same pages for the pools that hand out single records in place of
// operator new: the failure hook never covered those, so it leaves these
// alone too.
void* VirtualAllocPoolPages(size_t bytes);
// The size of a page, which VirtualAllocPages blocks are aligned to.
size_t PageBytes();
// Has the system map whole pages of a page buffer now (block page-aligned),
// their contents unchanged, so that later first touches don't stop; false
// when the system can't.
bool PrefaultPages(void* block, size_t bytes);

// Test hook: after `successes` further allocations succeed, the next
// `failures` allocations fail (a heap or page request yields null).
void FailAllocationsAfter(long successes, long failures);
void StopFailingAllocations();
