#pragma once
// Whether the document differs from its file. The save point is the undo
// level that was current at the last load or non-compatible save; the
// document is unchanged exactly while that level is current, which the
// document's count of unsaved edits tells (0 there) as long as the level
// still exists. Recording a step while behind the save point drops the redo
// levels that lead back to it, and from then on the document stays changed
// until it is saved.
class MSavePoint {
public:
    // The document as it is now is the file's (its count is 0).
    void Mark() { reachable = true; }
    // Before an undo step is recorded while the count is editCount.
    void BeforeRecord(int editCount)
    {
        if (editCount < 0)
            reachable = false;
    }
    bool IsModified(int editCount) const { return !reachable || editCount != 0; }

private:
    bool reachable = true;
};
