// OptimizeVertex's pass over the faces: the corners move through the weld
// map, and faces left with a repeated corner are mended.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/thread_pool.h"
#include "model/object.h"

namespace {

MCoordinate Midpoint(const MCoordinate& a, const MCoordinate& b)
{
    return {(a.u + b.u) / 2.0f, (a.v + b.v) / 2.0f};
}

// A face corner moved onto a surviving vertex. Sorted by survivor, then face
// and corner, each survivor gets its new faces in face order.
struct MovedCorner {
    int32_t survivor, face, corner, old;

    bool operator<(const MovedCorner& o) const
    {
        if (survivor != o.survivor)
            return survivor < o.survivor;
        return face != o.face ? face < o.face : corner < o.corner;
    }
};

// Survivors are grouped by blocks of this many slots before sorting.
constexpr int kBlockShift = 10;

bool Collapses(const MFace& face)
{
    const int n = face.numVertex;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (face.index[a] == face.index[b])
                return true;
    return false;
}

} // namespace

void MObject::MendWeldedFaces(const int32_t* map, int faceCount)
{
    auto moves = [&](int i) { return i >= 0 && i < vertexSlots && map[i] != i; };
    auto mended = [&](int f) { return faces[f].numVertex > 0 && faces[f].numVertex <= 4; };
    FThreadPool& pool = SharedThreadPool();
    // Work on pieces of this many records on the pool's threads.
    constexpr int kPiece = 1 << 14;
    auto runPieces = [&](int count, const auto& piece) {
        const int pieces = std::clamp(count / kPiece, 1, pool.ThreadCount() * 4);
        auto bound = [&](int p) { return int(int64_t(count) * p / pieces); };
        if (pieces == 1)
            piece(0, 0, count);
        else
            pool.Run(pieces, [&](int p) { piece(p, bound(p), bound(p + 1)); });
        return pieces;
    };

    // The corners that move, and the first face that has corners in common
    // once they have: faces from there on are taken one by one, as mending
    // it deletes and adds faces.
    std::vector<int64_t> movedBefore(size_t(pool.ThreadCount()) * 4 + 1, 0);
    std::vector<int> firstToMend(movedBefore.size(), INT_MAX);
    const int facePieces = runPieces(faceCount, [&](int p, int from, int to) {
        int64_t n = 0;
        for (int f = from; f < to; ++f) {
            if (!mended(f))
                continue;
            MFace after;
            after.numVertex = faces[f].numVertex;
            int corners = 0;
            for (int j = 0; j < after.numVertex; ++j) {
                const int i = faces[f].index[j];
                after.index[j] = moves(i) ? map[i] : i;
                corners += after.index[j] != i;
            }
            if (Collapses(after)) {
                firstToMend[size_t(p)] = f;
                break;
            }
            n += corners;
        }
        movedBefore[size_t(p)] = n;
    });
    int64_t moved = 0;
    int firstMend = faceCount;
    for (int p = 0; p < facePieces && firstMend == faceCount; ++p) {
        moved += movedBefore[size_t(p)];
        firstMend = std::min(firstMend, firstToMend[size_t(p)]);
    }
    for (int f = firstMend; f < faceCount; ++f) {
        const int n = faces[f].numVertex;
        for (int j = 0; j < n && n <= 4; ++j)
            moved += moves(faces[f].index[j]);
    }

    // A moved corner touches its old vertex, near the face as a rule, and its
    // survivor, anywhere at all. So the corners are moved at once, the old
    // vertices updated in face order and the survivors in survivor order,
    // before any face is deleted or added (both read the survivors).
    const int blockCount = (vertexSlots >> kBlockShift) + 1;
    MVector<MovedCorner> staged(this), sorted(this);
    MVector<int32_t> blockStart(this);
    const bool batched = moved <= INT_MAX && staged.SetCount(int(moved)) && sorted.SetCount(int(moved)) &&
                         blockStart.SetCount(blockCount + 1);
    int stagedCount = 0, applied = 0;

    // Many corners are applied on the pool: each piece of the old vertices
    // and each piece of the survivors by one thread, in the order one thread
    // would take them; the change marks, which several pieces may set, as
    // atomic stores.
    auto mark = [&](int i) { std::atomic_ref<uint8_t>(vertices[i].changed).store(1, std::memory_order_relaxed); };
    auto applyOnPool = [&](const MovedCorner* from, const MovedCorner* to, int count) {
        // Pieces of the sorted corners that start a survivor's run.
        auto survivorRuns = [&](const auto& visit) {
            runPieces(count, [&](int, int a, int b) {
                while (a > 0 && a < count && to[a].survivor == to[a - 1].survivor)
                    ++a;
                while (b > 0 && b < count && to[b].survivor == to[b - 1].survivor)
                    ++b;
                for (int k = a, end; k < b; k = end) {
                    for (end = k; end < count && to[end].survivor == to[k].survivor;)
                        ++end;
                    visit(k, end);
                }
            });
        };
        std::atomic<bool> tight{false};
        survivorRuns([&](int k, int end) {
            MRelateFaceForVertex& list = faceLists[to[k].survivor];
            if (!GrowListBlock(list, list.count + (end - k), nullptr))
                tight.store(true, std::memory_order_relaxed);
        });
        if (tight) {
            // The lists that could not grow try again with undo levels given back.
            for (int k = 0, end; k < count; k = end) {
                for (end = k; end < count && to[end].survivor == to[k].survivor;)
                    ++end;
                MRelateFaceForVertex& list = faceLists[to[k].survivor];
                if (!ReserveFaceList(list, list.count + (end - k)))
                    return false;
            }
        }
        // The faces' other corners, piece by piece of the face runs.
        runPieces(count, [&](int, int a, int b) {
            while (a > 0 && a < count && from[a].face == from[a - 1].face)
                ++a;
            for (int k = a, end; k < b; k = end) {
                const int f = from[k].face;
                unsigned movedCorners = 0;
                for (end = k; end < count && from[end].face == f; ++end)
                    movedCorners |= 1u << from[end].corner;
                const MFace& face = faces[f];
                for (int c = 0; c < face.numVertex; ++c)
                    if (!(movedCorners >> c & 1) && face.index[c] >= 0 && face.index[c] < vertexSlots)
                        mark(face.index[c]);
            }
        });
        // The old vertices: each piece of slots walks the corners in face
        // order and takes those of its own, skipping runs that name none.
        constexpr int kRun = 1024;
        const int runs = (count + kRun - 1) / kRun;
        std::vector<std::pair<int32_t, int32_t>> bounds(static_cast<size_t>(runs));
        runPieces(runs, [&](int, int a, int b) {
            for (int r = a; r < b; ++r) {
                int32_t low = INT32_MAX, high = -1;
                for (int k = r * kRun; k < std::min(count, (r + 1) * kRun); ++k)
                    low = std::min(low, from[k].old), high = std::max(high, from[k].old);
                bounds[size_t(r)] = {low, high};
            }
        });
        const int tasks = pool.ThreadCount() * 2;
        std::atomic<int> removed{0};
        pool.Run(tasks, [&](int t) {
            const int32_t low = int32_t(int64_t(vertexSlots) * t / tasks);
            const int32_t high = int32_t(int64_t(vertexSlots) * (t + 1) / tasks);
            int gone = 0;
            for (int r = 0; r < runs; ++r) {
                if (bounds[size_t(r)].second < low || bounds[size_t(r)].first >= high)
                    continue;
                for (int k = r * kRun; k < std::min(count, (r + 1) * kRun); ++k) {
                    const int old = from[k].old;
                    if (old < low || old >= high)
                        continue;
                    MVertex& was = vertices[old];
                    mark(old);
                    RemoveFaceFromList(faceLists[old], from[k].face);
                    if (was.refCount > 0 && --was.refCount == 1) {
                        FreeFaceList(faceLists[old]);
                        was.refCount = 0;
                        ++gone;
                    }
                }
            }
            removed.fetch_add(gone, std::memory_order_relaxed);
        });
        if (removed > 0) {
            liveVertexCount -= removed;
            vertexUIDMapDirty = 1;
        }
        survivorRuns([&](int k, int end) {
            const int s = to[k].survivor;
            vertices[s].refCount += end - k;
            mark(s);
            MRelateFaceForVertex& list = faceLists[s];
            for (int m = k; m < end; ++m)
                list.faces()[list.count++] = to[m].face;
        });
        return true;
    };

    auto flush = [&] {
        const MovedCorner* from = staged.GetItems() + applied;
        const int count = stagedCount - applied;
        applied = stagedCount;
        MovedCorner* to = sorted.GetItems();
        if (count >= blockCount) {
            int32_t* start = blockStart.GetItems();
            std::fill(start, start + blockCount + 1, 0);
            for (int k = 0; k < count; ++k)
                ++start[(from[k].survivor >> kBlockShift) + 1];
            for (int b = 0; b < blockCount; ++b)
                start[b + 1] += start[b];
            for (int k = 0; k < count; ++k)
                to[start[from[k].survivor >> kBlockShift]++] = from[k];
            // Each block now ends where the next began.
            runPieces(blockCount, [&](int, int a, int b) {
                for (int block = a; block < b; ++block)
                    std::sort(to + (block == 0 ? 0 : start[block - 1]), to + start[block]);
            });
        } else {
            std::copy(from, from + count, to);
            std::sort(to, to + count);
        }
        if (count >= kPiece && !octree && pool.ThreadCount() > 1) {
            if (applyOnPool(from, to, count))
                return;
        } else {
            bool room = true;
            for (int k = 0, end; k < count && room; k = end) {
                for (end = k; end < count && to[end].survivor == to[k].survivor;)
                    ++end;
                MRelateFaceForVertex& list = faceLists[to[k].survivor];
                room = ReserveFaceList(list, list.count + (end - k));
            }
            if (room) {
                for (int k = 0, end; k < count; k = end) {
                    const int f = from[k].face;
                    unsigned movedCorners = 0;
                    for (end = k; end < count && from[end].face == f; ++end)
                        movedCorners |= 1u << from[end].corner;
                    const MFace& face = faces[f];
                    for (int c = 0; c < face.numVertex; ++c) {
                        const int i = face.index[c];
                        if (!(movedCorners >> c & 1) && i >= 0 && i < vertexSlots)
                            vertices[i].changed = 1;
                    }
                    for (int m = k; m < end; ++m) {
                        const int old = from[m].old;
                        MVertex& was = vertices[old];
                        was.changed = 1;
                        RemoveFaceFromList(faceLists[old], f);
                        if (was.refCount > 0 && --was.refCount == 1) {
                            FreeFaceList(faceLists[old]);
                            RemoveLiveVertex(old);
                        }
                    }
                }
                for (int k = 0; k < count; ++k) {
                    MVertex& survivor = vertices[to[k].survivor];
                    ++survivor.refCount;
                    survivor.changed = 1;
                    AppendFaceToList(faceLists[to[k].survivor], to[k].face);
                }
                return;
            }
        }
        // Corner by corner, so that a shortage fails only where it hits.
        for (int k = 0; k < count; ++k)
            faces[from[k].face].index[from[k].corner] = from[k].old;
        for (int k = 0; k < count; ++k)
            ReplaceFaceVertex(from[k].face, from[k].corner, from[k].survivor, true);
    };

    int next = 0;
    if (batched && firstMend > 0) {
        // The faces before the first to mend, staged on the pool in the
        // order one pass gives.
        std::vector<int> offset(size_t(facePieces) + 1, 0);
        for (int p = 0; p < facePieces; ++p)
            offset[size_t(p) + 1] = offset[size_t(p)] + int(movedBefore[size_t(p)]);
        runPieces(faceCount, [&](int p, int from, int to) {
            int at = offset[size_t(p)];
            for (int f = from; f < std::min(to, firstMend); ++f) {
                if (!mended(f))
                    continue;
                for (int j = 0; j < faces[f].numVertex; ++j) {
                    const int i = faces[f].index[j];
                    if (moves(i)) {
                        staged[at++] = {map[i], f, j, i};
                        faces[f].index[j] = map[i];
                    }
                }
            }
        });
        for (int p = 0; p < facePieces && int64_t(faceCount) * p / facePieces < firstMend; ++p)
            stagedCount += int(movedBefore[size_t(p)]);
        next = firstMend;
    }
    for (int f = next; f < faceCount; ++f) {
        const int n = faces[f].numVertex;
        if (n <= 0 || n > 4)
            continue;
        for (int j = 0; j < n; ++j) {
            const int i = faces[f].index[j];
            if (!moves(i))
                continue;
            if (batched) {
                staged[stagedCount++] = {map[i], f, j, i};
                faces[f].index[j] = map[i];
            } else {
                ReplaceFaceVertex(f, j, map[i], true);
            }
        }
        if (Collapses(faces[f])) {
            if (batched)
                flush();
            MendCollapsedFace(f);
        }
    }
    if (batched)
        flush();
}

void MObject::MendCollapsedFace(int f)
{
    const MFace& face = faces[f];
    const int n = face.numVertex;
    const int c0 = face.index[0], c1 = face.index[1], c2 = face.index[2], c3 = face.index[3];
    if (n == 2) {
        if (c0 == c1)
            DeleteFace(f, false);
        return;
    }
    if (n == 3) {
        if (c0 == c1 || c1 == c2 || c0 == c2)
            DeleteFace(f, false);
        return;
    }
    if (n != 4)
        return;
    // A collapsed corner leaves a triangle. The corner it joined takes the
    // mean of the two texture coordinates; the others keep theirs, as they
    // did not move.
    int triangle[3];
    MCoordinate uv[3];
    if (c1 == c0 || c1 == c2) {
        triangle[0] = c0, triangle[1] = c2, triangle[2] = c3;
        uv[0] = c1 == c0 ? Midpoint(face.uv[0], face.uv[1]) : face.uv[0];
        uv[1] = c1 == c0 ? face.uv[2] : Midpoint(face.uv[1], face.uv[2]);
        uv[2] = face.uv[3];
    } else if (c3 == c2 || c3 == c0) {
        triangle[0] = c0, triangle[1] = c1, triangle[2] = c2;
        uv[0] = c3 == c0 ? Midpoint(face.uv[0], face.uv[3]) : face.uv[0];
        uv[1] = face.uv[1];
        uv[2] = c3 == c0 ? face.uv[2] : Midpoint(face.uv[2], face.uv[3]);
    } else {
        if (c0 == c2 || c1 == c3)
            DeleteFace(f, false);
        return;
    }
    if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2]) {
        const int material = face.material;
        // Added before the quad goes, so a shortage loses nothing.
        const int t = AddFace(3, triangle);
        if (t < 0)
            return;
        faces[t].material = material;
        std::copy(uv, uv + 3, faces[t].uv);
    }
    DeleteFace(f, false);
}
