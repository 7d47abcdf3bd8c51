#pragma once
// Polygon reduction: the current object is triangulated, then its shortest
// triangle edge is collapsed into its midpoint, again and again, until no
// more than the chosen number of vertices remain or no edge is left.
// Between edges of equal length the earlier candidate wins in a fixed
// order: a re-keyed candidate goes right after the first one of its length.
#include <cstddef>
#include <cstdint>

#include "foundation/mvector.h"
#include "operations/process_menu.h"

class MObject;
class MProgress;

// The target dialog as the operation asks it, with the range it offers;
// false when cancelled.
class MReducePolygonDialog {
public:
    virtual ~MReducePolygonDialog() = default;
    virtual bool Ask(int minimum, int maximum, int* target) = 0;
};

class ProcessReducePolygon : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* result) override;

    // Set by the main window; without one the operation does nothing.
    MReducePolygonDialog* dialog = nullptr;
};

ProcessReducePolygon* GetProcessReducePolygon();

// One directed triangle edge a -> b keyed by its squared length.
struct OptMeshEnergy {
    int a;
    int b;
    float energy;
    // Kept by the engine's own queue: the length and place of the candidate's
    // heap entry, and its place among those of its length, 0 while not
    // queued.
    float heapEnergy;
    uint32_t rank;
    uint32_t heapRank;
};

// The faces around a vertex; a triangle is listed once per end of each of
// its edges there, so twice. Grows 8 entries at a time. The lists of the
// build start in one shared block (pooled), the first growth moves a list
// to a buffer of its own.
struct OptMeshVertex {
    int* faces = nullptr;
    int capacity = 0;
    int count = 0;
    bool pooled = false;

    bool Add(int face);
    // Takes out every entry of face, each time moving the last entry into
    // the first one, as taking out the first entry until none is left would.
    void RemoveAll(int face);
    // Appends every face of other not listed yet, in other's order. marks
    // holds a stamp per face, free to overwrite: the faces listed here get
    // stamp, so each test is one look-up.
    bool Merge(const OptMeshVertex& other, uint32_t* marks, uint32_t stamp);
    void Release();
};

// The candidates of a triangle's edges 0, 1, 2, as places in the engine's
// block of candidates (kNoEdge once removed), and its corners as the object
// has them (-1 once deleted): the engine's scans read these small records
// instead of the object's faces.
struct OptMeshFace {
    static constexpr uint32_t kNoEdge = UINT32_MAX;
    uint32_t edge[3];
    int corner[3];
};

// The order in which candidates come up: shortest first, and a candidate
// inserted at a length already present goes right after the first one of
// that length, ahead of the others.
class MEnergyQueue {
public:
    virtual ~MEnergyQueue() = default;
    virtual void Insert(OptMeshEnergy* e) = 0;
    virtual void Remove(OptMeshEnergy* e) = 0;
    // Null when empty.
    virtual OptMeshEnergy* FindMinimum() const = 0;
    // A hint that a candidate of this length is inserted or removed soon,
    // worth giving while WantsPrefetch says so.
    virtual void Prefetch(float) const {}
    virtual bool WantsPrefetch() const { return false; }
    // A hint of how many candidates are inserted before the first look-up;
    // throws std::bad_alloc when memory is short.
    virtual void Reserve(size_t) {}
};

// The reduction engine of one run.
class OptMeshSortEnegry {
public:
    // Without a queue the engine keeps the candidates in its own heap.
    explicit OptMeshSortEnegry(MProgress* progress = nullptr, MEnergyQueue* queue = nullptr);
    OptMeshSortEnegry(const OptMeshSortEnegry&) = delete;
    OptMeshSortEnegry& operator=(const OptMeshSortEnegry&) = delete;
    ~OptMeshSortEnegry();

    // Triangulates the object and makes a candidate per directed edge, once
    // per engine; false when triangulation or memory failed.
    bool Build(MObject* target);
    // Collapses until at most target vertices are live or no candidate is
    // left; false when a face list could not grow (what was done stays).
    bool Reduce(int initialVertices, int target);

    void Insert(OptMeshEnergy* e);
    void Remove(OptMeshEnergy* e);
    OptMeshEnergy* FindMinimum() const;
    void RetargetFaces(int keep, int drop);
    // Deletes the first face at or after from in keep's list that has drop;
    // its place, -1 when there is none.
    int DeleteSharedFace(int keep, int drop, int from);
    void UpdateEnergies(int keep);

    int GetEnergyCount() const { return energyCount; }
    int GetLiveVertices() const { return liveVertices; }

private:
    OptMeshEnergy* NewEnergy(int a, int b);
    OptMeshEnergy* EdgeOf(uint32_t place) const { return place == OptMeshFace::kNoEdge ? nullptr : energies + place; }
    float EnergyOf(int a, int b) const;
    bool IsDeleted(int vertex) const;
    bool FaceHas(int face, int vertex) const;

    MObject* object = nullptr;
    MVector<OptMeshVertex> vertices;
    // The block the build's lists start in.
    int* listPool = nullptr;
    size_t listPoolBytes = 0;
    MVector<OptMeshFace> faces;
    MVector<uint32_t> faceMarks;
    uint32_t mergeStamp = 0;
    MEnergyQueue* ownQueue = nullptr;
    MEnergyQueue* queue;
    int energyCount = 0;
    int liveVertices = 0;
    MProgress* progress;
    // The candidate records, made by Build only.
    OptMeshEnergy* energies = nullptr;
    size_t energyBytes = 0;
    size_t energyUsed = 0;
};

// Builds the engine over object and reduces it from initialVertices to
// target, reporting on progress when given; false when building or a face
// list failed for memory.
bool ReduceObjectPolygons(MDocument* doc, EditCallbackInfo* info, MObject* object, int initialVertices, int target,
                          MProgress* progress = nullptr);
