#pragma once
// The material panel's commands on a document: new (from the default
// material of the settings), clone, delete, the drop that moves a material
// in the list or merges it into another, delete unused, delete all and the
// default material. Each reports whether the document changed and, through
// the undo name it returns, which step the main window records.
#include <string>

class MDocument;
class MMaterial;
class MIniInfo;

// What a command leaves for the main window: the undo step to record (empty
// for none) and whether faces changed (every pane is redrawn then).
struct MMaterialCommit {
    std::wstring undoName;
    bool facesChanged = false;
    bool Recorded() const { return !undoName.empty(); }
};

MMaterialCommit CreateMaterialItem(MDocument& document, const MIniInfo& settings);
MMaterialCommit CloneMaterialItem(MDocument& document, int data);
MMaterialCommit DeleteMaterialItem(MDocument& document, int data);
// Between rows: source moves to target's slot; onto a row: merged into the
// target after the question (not with ctrl).
MMaterialCommit DropMaterialItem(MDocument& document, int source, int target, bool onto, bool ctrl);
// Every valid material no live face uses, in one pass over the faces;
// "NoUnusedMat" when there is none, "MemoryErr" and none deleted when the
// faces cannot be counted.
MMaterialCommit DeleteUnusedMaterials(MDocument& document);
// After the question "DelAllMat".
MMaterialCommit DeleteAllMaterials(MDocument& document);

// The default material of the settings into material (null: nothing), and
// back.
void ApplyDefaultMaterial(MMaterial* material, const MIniInfo& settings);
void StoreDefaultMaterial(const MMaterial& material, MIniInfo& settings);
