#pragma once
// Median-cut colour quantisation: the colour space is cut into at most
// maxColors boxes, each box one palette entry, and a tree of the cuts gives
// a pixel its palette index in a few comparisons.
#include <cstdint>

struct RGBQUAD;

namespace dibmedian {

// A colour of the histogram and the number of pixels that have it.
struct medianentry {
    uint8_t bgr[3];
    uint32_t count;
};

// One histogram cell: the colours whose high nibbles are the cell's. A cell
// keeps one entry per pixel until the list is as long as half the colours it
// can hold; from then on it counts in a table of its 4096 colours, so a
// large picture costs as much as its distinct colours, not its pixels.
struct medianhistdata {
    medianhistdata() = default;
    medianhistdata(const medianhistdata&) = delete;
    medianhistdata& operator=(const medianhistdata&) = delete;
    ~medianhistdata();

    // False when memory runs out.
    bool Add(const uint8_t* bgr);
    // Turns the table back into entries once every pixel was added; the
    // arguments are the cell's high nibbles.
    bool Finish(int red, int green, int blue);

    int32_t capacity = 0;
    medianentry* data = nullptr;
    int32_t count = 0;

private:
    bool StartTable();

    uint32_t* table = nullptr;
};

struct medianbox;

// 16 x 16 x 16 cells indexed by the high nibbles of red, green and blue, so
// that counting over a box visits only the cells the box covers.
class medianhist {
public:
    // To be called once every pixel was added.
    bool Finish();
    medianhistdata& GetCell(int red, int green, int blue)
    {
        return cells[(red << 8) | (green << 4) | blue];
    }
    const medianhistdata& GetCell(int red, int green, int blue) const
    {
        return cells[(red << 8) | (green << 4) | blue];
    }
    // counts[v] += the pixels of every colour inside the box whose value on
    // the axis (0 blue, 1 green, 2 red) is v; returns how many were counted.
    int64_t CountAxis(const medianbox& box, int axis, int64_t counts[256]) const;
    // Shrinks the box to the real bounds of the colours inside it.
    void FindBounds(medianbox& box) const;

private:
    medianhistdata cells[4096];
};

// A node of the colour tree: a leaf (axis -1) names a palette entry, an
// inner node sends values below split on its axis to lower, the rest to
// upper. Deleting a node deletes its subtrees.
struct coltree {
    coltree() = default;
    coltree(const coltree&) = delete;
    coltree& operator=(const coltree&) = delete;
    ~coltree();

    int32_t axis = -1;  // 0 blue, 1 green, 2 red: the channel's offset in a triple
    int32_t split = 0;
    coltree* lower = nullptr;
    coltree* upper = nullptr;
    int32_t index = 0;
};

// A box of the colour space; extent = maximum - minimum + 1.
struct medianbox {
    int MaxExtent() const;
    // Binary digits of the pixel count.
    int CountBits() const;
    // 2 red, 1 green, 0 blue: the longest, red and then green winning ties.
    int LongestAxis() const;
    int Minimum(int axis) const { return axis == 2 ? redMin : axis == 1 ? greenMin : blueMin; }
    int Extent(int axis) const { return axis == 2 ? redExtent : axis == 1 ? greenExtent : blueExtent; }

    int32_t redMin = 0;
    int32_t greenMin = 0;
    int32_t blueMin = 0;
    int32_t redExtent = 0;
    int32_t greenExtent = 0;
    int32_t blueExtent = 0;
    int64_t count = 0;
    coltree* node = nullptr;
};

class mediancut {
public:
    mediancut() = default;
    mediancut(const mediancut&) = delete;
    mediancut& operator=(const mediancut&) = delete;
    ~mediancut();

    // Cuts the colours of width x height B,G,R triples into at most
    // maxColors (1 to 256) boxes; false when memory runs out.
    bool Quantize(const uint8_t* bgr, int width, int height, int maxColors);

    int GetBoxCount() const { return boxCount; }
    // The palette colour of box i: the middle of the box.
    RGBQUAD GetColor(int i) const;
    int GetIndex(const uint8_t* bgr) const
    {
        const coltree* node = root;
        while (node->axis >= 0)
            node = bgr[node->axis] < node->split ? node->lower : node->upper;
        return node->index;
    }

private:
    // Appends the box with a new leaf; null when the leaf cannot be had.
    coltree* AddBox(const medianbox& box);
    // The splittable box (largest extent at least 2) of the largest
    // extent x bit count, the first on ties; -1 when none is left.
    int SelectBox() const;
    // The last box moves into slot i.
    void RemoveBox(int i);
    bool SplitBox(int i, int axis, int split, int64_t lowerCount, int64_t upperCount,
                  const medianhist& histogram);

    coltree* root = nullptr;
    medianbox boxes[260];
    int32_t boxCount = 0;
};

} // namespace dibmedian
