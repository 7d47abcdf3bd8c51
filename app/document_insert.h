#pragma once
// Inserting the objects and materials of a read document into the current
// one, with the same-name question for each object whose name the document
// already has.
#include <functional>
#include <vector>

class MDocument;

// The same-name question's answers (its modal results).
enum : int {
    kInsertMergeThis = 6,
    kInsertNewThis = 7,
    kInsertMergeAll = 1,
    kInsertNewAll = 2,
};

// For each material slot of source: the slot of target its faces use from
// now on, -1 for a slot without a valid material. A named material whose
// name target has (ignoring case) maps to that one, unchanged; any other is
// copied into target, an unnamed one with a unique name.
std::vector<int> InsertMaterials(MDocument& target, const MDocument& source);

// Face material through the table: -1 stays -1, an index outside it too.
int MapInsertedMaterial(const std::vector<int>& table, int material);

struct MInsertResult {
    // An object was added or merged.
    bool inserted = false;
    // A clone or merge failed; what came before stays.
    bool outOfMemory = false;
};

// The objects of source in list order: unnamed ones get unique names; a
// clash asks (name as it stands) until an answer covers all further ones;
// merged objects join the existing one, new ones are appended with at most
// one level more depth than the object before them. Then the face
// materials are validated and target is compacted. Nothing happens, not
// even to the materials, when source holds no object. source is used up.
MInsertResult InsertDocument(MDocument& target, MDocument& source, const std::function<int(const char* name)>& ask);
