/*
 * Tests the reduction of a mesh to a target number of vertices by collapsing its shortest edges,
 * and the queue that picks the next edge. Meshes with many equal lengths make the result depend on
 * the order of ties, so a plain search tree serves as the reference for that order. The heap is
 * compared with it first record by record, then through whole reductions of identical meshes. The
 * remaining tests run the reduction on small meshes with known answers, mostly through the menu
 * operation with a fake dialog, and cover progress, refusals and failing allocations.
 */
#include "operations/reduce_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "operations/energy_heap.h"
#include "platform/memory.h"
#include "tests/model/mesh_checks.h"
#include "tests/operations/operation_fixture.h"
#include "tests/platform/fake_progress.h"

namespace {

// The candidate tree exactly as first designed: an unbalanced binary search
// tree, smaller keys left, greater or equal right, an equal key put directly
// below the first node of that key.
class LiteralEnergyTree : public MEnergyQueue {
public:
    // A record must not be queued twice: its old node would be freed while still linked. Ties come
    // out first one first, then newest to oldest: A, B, C inserted with energy 5 hang as A, C, B,
    // and FindMinimum gives them in that order.
    void Insert(OptMeshEnergy* e) override
    {
        auto& made = nodes[e];
        made = std::make_unique<Node>(Node{e});
        Node* node = made.get();
        const float x = e->energy;
        // link points at the pointer to be changed, so the root and both kinds of child need no
        // separate cases.
        Node** link = &root;
        while (*link) {
            Node* q = *link;
            if (x < q->e->energy) {
                link = &q->left;
                continue;
            }
            // The new node takes over the whole right subtree, which holds the earlier ties and
            // the larger keys.
            if (x == q->e->energy) {
                node->right = q->right;
                q->right = node;
                return;
            }
            link = &q->right;
        }
        *link = node;
    }
    // Finds the node by walking down along its energy, so the energy must still be the one it was
    // inserted with; callers change it only between Remove and Insert. A record that is not in the
    // tree is ignored.
    void Remove(OptMeshEnergy* e) override
    {
        const float x = e->energy;
        Node** link = &root;
        while (*link && (*link)->e != e)
            link = x < (*link)->e->energy ? &(*link)->left : &(*link)->right;
        if (!*link)
            return;
        Node* node = *link;
        Node* L = node->left;
        Node* R = node->right;
        if (!R) {
            *link = L;
        } else if (!L) {
            *link = R;
        } else if (R->e->energy == x || !R->left) {
            *link = R;
            // Nothing is lost by overwriting R->left. In the tied case it is empty too: whatever
            // is right of the removed node is at least x, and whatever is left of R is below R's
            // energy, which is x.
            R->left = L;
        } else {
            // The leftmost node under R is the next in order and takes the place of the removed
            // one. With 5 removed, R = 9, its left child 7 and 8 to the right of 7, the 7 moves up
            // and the 8 becomes the left child of 9.
            Node** parent = &R->left;
            while ((*parent)->left)
                parent = &(*parent)->left;
            // The right subtree of m has to be hung in m's old place before m->right is
            // overwritten below.
            Node* m = *parent;
            *parent = m->right;
            m->right = R;
            m->left = L;
            *link = m;
        }
        nodes.erase(e);
    }
    // The leftmost node is also the first of its ties, because ties hang to the right. An empty
    // tree gives null.
    OptMeshEnergy* FindMinimum() const override
    {
        const Node* node = root;
        while (node && node->left)
            node = node->left;
        return node ? node->e : nullptr;
    }

private:
    struct Node {
        OptMeshEnergy* e;
        Node* left = nullptr;
        Node* right = nullptr;
    };
    // Owns the nodes, while the tree's links are plain pointers. The nodes are allocated singly,
    // so their addresses survive a rehash of the map.
    std::unordered_map<OptMeshEnergy*, std::unique_ptr<Node>> nodes;
    Node* root = nullptr;
};

// Stands in for the user: answers with a preset target, 0 meaning cancel, and records the range it
// was offered. A maximum still at 0 shows that the dialog was not opened.
class FakeReduceDialog : public MReducePolygonDialog {
public:
    bool Ask(int min, int max, int* target) override
    {
        minimum = min;
        maximum = max;
        *target = answer;
        return answer != 0;
    }
    int answer = 0;
    int minimum = 0;
    int maximum = 0;
};

// A copy of a mesh for comparison. Equality is exact, in the coordinates as well as in the order
// of vertices, faces and corners.
struct Mesh {
    std::vector<MPoint> vertices;
    std::vector<std::vector<int>> faces;
    bool operator==(const Mesh&) const = default;
};

// Compacts the object it is given, so free slots do not count in the comparison, but vertex and
// face numbers taken earlier may no longer hold.
Mesh Live(MObject& object)
{
    object.Compact(false);
    Mesh m;
    for (int i = 0; i < object.vertexSlots; ++i)
        m.vertices.push_back(object.vertices[i].pos);
    for (int f = 0; f < object.faceSlots; ++f)
        m.faces.emplace_back(object.faces[f].index, object.faces[f].index + object.faces[f].numVertex);
    return m;
}

// An n x m grid of unit quads in the XZ plane, jitter scaled random offsets.
void AddGrid(MObject* object, int n, int m, float jitter = 0.0f, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-2, 2);
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= n; ++j)
            object->AddVertex({float(j) + jitter * float(step(random)), 0.0f, float(i) + jitter * float(step(random))});
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            // Vertices lie row by row with n + 1 in a row. For n = 3 the cell in row 1, column 1
            // has a = 5 and the corners 5, 6, 10, 9.
            const int a = i * (n + 1) + j;
            object->AddFace4(4, a, a + 1, a + n + 2, a + n + 1);
        }
}

// Triangles over random points of a small integer lattice, so that many edges
// share their length.
void AddRandomTriangles(MObject* object, int vertexCount, int faceCount, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 3);
    std::uniform_int_distribution<int> pick(0, vertexCount - 1);
    for (int i = 0; i < vertexCount; ++i)
        object->AddVertex({float(coordinate(random)), float(coordinate(random)), float(coordinate(random))});
    for (int f = 0; f < faceCount; ++f) {
        // Picks that repeat a vertex are skipped, so the object may end up with fewer than
        // faceCount faces.
        int a = pick(random), b = pick(random), c = pick(random);
        if (a != b && b != c && a != c)
            object->AddFace4(3, a, b, c, -1);
    }
}

// A latitude-longitude sphere of radius 10 whose vertices are moved by up
// to 0.05 on each axis, so that nearly every edge has a length of its own.
void AddJitteredSphere(MObject* object, int around, int rings, unsigned seed)
{
    std::mt19937 random(seed);
    // Whole steps from -500 to 500 times 0.0001 give -0.05 to 0.05. The braces in the lambda below
    // fix the order of the three draws, so one seed gives one mesh.
    const auto jitter = [&random] { return float(int(random() % 1001) - 500) * 1e-4f; };
    const auto add = [&](float x, float y, float z) { object->AddVertex({x + jitter(), y + jitter(), z + jitter()}); };
    add(0, 10, 0);
    for (int j = 1; j < rings; ++j) {
        const float t = 3.14159265f * float(j) / float(rings);
        for (int i = 0; i < around; ++i) {
            const float p = 6.2831853f * float(i) / float(around);
            add(10 * std::sin(t) * std::cos(p), 10 * std::cos(t), 10 * std::sin(t) * std::sin(p));
        }
    }
    add(0, -10, 0);
    const int south = object->vertexSlots - 1;
    // Vertex i of ring j, with j counted from 1 because vertex 0 is the north pole. The modulo
    // closes the ring: with 60 around, ring(1, 60) is vertex 1 again.
    const auto ring = [around](int j, int i) { return 1 + (j - 1) * around + i % around; };
    for (int i = 0; i < around; ++i)
        object->AddFace4(3, 0, ring(1, i + 1), ring(1, i), -1);
    for (int j = 1; j + 1 < rings; ++j)
        for (int i = 0; i < around; ++i)
            object->AddFace4(4, ring(j, i), ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i));
    for (int i = 0; i < around; ++i)
        object->AddFace4(3, south, ring(rings - 1, i), ring(rings - 1, i + 1), -1);
}

class ReducePolygonTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        object = AddObject(doc, "obj");
        doc.setCurrentObjectIndex(0);
        // The operation outlives the test but the dialog does not, so TearDown has to take the
        // pointer back.
        GetProcessReducePolygon()->dialog = &dialog;
    }
    void TearDown() override { GetProcessReducePolygon()->dialog = nullptr; }

    // Runs the operation as the menu does, with the dialog answering target; 0 plays the user's
    // cancel.
    EditCallbackInfo Reduce(int target)
    {
        dialog.answer = target;
        return Run(GetProcessReducePolygon());
    }

    FakeReduceDialog dialog;
    MObject* object = nullptr;
};

// The heap's rank clock at its full range, and small enough that the ranks
// in use are numbered afresh many times over.
class EnergyHeapTest : public testing::TestWithParam<uint32_t> {};

// 8000 still leaves room for the 3000 records of the first test, which can hold two ranks each,
// 6000 in all.
INSTANTIATE_TEST_SUITE_P(RankLimits, EnergyHeapTest, testing::Values(MEnergyHeap::kRankLimit, 8000u));

TEST_P(EnergyHeapTest, TiesComeUpAsInTheLiteralTree)
{
    // Few lengths, so that most inserts meet others of their length; the
    // heap grows past its first table and drops stale entries on the way.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> pick(0, 2999);
    std::vector<OptMeshEnergy> records(3000, OptMeshEnergy{});
    std::vector<bool> queued(records.size(), false);
    LiteralEnergyTree literal;
    MEnergyHeap heap(GetParam());
    for (int step = 0; step < 40000; ++step) {
        OptMeshEnergy* e = &records[size_t(pick(random))];
        const size_t i = size_t(e - records.data());
        // Both queues have to let go of the record before its energy changes below, since the tree
        // searches by the old value.
        if (queued[i]) {
            literal.Remove(e);
            heap.Remove(e);
        }
        queued[i] = step % 7 != 0;
        if (queued[i]) {
            // Every fifth step uses the step number, mostly far above the lengths of 1 to 6, so
            // that single keys mix with the tied ones.
            e->energy = step % 5 == 0 ? float(step) : float(length(random));
            literal.Insert(e);
            heap.Insert(e);
        }
        // The minimum is looked at only in every third step, which leaves removed and re-keyed
        // records in between for the heap to deal with.
        if (step % 3 == 0) {
            OptMeshEnergy* least = literal.FindMinimum();
            ASSERT_EQ(heap.FindMinimum(), least) << "step " << step;
            if (least) {
                literal.Remove(least);
                heap.Remove(least);
                queued[size_t(least - records.data())] = false;
            }
        }
    }
    // Emptying both compares the order of everything that is left, not just the front.
    while (OptMeshEnergy* least = literal.FindMinimum()) {
        ASSERT_EQ(heap.FindMinimum(), least);
        literal.Remove(least);
        heap.Remove(least);
    }
    EXPECT_EQ(heap.FindMinimum(), nullptr);
}

TEST_P(EnergyHeapTest, PilesLargerThanOneRefillComeUpAsInTheLiteralTree)
{
    // More candidates than the heap takes from its pile at once, so the pile
    // is split again and again; re-keyed ones land on both sides of the
    // split, many of them tied.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(1, 12000);
    constexpr size_t kCount = 90000;
    std::uniform_int_distribution<size_t> pick(0, kCount - 1);
    std::vector<OptMeshEnergy> records(kCount, OptMeshEnergy{});
    std::vector<bool> queued(kCount, true);
    LiteralEnergyTree literal;
    // A limit of at least two ranks per candidate, the most that can be in
    // use: each candidate's own and its entry's.
    MEnergyHeap heap(std::max(GetParam(), uint32_t(2 * kCount + 1000)));
    heap.Reserve(kCount);
    for (OptMeshEnergy& e : records) {
        e.energy = float(length(random));
        literal.Insert(&e);
        heap.Insert(&e);
    }
    size_t popped = 0;
    // Ends at the break once the tree is empty, after the heap has been checked for null as well.
    for (size_t step = 0;; ++step) {
        OptMeshEnergy* least = literal.FindMinimum();
        ASSERT_EQ(heap.FindMinimum(), least) << "step " << step;
        if (!least)
            break;
        literal.Remove(least);
        heap.Remove(least);
        queued[size_t(least - records.data())] = false;
        ++popped;
        OptMeshEnergy* e = &records[pick(random)];
        // Only records still queued get a new energy, so re-keying neither adds nor drops one and
        // the pops must add up to kCount.
        if (step % 2 == 0 && queued[size_t(e - records.data())]) {
            literal.Remove(e);
            heap.Remove(e);
            e->energy = float(length(random));
            literal.Insert(e);
            heap.Insert(e);
        }
    }
    EXPECT_EQ(popped, kCount);
}

TEST_F(ReducePolygonTest, OwnQueueCollapsesAsTheLiteralTreeDoes)
{
    for (unsigned seed = 1; seed <= 14; ++seed) {
        SCOPED_TRACE(seed);
        MObject literal, balanced, renumbered;
        // Seeds 1 to 4 give small grids, 13 and 14 grids of 25 x 21 = 525 vertices, and the rest
        // random triangles. Odd seeds leave the grids regular, so nearly everything ties; even
        // ones shift the points.
        if (seed <= 4)
            AddGrid(&literal, 3 + int(seed), 4, seed % 2 ? 0.0f : 0.125f, seed);
        else if (seed > 12)
            AddGrid(&literal, 24, 20, seed % 2 ? 0.0f : 0.125f, seed);
        else
            AddRandomTriangles(&literal, 12 + int(seed), 30, seed);
        // The copies are made before the first reduction, which changes its object in place.
        for (MObject* copy : {&balanced, &renumbered}) {
            for (int i = 0; i < literal.vertexSlots; ++i)
                copy->AddVertex(literal.vertices[i].pos);
            for (int f = 0; f < literal.faceSlots; ++f)
                copy->AddFace(literal.faces[f].numVertex, literal.faces[f].index);
        }
        const int n = literal.CountVertex();
        const int target = seed > 12 ? n / 8 : 3 + int(seed % 5);
        // Declared outside the block so that the tree outlives the engine that was given its
        // address.
        LiteralEnergyTree tree;
        {
            OptMeshSortEnegry engine(nullptr, &tree);
            ASSERT_TRUE(engine.Build(&literal));
            ASSERT_TRUE(engine.Reduce(n, target));
        }
        ASSERT_TRUE(ReduceObjectPolygons(nullptr, nullptr, &balanced, n, target));
        EXPECT_EQ(Live(balanced), Live(literal));
        // A rank clock this short is numbered afresh again and again.
        MEnergyHeap heap(8000);
        {
            OptMeshSortEnegry engine(nullptr, &heap);
            ASSERT_TRUE(engine.Build(&renumbered));
            ASSERT_TRUE(engine.Reduce(n, target));
        }
        EXPECT_EQ(Live(renumbered), Live(literal));
        // Without this the comparisons would also pass if no run had collapsed anything.
        EXPECT_LT(balanced.CountVertex(), n);
    }
}

// The whole result of mid-size reductions to a tenth, pinned as the
// fingerprint of the object after the operation: lengths of their own, a
// grid of few lengths and a lattice of non-manifold triangles.
TEST_F(ReducePolygonTest, MidSizeReductionsKeepTheirResultBitForBit)
{
    struct Case {
        const char* name;
        void (*make)(MObject*);
        uint64_t hash;
    };
    const Case cases[] = {
        {"sphere", [](MObject* o) { AddJitteredSphere(o, 60, 31, 11); }, 0x43b9ecab764fbadeull},
        {"grid", [](MObject* o) { AddGrid(o, 40, 30); }, 0x19ce8d537da7a327ull},
        {"lattice", [](MObject* o) { AddRandomTriangles(o, 80, 400, 3); }, 0x6242d252312323bfull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearObjects();
        object = AddObject(doc, "obj");
        doc.setCurrentObjectIndex(0);
        c.make(object);
        const int n = object->CountVertex();
        Reduce(n / 10);
        // The sphere has 2 + 30 x 60 = 1802 vertices, hence the target 180. The count is allowed
        // to stop one above the target.
        EXPECT_LE(object->CountVertex(), n / 10 + 1);
        EXPECT_TRUE(mesh_checks::IsConsistent(*object));
        // A different order of ties or different rounding already changes the fingerprint; the new
        // value is printed in hex on a failure.
        EXPECT_EQ(mesh_checks::StateHash(*object), c.hash) << std::hex << mesh_checks::StateHash(*object);
    }
}

TEST_F(ReducePolygonTest, OneBelowTheCountCollapsesTheShortestEdgeIntoItsMiddle)
{
    AddGrid(object, 3, 3);
    // Vertices 5 and 6 stood at x = 1 and 2, so this leaves 0.75 between them, less than the 1 of
    // the other grid edges. Their middle is (1.25 + 2) / 2 = 1.625, and the merged vertex keeps
    // number 5.
    object->SetVertexPos(5, {1.25f, 0.0f, 1.0f});  // edge 5-6 is now 0.75 long
    const int n = object->CountVertex();
    const EditCallbackInfo info = Reduce(n - 1);
    EXPECT_EQ(dialog.minimum, 3);
    EXPECT_EQ(dialog.maximum, n - 1);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.errorFlags, 0);
    EXPECT_EQ(object->CountVertex(), n - 1);
    // Inner edge: two triangles go with it.
    EXPECT_EQ(object->CountFace(1 << 2), 9 * 2 - 2);
    EXPECT_EQ(object->vertices[5].pos, (MPoint{1.625f, 0.0f, 1.0f}));
}

TEST_F(ReducePolygonTest, BorderEdgeTakesOneTriangle)
{
    AddGrid(object, 3, 3);
    // The edge 0-1 is now 0.5 long with its middle at 0.25. On the border it belongs to a single
    // triangle, so one goes instead of two.
    object->SetVertexPos(1, {0.5f, 0.0f, 0.0f});  // edge 0-1 on the border
    const int n = object->CountVertex();
    Reduce(n - 1);
    EXPECT_EQ(object->CountVertex(), n - 1);
    EXPECT_EQ(object->CountFace(1 << 2), 18 - 1);
    EXPECT_EQ(object->vertices[0].pos, (MPoint{0.25f, 0.0f, 0.0f}));
}

TEST_F(ReducePolygonTest, ClosedMeshLosesOneVertexAndTwoTriangles)
{
    // A closed mesh without holes has 2V - 4 triangles: 8 with six vertices, 6 with five. The last
    // vertex is pulled inwards, which makes its edges to 0, 2 and 3 clearly shorter than those of
    // a regular shape.
    const MPoint octahedron[6] = {{100, 0, 0}, {-100, 0, 0}, {0, 100, 0}, {0, -100, 0}, {0, 0, 100}, {10, 0, -10}};
    for (const MPoint& p : octahedron)
        object->AddVertex(p);
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces)
        object->AddFace4(3, f[0], f[1], f[2], -1);
    Reduce(5);
    EXPECT_EQ(object->CountVertex(), 5);
    EXPECT_EQ(object->CountFace(1 << 2), 6);
    EXPECT_EQ(desktop.busyChanges, (std::vector<bool>{true, false})) << "the hourglass during the run";
}

TEST_F(ReducePolygonTest, LooseVerticesStopTheLoopAboveTheTargetAndQuadsAreTriangulated)
{
    AddGrid(object, 1, 1);
    for (int i = 0; i < 5; ++i)
        object->AddVertex({float(i), 5.0f, 0.0f});
    // Nine vertices, five of them without an edge and so never a candidate. The loop ends when no
    // edge is left, at 5 instead of 3.
    Reduce(3);
    EXPECT_EQ(object->CountVertex(), 5) << "the loose ones stay, the square's last triangle goes";
    EXPECT_EQ(object->liveFaceCount, 0);

    MObject quad;
    AddGrid(&quad, 1, 1);
    // With the target equal to the count nothing collapses, and the triangulation is seen on its
    // own: one quad becomes two triangles.
    ASSERT_TRUE(ReduceObjectPolygons(nullptr, nullptr, &quad, 4, 4));
    EXPECT_EQ(quad.CountFace(1 << 3), 0);
    EXPECT_EQ(quad.CountFace(1 << 2), 2);
}

TEST_F(ReducePolygonTest, FreeSlotsReduceAsTheCompactedObject)
{
    // Triangles only, so that nothing but the free slots calls for the
    // compaction that triangulation ends in.
    MObject holed, compacted;
    for (MObject* o : {&holed, &compacted}) {
        AddRandomTriangles(o, 40, 90, 5);
        ASSERT_TRUE(o->DeleteVertex(3, true));
        ASSERT_TRUE(o->DeleteFace(o->faceSlots - 1, false));
    }
    compacted.Compact(false);
    // Makes sure that the deletions really left free slots, without which both objects would take
    // the same path.
    ASSERT_LT(compacted.vertexSlots, holed.vertexSlots);
    const int n = compacted.CountVertex();
    ASSERT_EQ(holed.CountVertex(), n);
    // n counts live vertices, not slots; it is the same for both objects.
    ASSERT_TRUE(ReduceObjectPolygons(nullptr, nullptr, &holed, n, n / 2));
    ASSERT_TRUE(ReduceObjectPolygons(nullptr, nullptr, &compacted, n, n / 2));
    EXPECT_EQ(Live(holed), Live(compacted));
    EXPECT_LE(holed.CountVertex(), n / 2);
}

TEST_F(ReducePolygonTest, ProgressReportsBothPhases)
{
    AddGrid(object, 40, 40);
    FakeProgress progress;
    ASSERT_TRUE(ReduceObjectPolygons(nullptr, nullptr, object, 41 * 41, 100, &progress));
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.front(), L"Ready");
    EXPECT_EQ(progress.texts[1], L"0") << "face 0 of the build";
    // The maximum is the number of vertices to remove, 1681 - 100 = 1581.
    EXPECT_EQ(progress.maximum, 41 * 41 - 100);
    EXPECT_LE(object->CountVertex(), 100);
}

TEST_F(ReducePolygonTest, RefusalsChangeNothing)
{
    AddGrid(object, 2, 2);
    const Mesh before = Live(*object);

    object->lock = 1;
    EXPECT_EQ(Reduce(4).errorFlags, EditCallbackInfo::kErrorLocked);
    // Relies on no earlier call of Reduce in this test having opened the dialog.
    EXPECT_EQ(dialog.maximum, 0) << "no dialog";
    object->lock = 0;

    // Cancelling comes after the dialog but before any change: no undo step is asked for and the
    // mesh stays equal to the copy.
    const EditCallbackInfo cancelled = Reduce(0);
    EXPECT_FALSE(cancelled.updateUndo);
    EXPECT_EQ(Live(*object), before);

    doc.setCurrentObjectIndex(-1);
    EXPECT_EQ(Reduce(4).errorFlags, EditCallbackInfo::kErrorNoObject);

    doc.setCurrentObjectIndex(0);
    object->ClearAll();
    object->AddVertex({0, 0, 0});
    object->AddVertex({1, 0, 0});
    object->AddVertex({0, 1, 0});
    object->AddFace4(3, 0, 1, 2, -1);
    // The cancelled run above left its maximum here, so it is cleared to show that the dialog
    // stays closed for three vertices.
    dialog.maximum = 0;
    const EditCallbackInfo small = Reduce(3);
    EXPECT_FALSE(small.updateUndo);
    EXPECT_EQ(dialog.maximum, 0);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"頂点数が４未満です");
    EXPECT_EQ(desktop.boxes[0].caption, L"頂点数を減らす");
    // None of the refusals in this test got as far as turning on the hourglass.
    EXPECT_TRUE(desktop.busyChanges.empty());
}

TEST_F(ReducePolygonTest, FailedBuildIsReportedAndTheTriangulationRecorded)
{
    bool failedAfterTriangulation = false;
    // k moves the failing allocation further into the run until it strikes after the
    // triangulation. Earlier failures may leave quads behind; then the loop goes on with the next
    // k.
    for (long k = 0; k < 200 && !failedAfterTriangulation; ++k) {
        // The mesh is rebuilt each time, as the previous turn may have triangulated or reduced it.
        object->ClearAll();
        AddGrid(object, 4, 4);
        FailAllocationsAfter(k, 1);
        const EditCallbackInfo info = Reduce(10);
        // Switched off before the checks, which may allocate themselves.
        StopFailingAllocations();
        if (info.errorFlags & EditCallbackInfo::kErrorMemory) {
            EXPECT_TRUE(info.updateUndo);
            // No quads left along with the memory error means that the triangulation was finished
            // when the build failed; the undo flag checked above then covers a changed mesh.
            failedAfterTriangulation = object->CountFace(1 << 3) == 0;
        }
    }
    EXPECT_TRUE(failedAfterTriangulation);
}

} // namespace
