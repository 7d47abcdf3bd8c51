// The device: its states with Direct3D 9's defaults, its resources and the
// draws it hands to its back end.
#include <algorithm>
#include <cstring>
#include <new>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"

namespace {

// Implements the device as a block of plain state that setters change after range checks and that
// draws pass whole to the back end. DrawPrimitiveUP is accepted between BeginScene and EndScene
// with a declaration set, and while a recording is open each accepted draw also goes through
// Record, which merges it into batches and shares repeated vertices. EndRecording hands the
// gathered vertices to the back end, and Replay draws the batches from there and then puts the
// device into the recording's final state. Objects named by the device state are reference counted
// through Hold, so the slots must be changed through it and not by plain assignment.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Turns a primitive count into a vertex count: 4 triangles take 12 vertices as a list but 6 as a
// strip. A type not listed gives 0, which DrawPrimitiveUP refuses.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
        return primitives + 2;
    }
    return 0;
}

// Bytes of one vertex element. The 0 for any other type is what makes CreateVertexDeclaration
// refuse the table.
int ElementSize(uint8_t type)
{
    return type == D3DDECLTYPE_FLOAT2 ? 8 : type == D3DDECLTYPE_FLOAT3 ? 12 : type == D3DDECLTYPE_D3DCOLOR ? 4 : 0;
}

// The count leaves out the end mark, as the stored tables do. Order matters: the same elements
// listed in another order are a different table.
bool SameElements(const std::vector<D3DVERTEXELEMENT9>& a, const D3DVERTEXELEMENT9* b, size_t count)
{
    if (a.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(D3DVERTEXELEMENT9)) != 0)
            return false;
    return true;
}

// Puts an object in a state slot and moves the references with it; a null object just empties the
// slot. The new object gains its reference before the old one loses its own, because both may be
// the same object: with a single reference left, releasing first would delete it while it is being
// set again.
template <typename T>
void Hold(T*& slot, T* object)
{
    if (object)
        object->AddRef();
    if (slot)
        slot->Release();
    slot = object;
}

} // namespace

// SetDefaults reads params_, so it runs in the body, after the members have been initialised.
IDirect3DDevice9::IDirect3DDevice9(std::shared_ptr<D3D9Backend> backend, const D3DCAPS9& caps,
                                   const D3DPRESENT_PARAMETERS& params)
    : backend_(std::move(backend)), caps_(caps), params_(params)
{
    SetDefaults();
}

// Gives back the references the state slots hold, then the one the cache holds on each
// declaration. A declaration that a caller still references outlives the device. backend_ is a
// member and so is still there while this body runs.
IDirect3DDevice9::~IDirect3DDevice9()
{
    for (IDirect3DTexture9*& t : state_.textures)
        Hold<IDirect3DTexture9>(t, nullptr);
    Hold<IDirect3DVertexShader9>(state_.vertexShader, nullptr);
    Hold<IDirect3DPixelShader9>(state_.pixelShader, nullptr);
    Hold<IDirect3DVertexDeclaration9>(state_.declaration, nullptr);
    for (IDirect3DVertexDeclaration9* d : declarations_)
        d->Release();
}

// Used both by the constructor, when the slots are still null, and by Reset, when they may hold
// objects; these must be released before the rest is overwritten. params_ has to be current, since
// the depth test and the back buffer size come from it.
void IDirect3DDevice9::SetDefaults()
{
    for (IDirect3DTexture9*& t : state_.textures)
        Hold<IDirect3DTexture9>(t, nullptr);
    Hold<IDirect3DVertexShader9>(state_.vertexShader, nullptr);
    Hold<IDirect3DPixelShader9>(state_.pixelShader, nullptr);
    Hold<IDirect3DVertexDeclaration9>(state_.declaration, nullptr);
    DWORD* rs = state_.renderStates;
    std::fill(rs, rs + kD3DRenderStateCount, 0u);
    // Depth testing starts on only when the device was asked to make its own depth buffer.
    rs[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    // Render states are DWORDs, so a float is stored as its bit pattern: 1.0f becomes 0x3F800000.
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    for (int s = 0; s < kD3DStages; ++s) {
        DWORD* ts = state_.stageStates[s];
        std::fill(ts, ts + kD3DStageStateCount, 0u);
        // Only stage 0 starts active, multiplying the texture by the current colour and taking
        // alpha from the texture. The other stages start disabled, each with its own number as its
        // texture coordinate index.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        DWORD* ss = state_.samplerStates[s];
        std::fill(ss, ss + kD3DSamplerStateCount, 0u);
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    state_.world = state_.view = state_.projection = Identity();
    state_.light = {};
    state_.lightEnabled = false;
    state_.material = {};
    state_.constants[0].clear();
    state_.constants[1].clear();
    state_.backBufferWidth = params_.BackBufferWidth;
    state_.backBufferHeight = params_.BackBufferHeight;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    return cooperativeLevel;
}

// Brings the device back to its defaults with new parameters. A device still reported as lost
// stays lost; any other level is cleared on success. State objects are released, but the
// declaration cache is kept, so equal tables still give the same object afterwards.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params || cooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    if (FAILED(resetResult))
        return resetResult;
    // Must come before SetDefaults, which takes the back buffer size and the depth setting from
    // params_.
    params_ = *params;
    inScene_ = false;
    SetDefaults();
    cooperativeLevel = D3D_OK;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

// Clears the whole target only: a rectangle list is refused, and the stencil value is ignored.
HRESULT IDirect3DDevice9::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD)
{
    if (count != 0 || rects)
        return D3DERR_INVALIDCALL;
    backend_->Clear(flags, color, z);
    return D3D_OK;
}

// Scenes do not nest: a second call before EndScene fails and leaves the first scene open. Draws
// and replays check the flag set here.
HRESULT IDirect3DDevice9::BeginScene()
{
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    backend_->BeginScene();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    backend_->EndScene();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const void*, const void*, void*, const void*)
{
    // Only the lost level stops a present; another failing level still reaches the back end.
    if (cooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    backend_->Present();
    return D3D_OK;
}

// The range check guards the array, not the value: whatever is passed is stored and reaches the
// back end with the next draw.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= static_cast<DWORD>(kD3DRenderStateCount))
        return D3DERR_INVALIDCALL;
    state_.renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= static_cast<DWORD>(kD3DRenderStateCount) || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= static_cast<DWORD>(kD3DStages) || type >= static_cast<DWORD>(kD3DStageStateCount))
        return D3DERR_INVALIDCALL;
    state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= static_cast<DWORD>(kD3DStages) || type >= static_cast<DWORD>(kD3DStageStateCount) || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= static_cast<DWORD>(kD3DStages) || type >= static_cast<DWORD>(kD3DSamplerStateCount))
        return D3DERR_INVALIDCALL;
    state_.samplerStates[sampler][type] = value;
    return D3D_OK;
}

// Copies the matrix, so the caller may change its own afterwards. Only these three transforms have
// a place in the state; others are refused.
HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DTS_VIEW:
        state_.view = *matrix;
        return D3D_OK;
    case D3DTS_PROJECTION:
        state_.projection = *matrix;
        return D3D_OK;
    case D3DTS_WORLD:
        state_.world = *matrix;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

// One directional light is what the layer draws; the other indices are
// kept off.
HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || index >= caps_.MaxActiveLights)
        return D3DERR_INVALIDCALL;
    if (index == 0)
        state_.light = *light;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable)
{
    if (index >= caps_.MaxActiveLights)
        return D3DERR_INVALIDCALL;
    if (index == 0)
        state_.lightEnabled = enable != FALSE;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    state_.material = *material;
    return D3D_OK;
}

// Takes a reference of its own, so the caller may release the texture while it is set. Null clears
// the stage.
HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    if (stage >= static_cast<DWORD>(kD3DStages))
        return D3DERR_INVALIDCALL;
    Hold(state_.textures[stage], texture);
    return D3D_OK;
}

// Makes a zero-filled texture whose single reference belongs to the caller. The output is nulled
// before the other checks, so a refused call leaves no stale pointer there. Exactly one level and
// no usage flags are accepted, and a format without a byte size is refused.
HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                                        IDirect3DTexture9** texture, void*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const int bytes = D3DFormatBytes(format);
    if (bytes == 0 || usage != 0 || levels != 1 || width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
        height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    auto* t = new IDirect3DTexture9;
    t->width = width;
    t->height = height;
    t->format = format;
    // Rows are padded to a multiple of 4 bytes: 5 texels of 3 bytes make 15, and (15 + 3) / 4 * 4
    // gives a pitch of 16. Code that fills the bits must step by the pitch, not by width times
    // bytes.
    t->pitch = static_cast<int>((width * bytes + 3) / 4 * 4);
    t->bits.assign(size_t(t->pitch) * height, 0);
    t->backend = backend_;
    *texture = t;
    return D3D_OK;
}

// Returns a cached declaration when an equal table was seen before, else builds and caches one.
// Either way the caller gets a reference to release. SameDrawState and the merging of batches gain
// from equal tables being one object.
HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration)
{
    if (!elements || !declaration)
        return D3DERR_INVALIDCALL;
    size_t count = 0;
    // The table must end with an element whose stream is 0xFF; nothing else stops this scan.
    while (elements[count].Stream != 0xFF)
        ++count;
    for (IDirect3DVertexDeclaration9* d : declarations_)
        if (SameElements(d->elements, elements, count)) {
            d->AddRef();
            *declaration = d;
            return D3D_OK;
        }
    auto* d = new IDirect3DVertexDeclaration9;
    d->elements.assign(elements, elements + count);
    for (const D3DVERTEXELEMENT9& e : d->elements) {
        const int size = ElementSize(e.Type);
        if (e.Stream != 0 || size == 0 || e.UsageIndex != 0) {
            // Not in the cache yet, so its only reference is this one and the release deletes it.
            d->Release();
            *declaration = nullptr;
            return D3DERR_INVALIDCALL;
        }
        // The stride is the furthest end of any element, whatever their order: 12 bytes at offset
        // 0, 4 at 12 and 8 at 16 give 24.
        d->stride = std::max(d->stride, e.Offset + size);
        if (e.Usage == D3DDECLUSAGE_POSITION)
            d->position = e.Offset;
        else if (e.Usage == D3DDECLUSAGE_NORMAL)
            d->normal = e.Offset;
        else if (e.Usage == D3DDECLUSAGE_COLOR)
            d->color = e.Offset;
        else if (e.Usage == D3DDECLUSAGE_TEXCOORD)
            d->texcoord = e.Offset;
    }
    // The cache's own reference keeps it for the device's life.
    declarations_.push_back(d);
    // The object was made with one reference, now the cache's; this second one is the caller's.
    d->AddRef();
    *declaration = d;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    Hold(state_.declaration, declaration);
    return D3D_OK;
}

// Shared by both shader kinds. The object is handed out only once the back end has compiled it; on
// failure the output stays null.
template <typename Shader>
HRESULT IDirect3DDevice9::CreateShader(int kind, const DWORD* code, Shader** shader)
{
    if (!code || !shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    auto* s = new Shader;
    s->kind = kind;
    // The code pointer is really program text ending in a zero byte, and the string takes a copy,
    // so the caller's buffer is not needed afterwards.
    s->source = reinterpret_cast<const char*>(code);
    std::string log;
    if (!backend_->CompileShader(*s, log)) {
        s->Release();
        return D3DERR_INVALIDCALL;
    }
    s->backend = backend_;
    *shader = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    return CreateShader(0, code, shader);
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    return CreateShader(1, code, shader);
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
    Hold(state_.vertexShader, shader);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
    Hold(state_.pixelShader, shader);
    return D3D_OK;
}

// Finds the constant by name in the list of its shader kind, or appends it, so each name occurs
// once per kind. Calls with a bad kind, a null name or more than 16 floats are ignored, as there
// is no result to report them with.
void IDirect3DDevice9::SetNamedConstant(int kind, const char* name, const float* values, int count)
{
    if ((kind != 0 && kind != 1) || !name || count < 0 || count > 16)
        return;
    std::vector<D3D9DeviceState::Constant>& list = state_.constants[kind];
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.name == name; });
    if (it == list.end()) {
        list.push_back({name, {}, 0});
        it = list.end() - 1;
    }
    std::copy(values, values + count, it->value);
    // A shorter value leaves the older floats behind it: 4 floats set over 16 leave places 4 to 15
    // as they were, so count tells how many belong to the latest value.
    it->count = count;
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride)
{
    const UINT count = VertexCount(type, primitiveCount);
    // The caller's stride may exceed the declaration's, leaving unused bytes in each vertex, but a
    // smaller one would let elements run into the next vertex.
    if (!inScene_ || !vertices || !state_.declaration || count == 0 || primitiveCount > caps_.MaxPrimitiveCount ||
        static_cast<int>(stride) < state_.declaration->stride)
        return D3DERR_INVALIDCALL;
    backend_->Draw(state_, type, count, vertices, stride);
    if (recording_)
        Record(type, count, vertices, stride);
    return D3D_OK;
}

// Adds a draw to the open recording, extending the last batch when possible. Only the last one is
// considered, which keeps the draws in order and means that the growing batch's vertices always
// lie at the end of the room, where they can be extended in place.
void IDirect3DDevice9::Record(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    D3D9Recording& r = *recording_;
    if (recordFailed_)
        return;
    // Lists can be joined end to end because their primitives share no vertices by position;
    // joining two strips would draw extra primitives between them.
    const bool list = type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST;
    D3D9Recording::Batch* b = nullptr;
    if (list && !r.batches_.empty()) {
        D3D9Recording::Batch& last = r.batches_.back();
        if (last.type == type && last.stride == stride && D3D9SameDrawState(last.state, state_))
            b = &last;
    }
    if (!b) {
        b = &r.batches_.emplace_back();
        // The copy carries plain pointers without references; the Hold call below is what keeps
        // those objects for the recording.
        b->state = state_;
        b->type = type;
        b->offset = recordBytes_;
        b->firstIndex = recordIndexCount_;
        b->stride = stride;
        r.Hold(state_);
    }
    // A recording short of room keeps its batches without vertices, which
    // it cannot replay.
    if (!recordVertices_.Reserve(recordBytes_ + size_t(count) * stride, recordBytes_) ||
        !recordIndices_.Reserve(recordIndexCount_ + count, recordIndexCount_)) {
        recordFailed_ = true;
        return;
    }
    // Room was reserved as if no vertex repeated, but only distinct ones are kept. Two triangles
    // of a quad at 24 bytes reserve 144 bytes; if the two shared corners are matched, 4 vertices
    // remain, recordBytes_ moves on by 96 and the next draw writes from there. The 6 indices count
    // from the batch's first vertex, not from the start of the room.
    b->distinctCount = D3D9IndexVertices(static_cast<const uint8_t*>(vertices), count, stride,
                                         recordVertices_.Items() + b->offset, b->distinctCount,
                                         recordIndices_.Items() + recordIndexCount_);
    b->vertexCount += count;
    recordBytes_ = b->offset + size_t(b->distinctCount) * stride;
    recordIndexCount_ += count;
}

// Only the counters go back to zero; the room keeps its storage. The recording is held as a plain
// pointer, so it must live until EndRecording.
void IDirect3DDevice9::BeginRecording(D3D9Recording* recording)
{
    recording_ = recording;
    recordBytes_ = 0;
    recordIndexCount_ = 0;
    recordFailed_ = false;
}

// Closes the recording and moves its vertices to the back end. One without draws has nothing to
// keep and still succeeds: replaying it just sets the final state. With draws, failure to gather
// or to keep them leaves kept_ at 0, which Replay refuses.
bool IDirect3DDevice9::EndRecording()
{
    D3D9Recording* r = recording_;
    recording_ = nullptr;
    if (!r)
        return false;
    r->exit_ = state_;
    r->Hold(state_);
    r->backend_ = backend_;
    if (!r->batches_.empty() && !recordFailed_)
        r->kept_ = backend_->KeepVertices(recordVertices_.Items(), recordBytes_, recordIndices_.Items(),
                                          recordIndexCount_);
    // Has to happen now, as it reads the device's record room, which the next recording
    // overwrites.
    if (r->kept_)
        KeepCovering(*r);
    return r->kept_ != 0 || r->batches_.empty();
}

// Copies positions and indices into the recording for those triangle lists where the back end
// wants them. Batches that do not qualify keep covering false and are drawn by DrawKept.
void IDirect3DDevice9::KeepCovering(D3D9Recording& r)
{
    for (D3D9Recording::Batch& b : r.batches_) {
        const IDirect3DVertexDeclaration9* d = b.state.declaration;
        if (b.type != D3DPT_TRIANGLELIST || !d || d->position < 0 || !backend_->DropsUncoveredKept(b.state))
            continue;
        try {
            // Both starts are noted before the arrays grow; they locate the batch's data later and
            // are also where the arrays are cut back if memory runs out. A batch of 4 distinct
            // vertices and 6 indices adds 12 floats and 6 indices.
            b.firstPosition = r.positions_.size();
            b.firstCoveringIndex = r.indices_.size();
            r.positions_.resize(b.firstPosition + size_t(b.distinctCount) * 3);
            for (UINT i = 0; i < b.distinctCount; ++i)
                std::memcpy(&r.positions_[b.firstPosition + size_t(i) * 3],
                            recordVertices_.Items() + b.offset + size_t(i) * b.stride + d->position,
                            3 * sizeof(float));
            const uint32_t* from = recordIndices_.Items() + b.firstIndex;
            r.indices_.insert(r.indices_.end(), from, from + b.vertexCount);
            // Set last, so that a batch whose copying failed part way is not taken as covering.
            b.covering = true;
        } catch (const std::bad_alloc&) {
            // Drawn whole.
            r.positions_.resize(b.firstPosition);
            // Cutting back needs no memory, and it leaves the next batch to start where this one
            // would have.
            r.indices_.resize(b.firstCoveringIndex);
        }
    }
}

// The state is passed apart from the batch so that a replay can supply a swapped one. Offsets into
// the recording's own arrays are applied here, so the back end gets pointers to the batch's first
// position and index.
void IDirect3DDevice9::DrawBatch(const D3D9Recording& r, const D3D9Recording::Batch& b, const D3D9DeviceState& s)
{
    if (b.covering)
        backend_->DrawKeptCovering(s, b.vertexCount, r.kept_, b.offset, b.firstIndex, b.stride,
                                   r.positions_.data() + b.firstPosition, b.distinctCount,
                                   r.indices_.data() + b.firstCoveringIndex);
    else
        backend_->DrawKept(s, b.type, b.vertexCount, r.kept_, b.offset, b.firstIndex, b.stride);
}

// Draws straight through the back end, so these draws do not enter a recording that is open. It
// needs an open scene and the same back end that kept the vertices, since kept_ means nothing to
// another.
HRESULT IDirect3DDevice9::Replay(const D3D9Recording& r)
{
    if (!inScene_ || (r.kept_ == 0 && !r.batches_.empty()) || r.backend_.lock() != backend_)
        return D3DERR_INVALIDCALL;
    for (const D3D9Recording::Batch& b : r.batches_)
        DrawBatch(r, b, b.state);
    Restore(r.exit_);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Replay(const D3D9Recording& r, const D3D9FrameSwap& swap)
{
    if (!inScene_ || (r.kept_ == 0 && !r.batches_.empty()) || r.backend_.lock() != backend_)
        return D3DERR_INVALIDCALL;
    // A working copy, as the recording must stay unchanged for later replays. It takes no
    // references: the recording holds the objects, and Restore adds the device's own.
    D3D9DeviceState s;
    for (const D3D9Recording::Batch& b : r.batches_) {
        s = b.state;
        swap.Apply(s);
        DrawBatch(r, b, s);
    }
    s = r.exit_;
    swap.Apply(s);
    Restore(s);
    return D3D_OK;
}

// Copies field by field because a plain struct assignment would overwrite the object slots without
// moving their references. The back buffer size is left out and stays that of the device's current
// parameters.
void IDirect3DDevice9::Restore(const D3D9DeviceState& s)
{
    for (int stage = 0; stage < kD3DStages; ++stage)
        Hold(state_.textures[stage], s.textures[stage]);
    Hold(state_.vertexShader, s.vertexShader);
    Hold(state_.pixelShader, s.pixelShader);
    Hold(state_.declaration, s.declaration);
    std::memcpy(state_.renderStates, s.renderStates, sizeof s.renderStates);
    std::memcpy(state_.stageStates, s.stageStates, sizeof s.stageStates);
    std::memcpy(state_.samplerStates, s.samplerStates, sizeof s.samplerStates);
    state_.world = s.world, state_.view = s.view, state_.projection = s.projection;
    state_.light = s.light, state_.lightEnabled = s.lightEnabled, state_.material = s.material;
    state_.constants[0] = s.constants[0], state_.constants[1] = s.constants[1];
}
