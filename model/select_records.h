#pragma once
// The form in which the document's selection memory slots keep a selection:
// by uids, so that it survives compaction and reordering of the lists.

struct MSelectID {
    int objectUid;
    int elementUid;
};
