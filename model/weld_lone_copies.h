#pragma once
// The part of a weld that needs no search. A position whose copies are the
// only vertices within the distance of it welds as the slot-order rule has
// it: its first copy survives, since no survivor lies near it, and every
// later copy welds to that one, the only survivor in reach. Such positions
// are found cell by cell on a grid much coarser than the distance, on the
// shared pool's threads: a cell qualifies when its few positions keep clear
// of its walls and of each other by more than the distance, so that no
// vertex outside the cell can be near them. What is left over never comes
// within the distance of a settled vertex, so the full search can decide it
// alone and give what it would have given with them.
#include <cstdint>

#include "foundation/mvector.h"

struct MVertex;

// Marks of the slots of a weld.
enum MWeldMark : uint8_t {
    kWeldSkipped = 0,
    kWeldCandidate = 1,
    // Decided here: a first copy that survives or a later one welded to it.
    kWeldSettled = 2,
};

// marks: one per slot, kWeldCandidate for the vertices that take part (live,
// finite and in the caller's filter); those settled here become
// kWeldSettled, and map[i] of a later copy becomes its first copy. Returns
// the number welded, or -1 when memory is short (marks and map may then be
// partly written). allocator takes the large arrays.
int WeldLoneCopies(const MVertex* vertices, int slots, float distance, uint8_t* marks, int32_t* map,
                   MMemoryAllocator* allocator);
