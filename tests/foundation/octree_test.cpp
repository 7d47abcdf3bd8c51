#include "foundation/octree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> ItemsOf(const MOctree* node)
{
    return std::vector<int>(node->Items().begin(), node->Items().end());
}

TEST(Octree, UnsplitRootIsItsOwnLeaf)
{
    MOctree root;
    EXPECT_EQ(root.FindLeaf({1, 2, 3}), &root);
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_FALSE(root.HasChildren());
    EXPECT_EQ(root.GetCentre(), (MPoint{0, 0, 0}));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(root.GetChild(k), nullptr);
}

TEST(Octree, OctantBitsAndCentrePlanesGoUp)
{
    MOctree root;
    ASSERT_TRUE(root.Split({1, 2, 3}));
    for (int k = 0; k < 8; ++k) {
        ASSERT_NE(root.GetChild(k), nullptr);
        EXPECT_EQ(root.GetChild(k)->GetParent(), &root);
    }
    struct Case {
        MPoint p;
        int child;
    } cases[] = {
        {{0, 0, 0}, 0}, {{5, 0, 0}, 1}, {{0, 5, 0}, 2}, {{5, 5, 0}, 3}, {{0, 0, 5}, 4},
        {{5, 5, 5}, 7}, {{1, 2, 3}, 7}, {{1, 0, 0}, 1}, {{0, 2, 0}, 2}, {{0, 0, 3}, 4},
        {{0.999f, 2, 2.999f}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root.FindLeaf(c.p), root.GetChild(c.child)) << c.child;

    // One more level below child 7.
    MOctree* c7 = root.GetChild(7);
    c7->Split({10, 10, 10});
    EXPECT_EQ(root.FindLeaf({20, 5, 20}), c7->GetChild(5));
    EXPECT_EQ(root.FindLeaf({20, 20, 20}), c7->GetChild(7));
}

TEST(Octree, SplittingAgainOnlyMovesTheCentre)
{
    MOctree root;
    root.Split({0, 0, 0});
    MOctree* children[8];
    for (int k = 0; k < 8; ++k)
        children[k] = root.GetChild(k);
    root.InsertItem({1, 1, 1}, 42);
    root.Items().Add(9); // held by the split node itself
    root.Split({5, 5, 5});
    EXPECT_EQ(root.GetCentre(), (MPoint{5, 5, 5}));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(root.GetChild(k), children[k]);
    EXPECT_EQ(ItemsOf(children[7]), (std::vector<int>{42}));
    EXPECT_EQ(ItemsOf(&root), (std::vector<int>{9}));
    // The new centre decides from now on.
    EXPECT_EQ(root.FindLeaf({1, 1, 1}), children[0]);
}

TEST(Octree, RemoveTakesTheFirstOccurrenceAndKeepsOrder)
{
    MOctree root;
    root.Split({0, 0, 0});
    const MPoint p{1, 1, 1};
    for (int item : {4, 7, 4, 8, 7})
        root.InsertItem(p, item);
    MOctree* leaf = root.FindLeaf(p);
    EXPECT_TRUE(root.RemoveItem(p, 4));
    EXPECT_EQ(ItemsOf(leaf), (std::vector<int>{7, 4, 8, 7}));
    EXPECT_TRUE(root.RemoveItem(p, 7));
    EXPECT_EQ(ItemsOf(leaf), (std::vector<int>{4, 8, 7}));
    // Not in that leaf: nothing changes anywhere.
    EXPECT_FALSE(root.RemoveItem(p, 99));
    EXPECT_FALSE(root.RemoveItem({-1, -1, -1}, 8));
    EXPECT_EQ(ItemsOf(leaf), (std::vector<int>{4, 8, 7}));
}

TEST(Octree, MoveItemWithinAndAcrossLeaves)
{
    MOctree root;
    root.Split({0, 0, 0});
    const MPoint a{1, 1, 1};
    const MPoint a2{2, 3, 4};
    const MPoint b{-1, -1, -1};
    for (int item : {5, 3, 5})
        root.InsertItem(a, item);
    root.InsertItem(b, 1);
    MOctree* leafA = root.FindLeaf(a);
    MOctree* leafB = root.FindLeaf(b);

    // Within one leaf the list is untouched: no removal and re-append.
    EXPECT_TRUE(root.MoveItem(a, a2, 5));
    EXPECT_EQ(ItemsOf(leafA), (std::vector<int>{5, 3, 5}));
    // Across leaves: the first occurrence leaves, the item goes to the end.
    EXPECT_TRUE(root.MoveItem(a, b, 5));
    EXPECT_EQ(ItemsOf(leafA), (std::vector<int>{3, 5}));
    EXPECT_EQ(ItemsOf(leafB), (std::vector<int>{1, 5}));
    // Not found in the old leaf: still appended to the new one.
    EXPECT_TRUE(root.MoveItem(a, b, 77));
    EXPECT_EQ(ItemsOf(leafA), (std::vector<int>{3, 5}));
    EXPECT_EQ(ItemsOf(leafB), (std::vector<int>{1, 5, 77}));
}

TEST(Octree, CollectLeavesChildrenBeforeParentAndOnlyReachableOctants)
{
    MOctree root;
    root.Split({0, 0, 0});
    root.Items().Add(100);
    for (int k = 0; k < 8; ++k)
        root.GetChild(k)->Items().Add(k);
    MOctree* c1 = root.GetChild(1);
    c1->Split({5, -5, -5});
    for (int k = 0; k < 8; ++k)
        c1->GetChild(k)->Items().Add(10 + k);

    auto collect = [&](const MBoundingBox& box) {
        std::vector<MOctree*> out;
        root.CollectLeaves(out, box);
        std::vector<int> firstItems;
        for (MOctree* node : out)
            firstItems.push_back(node->Items()[0]);
        return firstItems;
    };

    // Everything: depth first, children in order, each parent after them.
    EXPECT_EQ(collect(MBoundingBox({-10, -10, -10}, {10, 10, 10})),
              (std::vector<int>{0, 10, 11, 12, 13, 14, 15, 16, 17, 1, 2, 3, 4, 5, 6, 7, 100}));
    // Wholly in the lower x half: children 1, 3, 5 and 7 are never visited.
    EXPECT_EQ(collect(MBoundingBox({-3, -3, -3}, {-1, 3, 3})), (std::vector<int>{0, 2, 4, 6, 100}));
    // Touching the centre plane from below reaches the upper side (max >=
    // centre); inside child 1 only its octant 6 is in reach.
    EXPECT_EQ(collect(MBoundingBox({-3, -3, -3}, {0, -1, -1})), (std::vector<int>{0, 16, 1, 100}));
    // Inside child 1, only the part of it below its own centre in x.
    EXPECT_EQ(collect(MBoundingBox({1, -9, -9}, {2, -8, -8})), (std::vector<int>{10, 1, 100}));
    // An empty box reaches no child and gives only the root, which holds items.
    EXPECT_EQ(collect(MBoundingBox()), (std::vector<int>{100}));

    // Nodes without items are skipped.
    root.Items().SetCount(0);
    EXPECT_EQ(collect(MBoundingBox()), (std::vector<int>{}));
}

TEST(Octree, CollectNodesParentsFirst)
{
    MOctree root;
    root.Split({0, 0, 0});
    std::vector<MOctree*> nodes;
    root.CollectNodes(nodes);
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(nodes[0], &root);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(nodes[1 + k], root.GetChild(k));

    root.GetChild(2)->Split({-1, 1, -1});
    nodes.clear();
    root.CollectNodes(nodes);
    ASSERT_EQ(nodes.size(), 17u);
    EXPECT_EQ(nodes[3], root.GetChild(2));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(nodes[4 + k], root.GetChild(2)->GetChild(k));
    EXPECT_EQ(nodes[12], root.GetChild(3));
}

TEST(Octree, DeleteAllResetsTheNode)
{
    MOctree root;
    root.Split({1, 2, 3});
    root.Items().Add(1);
    root.InsertItem({9, 9, 9}, 2);
    root.GetChild(7)->Split({5, 5, 5});
    root.DeleteAll();
    EXPECT_FALSE(root.HasChildren());
    EXPECT_EQ(root.GetCentre(), (MPoint{0, 0, 0}));
    EXPECT_EQ(root.Items().GetCount(), 0);
    EXPECT_EQ(root.Items().GetCapacity(), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(root.GetChild(k), nullptr);
    EXPECT_EQ(root.FindLeaf({9, 9, 9}), &root);
    // Usable again afterwards.
    root.Split({0, 0, 0});
    root.InsertItem({1, 1, 1}, 5);
    EXPECT_EQ(ItemsOf(root.GetChild(7)), (std::vector<int>{5}));
}

TEST(Octree, VeryDeepTreeNeedsNoDeepRecursion)
{
    // An owner splitting one octant 200,000 levels down must not overflow the
    // stack in any walk or in the teardown.
    MOctree root;
    MOctree* node = &root;
    const int depth = 200000;
    for (int i = 0; i < depth; ++i) {
        node->Split({0, 0, 0});
        node = node->GetChild(0);
    }
    root.InsertItem({-1, -1, -1}, 1);
    EXPECT_EQ(ItemsOf(node), (std::vector<int>{1}));
    std::vector<MOctree*> leaves;
    root.CollectLeaves(leaves, MBoundingBox({-2, -2, -2}, {-1, -1, -1}));
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0], node);
    std::vector<MOctree*> nodes;
    root.CollectNodes(nodes);
    EXPECT_EQ(nodes.size(), size_t(depth) * 8 + 1);
    root.DeleteAll();
    EXPECT_FALSE(root.HasChildren());
}

} // namespace
