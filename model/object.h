#pragma once
// MObject: one polygon mesh of a document. Vertex and face records live in
// slot arrays that only grow: a deleted record keeps its slot (indices held by
// tools, selections and undo stay valid) until Compact renumbers. Each vertex
// has the list of faces that use it, and uid maps find records by their
// object-unique ids. The arrays allocate through the object, which forwards a
// shortage to its document so that undo levels are released first.
#include <cstdint>

#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/mesh_records.h"

class FThreadPool;
class MDocument;
class MGeometry;
class MOctree;
class MPatch;
struct MBoundingBox;
class MSubdivObject;

// uid -> slot index, kept as entries sorted by uid.
class MUidMap {
public:
    struct Entry {
        uint32_t uid;
        int32_t slot;
    };

    explicit MUidMap(MMemoryAllocator* allocator) : entries(allocator) {}

    int GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    // The slot stored for uid, or -1.
    int Find(uint32_t uid) const;
    void Clear();
    // Refills the map from the records of slots 0 .. slots - 1 for which
    // uidOf(slot, uid&) is true, at most live of them; of equal uids the later
    // slot wins. False, with the map emptied, when memory is short.
    template <typename GetUid>
    bool Build(int slots, int live, GetUid uidOf);

private:
    MVector<Entry> entries;
    int count = 0;
};

class MObject : public MMemoryAllocator {
public:
    MObject();
    explicit MObject(MDocument* document);
    MObject(const MObject&) = delete;
    MObject& operator=(const MObject&) = delete;
    ~MObject() override;
    // Objects of exactly this class come from ObjectBlockPool.
    static void* operator new(size_t bytes);
    static void operator delete(void* block, size_t bytes);

    void InitDefault();

    // With a document these forward to it, so a shortage drops undo levels
    // and retries; free-standing objects use the heap and release nothing.
    void* Alloc(size_t size) override;
    void* Realloc(void* block, size_t size) override;
    bool ReleaseMemory() override;

    int getIndex() const;

    // Keeps at most 63 bytes, cut on a character boundary of the ANSI code
    // page, so a double-byte character is never split.
    void SetName(const char* text);
    // The type is set once: only while it is still 0.
    void SetType(unsigned char value);
    void SetScaling(const MPoint& value);
    void SetRotation(const ZRAngle& value);
    void SetTranslation(const MPoint& value);
    // All three at once, without marking the object modified.
    void SetTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& move);
    void UpdateLocalMatrix();
    void GetRotationMatrix(double out[16]) const;

    void SetObjectColor(const float rgb[3]);
    void GetObjectColor(float rgb[3]) const;
    void GetSelectColor(float rgb[3]) const;

    // Slot of the live record with that uid, or -1.
    int getVertexIndexByID(unsigned id);
    int getFaceIndexByID(unsigned id);
    // False (and the map left dirty) when live records share a uid or memory
    // is short.
    bool RebuildVertexUIDMap();
    bool RebuildFaceUIDMap();
    void RaiseNextFaceUID(unsigned id);

    // size >= 1: room for size slots; size < 1: room for one more, by
    // doubling the capacity. Without exact, 64 spare slots are added.
    bool ResizeVertexBuffer(int size, bool exact);
    bool ResizeFaceBuffer(int size, bool exact);
    // Slots the arrays hold, used or not.
    int GetVertexCapacity() const;
    int GetFaceCapacity() const { return faces.GetCount(); }

    int AddVertex(const MPoint& p);
    bool DeleteVertex(int i, bool deleteFaces);
    // Only for a vertex that no face uses.
    bool DeleteVertexImmediate(int i);
    // These mark the vertex changed but not the object modified.
    void SetVertexPos(int i, const MPoint& p);
    void SetVertexX(int i, float value);
    void SetVertexY(int i, float value);
    void SetVertexZ(int i, float value);

    // n corners, 1 to 4. -1, with nothing changed, for a bad corner or
    // when memory is short.
    int AddFace(int n, const int* vertexIndices);
    int AddFace4(int n, int v0, int v1, int v2, int v3);
    bool DeleteFace(int f, bool deleteVertices);

    // Bulk building for readers that fill the slots past vertexSlots and
    // faceSlots on several threads, each slot by one thread, after growing
    // the buffers. Init...Slot writes the record Add... would write, with the
    // given uid; it changes nothing else, so distinct slots may be filled at
    // once. Commit... then makes the first n filled slots records, in slot
    // order, as the Add... calls would have.
    void InitVertexSlot(int i, const MPoint& p, uint32_t uid);
    void InitFaceSlot(int f, int n, const int* vertexIndices, uint32_t uid);
    // Advances nextVertexUID or nextFaceUID by n and returns the first uid
    // passed over.
    uint32_t TakeVertexUIDs(int n);
    uint32_t TakeFaceUIDs(int n);
    void CommitVertexSlots(int n);
    // The faces' corners must name live vertices. Returns how many faces
    // were committed: fewer than n when a face list could not grow.
    int CommitFaceSlots(int n);
    // CommitFaceSlots on the pool's threads, each taking the face lists of
    // one range of vertices. All n faces or, when memory is short, none.
    int CommitFaceSlots(int n, FThreadPool& pool);

    // Rebuilds every face list from the faces in slot order. False when a
    // heap block cannot be had; the lists are then all empty.
    bool RebuildFaceLists();

    int CountVertex() const;
    // kinds: bit 0 one corner, bit 1 lines, bit 2 triangles, bit 3 quads.
    int CountFace(int kinds) const;
    // Estimated bytes, for the undo budget.
    uint64_t GetMemorySize() const;

    // Deletes every vertex and face and frees all arrays and caches; the uid
    // counters, settings and octree stay.
    void ClearAll();
    // A deep copy with every slot, deleted ones included, so indices and
    // uids match the source's; uid 0, index -1, empty face lists (run
    // RebuildFaceLists), no caches. Null when memory is short
    // (object_clone.cpp).
    MObject* Clone() const;
    // The same clone, holding the vertex or face array of previous, an
    // earlier clone of this object, where every record is what the copy
    // would hold: an undo level that did not touch them takes no memory for
    // them. Whoever writes to a clone's array unshares it first.
    MObject* CloneSharing(MObject* previous) const;
    // Makes clone, an earlier Clone of this object, what Clone would make
    // now, in the arrays it has when they hold exactly the slots needed, so
    // that no fresh memory is faulted in. False, with clone to be thrown
    // away, when they do not or memory is short.
    bool RefreshClone(MObject& clone) const;
    // Whether RefillFrom can make this object what a clone of source would
    // be with its uid maps and face lists rebuilt, needing no memory: as
    // many slots, the same corners and uids, the face lists in slot order
    // (the order a rebuild gives them).
    bool CanRefillFrom(const MObject& source) const;
    // Takes source's records and settings into this object's own arrays,
    // keeping its face lists and uid maps; what was derived from the old
    // records goes as after an edit. Only where CanRefillFrom allows it.
    void RefillFrom(const MObject& source);

    // Editing over whole objects (object_edit.cpp, object_weld.cpp) and
    // spatial helpers (object_spatial.cpp).
    // Compacts this object and appends other's live vertices and faces, with
    // new uids; other is left as it was. False, with both objects as they
    // were, for a bad face of other or when memory is short.
    bool MergeObject(MObject* other);
    // Reclaims deleted slots, renumbering vertices and faces (uids stay);
    // with removeUnused also deletes vertices that no face uses.
    bool Compact(bool removeUnused);
    // refCount from the faces alone; vertices no face uses are deleted.
    void RecountVertexReference();
    // Moves one corner of face f to vertex; with deleteUnused the old vertex
    // is deleted once no face uses it.
    bool ReplaceFaceVertex(int f, int corner, int vertex, bool deleteUnused);
    // Welds each vertex (filter[i] non-zero, when given) to an earlier
    // surviving one closer than distance and mends the faces; the number
    // welded.
    int OptimizeVertex(float distance, const unsigned char* filter);
    // A root octree over the live vertices, kept current by vertex edits.
    bool CreateOctree();
    void FreeOctree();
    bool BuildOctree(MOctree* root, int maxItems, int maxDepth);
    bool SplitOctreeNode(MOctree* node, const MBoundingBox& box, int depth, int maxItems, int maxDepth);
    // Extends box by every live vertex; false when none.
    bool GetBoundingBox(MBoundingBox& box) const;
    // These mark vertices changed; callers mark the object modified. axes:
    // 1 X, 2 Y, 4 Z. Flipping an odd number of axes inverts every face.
    bool MoveVertices(const MPoint& offset);
    bool CenterVertices(int axes);
    bool FlipVertices(int axes);
    // Every quad into two triangles, then Compact; count gets the quads split.
    bool TriangulateQuads(int* count);
    // remove's corner of face f becomes keep; a face left with a repeated
    // corner is degenerate (a quad leaves a triangle when the two met).
    bool MergeVertexInFace(int f, int keep, int remove, bool deleteUnused, bool deleteDegenerate,
                           bool* degenerate);
    // keep takes remove's faces and moves to position (the midpoint when
    // null); remove is deleted.
    bool MergeVertex(int keep, int remove, const MPoint* position);
    // The first face in from .. to (-1: first and last slot) running face f's
    // corners the other way round, or -1.
    int FindReverseFace(int f, int from, int to) const;
    // The first live face of n corners holding the cycle of vertices from any
    // corner (or backwards with alsoReversed), or -1.
    int FindFace(int n, const int* vertices, bool alsoReversed, int from, int to) const;

    // Both also raise the change count: code that writes the records
    // directly calls one of them after.
    void SetModified();
    // Also drops the derived data: relation, normals, companion and
    // subdivision caches.
    void ClearModified();
    void SetSelectionChanged();
    // changeCount takes the next value of one sequence shared by every
    // object, so a value stands for one state of one object for the whole
    // run and a renderer can tell that what it kept for it is still good.
    void RaiseChangeCount();
    void ClearSelectionChanged();

    // Normals and edge relations (object_normals.cpp, object_relation.cpp).
    // Reverses the corner order of a triangle or quad; false for any other.
    bool InvertFace(int face);
    // InvertFace of every face, on the pool's threads for a big object.
    void InvertAllFaces();
    // With null, brings faceNormals up to date, recomputing only the faces
    // at changed vertices and marking their vertices normalDirty; otherwise
    // writes every face's normal into out (faceSlots entries).
    bool UpdateFaceNormal(MPoint* out);
    // From the positions alone; zero for lines and deleted faces.
    MPoint* GetFaceNormal(MPoint* out, int face) const;
    // cornerNormals up to date: only around normalDirty vertices unless
    // smoothNormalsReset asks for all; clears every change mark.
    bool UpdateGouraudNormal();
    // Asks for a full smooth-normal pass; does not mark the object modified.
    void SetSmoothAngle(float degrees);
    // Links every edge of a triangle or quad to the face running it the other
    // way. Without force, nothing while the links are valid and unmodified.
    bool UpdateRelation(bool force);

    // Catmull-Clark subdivision (subdiv_object.cpp, subdiv_freeze.cpp).
    // All patchSegment levels (at least one) as a new level that the caller
    // deletes; null when memory is short or a level passes the subdivision
    // budget (subdiv_object.h).
    MSubdivObject* CreateCCSInfo(bool withRelation);
    // The level after previous, which stays the caller's; null when previous
    // has no neighbour records or memory is short.
    MSubdivObject* CreateMoreCCSInfo(const MSubdivObject& previous, bool withRelation);
    // One step on the object itself: its triangles and quads are replaced by
    // sub-quads, then Compact. False, with the object as it was, when memory
    // is short or the result passes the budget.
    bool SubdivideCCS();

    // B-spline patch surfaces (patch_surface.cpp, patch_freeze.cpp).
    // Evaluates every quad, and every triangle surrounded by quads, into
    // patch; false, with patch empty, when n < 1 or memory is short.
    bool SetPatch(MPatch* patch);
    // The 4x4 control net of quad face and the flags of its synthesised
    // outer corners; false for a face that is not a quad.
    bool GetPatchControlNet(int face, MPoint net[16], uint8_t cornerFlags[4]) const;
    // Makes adjacent quad blocks agree on shared corners and edges.
    bool WeldPatchSeams(MPatch* patch);
    // Bakes the surface into polygons (faces without a surface are kept),
    // patch type 0 after; a B-spline freeze that fails leaves the object as
    // it was.
    bool FreezePatch();
    // Polygons of the surface; -1 and 0 take the object's own settings.
    int CountPatchPolygons(int type, int segments);
    // A negative n is stored as 1; marks the object modified.
    void SetPatchSegment(int n);

    // Mirror and lathe (object_mirror.cpp, object_lathe.cpp) and freezing
    // (object_freeze.cpp). Mirroring and Lathe bake their settings into the
    // object and consume them; a failure leaves what was already added.
    bool Mirroring();
    // The mirrored faces of one plane (map: each vertex's image, itself on
    // the plane) and, for mirror type 2, the faces joining the open borders
    // whose ends are both near the plane.
    bool AddMirrorFace(const int32_t* map, const uint8_t* nearPlane);
    // Every line swept round latheAxis into latheSegment quads; the lines
    // and their unused vertices are deleted, nothing is compacted.
    bool Lathe();
    // A type other than 0, 1 or 2 is ignored; all of these mark the object
    // modified.
    void SetMirrorType(int type);
    void SetMirrorAxisX(bool on);
    void SetMirrorAxisY(bool on);
    void SetMirrorAxisZ(bool on);
    void SetMirrorAxisLocal(bool on);
    void SetMirrorDistance(float distance);
    // What a renderer draws for an object with a mirror or a lathe: a clone,
    // mirrored and then lathed; owned by the caller, null when it cannot be
    // made.
    MObject* CreateSurfaceClone() const;
    // While the mirror is active without a lathe: that clone, kept as the
    // companion until the object changes; otherwise null.
    MObject* GetMirrorCompanion();
    // kinds: 1 patch, 2 mirror, 4 lathe. Freeze runs the mirror, the patch
    // and the lathe in that order and stops at the first failure.
    bool CanFreeze(int kinds) const;
    bool Freeze(int kinds);

    // UVs from material projections (object_material_projection.cpp,
    // uv_projection.cpp). Faces whose document material projects them get
    // their UVs from it; nothing without a document. The UVs follow from the
    // positions and the materials, so this is no edit of its own.
    void ApplyMaterialProjection();
    // Spherical UVs round centre for every corner, the sphere turned by
    // angle and not scaled; marks the object modified.
    void SetSphericalUV(const MPoint* centre, const ZRAngle* angle);

    // Projected geometry per view pane (object_geometry.cpp). Sizes the
    // current view's geometry for the slots in use; state exactly 1 after.
    bool AllocGeometry();
    // view 0 to 3, on this object and its companion mesh.
    void SetCurrentView(int view);
    // Made on first use in a clone.
    MGeometry* GetCurrentGeometry() const;
    // State 0 for the current view's geometry here and in the companion.
    void InvalidateGeometry();
    // state |= bits on the current geometry, which is returned.
    MGeometry* AddGeometryState(int bits);
    // Marks hidden every vertex that no visible face uses.
    void UpdateHidePoints();

    int index;
    MDocument* document;
    int tempType;
    uint8_t modified;
    uint8_t selectionChanged;
    // Raised by every edit of the object's records and settings, the
    // document's edits of it included; see RaiseChangeCount.
    uint64_t changeCount;
    uint32_t uid;
    int depth;
    uint8_t folding;
    MPoint scaling;
    ZRAngle rotation;
    MPoint translation;
    MDoubleMatrix localMatrix, localInverse;
    MDoubleMatrix worldMatrix, worldInverse;
    char name[64];
    // 0 object, 1 point light, 2 directional light, 3 spot light.
    uint8_t type;
    uint32_t nextVertexUID, nextFaceUID;
    uint8_t vertexUIDMapDirty, faceUIDMapDirty;
    MUidMap vertexUIDMap, faceUIDMap;
    // Their counts are the capacities; vertexSlots and faceSlots are in use.
    MVector<MVertex> vertices;
    MVector<MFace> faces;
    int liveVertexCount, liveFaceCount;
    int currentView;
    // Null in a clone until first used (GetCurrentGeometry): undo levels
    // hold clones of every object and never draw them.
    MGeometry* geometry[4] = {};
    uint8_t relationValid;
    // Set once a view geometry may hold arrays or states: a pointer to one
    // was handed out. Compact clears the geometries only then, so it leaves
    // the untouched ones of a document just read in memory unread.
    uint8_t geometryUsed = 0;
    // Parallel to vertices.
    MVector<MRelateFaceForVertex> faceLists;
    MVector<MPoint> faceNormals;
    MVector<MFaceNormal> cornerNormals;
    // 0 flat, 1 smooth.
    uint8_t shading;
    // 0 none, 3 Catmull-Clark subdivision, others B-spline patch.
    uint8_t patchType;
    int renderFlagsOn, renderFlagsOff;
    // 0 the object colour of the settings, 1 color, 2 the temporary colour.
    int colorValid;
    float color[3];
    int selectColorValid;
    float selectColor[3];
    MOctree* octree;
    int vertexSlots, faceSlots;
    uint8_t faceNormalsValid, smoothNormalsValid, smoothNormalsReset;
    // A renderer's clone with the mirror applied; owned.
    MObject* companion;
    // Owned.
    MSubdivObject* subdivision;
    // Bit 0 vertices, bit 1 edges, bits 2 and 3 faces; 0 = hidden.
    uint8_t visible;
    uint8_t lock;
    uint8_t mirrorType;
    // Bit 0 X, bit 1 Y, bit 2 Z, bit 3 local axes.
    uint8_t mirrorAxis;
    int patchSegment;
    float smoothAngle;
    // 3.4e34 = no limit.
    float mirrorDistance;
    uint8_t latheType;
    uint8_t latheAxis;
    int latheSegment;

private:
    // Without its view geometries: a clone's.
    MObject(MDocument* document, bool withGeometry);
    // Clone's copy of everything into a new object or an earlier clone,
    // taking previous's equal arrays (CloneSharing).
    bool CopyInto(MObject* clone, MObject* previous = nullptr) const;
    // Its copy of the counters, placement, name and settings.
    void CopySettingsInto(MObject* clone) const;
    // Marks vertex i deleted (refCount 0) and takes it out of the octree.
    void RemoveLiveVertex(int i);
    bool AppendFaceToList(MRelateFaceForVertex& list, int face);
    // Room for needed entries; false when the heap block cannot be had even
    // after releaser (when not null) gave back what it could. Without a
    // releaser any thread may grow the lists it owns.
    static bool GrowListBlock(MRelateFaceForVertex& list, int needed, MMemoryAllocator* releaser);
    bool ReserveFaceList(MRelateFaceForVertex& list, int needed);
    static void RemoveFaceFromList(MRelateFaceForVertex& list, int face);
    static void FreeFaceList(MRelateFaceForVertex& list);
    // Renumbers a face list through the face map, dropping entries that name
    // no live face (a consistent object has none); the order stays.
    static void RenumberFaceList(MRelateFaceForVertex& list, const int32_t* faceMap, int faceSlots);
    // The octree's items through the vertex map, those mapped to -1 dropped.
    void RenumberOctreeItems(const int32_t* vertexMap, int slots);
    // CommitFaceSlots for count faces whose corners name only vertices from
    // firstFresh on, which no face uses yet, on the shared pool; false, with
    // nothing committed, when a list cannot grow (subdiv_freeze.cpp).
    bool CommitFacesOfFreshVertices(int count, int firstFresh);
    bool DeleteFaceExcept(int f, bool deleteVertices, int keepListOf);
    void DeleteCaches();
    bool GrowFaceLists(int target);
    // RecountVertexReference of a big object, pieces of pieceRecords records
    // on the shared pool.
    void RecountVertexReferenceInPieces(int pieceRecords);
    // Compact's pass through the two maps, keeping room for at least the
    // given slots (object_edit.cpp).
    void CompactSlots(bool removeUnused, int32_t* vertexMap, int32_t* faceMap, int keepVertices, int keepFaces);
    // Compact's end: the arrays keep room for the slots in use and at least
    // the given counts; the uid maps of moved records and the projected
    // geometry are dropped.
    void ReleaseSpareSlots(int keepVertices, int keepFaces);
    // OptimizeVertex's pass over the faces below faceCount: corners move
    // through the weld map, and faces left with a repeated corner are mended
    // (weld_mend.cpp).
    void MendWeldedFaces(const int32_t* map, int faceCount);
    void MendCollapsedFace(int f);
};
