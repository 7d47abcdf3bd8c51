// Drawing on several threads. While the caller has handed the library a
// runner, the drawing calls of triangles, lines, boxes, pixels and clears
// are kept in order with the state changes between them, each filed under
// the bands of rows it can touch. At the next call that needs the pixels
// (or when the kept calls fill their store) every band draws its own calls
// in their order into its own rows, all bands at once. A call writes a row
// the same way whichever band draws it, and the bands share no row, so the
// frame is the one that drawing the calls one by one gives.
//
// Keeping a call costs a few stores: a big mesh's triangles cover a pixel
// or two each, and their keeping must stay well below their drawing.
#pragma once

#include <cstdint>
#include <cstring>

#include "rasterizer/drawing.h"
#include "rasterizer/zrrend.h"

namespace zrr {

extern ZrrRunFunc g_run;

// True while calls are kept rather than drawn (a runner is set; the callers
// check for a frame buffer first).
inline bool Keeping() { return g_run != nullptr; }

enum class Op : uint8_t { State, Triangle, IntLine, FloatLine, Box, BoxZ, Clear };

// Every record starts with its kind and the colour it is drawn in; the
// values follow as 4-byte words.
struct Head {
    Op op;
    uint8_t flags;
    uint16_t spare;
    uint32_t color;
};

constexpr uint8_t kKeepZ = 1, kKeepC = 2, kKeepT = 4, kKeepDepth = 8;

// The offsets of the records a band draws, in order.
struct Bin {
    uint32_t* items;
    uint32_t count, capacity;
};

constexpr int32_t kMaxBands = 64;

struct Band {
    int32_t top, bottom;
    ScanRow* table;  // a whole frame's rows; the band writes its own
    size_t tableRows;
    Bin bin;
};

struct Kept {
    void* context;
    int32_t workers;
    uint8_t* bytes;
    size_t size, capacity;
    // Bytes a record may take without the slow path: 0 while a state is to
    // be recorded first or the bands are not laid out for this frame.
    size_t room;
    Band bands[kMaxBands];
    int32_t bandCount;
    int32_t height;    // the frame height the bands are laid out for; 0 for none
    uint8_t* rowBand;  // the band of each row
    size_t rowBandRows;
    bool stateDirty;
};

extern Kept g_kept;

// The slow path of Reserve: lays the bands out, records the state, grows
// the store or draws the kept calls when it is full. Null when the call is
// to be drawn now, after the kept ones.
uint8_t* ReserveSlow(Op op, uint8_t flags, size_t n, int32_t top, int32_t bottom);

// Room for the values of a record of n bytes drawn by the rows top..bottom
// (within the frame), its head written.
inline uint8_t* Reserve(Op op, uint8_t flags, size_t n, int32_t top, int32_t bottom)
{
    Kept& k = g_kept;
    if (k.size + n > k.room)
        return ReserveSlow(op, flags, n, top, bottom);
    const int32_t first = k.rowBand[top], last = k.rowBand[bottom];
    for (int32_t b = first; b <= last; ++b)
        if (k.bands[b].bin.count == k.bands[b].bin.capacity)
            return ReserveSlow(op, flags, n, top, bottom);
    const uint32_t at = static_cast<uint32_t>(k.size);
    for (int32_t b = first; b <= last; ++b) {
        Bin& bin = k.bands[b].bin;
        bin.items[bin.count++] = at;
    }
    k.size += n;
    const Head head{op, flags, 0, g_state.color};
    uint8_t* record = k.bytes + at;
    std::memcpy(record, &head, sizeof head);
    return record + sizeof head;
}

// The rows a triangle of float vertices can touch, one more each side,
// within the frame; false when none. NaN or far coordinates take the
// careful way.
bool FarRows(float y0, float y1, float y2, int32_t& top, int32_t& bottom);

inline bool FloatRows(float y0, float y1, float y2, int32_t& top, int32_t& bottom)
{
    const float lo = y0 < y1 ? (y0 < y2 ? y0 : y2) : (y1 < y2 ? y1 : y2);
    const float hi = y0 > y1 ? (y0 > y2 ? y0 : y2) : (y1 > y2 ? y1 : y2);
    // Also false for NaN.
    if (!(lo >= -kCoordLimitF && hi <= kCoordLimitF && y0 == y0 && y1 == y1 && y2 == y2))
        return FarRows(y0, y1, y2, top, bottom);
    // Truncation is within one of the floor and the ceiling.
    const int32_t t = static_cast<int32_t>(lo) - 2, b = static_cast<int32_t>(hi) + 2;
    if (b < 0 || t > g_state.maxY)
        return false;
    top = t < 0 ? 0 : t;
    bottom = b > g_state.maxY ? g_state.maxY : b;
    return true;
}

inline bool IntRows(int64_t lo, int64_t hi, int32_t& top, int32_t& bottom)
{
    if (hi + 1 < 0 || lo - 1 > g_state.maxY)
        return false;
    top = lo - 1 < 0 ? 0 : static_cast<int32_t>(lo - 1);
    bottom = hi + 1 > g_state.maxY ? g_state.maxY : static_cast<int32_t>(hi + 1);
    return true;
}

// Keeps a triangle call, or, when no memory is left for it, draws what is
// kept and then the call itself. A call that can reach no row draws nothing
// and is dropped.
template <bool Z, bool C, bool T, Walk W>
inline void KeepTriangle(Vertex v[3])
{
    int32_t top, bottom;
    if constexpr (W == Walk::Int) {
        const int32_t y0 = v[0].y, y1 = v[1].y, y2 = v[2].y;
        const int32_t lo = y0 < y1 ? (y0 < y2 ? y0 : y2) : (y1 < y2 ? y1 : y2);
        const int32_t hi = y0 > y1 ? (y0 > y2 ? y0 : y2) : (y1 > y2 ? y1 : y2);
        if (!IntRows(lo, hi, top, bottom))
            return;
    } else if (!FloatRows(v[0].fy, v[1].fy, v[2].fy, top, bottom)) {
        return;
    }
    constexpr size_t kWords = 2 + (Z ? 1 : 0) + (C ? 1 : 0) + (T ? 2 : 0);
    constexpr uint8_t kFlags =
        static_cast<uint8_t>((Z ? kKeepZ : 0) | (C ? kKeepC : 0) | (T ? kKeepT : 0) | (uint8_t(W) << 4));
    uint8_t* p = Reserve(Op::Triangle, kFlags, sizeof(Head) + 3 * 4 * kWords, top, bottom);
    if (!p) {
        DrawTriangle(g_state, v, Z, C, T, W);
        return;
    }
    uint32_t words[3 * kWords];
    uint32_t* w = words;
    for (int i = 0; i < 3; ++i) {
        const Vertex& q = v[i];
        if constexpr (W == Walk::Int) {
            *w++ = static_cast<uint32_t>(q.x);
            *w++ = static_cast<uint32_t>(q.y);
        } else {
            std::memcpy(w, &q.fx, 4);
            std::memcpy(w + 1, &q.fy, 4);
            w += 2;
        }
        if constexpr (Z)
            std::memcpy(w++, &q.z, 4);
        if constexpr (C)
            *w++ = q.packed;
        if constexpr (T) {
            std::memcpy(w, &q.u, 4);
            std::memcpy(w + 1, &q.v, 4);
            w += 2;
        }
    }
    std::memcpy(p, words, sizeof words);
}

void KeepIntLine(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2, bool depth);
void KeepFloatLine(float x1, float y1, float z1, float x2, float y2, float z2, bool depth);
// Box corners already rounded; the depth box draws untested when Z testing
// is off, as FillBoxZ does.
void KeepBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void KeepBoxZ(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z);
void KeepClear();

// A drawing state the kept calls read has changed (enables, texture, alpha
// map); the calls kept after this one see the new state.
inline void KeptStateChanged()
{
    g_kept.stateDirty = true;
    g_kept.room = 0;
}

// Draws every kept call; nothing when none is kept.
void DrawKept();
// Forgets the kept calls (their frame buffer is going).
void DropKept();

}  // namespace zrr
