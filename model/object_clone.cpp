// MObject::Clone: the deep copy that undo levels, the clipboard and export
// copies are made of.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/object.h"

namespace {

void ReportShortage(const wchar_t* message)
{
    DebugPrint(message, 1);
    LogMemoryStatus(true);
}

// Copies count records, each marked changed, in pieces on the shared pool:
// the copy's fresh pages are faulted in by all the cores at once, which took
// most of a big snapshot's time on one.
// Records per task of the passes comparing a refill's source.
constexpr int kRecordsPerTask = 1 << 16;

void AtomicRaise(std::atomic<uint32_t>& value, uint32_t to)
{
    uint32_t seen = value.load(std::memory_order_relaxed);
    while (seen < to && !value.compare_exchange_weak(seen, to, std::memory_order_relaxed)) {
    }
}

template <typename T>
void CopyMarkedChanged(T* to, const T* from, int count)
{
    constexpr int kPieceRecords = 1 << 15;
    const int pieces = int((int64_t(count) + kPieceRecords - 1) / kPieceRecords);
    auto copy = [&](int p) {
        // Marked in runs that are still in the first-level cache after the
        // copy, so the copy's memory is written once.
        constexpr int kRunRecords = 256;
        const int end = std::min(count, (p + 1) * kPieceRecords);
        for (int begin = p * kPieceRecords; begin < end; begin += kRunRecords) {
            const int runEnd = std::min(end, begin + kRunRecords);
            std::memcpy(static_cast<void*>(to + begin), from + begin, size_t(runEnd - begin) * sizeof(T));
            for (int i = begin; i < runEnd; ++i)
                to[i].changed = 1;
        }
    };
    if (pieces == 1)
        copy(0);
    else
        SharedThreadPool().Run(pieces, copy);
}

// Whether copy holds exactly count records that are from's marked changed,
// in pages it can share.
template <typename T>
bool CopiesMarked(const MVector<T>& copy, const MVector<T>& from, int count)
{
    if (copy.GetCount() != count || !copy.IsVirtualMemory())
        return false;
    constexpr size_t kMark = offsetof(T, changed);
    constexpr size_t kAfter = kMark + 1;
    const T* c = copy.GetItems();
    const T* f = from.GetItems();
    return !JoinOverRanges(count, kRecordsPerTask, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const char* a = reinterpret_cast<const char*>(c + i);
            const char* b = reinterpret_cast<const char*>(f + i);
            if (c[i].changed != 1 || std::memcmp(a, b, kMark) != 0 ||
                std::memcmp(a + kAfter, b + kAfter, sizeof(T) - kAfter) != 0)
                return 1;
        }
        return 0;
    });
}

} // namespace

MObject* MObject::Clone() const
{
    std::unique_ptr<MObject> clone(new MObject(document, false));
    return CopyInto(clone.get()) ? clone.release() : nullptr;
}

MObject* MObject::CloneSharing(MObject* previous) const
{
    std::unique_ptr<MObject> clone(new MObject(document, false));
    return CopyInto(clone.get(), previous) ? clone.release() : nullptr;
}

bool MObject::RefreshClone(MObject& clone) const
{
    // Only arrays of exactly the slots, as a clone has them, and nothing
    // derived that the copy would leave stale.
    const bool fits = clone.document == document && clone.vertices.GetCount() == vertexSlots &&
                      clone.faceLists.GetCount() == vertexSlots && clone.faces.GetCount() == faceSlots &&
                      clone.faceNormals.GetCount() == 0 && clone.cornerNormals.GetCount() == 0 &&
                      !clone.octree && !clone.companion && !clone.subdivision && !clone.vertices.IsShared() &&
                      !clone.faces.IsShared();
    return fits && CopyInto(&clone);
}

void MObject::CopySettingsInto(MObject* clone) const
{
    clone->nextVertexUID = nextVertexUID;
    clone->nextFaceUID = nextFaceUID;
    clone->depth = depth;
    clone->folding = folding;
    clone->scaling = scaling;
    clone->rotation = rotation;
    clone->translation = translation;
    clone->localMatrix = localMatrix;
    clone->localInverse = localInverse;

    // A stored object's placement follows from the hierarchy as it is now;
    // one outside the list (a temporary or a clone) has only its stored pair.
    if (document) {
        if (getIndex() >= 0) {
            document->getGlobalMatrixDouble(clone->worldMatrix.m, this);
            document->getGlobalInverseMatrixDouble(clone->worldInverse.m, this);
        } else {
            clone->worldMatrix = worldMatrix;
            clone->worldInverse = worldInverse;
        }
    }

    std::memcpy(clone->name, name, sizeof name);
    clone->type = type;
    clone->liveVertexCount = liveVertexCount;
    clone->liveFaceCount = liveFaceCount;

    clone->visible = visible;
    clone->lock = lock;
    clone->shading = shading;
    clone->renderFlagsOn = renderFlagsOn;
    clone->renderFlagsOff = renderFlagsOff;
    clone->patchType = patchType;
    clone->patchSegment = patchSegment;
    clone->smoothAngle = smoothAngle;
    clone->mirrorType = mirrorType;
    clone->mirrorAxis = mirrorAxis;
    clone->mirrorDistance = mirrorDistance;
    clone->latheType = latheType;
    clone->latheAxis = latheAxis;
    clone->latheSegment = latheSegment;
    clone->colorValid = colorValid;
    std::memcpy(clone->color, color, sizeof color);
    clone->selectColorValid = selectColorValid;
    std::memcpy(clone->selectColor, selectColor, sizeof selectColor);
}

bool MObject::CopyInto(MObject* clone, MObject* previous) const
{
    // The maps are rebuilt on the first lookup.
    clone->vertexUIDMapDirty = 1;
    clone->faceUIDMapDirty = 1;

    // Exact reservations: an undo level is never edited, so spare slots would
    // only eat the budget. Every record is copied, so a fresh clone's arrays
    // may reuse the pages of an undo level dropped a moment ago.
    if (vertexSlots > 0) {
        const bool shared = previous && CopiesMarked(previous->vertices, vertices, vertexSlots) &&
                            clone->vertices.ShareFrom(previous->vertices);
        if ((!shared && !clone->vertices.SetCountToOverwrite(vertexSlots)) ||
            !clone->ResizeVertexBuffer(vertexSlots, true)) {
            ReportShortage(L"MObject::Clone() : not enough memory for vertices.");
            return false;
        }
        if (!shared)
            CopyMarkedChanged(clone->vertices.GetItems(), vertices.GetItems(), vertexSlots);
    }
    clone->vertexSlots = vertexSlots;

    if (faceSlots > 0) {
        const bool shared =
            previous && CopiesMarked(previous->faces, faces, faceSlots) && clone->faces.ShareFrom(previous->faces);
        if ((!shared && !clone->faces.SetCountToOverwrite(faceSlots)) || !clone->ResizeFaceBuffer(faceSlots, true)) {
            ReportShortage(L"MObject::Clone() : not enough memory for faces.");
            return false;
        }
        if (!shared)
            CopyMarkedChanged(clone->faces.GetItems(), faces.GetItems(), faceSlots);
    }
    clone->faceSlots = faceSlots;

    CopySettingsInto(clone);
    clone->SetModified();
    return true;
}

bool MObject::CanRefillFrom(const MObject& source) const
{
    if (vertexSlots != source.vertexSlots || faceSlots != source.faceSlots)
        return false;
    const MVertex* v = vertices.GetItems();
    const MVertex* sv = source.vertices.GetItems();
    const MFace* f = faces.GetItems();
    const MFace* sf = source.faces.GetItems();
    const MRelateFaceForVertex* lists = faceLists.GetItems();
    // A counter below a uid in use is raised by the maps' rebuild, which a
    // refill does not run.
    std::atomic<uint32_t> largestVertex{0}, largestFace{0};
    const int differs = JoinOverRanges(vertexSlots, kRecordsPerTask, [&](int from, int to) {
        uint32_t largest = 0;
        for (int i = from; i < to; ++i) {
            if (v[i].uid != sv[i].uid || v[i].refCount != sv[i].refCount)
                return 1;
            if (sv[i].refCount > 0)
                largest = std::max(largest, sv[i].uid);
            const int32_t* list = lists[i].faces();
            for (int k = 1; k < lists[i].count; ++k) {
                if (list[k] < list[k - 1])
                    return 1;
            }
        }
        AtomicRaise(largestVertex, largest);
        return 0;
    }) | JoinOverRanges(faceSlots, kRecordsPerTask, [&](int from, int to) {
        uint32_t largest = 0;
        for (int i = from; i < to; ++i) {
            if (f[i].uid != sf[i].uid || f[i].numVertex != sf[i].numVertex)
                return 1;
            for (int c = 0; c < std::min(f[i].numVertex, 4); ++c) {
                if (f[i].index[c] != sf[i].index[c])
                    return 1;
            }
            if (sf[i].numVertex > 0)
                largest = std::max(largest, sf[i].uid);
        }
        AtomicRaise(largestFace, largest);
        return 0;
    });
    auto raised = [](uint32_t next, uint32_t largest) { return largest != UINT32_MAX && next < largest + 1; };
    return !differs && !raised(source.nextVertexUID, largestVertex) && !raised(source.nextFaceUID, largestFace);
}

void MObject::RefillFrom(const MObject& source)
{
    CopyMarkedChanged(vertices.GetItems(), source.vertices.GetItems(), vertexSlots);
    CopyMarkedChanged(faces.GetItems(), source.faces.GetItems(), faceSlots);
    source.CopySettingsInto(this);
    // As a fresh clone has it: nothing derived from the old records.
    relationValid = 0;
    faceNormalsValid = 0;
    smoothNormalsValid = 0;
    smoothNormalsReset = 0;
    FreeOctree();
    DeleteCaches();
    InvalidateGeometry();
    SetModified();
}
