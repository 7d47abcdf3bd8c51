// Recordings of draws and the vertices a back end keeps for them.
#include <cstring>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"

bool D3D9SameDrawState(const D3D9DeviceState& a, const D3D9DeviceState& b)
{
    if (std::memcmp(a.renderStates, b.renderStates, sizeof a.renderStates) != 0 ||
        std::memcmp(a.stageStates, b.stageStates, sizeof a.stageStates) != 0 ||
        std::memcmp(a.samplerStates, b.samplerStates, sizeof a.samplerStates) != 0 ||
        std::memcmp(&a.world, &b.world, sizeof a.world) != 0 || std::memcmp(&a.view, &b.view, sizeof a.view) != 0 ||
        std::memcmp(&a.projection, &b.projection, sizeof a.projection) != 0 ||
        std::memcmp(&a.light, &b.light, sizeof a.light) != 0 || a.lightEnabled != b.lightEnabled ||
        std::memcmp(&a.material, &b.material, sizeof a.material) != 0 || a.vertexShader != b.vertexShader ||
        a.pixelShader != b.pixelShader || a.declaration != b.declaration ||
        a.backBufferWidth != b.backBufferWidth || a.backBufferHeight != b.backBufferHeight)
        return false;
    for (int stage = 0; stage < kD3DStages; ++stage)
        if (a.textures[stage] != b.textures[stage])
            return false;
    for (int kind = 0; kind < 2; ++kind) {
        if (a.constants[kind].size() != b.constants[kind].size())
            return false;
        // The lists are compared place by place, so the same constants held in another order count
        // as different. The count is tested before the values, which keeps memcmp within the
        // floats both sides use.
        for (size_t i = 0; i < a.constants[kind].size(); ++i) {
            const auto& x = a.constants[kind][i];
            const auto& y = b.constants[kind][i];
            if (x.count != y.count || x.name != y.name ||
                std::memcmp(x.value, y.value, sizeof(float) * size_t(x.count)) != 0)
                return false;
        }
    }
    return true;
}

// Replaces each value that equals an old one bit for bit with its new one, and leaves the rest of
// the state alone.
void D3D9FrameSwap::Apply(D3D9DeviceState& s) const
{
    for (const Matrix& m : views)
        if (std::memcmp(&s.view, &m.from, sizeof s.view) == 0) {
            s.view = m.to;
            // The first match ends the search, so a replaced matrix is not replaced again. With
            // the pairs A to B and B to C, a state holding A ends with B, not C.
            break;
        }
    for (const Matrix& m : projections)
        if (std::memcmp(&s.projection, &m.from, sizeof s.projection) == 0) {
            s.projection = m.to;
            break;
        }
    if (light && std::memcmp(&s.light, &lightFrom, sizeof s.light) == 0)
        s.light = lightTo;
    // A constant is swapped only when both its name and its present values match. Those of more
    // than 16 floats stay as they are; one of 4 floats has 16 bytes compared and copied.
    for (auto& list : s.constants)
        for (D3D9DeviceState::Constant& c : list)
            for (const Constant& k : constants)
                if (c.name == k.name && c.count <= 16 &&
                    std::memcmp(c.value, k.from, sizeof(float) * size_t(c.count)) == 0) {
                    std::memcpy(c.value, k.to, sizeof(float) * size_t(c.count));
                    break;
                }
}

// Takes a reference to each object the state points to, so that they outlive the program's own
// releases until the recording goes. Null entries are skipped, and an object held twice is
// released twice.
void D3D9Recording::Hold(const D3D9DeviceState& state)
{
    D3D9Unknown* objects[] = {state.textures[0], state.textures[1], state.vertexShader, state.pixelShader,
                              state.declaration};
    // The list above names the two textures by hand; with more stages it would leave some unheld.
    static_assert(kD3DStages == 2);
    for (D3D9Unknown* object : objects)
        if (object) {
            object->AddRef();
            held_.push_back(object);
        }
}

D3D9Recording::~D3D9Recording()
{
    // A kept_ of 0 means no vertices were kept. If the back end has already gone, there is nothing
    // left to free.
    if (kept_)
        if (const std::shared_ptr<D3D9Backend> backend = backend_.lock())
            backend->FreeKept(kept_);
    for (D3D9Unknown* object : held_)
        object->Release();
}

namespace {

uint64_t Word(const uint8_t* at)
{
    // Copied rather than read through a cast pointer, because vertices need not lie on 8-byte
    // boundaries: with a stride of 28 the second begins at byte 28.
    uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
}

// A word at a time, the position's x and y first, which tell most vertices
// apart: a library call per vertex would cost more than the rest.
bool SameVertex(const uint8_t* a, const uint8_t* b, UINT stride)
{
    // Whole words first, then the bytes left over: a stride of 20 compares words at 0 and 8, then
    // bytes 16 to 19.
    UINT i = 0;
    for (; i + 8 <= stride; i += 8)
        if (Word(a + i) != Word(b + i))
            return false;
    for (; i < stride; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void CopyVertex(uint8_t* to, const uint8_t* from, UINT stride)
{
    // Split in the same way as SameVertex; the fixed size of 8 lets the compiler copy without a
    // call.
    UINT i = 0;
    for (; i + 8 <= stride; i += 8)
        std::memcpy(to + i, from + i, 8);
    for (; i < stride; ++i)
        to[i] = from[i];
}

// kStride 0: the stride given; otherwise that one, known to the compiler,
// which then compares and copies the few words of a vertex unrolled.
template <UINT kStride>
uint32_t IndexVerticesOf(const uint8_t* from, UINT count, UINT givenStride, uint8_t* run, uint32_t unique,
                         uint32_t* indices)
{
    const UINT stride = kStride ? kStride : givenStride;
    const auto same = [stride](const uint8_t* a, const uint8_t* b) {
        if constexpr (kStride == 0)
            return SameVertex(a, b, stride);
        else
            // The position's x and y first; the rest compared at its known
            // size.
            return Word(a) == Word(b) && std::memcmp(a + 8, b + 8, kStride - 8) == 0;
    };
    // Only the last four vertices stored are searched, which bounds the cost per vertex. A repeat
    // from further back is stored again, which costs room but draws the same. The vertices A B C A
    // C D give the indices 0 1 2 0 2 3 and four stored vertices.
    constexpr uint32_t kWindow = 4;
    for (UINT i = 0; i < count; ++i, from += stride) {
        // An index equal to unique means no match yet; it is also the place a new vertex will
        // take.
        uint32_t index = unique;
        for (uint32_t back = 1; back <= kWindow && back <= unique; ++back)
            if (same(run + size_t(unique - back) * stride, from)) {
                index = unique - back;
                break;
            }
        if (index == unique) {
            if constexpr (kStride == 0)
                CopyVertex(run + size_t(unique) * stride, from, stride);
            else
                std::memcpy(run + size_t(unique) * stride, from, kStride);
            ++unique;
        }
        indices[i] = index;
    }
    return unique;
}

} // namespace

// Appends to a run that already holds `unique` vertices and returns the new total, to be passed in
// with the next batch. Indices count from the start of the run, so later batches can share earlier
// vertices. The run needs room for unique + count vertices, in case none repeat.
uint32_t D3D9IndexVertices(const uint8_t* from, UINT count, UINT stride, uint8_t* run, uint32_t unique,
                           uint32_t* indices)
{
    // The strides of the batch's formats.
    switch (stride) {
    case 16:
        return IndexVerticesOf<16>(from, count, stride, run, unique, indices);
    case 24:
        return IndexVerticesOf<24>(from, count, stride, run, unique, indices);
    case 28:
        return IndexVerticesOf<28>(from, count, stride, run, unique, indices);
    case 32:
        return IndexVerticesOf<32>(from, count, stride, run, unique, indices);
    case 36:
        return IndexVerticesOf<36>(from, count, stride, run, unique, indices);
    default:
        return IndexVerticesOf<0>(from, count, stride, run, unique, indices);
    }
}

uintptr_t D3D9Backend::KeepVertices(const uint8_t* vertices, size_t bytes, const uint32_t* indices,
                                    size_t indexCount)
{
    // Both arrays are copied, so the caller may reuse its own at once. The number goes up with
    // each call, so a freed handle is not given out again.
    kept_[++nextKept_] = {{vertices, vertices + bytes}, {indices, indices + indexCount}};
    return nextKept_;
}

// Unrolls the indexed vertices into a plain list and passes it to Draw. The offset is in bytes,
// while firstIndex counts indices.
void D3D9Backend::DrawKept(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT indexCount, uintptr_t kept,
                           size_t offset, size_t firstIndex, UINT stride)
{
    const auto it = kept_.find(kept);
    // An unknown handle or a range past the kept indices draws nothing.
    if (it == kept_.end() || firstIndex + indexCount > it->second.indices.size())
        return;
    std::vector<uint8_t> drawn(size_t(indexCount) * stride);
    for (UINT i = 0; i < indexCount; ++i) {
        // With offset 64, index 3 and stride 16 the vertex begins at 64 + 48 = 112. One vertex out
        // of range drops the whole draw, as Draw is reached only after the loop.
        const size_t at = offset + size_t(it->second.indices[firstIndex + i]) * stride;
        if (at + stride > it->second.vertices.size())
            return;
        std::memcpy(drawn.data() + size_t(i) * stride, it->second.vertices.data() + at, stride);
    }
    Draw(state, type, indexCount, drawn.data(), stride);
}

void D3D9Backend::FreeKept(uintptr_t kept)
{
    // Erasing a handle that is not in the map does nothing.
    kept_.erase(kept);
}
