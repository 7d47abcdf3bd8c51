/*
 * Compares serials of undo levels, not document contents.
 */
#include "app/save_point.h"

#include "model/document.h"
#include "model/undo_buffer.h"

void MSavePoint::Mark(const MDocument& document)
{
    const MUndoObject* current = document.undoBuffer->GetCurrent();
    savedLevel = current ? current->serial : 0;
}

bool MSavePoint::IsModified(const MDocument& document) const
{
    const MUndoObject* current = document.undoBuffer->GetCurrent();
    // With no current level the document counts as changed, even straight after Mark.
    return !current || current->serial != savedLevel;
}
