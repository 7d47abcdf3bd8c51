#pragma once
// MDocument: the root of the model. It owns the object list with its
// hierarchy, the temporary objects and materials of the tools, the materials
// and their mapping images, the four view scenes, the metaballs, the lights,
// the selection memory slots, the text labels and the undo buffer.
//
// It is also the allocator of the model: the arrays of the document and of
// its objects ask it to release memory when an allocation fails, and it
// gives memory back by dropping the oldest undo level while two or more
// exist, so a shortage anywhere is met by giving up undo history first.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/select_records.h"

class MBlobObject;
class MMapping;
class MMaterial;
class MObject;
class MScene;
class MShadingInfo;
class MUndoBuffer;
class MUndoObject;
struct MDoubleMatrix;

// An on-screen text label of a tool: its position in the view, as its
// creator sets it, and its text.
struct MStringObject {
    float x = 0.0f;
    float y = 0.0f;
    std::wstring text;
};

class MDocument : public MMemoryAllocator {
public:
    static constexpr int kViewCount = 4;
    static constexpr int kLightCount = 3;
    static constexpr int kSelectMemorySlots = 4;
    // Names built by setUniqueObjectName fit a buffer of this size.
    static constexpr int kUniqueNameSize = 63;

    // One empty object "obj1" (uid 1, current), no material, one white
    // light, the perspective scene current.
    MDocument();
    MDocument(const MDocument&) = delete;
    MDocument& operator=(const MDocument&) = delete;
    ~MDocument() override;

    // Heap blocks; a failure drops undo levels and retries. Free with
    // HeapFreeBytes.
    void* Alloc(size_t size) override;
    void* Realloc(void* block, size_t size) override;
    // Drops the oldest undo level while two or more exist. The newest level,
    // the redo levels and the current snapshot are never released here.
    bool ReleaseMemory() override;

    // --- Change state ---
    // Clears the change flags of the document and of everything in it; the
    // objects drop their derived caches with it.
    void clearModified();
    bool isObjectModified() const;
    // With includeTemp also a changed temporary material of group bit 2.
    bool isMaterialModified(bool includeTemp) const;
    bool isSceneModified() const;
    void setSceneModified();

    // --- Scenes ---
    // Deletes the scene of the current view and takes over the given one in
    // its place; null is refused (false), since every slot holds a scene.
    bool replaceCurrentScene(MScene* scene);
    // 0..3 for one of the four scenes, else -1.
    int getSceneIndex(const MScene* scene) const;
    // Sizes the current scene for its pane and hands it the ambient colour
    // and the first light.
    void initSceneSize(int width, int height);
    // Makes view 0..3 current here and on every object and temporary object,
    // so drawing and picking use that pane's projected geometry; false, with
    // nothing changed, for another view.
    bool setCurrentView(int view);

    // --- Names and paths ---
    // A non-empty name empties importFileName.
    void setFileName(const std::wstring& path);
    // Only while fileName is empty.
    void setImportFileName(const std::wstring& path);

    // --- Diagnostics ---
    // Writes the memory report to the debug log; returns the total in bytes.
    uint64_t ReportMemoryStatus() const;

    // --- Object list ---
    // Stores object and returns its slot, or -1 (null object, memory short).
    // With a reference in the list: insertAfter false makes it the last child
    // of the reference, insertAfter true its next sibling after the whole
    // subtree. Without one: first (insertAfter) or last, at depth 0. An
    // object already in the list is not added again; its slot is returned.
    int addObject(MObject* object, MObject* reference, bool insertAfter);
    // Deletes the object in the slot and stores object there (null leaves the
    // slot empty and moves the deleted object's subtree up one level).
    bool replaceObject(int index, MObject* object);
    // The slot stays empty until compaction.
    bool deleteObject(int index);
    // Exchanges two slots; depths are not changed.
    bool swapObject(int a, int b);
    // Deletes every object and frees the list.
    void clearObject();
    // Closes the empty slots of the object list, keeping the order and the
    // current object, compacts every object (with removeUnused after a
    // recount of vertex references), then the metaballs and the materials
    // (document_compact.cpp).
    void Compact(bool removeUnused);
    // Null for an empty slot; an index outside the list is also reported.
    MObject* getObject(int index) const;
    MObject* getCurrentObject() const;
    // An index without an object makes the current object -1.
    void setCurrentObjectIndex(int index);
    // The object's stored index (-2-k for temporary object k), -1 for null.
    int getObjectIndex(const MObject* object) const;
    // Slots that hold an object.
    int countObject() const;
    // The first object whose name equals name ignoring ASCII case, or -1.
    int getObjectIndexByName(const char* name) const;
    // A name no object has, at most size - 1 bytes: base with its trailing
    // number raised (box3 gives box4, box gives box1 or the next free one),
    // "obj1" and up without a usable base. The base is cut on a character
    // boundary so that it and the number fit. False, with out empty, when no
    // number fits in size.
    bool makeUniqueObjectName(char* out, int size, const char* base) const;
    // Names object uniquely, from the current object's name when fromCurrent
    // is set and another object is current.
    void setUniqueObjectName(MObject* object, bool fromCurrent);

    // --- Hierarchy: the list order and the depths encode it ---
    // The nearest earlier object one level up, or -1.
    int getParentObjectIndex(int index) const;
    MObject* getParentObject(const MObject* object) const;
    // Children (or all descendants) in list order into out; returns their
    // count, or -1 with out empty when out cannot grow.
    int getChildObjects(const MObject* object, MVector<MObject*>& out, bool allDescendants) const;
    // An object is not its own ancestor.
    bool isAncestorObject(const MObject* ancestor, const MObject* object) const;
    // G = L(object) x L(parent) x ... x L(root), in double precision; an
    // object outside the list has only its own local matrix, null the
    // identity.
    void getGlobalMatrixDouble(double out[16], const MObject* object) const;
    void getGlobalMatrix(float out[16], const MObject* object) const;
    // The same product over the rotations alone.
    void getGlobalRotationMatrix(float out[16], const MObject* object) const;
    void getGlobalInverseMatrixDouble(double out[16], const MObject* object) const;
    void getGlobalInverseMatrix(float out[16], const MObject* object) const;

    // --- Materials (document_materials.cpp) ---
    // Names built by setUniqueMaterialName fit a buffer of this size.
    static constexpr int kUniqueMaterialNameSize = 31;
    // A non-empty slot whose material is stored (state above 0).
    bool isValidMaterial(int index) const;
    // A valid material; with allowSpecial also -1 for the default material
    // and -2-k for temporary material k. Null, with a message, otherwise.
    MMaterial* getMaterial(int index, bool allowSpecial) const;
    MMaterial* getCurrentMaterial() const;
    // An index without a valid material makes the current material -1.
    void setCurrentMaterialIndex(int index);
    // Stores material in a new last slot, giving it a uid when it has none,
    // and returns the slot; -1 when the list cannot grow, the caller then
    // still owning it. A material already in the list keeps its slot.
    int addMaterial(MMaterial* material);
    // Deletes the material in the slot and stores material there, keeping
    // its uid.
    bool replaceMaterial(int index, MMaterial* material);
    // mergeMaterial (index, -1).
    bool deleteMaterial(int index);
    // Deletes source, leaving its slot empty, and gives its faces dest (-1
    // for none).
    bool mergeMaterial(int source, int dest);
    // Moves the material in slot from to slot to, shifting the slots between
    // and renumbering the faces and the current material alike.
    bool moveMaterialIndex(int from, int to);
    // Closes the empty slots, renumbering the faces.
    void compactMaterial();
    // Deletes every material and frees the list; mapping images stay.
    void clearMaterial();
    // Faces naming no valid material get -1.
    void validateFaceMaterial();
    // Whether a face with a vertex uses the valid material index.
    bool isUsedMaterial(int index) const;
    // Valid materials, one more with countNoMaterial when a face has none.
    int countMaterial(bool countNoMaterial) const;
    // Slots that faces use, plus faces without material with
    // countNoMaterial; usedFlags (materialCount entries, one more with
    // countNoMaterial) receives the flags. 0 when memory is short.
    int countUsedMaterial(bool countNoMaterial, char* usedFlags) const;
    // The first valid material whose name equals name ignoring ASCII case,
    // or -1.
    int getMaterialIndexByName(const char* name) const;
    // The first "mat<n>" no material is named, at most size - 1 bytes; false,
    // with out empty, when it does not fit.
    bool makeUniqueMaterialName(char* out, int size) const;
    void setUniqueMaterialName(MMaterial* material);

    // --- UV projection (object_material_projection.cpp) ---
    // MObject::ApplyMaterialProjection for every object of the list.
    void applyMaterialProjection();

    // --- Mapping images (document_mapping.cpp) ---
    // The path of a map's file name of kind 1 texture, 2 alpha, 3 bump (4
    // and 5 have folders nothing sets): an absolute name as it is, a
    // relative one beside the document or else the imported file where it
    // exists there, otherwise in the settings folder of its kind, found or
    // not. False for a null name or another kind.
    bool FileMappingFile(std::wstring& out, const wchar_t* name, int kind) const;
    // The slot of the image of name and kind, loaded once per path and kind
    // and shared with one more reference; -1 when the name does not resolve
    // or the file does not load.
    int loadMapping(const wchar_t* name, int kind);
    // Null outside the list and for an empty slot.
    MMapping* getMapping(int index) const;
    // Drops one reference; the last deletes the image and empties its slot.
    bool releaseMapping(int index);
    // The first image of kind loaded from path, ignoring case, or -1.
    int findMapping(const wchar_t* path, int kind) const;
    // Loads the three maps of a material (-1 the default, -2-k temporary
    // material k). The indices held before are overwritten, not released:
    // copies of materials carry indices they hold no reference for, so only
    // updateMapping can bring the counts back in line.
    void SetTextureToMaterial(int materialIndex);
    // Counts every image's users afresh by binding every material and
    // temporary material again, and deletes the images nobody uses.
    void updateMapping();
    // Loads again the images whose files changed on disk, unless they were
    // edited in memory; returns how many were loaded again.
    int reloadChangedMapping();

    // --- Lights (document_lights.cpp) ---
    // Points info's view direction along its scene's camera and, while it
    // holds no light, adds the lights in use, turned to world space by the
    // current scene.
    void initShadingInfo(MShadingInfo* info) const;

    // --- Undo (document_undo.cpp) ---
    // A snapshot of the objects (empty slots kept), materials and metaballs;
    // null when memory is short.
    MUndoObject* CreateUndoObject(const std::wstring& name);
    // Makes level, a snapshot of this document's list of objects (the same
    // uids in the same slots), a new snapshot with a new serial, reusing the
    // clones' arrays where they fit. False, with level left to be thrown
    // away, when the list differs or memory is short.
    bool RefreshUndoObject(MUndoObject& level);
    // Replaces the content by copies of s, which stays as it is; false, with
    // the document unchanged, when memory is short.
    bool RestoreUndoObject(const MUndoObject* s);
    // Drops the history; the current snapshot is taken afresh.
    void ResetUndo();
    // Records an edit under name. False when no snapshot could be taken: the
    // step cannot be undone, the history before it is gone and the current
    // snapshot is taken afresh when memory allows; the edit still counts.
    bool UpdateUndo(const std::wstring& name);
    // Takes the current snapshot again, or with selectionOnly copies only
    // the selection into it.
    void UpdateCurrentUndo(bool selectionOnly);
    void UpdateCurrentUndoSelection(int objectIndex);
    // False, with document and history unchanged, without a level or when
    // the restore fails.
    bool Undo();
    bool Redo();

    // --- Temporary objects, materials and labels (document_temp.cpp) ---
    // The tools' handles and previews: drawn like objects, never saved or
    // recorded for undo. Temporary object k has the index -2-k, temporary
    // material k the material index -2-k; the type bits name the group that
    // a deletion by mask removes.
    //
    // A new temporary object of group type in a new last slot, in the
    // temporary colour and on the current view; null, with the list as it
    // was, when the list cannot grow.
    MObject* createTemp(const char* name, int type);
    // Deletes the temporary objects whose group shares a bit with typeMask,
    // packs the others from slot 0 and deletes the materials of the group.
    void deleteTempByType(int typeMask);
    // The first of that name (compared case-sensitively); the other objects
    // keep their slots.
    bool deleteTemp(const char* name);
    // Dropping the last slot shortens the list by that slot only.
    bool deleteTemp(MObject* object);
    // Null for an empty slot or k outside the list.
    MObject* getTemp(int k) const;
    MObject* findTemp(const char* name) const;
    // Drops the empty slots at the end.
    void trimTemp();
    void clearTemp();
    // Stores material in the first empty slot, or a new last one, and
    // returns -2-k for its slot k; a material without group gets group 1.
    // -1 for null or when the list cannot grow, the caller then still
    // owning it.
    int addTempMaterial(MMaterial* material);
    // Slots of deleted materials stay empty, so the indices that faces of
    // temporary objects hold stay valid.
    void deleteTempMaterialByType(int typeMask);
    bool deleteTempMaterial(MMaterial* material);
    // index -2-k: the material in slot k; null for any other index.
    MMaterial* getTempMaterial(int index) const;
    void trimTempMaterial();
    // A new label with empty text; null when the list cannot grow.
    MStringObject* addStringObject();
    MStringObject* getStringObject(int index) const;

    // --- Selection (document_selection.cpp) ---
    // The selection lives in the vertex and face records: bit 0 selected,
    // bit 1 selection fixed (kept through clearing with flag 8 and through
    // the delete operations). Walk a selection with the iterators of
    // document_selection.h.
    //
    // flags: 1 vertices, 2 edges, 4 faces, 16 UVs; 8 keeps the elements whose
    // selection is fixed. Always true.
    bool clearSelect(int flags);
    // Live selected elements; an edge selected on both of its faces counts
    // twice.
    int countSelectVertex() const;
    int countSelectLine() const;
    int countSelectFace() const;
    // flags: 1 a vertex, 2 an edge, 4 a face of the object is selected.
    bool hasSelect(int objectIndex, int flags) const;
    // One byte per vertex slot: 1 for a selected vertex (flag 1), an end of a
    // selected edge (2), a corner of a selected face (4); with 8 hidden
    // elements do not count. At most size bytes are written; the result is
    // the number of bytes the object needs (its vertex slots), so a result
    // above size means the buffer was too small. -1 for a null buffer, a
    // negative size or a missing object.
    int getSelectVertexArray(int objectIndex, unsigned char* buf, int size, int flags) const;
    // One byte of edge bits per face slot: the selected edges (flag 2), every
    // edge of a selected face (4), with 16 also the same edge on the face
    // across it; with 8 hidden faces do not count. False for a null buffer,
    // a missing object, size below the object's face slots, or when the
    // face relations for flag 16 cannot be built.
    bool getSelectLineArray(int objectIndex, unsigned char* buf, int size, int flags);
    // One byte per face slot, 1 for a selected face (flag 4; with 8 not when
    // hidden). Size and result as for getSelectVertexArray, per face slot.
    int getSelectFaceArray(int objectIndex, unsigned char* buf, int size, int flags) const;
    // The n-th selected live vertex (face) in list and slot order, {-1, -1}
    // past the last. Each call counts from the start; MSelectVertexIterator
    // and MSelectFaceIterator walk the same order in one pass.
    MSelectVertex getSelectVertex(int n) const;
    MSelectFace getSelectFace(int n) const;
    // Adding an element that does not exist gives false; deleting leaves an
    // element whose selection is fixed selected. With updateUndo the element
    // is changed in the current undo snapshot too, when the snapshot's entry
    // at that index is the same object with as many records.
    bool addSelectVertex(const MSelectVertex& v, bool updateUndo);
    bool deleteSelectVertex(const MSelectVertex& v, bool updateUndo);
    bool isSelectVertex(const MSelectVertex& v) const;
    bool addSelectLine(const MSelectLine& l, bool updateUndo);
    bool deleteSelectLine(const MSelectLine& l, bool updateUndo);
    bool isSelectLine(const MSelectLine& l) const;
    bool addSelectFace(const MSelectFace& f, bool updateUndo);
    bool deleteSelectFace(const MSelectFace& f, bool updateUndo);
    bool isSelectFace(const MSelectFace& f) const;
    bool addSelectUVVertex(const MSelectUVVertex& uv, bool updateUndo);
    bool deleteSelectUVVertex(const MSelectUVVertex& uv, bool updateUndo);
    bool isSelectUVVertex(const MSelectUVVertex& uv) const;
    // Memory slot 0..3 keeps the selected vertices and faces by uid; false,
    // with the slot as it was, when nothing is selected.
    bool storeSelect(int slot);
    // Adds the stored elements that still exist to the selection, here and
    // in the current undo snapshot; false for an empty slot.
    bool restoreSelect(int slot);
    // The centre of the selection of the visible unlocked objects becomes the
    // current scene's rotation centre; without a selection the centre moves
    // onto the line of sight at its old depth (select_bounds.cpp).
    void centerViewOnSelect();

    // Fields. The hierarchy, file readers and plug-in interface read them
    // directly; change the lists only through the operations above.
    int nextObjectUid = 1;
    int nextMaterialUid = 1;
    int currentView = 0;
    // 0 perspective, 1 top, 2 front, 3 left; owned, never null.
    MScene* scenes[kViewCount] = {};
    std::wstring fileName;
    // The foreign file the document was imported from; kept only while
    // fileName is empty.
    std::wstring importFileName;
    // Edits since the last load or save; negative after undoing past it.
    int editCount = 0;
    bool selectionChanged = false;
    bool objectListChanged = false;
    bool materialListChanged = false;
    MPtVector<MObject> tempObjects;
    MPtVector<MMaterial> tempMaterials;
    MPtVector<MStringObject> stringObjects;
    int currentObject = -1;
    int currentMaterial = -1;
    // Always scenes[currentView].
    MScene* currentScene = nullptr;
    float ambientColor[3] = {0.25f, 0.25f, 0.25f};
    // View space, unit length.
    MPoint lightDirections[kLightCount];
    float lightColors[kLightCount][3] = {};
    int lightCount = 1;
    // Slots may be null; the objects are owned. The array comes from Alloc.
    int objectCount = 0;
    MObject** objects = nullptr;
    // Never null after construction.
    MBlobObject* blobs = nullptr;
    MUndoBuffer* undoBuffer = nullptr;
    MVector<MSelectID> selectVertexMemory[kSelectMemorySlots];
    MVector<MSelectID> selectFaceMemory[kSelectMemorySlots];
    // Slots may be null; the materials are owned. The array comes from Alloc.
    int materialCount = 0;
    MMaterial** materials = nullptr;
    // Slots may be null; the images are owned.
    MPtVector<MMapping> mappings;

private:
    friend class MObjectHierarchy;

    // The slot that holds object, or -1 (temporary and foreign objects).
    int FindSlot(const MObject* object) const;
    // The slot after the subtree of the object in slot index.
    int EndOfSubtree(int index) const;
    // Room for one more slot in the object list.
    bool ReserveObjectSlot();
    // Multiplies the local (or rotation-only) matrices from object up to the
    // root.
    void ChainProduct(double out[16], const MObject* object, bool rotationOnly) const;
    // The parent slot of every slot (-1 for none), found in one pass.
    std::vector<int> ParentSlots() const;
    // getGlobalMatrix of the object in slot, its ancestors read from parents.
    void GlobalMatrixFromParents(float out[16], int slot, const std::vector<int>& parents) const;
    // The global matrix of every slot in one pass (identity for empty slots).
    std::vector<MDoubleMatrix> GlobalMatrices(const std::vector<int>& parents) const;

    // Slots the object array holds; the list grows geometrically, so adding
    // thousands of objects copies the pointers only a few dozen times.
    int objectCapacity = 0;
    // Every temporary material slot below this one is filled, so storing
    // one need not search from slot 0 each time.
    int firstFreeTempMaterial = 0;
};
