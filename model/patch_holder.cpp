/*
 * Keeps one heap block pointer per face slot; Alloc and the destructor both release old blocks
 * through Clear.
 */
#include "model/patch_holder.h"

#include "model/object.h"
#include "platform/memory.h"

MPatch::MPatch(MObject* owner) : blocks(owner) {}

MPatch::~MPatch()
{
    Clear();
}

void MPatch::Clear()
{
    for (MPoint* block : blocks)
        HeapFreeBytes(block);
    blocks.SetCount(0);
    count = 0;
}

bool MPatch::Alloc(int faceCount)
{
    Clear();
    if (faceCount < 0)
        return false;
    if (faceCount == 0)
        return true;
    if (!blocks.SetCount(faceCount))
        return false;
    // Evaluation can stop partway, and Clear then hands every slot to HeapFreeBytes, so unfilled
    // slots must hold null.
    for (MPoint*& block : blocks)
        block = nullptr;
    count = faceCount;
    return true;
}
