/*
 * Lowers an object's vertex count by collapsing edges. Execute asks for a target, then an engine
 * made for the run does the work: Build mirrors the triangles into compact face records, a face
 * list per vertex and a queue of directed-edge candidates, and Reduce repeatedly takes the
 * shortest. Each collapse changes object and mirror in step, in a fixed order: move drop's other
 * faces to keep, delete the faces having both, merge the lists, place keep, re-key the candidates.
 * The mirror addresses vertices and faces by slot number, so Execute compacts the object after the
 * engine is gone.
 */
#include "operations/reduce_polygon.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <string>

#include "model/document.h"
#include "model/object.h"
#include "operations/energy_heap.h"
#include "operations/operation_support.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "platform/ticks.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"

bool OptMeshVertex::Add(int face)
{
    // A pooled list is a stretch inside the shared block and cannot be resized, so it is copied
    // out; its old stretch stays unused until the block is freed. The members change only once the
    // new buffer exists, so a failure leaves the list as it was.
    if (count == capacity) {
        void* grown = pooled ? HeapAllocBytes(sizeof(int) * size_t(capacity + 8))
                             : HeapReallocBytes(faces, sizeof(int) * size_t(capacity + 8));
        if (!grown)
            return false;
        if (pooled)
            std::copy(faces, faces + count, static_cast<int*>(grown));
        faces = static_cast<int*>(grown);
        capacity += 8;
        pooled = false;
    }
    faces[count++] = face;
    return true;
}

void OptMeshVertex::RemoveAll(int face)
{
    // The index stays put after a removal because the entry moved in is still untested: taking 5
    // out of 5, 2, 5 gives 5, 2 and then 2.
    for (int i = 0; i < count;) {
        if (faces[i] == face)
            faces[i] = faces[--count];
        else
            ++i;
    }
}

bool OptMeshVertex::Merge(const OptMeshVertex& other, uint32_t* marks, uint32_t stamp)
{
    for (int i = 0; i < count; ++i)
        marks[faces[i]] = stamp;
    for (int i = 0; i < other.count; ++i) {
        const int face = other.faces[i];
        if (marks[face] == stamp)
            continue;
        if (!Add(face))
            return false;
        // Marking the appended face also drops its second entry in other: 4, 4, 7, 7 merged with
        // 7, 7, 9, 9 gains a single 9.
        marks[face] = stamp;
    }
    return true;
}

void OptMeshVertex::Release()
{
    if (!pooled)
        HeapFreeBytes(faces);
    faces = nullptr;
    capacity = count = 0;
    pooled = false;
}

OptMeshSortEnegry::OptMeshSortEnegry(MProgress* progress, MEnergyQueue* queue) : queue(queue), progress(progress)
{
    // A queue passed in stays the caller's; the destructor deletes ownQueue alone.
    if (!queue) {
        ownQueue = new MEnergyHeap;
        this->queue = ownQueue;
    }
}

OptMeshSortEnegry::~OptMeshSortEnegry()
{
    // The queue only points at the candidates, which die with their block.
    delete ownQueue;
    for (OptMeshVertex& v : vertices)
        v.Release();
    VirtualFreePages(listPool, listPoolBytes);
    VirtualFreePages(energies, energyBytes);
}

OptMeshEnergy* OptMeshSortEnegry::NewEnergy(int a, int b)
{
    // The block never moves or grows, so the queue can hold pointers into it and the faces can
    // hold places in it.
    return new (energies + energyUsed++) OptMeshEnergy{a, b, EnergyOf(a, b), 0.0f, 0, 0};
}

float OptMeshSortEnegry::EnergyOf(int a, int b) const
{
    // The squared length sorts like the length and needs no root: ends (3, 4, 0) apart give 25.
    const MPoint d = object->vertices[a].pos - object->vertices[b].pos;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool OptMeshSortEnegry::IsDeleted(int vertex) const
{
    return object->vertices[vertex].refCount <= 0;
}

bool OptMeshSortEnegry::FaceHas(int face, int vertex) const
{
    const int* corner = faces[face].corner;
    return corner[0] == vertex || corner[1] == vertex || corner[2] == vertex;
}

void OptMeshSortEnegry::Insert(OptMeshEnergy* e)
{
    queue->Insert(e);
    ++energyCount;
}

void OptMeshSortEnegry::Remove(OptMeshEnergy* e)
{
    queue->Remove(e);
    --energyCount;
}

// The candidate stays queued. Reduce relies on DeleteSharedFace to withdraw it, together with the
// triangle it belongs to.
OptMeshEnergy* OptMeshSortEnegry::FindMinimum() const
{
    return queue->FindMinimum();
}

bool OptMeshSortEnegry::Build(MObject* target)
{
    object = target;
    // Triangulation ends in a compaction, a pass over every face and vertex
    // list that renumbers nothing in an object of triangles without free
    // slots.
    bool triangulate = object->liveVertexCount != object->vertexSlots || object->liveFaceCount != object->faceSlots;
    for (int f = 0; f < object->faceSlots && !triangulate; ++f)
        triangulate = object->faces[f].numVertex == 4;
    if (triangulate && !object->TriangulateQuads(nullptr))
        return false;
    vertices.SetAllocator(object);
    faces.SetAllocator(object);
    faceMarks.SetAllocator(object);
    const int V = object->vertexSlots;
    const int F = object->faceSlots;
    if (!vertices.SetCount(V) || !faces.SetCount(F) || !faceMarks.SetCount(F))
        return false;
    // A record per directed edge, the most there can be: collapses make
    // none, and the removed ones are not reused. Whole pages, since in small
    // pages the first touch of each cost more than filling it.
    energyBytes = sizeof(OptMeshEnergy) * 3 * size_t(F);
    energies = static_cast<OptMeshEnergy*>(VirtualAllocPages(energyBytes));
    // Without faces the request is for zero bytes, so a null block counts as a failure only when
    // there are faces.
    if (F > 0 && !energies)
        return false;
    std::fill(faceMarks.begin(), faceMarks.end(), 0u);
    for (OptMeshVertex& v : vertices)
        v = OptMeshVertex{};
    // Each list's room is counted first and carved from one block: a buffer
    // per vertex meant a fresh small page touched for every few vertices.
    size_t listRoom = 0;
    for (int f = 0; f < F; ++f) {
        const MFace& face = object->faces[f];
        // Capacity serves as the counter here: a corner starts one edge of its triangle and ends
        // another, hence two entries per triangle.
        if (face.numVertex > 2)
            for (int k = 0; k < 3; ++k)
                vertices[face.index[k]].capacity += 2;
    }
    for (OptMeshVertex& v : vertices) {
        // Rounded up to the step of 8 that Add grows by: a vertex in six triangles needs 12
        // entries and gets 16.
        v.capacity = (v.capacity + 7) / 8 * 8;
        listRoom += size_t(v.capacity);
    }
    if (listRoom > 0) {
        listPoolBytes = sizeof(int) * listRoom;
        listPool = static_cast<int*>(VirtualAllocPages(listPoolBytes));
        if (!listPool)
            return false;
    }
    listRoom = 0;
    for (OptMeshVertex& v : vertices) {
        if (v.capacity > 0) {
            v.faces = listPool + listRoom;
            v.pooled = true;
            listRoom += size_t(v.capacity);
        }
    }
    // Slots that hold no triangle keep these values, so FaceHas matches no vertex there and EdgeOf
    // gives null.
    for (OptMeshFace& f : faces)
        f = OptMeshFace{{OptMeshFace::kNoEdge, OptMeshFace::kNoEdge, OptMeshFace::kNoEdge}, {-1, -1, -1}};
    liveVertices = object->CountVertex();
    if (progress)
        progress->SetRange(0, F);
    try {
        // Reserve and the inserts below can throw when memory is short; the handler turns that
        // into a false result.
        queue->Reserve(3 * size_t(F));
        for (int f = 0; f < F; ++f) {
            const MFace& face = object->faces[f];
            if (face.numVertex > 2) {
                for (int k = 0; k < 3; ++k)
                    faces[f].corner[k] = face.index[k];
                for (int k = 0; k < 3; ++k) {
                    const int a = face.index[k], b = face.index[(k + 1) % 3];
                    // The lists were given room for exactly these.
                    vertices[a].faces[vertices[a].count++] = f;
                    vertices[b].faces[vertices[b].count++] = f;
                    // A corner repeated in its triangle is no edge to collapse.
                    if (a == b)
                        continue;
                    OptMeshEnergy* e = NewEnergy(a, b);
                    Insert(e);
                    faces[f].edge[k] = uint32_t(e - energies);
                }
            }
            if (progress && f % 1024 == 0) {
                progress->SetPosition(f);
                progress->SetText(std::to_wstring(f));
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void OptMeshSortEnegry::RetargetFaces(int keep, int drop)
{
    const OptMeshVertex& list = vertices[drop];
    for (int i = 0; i < list.count; ++i) {
        const int f = list.faces[i];
        // Faces that also have keep are left for DeleteSharedFace. The second list entry of a face
        // already moved is skipped too, since drop is no longer in it.
        if (!FaceHas(f, drop) || FaceHas(f, keep))
            continue;
        for (int j = 0; j < 3; ++j) {
            if (faces[f].corner[j] != drop)
                continue;
            // Edge j starts at corner j and edge (j + 2) % 3 ends there. With keep 3 and drop 5,
            // face 2, 5, 9 has j = 1: edge 1 turns from 5-9 into 3-9, and edge 0 from 2-5 into
            // 2-3. Their lengths stay stale until UpdateEnergies.
            if (OptMeshEnergy* from = EdgeOf(faces[f].edge[j]); from && from->a == drop)
                from->a = keep;
            if (OptMeshEnergy* to = EdgeOf(faces[f].edge[(j + 2) % 3]); to && to->b == drop)
                to->b = keep;
            object->ReplaceFaceVertex(f, j, keep, true);
            faces[f].corner[j] = keep;
            // Tested after the replacement, so drop is counted out once, when its last face has
            // moved away.
            if (IsDeleted(drop))
                --liveVertices;
            break;
        }
    }
}

int OptMeshSortEnegry::DeleteSharedFace(int keep, int drop, int from)
{
    const OptMeshVertex& list = vertices[keep];
    for (int i = from; i < list.count; ++i) {
        const int f = list.faces[i];
        if (!FaceHas(f, drop))
            continue;
        // The corners are saved before being blanked, because the lists and the live count below
        // still need them.
        int corners[3];
        for (int k = 0; k < 3; ++k) {
            corners[k] = faces[f].corner[k];
            faces[f].corner[k] = -1;
        }
        object->DeleteFace(f, true);
        for (int k = 0; k < 3; ++k) {
            // A triangle such as 4, 4, 9 must handle vertex 4 once, or its death would lower
            // liveVertices twice.
            const bool repeated = (k > 0 && corners[k] == corners[0]) || (k > 1 && corners[k] == corners[1]);
            if (repeated)
                continue;
            // Every entry goes, so that the lists of the vertices that
            // absorb many others hold live faces only and stay short.
            vertices[corners[k]].RemoveAll(f);
            if (IsDeleted(corners[k]))
                --liveVertices;
        }
        for (uint32_t& place : faces[f].edge) {
            if (place != OptMeshFace::kNoEdge) {
                Remove(energies + place);
                place = OptMeshFace::kNoEdge;
            }
        }
        return i;
    }
    return -1;
}

void OptMeshSortEnegry::UpdateEnergies(int keep)
{
    const OptMeshVertex& list = vertices[keep];
    // The queue's look-ups of a vertex of many edges are announced first,
    // so that they overlap instead of waiting one after another; a queue
    // held in the cache has no waits to spare.
    if (queue->WantsPrefetch()) {
        for (int i = 0; i < list.count; ++i) {
            for (const uint32_t place : faces[list.faces[i]].edge) {
                const OptMeshEnergy* e = EdgeOf(place);
                if (e && (e->a == keep || e->b == keep)) {
                    queue->Prefetch(e->energy);
                    queue->Prefetch(EnergyOf(e->a, e->b));
                }
            }
        }
    }
    for (int i = 0; i < list.count; ++i) {
        for (uint32_t& place : faces[list.faces[i]].edge) {
            if (place == OptMeshFace::kNoEdge)
                continue;
            // Edges of these faces that do not touch keep come by here too; their length is
            // unchanged, so they hold their place among equals.
            OptMeshEnergy* e = energies + place;
            if (IsDeleted(e->a) || IsDeleted(e->b)) {
                Remove(e);
                place = OptMeshFace::kNoEdge;
                continue;
            }
            const float energy = EnergyOf(e->a, e->b);
            if (energy != e->energy) {
                // The candidate leaves the queue while it still carries the length it was queued
                // under, and returns under the new one.
                Remove(e);
                e->energy = energy;
                Insert(e);
            }
        }
    }
}

bool OptMeshSortEnegry::Reduce(int initialVertices, int target)
{
    uint32_t lastTick = GetTickCount();
    int lastLive = liveVertices;
    if (progress) {
        progress->SetRange(0, initialVertices - target);
        progress->SetText(L"0");
    }
    try {
        // One collapse can remove more than one vertex: a triangle standing alone loses all three,
        // so the count may end below target.
        while (target < liveVertices) {
            OptMeshEnergy* e = FindMinimum();
            if (!e)
                break;
            const int keep = e->a, drop = e->b;
            // Every candidate joins two live, distinct vertices: collapses
            // retarget or delete all the faces of the dropped vertex.
            assert(keep != drop && !IsDeleted(keep) && !IsDeleted(drop));
            // Taken before the faces move, since drop can lose its last reference in the next
            // steps. Ends (0, 0, 0) and (2, 0, 4) give (1, 0, 2).
            const MPoint mid = (object->vertices[keep].pos + object->vertices[drop].pos) * 0.5f;
            RetargetFaces(keep, drop);
            // Each scan resumes where the last one deleted: the entries
            // before it are unchanged, so this finds what a scan from the
            // start would.
            for (int at = 0; (at = DeleteSharedFace(keep, drop, at)) >= 0;) {
            }
            // Stamp 0 means unmarked, so when the counter wraps the marks are cleared and
            // numbering restarts at 1; otherwise old marks could pass for current ones.
            if (++mergeStamp == 0) {
                std::fill(faceMarks.begin(), faceMarks.end(), 0u);
                mergeStamp = 1;
            }
            if (!vertices[keep].Merge(vertices[drop], faceMarks.GetItems(), mergeStamp))
                return false;
            // Keep itself is dead when its only faces were the shared ones. Otherwise it must be
            // moved before UpdateEnergies, which measures from the new position.
            if (!IsDeleted(keep))
                object->SetVertexPos(keep, mid);
            UpdateEnergies(keep);
            // The vertex count is compared first, so the clock is read only after at least 16
            // vertices have gone since the last report.
            if (progress && lastLive - liveVertices >= 16 && GetTickCount() - lastTick >= 100) {
                progress->SetPosition(initialVertices - liveVertices);
                progress->SetText(std::to_wstring(liveVertices));
                lastTick = GetTickCount();
                lastLive = liveVertices;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ReduceObjectPolygons(MDocument*, EditCallbackInfo*, MObject* object, int initialVertices, int target,
                          MProgress* progress)
{
    if (progress)
        progress->SetText(L"Ready");
    OptMeshSortEnegry engine(progress);
    // Reduce runs only on a complete build. The engine is destroyed on return, before the caller
    // renumbers anything.
    return engine.Build(object) && engine.Reduce(initialVertices, target);
}

void ProcessReducePolygon::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* result)
{
    MObject* object = UnlockedCurrentObject(doc, result);
    if (!object)
        return;
    const int n = object->CountVertex();
    // The dialog offers 3 to n - 1, which is empty for three vertices or fewer; with n = 10 it
    // offers 3 to 9.
    if (n <= 3) {
        ShowMessageBox(GetLangText("ReducePoly4V", L"頂点数が４未満です"),
                       GetLangText("ReducePoly", L"頂点数を減らす"), MBoxIcon::Information);
        return;
    }
    int target = 0;
    if (!dialog || !dialog->Ask(3, n - 1, &target) || target <= 0)
        return;
    // Placed after the question, so cancelling returns without touching the undo state or the
    // object.
    doc->UpdateCurrentUndo(true);
    bool done = false;
    {
        const MBusyCursor busy;
        std::unique_ptr<MProgress> progress = CreateProgress();
        if (progress)
            progress->SetRange(0, n - target);
        done = ReduceObjectPolygons(doc, result, object, n, target, progress.get());
        if (progress)
            progress->Close();
    }
    // Collapses leave dead slots behind, after a failed run as well, so this follows in both
    // cases.
    object->Compact(false);
    object->SetModified();
    // What was done stays and is recorded; a shortage is still reported.
    if (!done)
        result->errorFlags |= EditCallbackInfo::kErrorMemory;
    result->updateUndo = true;
    result->redrawMask = EditCallbackInfo::kRedrawAll;
}

// Returns the class itself, not ProcessMenu as the getter macro does, so that the caller can set
// dialog.
ProcessReducePolygon* GetProcessReducePolygon()
{
    static ProcessReducePolygon instance;
    return &instance;
}
