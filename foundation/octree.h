#pragma once
// MOctree: a node of the space-partitioning tree over item indices (a mesh
// object's vertex slots). A split node divides space into eight octants at
// its centre; child k holds x >= centre.x when bit 0 of k is set, y by bit 1
// and z by bit 2. Nodes store no bounds. When and where nodes are split is
// the owner's policy; items normally live in leaves.
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/mvector.h"
#include "foundation/point.h"

class MOctree {
public:
    explicit MOctree(MOctree* parent = nullptr);
    MOctree(const MOctree&) = delete;
    MOctree& operator=(const MOctree&) = delete;
    ~MOctree();

    // Takes the centre and creates any missing children; an already split
    // node only takes the new centre. Items are not moved.
    bool Split(const MPoint& centre);
    // Back to an unsplit, empty node: the whole subtree is deleted.
    void DeleteAll();

    // The leaf whose octant holds p; a coordinate on a centre plane goes to
    // the upper side.
    MOctree* FindLeaf(const MPoint& p);
    // Appends every node holding items whose region the box may reach,
    // children before their parent; the caller tests the items themselves.
    void CollectLeaves(std::vector<MOctree*>& out, const MBoundingBox& box);
    // Appends this node and, parents before children, every node below it.
    void CollectNodes(std::vector<MOctree*>& out);

    // Appends item to the leaf of p; a failed append is dropped.
    bool InsertItem(const MPoint& p, int item);
    // Removes the first occurrence of item from the leaf of p, keeping the
    // order of the rest; false when the leaf does not hold it.
    bool RemoveItem(const MPoint& p, int item);
    // Moves item between the leaves of the two positions; nothing changes
    // when both lie in the same leaf.
    bool MoveItem(const MPoint& oldPos, const MPoint& newPos, int item);

    MOctree* GetParent() const { return parent; }
    bool HasChildren() const { return hasChildren; }
    MOctree* GetChild(int k) const { return children[k]; }
    const MPoint& GetCentre() const { return centre; }
    MVector<int>& Items() { return items; }
    const MVector<int>& Items() const { return items; }

private:
    MOctree* parent;
    bool hasChildren = false;
    MOctree* children[8] = {};
    MPoint centre;
    MVector<int> items;
};
