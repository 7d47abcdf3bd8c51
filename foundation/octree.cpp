/*
 * Builds, searches and takes apart the octant tree. Inserting, removing and moving an item each
 * descend from the node they are called on to one leaf, comparing the position with the centre of
 * each split node on the way. The box query and the full listing walk the tree with explicit
 * stacks, and deletion works from a list, so a deep tree costs heap memory and not call stack.
 */
#include "foundation/octree.h"

#include <cstddef>

MOctree::MOctree(MOctree* parent) : parent(parent) {}

MOctree::~MOctree() { DeleteAll(); }

bool MOctree::Split(const MPoint& c)
{
    centre = c;
    if (!hasChildren) {
        for (MOctree*& child : children)
            if (!child)
                child = new MOctree(this);
        hasChildren = true;
    }
    return true;
}

// The subtree is taken apart level by level, each node detached from its
// children before it is deleted, so no destructor recurses however deep the
// owner has split.
void MOctree::DeleteAll()
{
    centre = MPoint{};
    items.SetCount(0);
    if (!hasChildren)
        return;
    std::vector<MOctree*> doomed;
    for (MOctree*& child : children) {
        if (child)
            doomed.push_back(child);
        child = nullptr;
    }
    hasChildren = false;
    // Walked by index because doomed grows, and may reallocate, during the loop; each node's
    // children are appended behind it until the deepest level adds none.
    for (size_t i = 0; i < doomed.size(); ++i) {
        MOctree* node = doomed[i];
        for (MOctree*& child : node->children) {
            if (child)
                doomed.push_back(child);
            child = nullptr;
        }
        node->hasChildren = false;
    }
    for (MOctree* node : doomed)
        delete node;
}

MOctree* MOctree::FindLeaf(const MPoint& p)
{
    MOctree* node = this;
    while (node->hasChildren) {
        const MPoint& c = node->centre;
        // With the centre at the origin, (1, -1, 0) gives 1 + 0 + 4 = child 5.
        const int k = (p.x >= c.x ? 1 : 0) + (p.y >= c.y ? 2 : 0) + (p.z >= c.z ? 4 : 0);
        node = node->children[k];
    }
    return node;
}

void MOctree::CollectLeaves(std::vector<MOctree*>& out, const MBoundingBox& box)
{
    // An explicit stack of frames, each with the children it still has to
    // visit, gives the recursive order (children in turn, then the node)
    // without nesting calls.
    struct Frame {
        MOctree* node;
        MOctree* pending[8];
        int count;
        int next;
    };
    std::vector<Frame> stack;
    auto enter = [&](MOctree* node) {
        Frame f{node, {}, 0, 0};
        if (node->hasChildren) {
            const MPoint& c = node->centre;
            // Both halves of an axis can apply. With c.x = 5, a box from 2 to 5 takes the lower
            // half and also the upper one, where FindLeaf puts a point at exactly 5.
            const bool lowX = box.min.x < c.x, highX = box.max.x >= c.x;
            const bool lowY = box.min.y < c.y, highY = box.max.y >= c.y;
            const bool lowZ = box.min.z < c.z, highZ = box.max.z >= c.z;
            for (int zHalf = 0; zHalf < 2; ++zHalf) {
                if (!(zHalf ? highZ : lowZ))
                    continue;
                for (int yHalf = 0; yHalf < 2; ++yHalf) {
                    if (!(yHalf ? highY : lowY))
                        continue;
                    const int base = zHalf * 4 + yHalf * 2;
                    if (lowX && node->children[base])
                        f.pending[f.count++] = node->children[base];
                    if (highX && node->children[base + 1])
                        f.pending[f.count++] = node->children[base + 1];
                }
            }
        }
        stack.push_back(f);
    };
    enter(this);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.count) {
            // The push inside enter may move the frames, so f must not be used after this call.
            enter(f.pending[f.next++]);
            continue;
        }
        // Reached when no child is pending. Inner nodes are tested too, since Split leaves a
        // node's items in place.
        if (f.node->items.GetCount() > 0)
            out.push_back(f.node);
        stack.pop_back();
    }
}

void MOctree::CollectNodes(std::vector<MOctree*>& out)
{
    std::vector<MOctree*> stack{this};
    while (!stack.empty()) {
        MOctree* node = stack.back();
        stack.pop_back();
        out.push_back(node);
        if (node->hasChildren)
            for (int k = 7; k >= 0; --k)
                if (node->children[k])
                    stack.push_back(node->children[k]);
    }
}

bool MOctree::InsertItem(const MPoint& p, int item)
{
    FindLeaf(p)->items.Add(item);
    return true;
}

namespace {

bool RemoveFirst(MVector<int>& items, int item)
{
    for (int i = 0; i < items.GetCount(); ++i)
        if (items[i] == item) {
            items.RemoveAt(i);
            return true;
        }
    return false;
}

} // namespace

// The leaf is found afresh from p, so p must lead to where the item was stored; splitting that
// leaf in between changes the answer.
bool MOctree::RemoveItem(const MPoint& p, int item) { return RemoveFirst(FindLeaf(p)->items, item); }

bool MOctree::MoveItem(const MPoint& oldPos, const MPoint& newPos, int item)
{
    MOctree* from = FindLeaf(oldPos);
    MOctree* to = FindLeaf(newPos);
    if (from == to)
        return true;
    RemoveFirst(from->items, item);
    to->items.Add(item);
    return true;
}
