// The kept calls and their bands (see bands.h), and the call that hands the
// library a runner.
#include "rasterizer/bands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "rasterizer/raster_state.h"

namespace zrr {

// Null means calls are drawn at once, since Keeping tests just this pointer.
constinit ZrrRunFunc g_run = nullptr;
// Starts all zero: a room of 0 sends the first Reserve to ReserveSlow, and a height of 0 makes
// Ready lay the bands out.
constinit Kept g_kept = {};

namespace {

// Bands per worker: more than one, so that a worker whose band holds little
// takes another.
constexpr int32_t kBandsPerWorker = 3;
// A frame of 100 rows gets at most 100 / 8 = 12 bands; one under 16 rows gets none, and its calls
// are drawn directly.
constexpr int32_t kLeastBandRows = 8;
// The kept calls are drawn when they reach this many bytes. Each drawing
// wakes every worker, which costs far more than keeping a call: the store
// is large.
constexpr size_t kKeptLimit = size_t(16) << 20;
// The state is rounded up to whole words so that the records after it stay at offsets divisible by
// 4.
constexpr size_t kStateBytes = sizeof(Head) + ((sizeof(RasterState) + 3) & ~size_t(3));

// Empties the store and the bins but keeps their memory. The next record must follow a state,
// because DrawBand starts from an unset RasterState; the dirty mark and the room of 0 make
// ReserveSlow write one.
void ResetKept()
{
    g_kept.size = 0;
    for (int32_t i = 0; i < g_kept.bandCount; ++i)
        g_kept.bands[i].bin.count = 0;
    g_kept.stateDirty = true;
    g_kept.room = 0;
}

// Lays the bands out over the frame's rows; false when the frame has too
// few rows for two bands or there is no memory for them.
bool Ready()
{
    const int32_t height = g_state.height;
    if (g_kept.height == height)
        return g_kept.bandCount >= 2;
    // With 4 workers this asks for 12 bands, but a frame of 60 rows allows only 60 / 8 = 7.
    int32_t count = g_kept.workers * kBandsPerWorker;
    if (count > kMaxBands)
        count = kMaxBands;
    if (count > height / kLeastBandRows)
        count = height / kLeastBandRows;
    // Recorded before anything can fail, with bandCount at 0 until all is ready: a failed layout
    // is remembered and not tried again for each call at this height.
    g_kept.height = height;
    g_kept.bandCount = 0;
    if (count < 2)
        return false;
    if (g_kept.rowBandRows < static_cast<size_t>(height)) {
        auto* rows = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(height)));
        if (!rows)
            return false;
        // The old map is freed only once the new one exists. Nothing is copied, as the loop below
        // rewrites each row's entry.
        std::free(g_kept.rowBand);
        g_kept.rowBand = rows;
        g_kept.rowBandRows = static_cast<size_t>(height);
    }
    for (int32_t i = 0; i < count; ++i) {
        Band& band = g_kept.bands[i];
        if (band.tableRows < static_cast<size_t>(height)) {
            void* table = std::aligned_alloc(64, static_cast<size_t>(height) * sizeof(ScanRow));
            if (!table)
                return false;
            std::free(band.table);
            band.table = static_cast<ScanRow*>(table);
            band.tableRows = static_cast<size_t>(height);
        }
        // Multiplied in 64 bits so that it cannot overflow. Each band ends one row before the next
        // begins, so no row is missed or shared: 100 rows in 3 bands give 0-32, 33-65 and 66-99.
        band.top = static_cast<int32_t>(int64_t(height) * i / count);
        band.bottom = static_cast<int32_t>(int64_t(height) * (i + 1) / count) - 1;
        band.bin.count = 0;
        for (int32_t y = band.top; y <= band.bottom; ++y)
            g_kept.rowBand[y] = static_cast<uint8_t>(i);
    }
    g_kept.bandCount = count;
    return true;
}

// Room for `more` offsets in the bin.
bool Make(Bin& bin, uint32_t more)
{
    if (bin.count + more <= bin.capacity)
        return true;
    // Doubles from 1024 entries. When realloc fails the old block and the bin stand unchanged, so
    // what is already filed can still be drawn.
    uint32_t capacity = bin.capacity ? bin.capacity : 1024;
    while (capacity < bin.count + more)
        capacity *= 2;
    void* items = std::realloc(bin.items, size_t(capacity) * sizeof(uint32_t));
    if (!items)
        return false;
    bin.items = static_cast<uint32_t*>(items);
    bin.capacity = capacity;
    return true;
}

// Makes the store hold `size` bytes, doubling from 1 MiB: a need of 3 MiB takes 4 MiB. The caller
// keeps `size` within kKeptLimit, or the cap would leave the store too small. The block may move,
// which is why the bins hold offsets and not pointers.
bool Grow(size_t size)
{
    if (size <= g_kept.capacity)
        return true;
    size_t capacity = g_kept.capacity ? g_kept.capacity : size_t(1) << 20;
    while (capacity < size)
        capacity *= 2;
    if (capacity > kKeptLimit)
        capacity = kKeptLimit;
    void* bytes = std::realloc(g_kept.bytes, capacity);
    if (!bytes)
        return false;
    g_kept.bytes = static_cast<uint8_t*>(bytes);
    g_kept.capacity = capacity;
    return true;
}

// The rows a span of row coordinates can touch, one more each side, within
// the frame; false when none. NaN may touch any.
bool RowsOf(double lo, double hi, int32_t& top, int32_t& bottom)
{
    const double maxY = g_state.maxY;
    // Negated so that NaN, for which the comparison is false, also gets the whole frame.
    if (!(lo <= hi)) {
        top = 0;
        bottom = g_state.maxY;
        return true;
    }
    // Widened in double, where far coordinates cannot overflow: 2.3 to 4.6 becomes rows 1 to 6.
    // The casts below come after the range tests, since converting a double outside int32_t is
    // undefined.
    lo = std::floor(lo) - 1.0;
    hi = std::ceil(hi) + 1.0;
    if (hi < 0.0 || lo > maxY)
        return false;
    top = lo < 0.0 ? 0 : static_cast<int32_t>(lo);
    bottom = hi > maxY ? g_state.maxY : static_cast<int32_t>(hi);
    return true;
}

// Fills in a record's values after its head. It checks no bounds: the size given to Reserve must
// match the words written.
struct Writer {
    uint8_t* p;
    void Word(uint32_t v)
    {
        std::memcpy(p, &v, 4);
        p += 4;
    }
    void Int(int32_t v) { Word(static_cast<uint32_t>(v)); }
    void Float(float v)
    {
        std::memcpy(p, &v, 4);
        p += 4;
    }
};

// Each read moves p, so the fields must be read in exactly the order the Keep functions write
// them.
struct Reader {
    const uint8_t* p;
    uint32_t Word()
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        float v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
};

// Draws one record into the band's rows. A state record replaces st, and the records after it draw
// with that state until the next one.
void DrawRecord(RasterState& st, const Band& band, const uint8_t* record)
{
    Head head;
    std::memcpy(&head, record, sizeof head);
    Reader in{record + sizeof head};
    if (head.op == Op::State) {
        std::memcpy(&st, in.p, sizeof st);
        // These must follow the copy, which brings in g_state's own values. With its own table and
        // row limits, a band does not share them with the others running at the same time.
        st.scanTable = band.table;
        st.scanCapacity = band.tableRows;
        st.bandTop = band.top;
        st.bandBottom = band.bottom;
        return;
    }
    // The colour travels in each head, so a new colour alone can be followed without another state
    // record.
    if (head.color != st.color)
        SetPackedColor(st, head.color);
    switch (head.op) {
    case Op::Triangle: {
        const bool z = head.flags & kKeepZ, c = head.flags & kKeepC, t = head.flags & kKeepT;
        // The high four bits hold the walk and the low four the kKeep bits: 0x13 is walk 1 with
        // kKeepZ and kKeepC.
        const auto walk = static_cast<Walk>(head.flags >> 4);
        Vertex v[3];
        for (Vertex& p : v) {
            if (walk == Walk::Int) {
                p.x = in.Int();
                p.y = in.Int();
            } else {
                p.fx = in.Float();
                p.fy = in.Float();
            }
            if (z)
                p.z = in.Float();
            if (c)
                p.packed = in.Word();
            if (t) {
                p.u = in.Float();
                p.v = in.Float();
            }
        }
        DrawTriangle(st, v, z, c, t, walk);
        break;
    }
    case Op::IntLine: {
        // Declarators are evaluated left to right, so the words come in order. As arguments of one
        // call, the reads would have no fixed order.
        const int32_t x1 = in.Int(), y1 = in.Int();
        const float z1 = in.Float();
        const int32_t x2 = in.Int(), y2 = in.Int();
        const float z2 = in.Float();
        DrawIntLine(st, x1, y1, z1, x2, y2, z2, head.flags & kKeepDepth);
        break;
    }
    case Op::FloatLine: {
        const float x1 = in.Float(), y1 = in.Float(), z1 = in.Float();
        const float x2 = in.Float(), y2 = in.Float(), z2 = in.Float();
        DrawFloatLine(st, x1, y1, z1, x2, y2, z2, head.flags & kKeepDepth);
        break;
    }
    case Op::Box:
    case Op::BoxZ: {
        const int32_t x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
        // Only a BoxZ record has a fifth word, so z is read in its branch alone.
        if (head.op == Op::Box)
            FillBox(st, x1, y1, x2, y2);
        else
            FillBoxZ(st, x1, y1, x2, y2, in.Float());
        break;
    }
    case Op::Clear:
        // A clear is filed under every band, and each one clears its own part of the frame.
        ClearRows(st, band.top, band.bottom);
        break;
    case Op::State:
        break;
    }
}

// The function the runner calls with a band's index. Offsets were appended as the calls came, so
// going through the bin keeps their order. The store and the bins are only read here and the state
// is local, which lets bands run at once.
void DrawBand(void*, int32_t index)
{
    if (index < 0 || index >= g_kept.bandCount)
        return;
    const Band& band = g_kept.bands[index];
    RasterState st;  // the first record of every band is a state
    for (uint32_t i = 0; i < band.bin.count; ++i)
        DrawRecord(st, band, g_kept.bytes + band.bin.items[i]);
}

// The rows of a box that draws any: its corners' rows within the frame.
bool BoxRows(int32_t y1, int32_t y2, int32_t& top, int32_t& bottom)
{
    // The corners may come in either order. Rows 5 and 2 give 2 to 5, without the extra row each
    // side that lines and triangles get.
    const int32_t lo = std::min(y1, y2), hi = std::max(y1, y2);
    if (hi < 0 || lo > g_state.maxY)
        return false;
    top = lo < 0 ? 0 : lo;
    bottom = hi > g_state.maxY ? g_state.maxY : hi;
    return true;
}

}  // namespace

bool FarRows(float y0, float y1, float y2, int32_t& top, int32_t& bottom)
{
    // Checked first because std::min and std::max can lose a NaN, depending on its place in the
    // list.
    if (y0 != y0 || y1 != y1 || y2 != y2)
        return RowsOf(NAN, NAN, top, bottom);
    return RowsOf(std::min({y0, y1, y2}), std::max({y0, y1, y2}), top, bottom);
}

uint8_t* ReserveSlow(Op op, uint8_t flags, size_t n, int32_t top, int32_t bottom)
{
    Kept& k = g_kept;
    if (!Ready()) {
        DrawKept();
        return nullptr;
    }
    // Space for a state is counted even when none is due, because DrawKept itself makes one due.
    if (k.size + n + kStateBytes > kKeptLimit)
        DrawKept();
    const int32_t first = k.rowBand[top], last = k.rowBand[bottom];
    // All memory is obtained before anything is written, so on failure the kept records are still
    // whole and are drawn ahead of this call.
    bool made = Grow(k.size + n + kStateBytes);
    // When a state is due, a band this call touches needs two entries and any other needs one.
    for (int32_t b = 0; b < k.bandCount && made; ++b)
        made = Make(k.bands[b].bin, (k.stateDirty ? 1u : 0u) + (b >= first && b <= last ? 1u : 0u));
    if (!made) {
        DrawKept();
        return nullptr;
    }
    if (k.stateDirty) {
        const Head head{Op::State, 0, 0, g_state.color};
        std::memcpy(k.bytes + k.size, &head, sizeof head);
        std::memcpy(k.bytes + k.size + sizeof head, &g_state, sizeof g_state);
        // Bands this call misses get the state too, since later calls filed there depend on it.
        for (int32_t b = 0; b < k.bandCount; ++b) {
            Bin& bin = k.bands[b].bin;
            bin.items[bin.count++] = static_cast<uint32_t>(k.size);
        }
        k.size += kStateBytes;
        k.stateDirty = false;
    }
    // The store and the bins now hold this record: the quick path takes it.
    k.room = k.capacity;
    return Reserve(op, flags, n, top, bottom);
}

void KeepIntLine(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2, bool depth)
{
    int32_t top, bottom;
    // IntRows takes 64-bit values, so its extra row each side cannot overflow even at INT32_MAX.
    if (!IntRows(std::min(y1, y2), std::max(y1, y2), top, bottom))
        return;
    uint8_t* p = Reserve(Op::IntLine, depth ? kKeepDepth : 0, sizeof(Head) + 24, top, bottom);
    if (!p) {
        // Reserve returned null after drawing the kept calls, so drawing directly here keeps the
        // order.
        DrawIntLine(g_state, x1, y1, z1, x2, y2, z2, depth);
        return;
    }
    Writer out{p};
    out.Int(x1);
    out.Int(y1);
    out.Float(z1);
    out.Int(x2);
    out.Int(y2);
    out.Float(z2);
}

void KeepFloatLine(float x1, float y1, float z1, float x2, float y2, float z2, bool depth)
{
    int32_t top, bottom;
    // FloatRows wants three values; giving y2 twice leaves the range as it is.
    if (!FloatRows(y1, y2, y2, top, bottom))
        return;
    uint8_t* p = Reserve(Op::FloatLine, depth ? kKeepDepth : 0, sizeof(Head) + 24, top, bottom);
    if (!p) {
        DrawFloatLine(g_state, x1, y1, z1, x2, y2, z2, depth);
        return;
    }
    Writer out{p};
    out.Float(x1);
    out.Float(y1);
    out.Float(z1);
    out.Float(x2);
    out.Float(y2);
    out.Float(z2);
}

void KeepBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t top, bottom;
    if (!BoxRows(y1, y2, top, bottom))
        return;
    // Four words follow the head, hence 16 bytes; DrawRecord reads them back in the same order.
    uint8_t* p = Reserve(Op::Box, 0, sizeof(Head) + 16, top, bottom);
    if (!p) {
        FillBox(g_state, x1, y1, x2, y2);
        return;
    }
    Writer out{p};
    out.Int(x1);
    out.Int(y1);
    out.Int(x2);
    out.Int(y2);
}

void KeepBoxZ(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z)
{
    int32_t top, bottom;
    if (!BoxRows(y1, y2, top, bottom))
        return;
    uint8_t* p = Reserve(Op::BoxZ, 0, sizeof(Head) + 20, top, bottom);
    if (!p) {
        FillBoxZ(g_state, x1, y1, x2, y2, z);
        return;
    }
    Writer out{p};
    out.Int(x1);
    out.Int(y1);
    out.Int(x2);
    out.Int(y2);
    out.Float(z);
}

void KeepClear()
{
    // A clear has no values, so the record is the head alone and the pointer is only tested for
    // null.
    if (!Reserve(Op::Clear, 0, sizeof(Head), 0, g_state.maxY))
        ClearRows(g_state, 0, g_state.maxY);
}

void DrawKept()
{
    if (g_kept.size == 0)
        return;
    // The runner must have finished every band when it returns, because ResetKept then empties the
    // bins they read. With nothing kept this is not reached, so g_run may be null in a call to
    // DrawKept.
    g_run(g_kept.context, g_kept.bandCount, DrawBand, nullptr);
    ResetKept();
}

void DropKept() { ResetKept(); }

}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API void zrrSetRunner(ZrrRunFunc run, void* context, int32_t workers)
{
    // Must come before the fields change: the kept calls belong to the old runner and its context.
    DrawKept();
    // The store and the bands' tables stay for the next runner.
    if (!run || workers < 2) {
        g_run = nullptr;
        return;
    }
    g_run = run;
    g_kept.context = context;
    g_kept.workers = workers;
    // Makes Ready lay the bands out again even for the same frame height, as their count depends
    // on the workers.
    g_kept.height = 0;
    g_kept.stateDirty = true;
    g_kept.room = 0;
}

}  // extern "C"
