/*
 * Reduces a picture's colours to a palette by cutting boxes of the colour cube in two until there
 * are enough of them. Quantize first sorts the pixels into a histogram of 16 x 16 x 16 cells,
 * chosen by the high four bits of each channel. It then repeatedly picks a box, finds the median
 * along its longest side and splits it, recording each cut in a binary tree whose leaves belong to
 * the boxes. Finish must run on the histogram before any box is examined, because the box searches
 * read only the cells' entry lists. GetColor is meaningful once Quantize has succeeded.
 */
#include "image/median_cut.h"

#include "image/dib_stream.h"
#include "platform/memory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace dibmedian {

namespace {

// One counter for each combination of the three low nibbles; the high nibbles are the same
// throughout a cell.
constexpr int kCellColours = 4096;

int CellColour(const uint8_t* bgr)
{
    // Red, green and blue low nibbles from high to low: the bytes 0x12, 0x34, 0x56 give 0x642.
    return ((bgr[2] & 15) << 8) | ((bgr[1] & 15) << 4) | (bgr[0] & 15);
}

} // namespace

medianhistdata::~medianhistdata()
{
    HeapFreeBytes(data);
    HeapFreeBytes(table);
}

// Changes the cell from a list of pixels to a table of counters, so that further pixels take no
// more memory. If the allocation fails the list is left as it was.
bool medianhistdata::StartTable()
{
    table = static_cast<uint32_t*>(HeapAllocBytes(sizeof(uint32_t) * kCellColours));
    if (!table)
        return false;
    std::memset(table, 0, sizeof(uint32_t) * kCellColours);
    for (int i = 0; i < count; ++i)
        table[CellColour(data[i].bgr)] += data[i].count;
    HeapFreeBytes(data);
    data = nullptr;
    capacity = count = 0;
    return true;
}

// While the cell is a list, each pixel is appended as an entry with count 1, without looking for
// an equal colour. Repeats are harmless since the searches add up the counts.
bool medianhistdata::Add(const uint8_t* bgr)
{
    if (table) {
        ++table[CellColour(bgr)];
        return true;
    }
    if (count == capacity) {
        // The capacity grows 0, 128, 384, 896, 1920, 3968. The list is below the limit when it
        // fills at 1920 and above it at 3968, so that is where the table takes over.
        if (count >= kCellColours / 2) {
            if (!StartTable())
                return false;
            ++table[CellColour(bgr)];
            return true;
        }
        const int32_t grown = 2 * capacity + 128;
        auto* larger = static_cast<medianentry*>(HeapReallocBytes(data, sizeof(medianentry) * size_t(grown)));
        // The new pointer is held apart until it is known to be good, so data is not overwritten
        // with null when the growth fails.
        if (!larger)
            return false;
        data = larger;
        capacity = grown;
    }
    data[count++] = medianentry{{bgr[0], bgr[1], bgr[2]}, 1};
    return true;
}

bool medianhistdata::Finish(int red, int green, int blue)
{
    // A cell that never became a table already has its list, perhaps with repeated colours.
    if (!table)
        return true;
    // A first pass counts the colours in use, so the list can be allocated at its exact size.
    int32_t used = 0;
    for (int i = 0; i < kCellColours; ++i)
        used += table[i] != 0;
    auto* entries = static_cast<medianentry*>(HeapAllocBytes(sizeof(medianentry) * size_t(used)));
    if (!entries)
        return false;
    int32_t n = 0;
    for (int i = 0; i < kCellColours; ++i) {
        if (table[i]) {
            // Puts the bytes together again from the cell's place and the index: in cell red 5,
            // green 3, blue 1, index 0x642 gives blue 0x12, green 0x34, red 0x56.
            entries[n++] = medianentry{{uint8_t(blue << 4 | (i & 15)), uint8_t(green << 4 | ((i >> 4) & 15)),
                                        uint8_t(red << 4 | (i >> 8))},
                                       table[i]};
        }
    }
    HeapFreeBytes(table);
    table = nullptr;
    HeapFreeBytes(data);
    data = entries;
    capacity = count = used;
    return true;
}

// A cell does not know its own place in the cube, so the coordinates are handed to it; they supply
// the high nibbles.
bool medianhist::Finish()
{
    for (int red = 0; red < 16; ++red)
        for (int green = 0; green < 16; ++green)
            for (int blue = 0; blue < 16; ++blue)
                if (!GetCell(red, green, blue).Finish(red, green, blue))
                    return false;
    return true;
}

namespace {

// The limits of a box with both ends included, indexed like the bytes of a pixel: 0 blue, 1 green,
// 2 red. A minimum of 10 with an extent of 5 means 10 to 14.
struct Bounds {
    int low[3];
    int high[3];
};

Bounds BoundsOf(const medianbox& box)
{
    Bounds b;
    for (int axis = 0; axis < 3; ++axis) {
        b.low[axis] = box.Minimum(axis);
        b.high[axis] = box.Minimum(axis) + box.Extent(axis) - 1;
    }
    return b;
}

bool Inside(const uint8_t* bgr, const Bounds& b)
{
    return bgr[0] >= b.low[0] && bgr[0] <= b.high[0] && bgr[1] >= b.low[1] && bgr[1] <= b.high[1]
        && bgr[2] >= b.low[2] && bgr[2] <= b.high[2];
}

// A cell lies wholly inside the box when the box covers all sixteen values
// of each of its nibbles; its triples then need no test.
bool CellInside(int red, int green, int blue, const Bounds& b)
{
    const int cell[3] = {blue, green, red};
    // Cell 3 spans 48 to 63: a box from 40 to 70 covers it, one from 50 to 70 does not.
    for (int axis = 0; axis < 3; ++axis) {
        if (b.low[axis] > cell[axis] << 4 || b.high[axis] < (cell[axis] << 4) + 15)
            return false;
    }
    return true;
}

// Calls visit(entry) for every colour inside the box.
template <typename Visit>
void ForEachInside(const medianhist& histogram, const medianbox& box, Visit visit)
{
    const Bounds b = BoundsOf(box);
    // Shifting the limits gives just the cells that the box touches: 40 to 70 needs cells 2 to 4.
    // The limits are a copy, so visit may not change the search by changing the box.
    for (int red = b.low[2] >> 4; red <= b.high[2] >> 4; ++red) {
        for (int green = b.low[1] >> 4; green <= b.high[1] >> 4; ++green) {
            for (int blue = b.low[0] >> 4; blue <= b.high[0] >> 4; ++blue) {
                const medianhistdata& cell = histogram.GetCell(red, green, blue);
                const medianentry* entry = cell.data;
                const medianentry* end = entry + cell.count;
                if (CellInside(red, green, blue, b)) {
                    for (; entry != end; ++entry)
                        visit(*entry);
                } else {
                    for (; entry != end; ++entry) {
                        if (Inside(entry->bgr, b))
                            visit(*entry);
                    }
                }
            }
        }
    }
}

// The number of bits needed for the value: 1000 gives 10, and 0 gives 0.
int BinaryDigits(int64_t value)
{
    int digits = 0;
    for (; value > 0; value >>= 1)
        ++digits;
    return digits;
}

} // namespace

// Adds to counts without clearing it; the caller zeroes the entries from the box's minimum to its
// maximum, the only ones touched here.
int64_t medianhist::CountAxis(const medianbox& box, int axis, int64_t counts[256]) const
{
    int64_t total = 0;
    ForEachInside(*this, box, [&](const medianentry& entry) {
        counts[entry.bgr[axis]] += entry.count;
        total += entry.count;
    });
    return total;
}

// Shrinks the box to the colours it really holds. Afterwards the lowest and highest value on each
// axis are both in use, which Quantize relies on to get two non-empty halves.
void medianhist::FindBounds(medianbox& box) const
{
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    ForEachInside(*this, box, [&](const medianentry& entry) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min<int>(low[axis], entry.bgr[axis]);
            high[axis] = std::max<int>(high[axis], entry.bgr[axis]);
        }
    });
    // Both halves of a cut hold pixels, so the bounds are always found.
    assert(low[0] <= high[0]);
    box.blueMin = low[0];
    box.greenMin = low[1];
    box.redMin = low[2];
    box.blueExtent = high[0] - low[0] + 1;
    box.greenExtent = high[1] - low[1] + 1;
    box.redExtent = high[2] - low[2] + 1;
}

// Deleting a node deletes everything below it. The tree owns the nodes; the boxes merely point at
// them.
coltree::~coltree()
{
    delete lower;
    delete upper;
}

int medianbox::MaxExtent() const
{
    return std::max({redExtent, greenExtent, blueExtent});
}

int medianbox::CountBits() const
{
    return BinaryDigits(count);
}

int medianbox::LongestAxis() const
{
    // Equal extents favour red, then green. The result is the byte's index in a pixel, so red is
    // 2.
    if (redExtent >= greenExtent && redExtent >= blueExtent)
        return 2;
    return greenExtent >= blueExtent ? 1 : 0;
}

mediancut::~mediancut()
{
    delete root;
}

coltree* mediancut::AddBox(const medianbox& box)
{
    assert(boxCount < int(sizeof(boxes) / sizeof(boxes[0])));
    // The new node passes to the caller, which must link it into the tree; on failure no box is
    // added.
    auto* leaf = new (std::nothrow) coltree;
    if (!leaf)
        return nullptr;
    boxes[boxCount] = box;
    boxes[boxCount].node = leaf;
    ++boxCount;
    return leaf;
}

int mediancut::SelectBox() const
{
    int best = -1;
    int64_t bestScore = -1;
    for (int i = 0; i < boxCount; ++i) {
        // A box of one colour cannot be cut; passing over it, rather than
        // stopping there, lets the other boxes use up the palette.
        if (boxes[i].MaxExtent() < 2)
            continue;
        // Counting bits instead of pixels keeps large flat areas from taking the whole palette:
        // extent 100 with 1000 pixels scores 100 * 10 = 1000, ahead of extent 40 with a million
        // pixels at 40 * 20 = 800. On a tie the earlier box wins.
        const int64_t score = int64_t(boxes[i].MaxExtent()) * boxes[i].CountBits();
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void mediancut::RemoveBox(int i)
{
    --boxCount;
    // The last box fills the gap, so a box's number may change with every cut.
    boxes[i] = boxes[boxCount];
}

bool mediancut::SplitBox(int i, int axis, int split, int64_t lowerCount, int64_t upperCount,
                         const medianhist& histogram)
{
    // A copy, because RemoveBox overwrites this slot before the old node is linked to its halves.
    const medianbox old = boxes[i];
    medianbox lower = old;
    medianbox upper = old;
    // The split value is the first of the upper half: for 10 to 20 split at 14, the lower half is
    // 10 to 13 with extent 4 and the upper 14 to 20 with extent 7.
    const int minimum = old.Minimum(axis);
    const int maximum = minimum + old.Extent(axis) - 1;
    int32_t* lowerMin = axis == 2 ? &lower.redMin : axis == 1 ? &lower.greenMin : &lower.blueMin;
    int32_t* lowerExtent = axis == 2 ? &lower.redExtent : axis == 1 ? &lower.greenExtent : &lower.blueExtent;
    int32_t* upperMin = axis == 2 ? &upper.redMin : axis == 1 ? &upper.greenMin : &upper.blueMin;
    int32_t* upperExtent = axis == 2 ? &upper.redExtent : axis == 1 ? &upper.greenExtent : &upper.blueExtent;
    *lowerMin = minimum;
    *lowerExtent = split - minimum;
    *upperMin = split;
    *upperExtent = maximum - split + 1;
    lower.count = lowerCount;
    upper.count = upperCount;
    histogram.FindBounds(lower);
    histogram.FindBounds(upper);

    // Both nodes are allocated before the boxes or the tree change. If one fails, the other is
    // freed and the old state stands.
    std::unique_ptr<coltree> lowerNode(new (std::nothrow) coltree);
    std::unique_ptr<coltree> upperNode(new (std::nothrow) coltree);
    if (!lowerNode || !upperNode)
        return false;
    RemoveBox(i);
    boxes[boxCount] = lower;
    boxes[boxCount++].node = lowerNode.get();
    boxes[boxCount] = upper;
    boxes[boxCount++].node = upperNode.get();
    // The old leaf becomes an inner node: values below split on this axis lie under lower, the
    // rest under upper.
    old.node->axis = axis;
    old.node->split = split;
    old.node->lower = lowerNode.release();
    old.node->upper = upperNode.release();
    return true;
}

// Needs tightly packed 24-bit pixels, as the loop steps from row to row without any padding. It
// may produce fewer than maxColors boxes, and returns false for an empty picture or when memory
// runs out.
bool mediancut::Quantize(const uint8_t* bgr, int width, int height, int maxColors)
{
    assert(maxColors >= 1 && maxColors <= 256 && boxCount == 0);
    const int64_t pixels = int64_t(width) * height;
    if (pixels <= 0)
        return false;
    auto histogram = std::make_unique<medianhist>();
    int low[3] = {bgr[0], bgr[1], bgr[2]};
    int high[3] = {bgr[0], bgr[1], bgr[2]};
    const uint8_t* end = bgr + size_t(pixels) * 3;
    for (const uint8_t* p = bgr; p != end; p += 3) {
        if (!histogram->GetCell(p[2] >> 4, p[1] >> 4, p[0] >> 4).Add(p))
            return false;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min<int>(low[axis], p[axis]);
            high[axis] = std::max<int>(high[axis], p[axis]);
        }
    }

    if (!histogram->Finish())
        return false;

    medianbox first;
    first.blueMin = low[0];
    first.greenMin = low[1];
    first.redMin = low[2];
    first.blueExtent = high[0] - low[0] + 1;
    first.greenExtent = high[1] - low[1] + 1;
    first.redExtent = high[2] - low[2] + 1;
    first.count = pixels;
    // The first node becomes the root, through which the destructor reaches all later ones.
    root = AddBox(first);
    if (!root)
        return false;

    while (boxCount < maxColors) {
        const int i = SelectBox();
        // Every box is down to one colour, so the palette is complete with fewer entries than
        // allowed.
        if (i < 0)
            break;
        const medianbox& box = boxes[i];
        const int axis = box.LongestAxis();
        const int minimum = box.Minimum(axis);
        const int maximum = minimum + box.Extent(axis) - 1;
        int64_t counts[256];
        std::fill(counts + minimum, counts + maximum + 1, 0);
        const int64_t total = histogram->CountAxis(box, axis, counts);
        assert(total > 0);
        // At each step lower is the sum of the counts below split. Counts 5, 1, 2, 8 for values 10
        // to 13 move split from 11 to 13 with lower = 8, half of 16. As split stays above minimum
        // and never passes maximum, and both end values occur, each half receives pixels.
        int split = minimum + 1;
        int64_t lower = counts[minimum];
        while (split < maximum && 2 * lower < total) {
            lower += counts[split];
            ++split;
        }
        if (!SplitBox(i, axis, split, lower, total - lower, *histogram))
            return false;
    }
    // Numbered only now, since cuts move boxes about. A leaf's index is thus the number to give to
    // GetColor.
    for (int i = 0; i < boxCount; ++i)
        boxes[i].node->index = i;
    return true;
}

RGBQUAD mediancut::GetColor(int i) const
{
    const medianbox& box = boxes[i];
    // The middle of the box, not the mean of its pixels: 10 to 13 gives 10 + 4 / 2 = 12. An extent
    // of 1 gives the colour exactly, and the result never lies above the box.
    return RGBQUAD{uint8_t(box.blueMin + box.blueExtent / 2), uint8_t(box.greenMin + box.greenExtent / 2),
                   uint8_t(box.redMin + box.redExtent / 2), 0};
}

} // namespace dibmedian
