#pragma once
// Whether the document differs from its file. The save point is the undo
// level that was current at the last load or non-compatible save: the
// document is unchanged exactly while that level is current. Undo and Redo
// move between levels; once the level is gone (an edit recorded after
// undoing past it drops the redo levels that led back to it) the document
// stays changed until it is saved again.
#include <cstdint>

class MDocument;

class MSavePoint {
public:
    // The document as it is now is the file's.
    void Mark(const MDocument& document);
    bool IsModified(const MDocument& document) const;

private:
    // The serial of the saved level; 0, no level's, when there was none.
    uint64_t savedLevel = 0;
};
