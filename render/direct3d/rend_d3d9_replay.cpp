/*
 * Decides for each object in each frame whether its draw function runs plainly, runs while being
 * recorded, or is replaced by the recording kept from an earlier frame. BeginFrame moves the frame
 * count on, carries leftover shader constants to the new view and refreshes the shared inputs;
 * Pass then checks an object's key and the device state against its entry, and EndFrame drops
 * entries not visited. Calls therefore go BeginFrame, Pass for each object, EndFrame. A replay
 * bypasses the drawing code, so the frame record has to be brought in line with the device
 * separately.
 */
#include "render/direct3d/rend_d3d9_replay.h"

#include <cstring>

#include "model/document.h"
#include "model/mapping.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "settings/settings_record.h"

RendD3D9Replay::RendD3D9Replay() = default;
RendD3D9Replay::~RendD3D9Replay() = default;

// Taken on entry as part of the key and again after a recording as the exit state.
RendD3D9Replay::PassState RendD3D9Replay::StateOfFrame()
{
    const RenderD3D9Info& info = gRenderD3D9Info;
    PassState s;
    s.boundTexture[0] = info.boundTexture[0];
    s.boundTexture[1] = info.boundTexture[1];
    s.alphaBlendOn = info.alphaBlendOn;
    s.savedZFunc = info.savedZFunc;
    return s;
}

// Without this, a bind after a replay could be skipped because the record still named the texture
// from before it.
void RendD3D9Replay::ApplyToFrame(const PassState& s)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    // The recording holds the textures it names, so they are there.
    info.boundTexture[0] = static_cast<IDirect3DTexture9*>(const_cast<void*>(s.boundTexture[0]));
    info.boundTexture[1] = static_cast<IDirect3DTexture9*>(const_cast<void*>(s.boundTexture[1]));
    info.alphaBlendOn = s.alphaBlendOn;
    info.savedZFunc = s.savedZFunc;
}

void RendD3D9Replay::BeginFrame(D3D9BoxDevice* box, MDocument* doc)
{
    ++frame_;
    // The shader constants the last frame's materials left hold its view
    // until a material of this frame sets them (before any draw with
    // shaders): they are taken to this frame's view now, so that the state
    // the first object finds is the one it found under the recorded view.
    const FrameView now = FrameView::Current();
    if (haveLastView_) {
        D3D9FrameSwap swap = lastView_.SwapTo(now);
        // Only the shader constants are carried over here; matrices and light are taken out of the
        // swap.
        swap.views.clear();
        swap.projections.clear();
        swap.light = false;
        gRenderD3D9Info.device->SwapToFrame(swap);
    }
    lastView_ = now;
    haveLastView_ = true;
    inputs_.Update(
        doc,
        [box](MMapping* mapping) {
            // A map with no texture on this box reports 0, so that comparing the inputs does not
            // create one.
            return mapping->HasDeviceTexture(box) ? reinterpret_cast<uintptr_t>(mapping->GetD3D9Texture(box))
                                                  : uintptr_t(0);
        },
        [box](ViewReplayBytes& b) {
            b.Add(gIniInfo.Direct3DBilinear);
            b.Add(gIniInfo.Direct3DAntiAlias);
            b.Add(box->FShaderEnabled);
            b.Add(box->FMaxPrimitiveCount);
        });
}

// Reads the frame record, so the frame's matrices and scene must be set before BeginFrame or Pass
// is called.
RendD3D9Replay::FrameView RendD3D9Replay::FrameView::Current()
{
    const RenderD3D9Info& info = gRenderD3D9Info;
    FrameView v;
    using RendD3D9::ToD3D;
    v.view = ToD3D(info.worldView);
    v.projection = ToD3D(info.projection);
    v.lineProjection = ToD3D(info.lineProjection);
    v.light = RendD3D9::FrameLight(info.scene);
    std::memcpy(v.worldView, ToD3D(info.worldView).m, sizeof v.worldView);
    std::memcpy(v.worldViewProj, ToD3D(info.worldViewProj).m, sizeof v.worldViewProj);
    RendD3D9::FrameShaderDirections(info.scene, v.lightDir, v.viewDir);
    return v;
}

// Pairs each old value with its new one. Constants that come from the material, such as BaseColor,
// are left out, since a change of view does not alter them.
D3D9FrameSwap RendD3D9Replay::FrameView::SwapTo(const FrameView& now) const
{
    D3D9FrameSwap swap;
    swap.views.push_back({view, now.view});
    swap.projections.push_back({projection, now.projection});
    swap.projections.push_back({lineProjection, now.lineProjection});
    swap.light = true;
    swap.lightFrom = light;
    swap.lightTo = now.light;
    const auto constant = [&](const char* name, const float* from, const float* to, int count) {
        D3D9FrameSwap::Constant c;
        c.name = name;
        std::memcpy(c.from, from, sizeof(float) * size_t(count));
        std::memcpy(c.to, to, sizeof(float) * size_t(count));
        swap.constants.push_back(std::move(c));
    };
    constant("WorldView", worldView, now.worldView, 16);
    constant("WorldViewProj", worldViewProj, now.worldViewProj, 16);
    constant("LightDir", lightDir, now.lightDir, 4);
    constant("ViewDir", viewDir, now.viewDir, 4);
    return swap;
}

// After an edit, the first frame draws and stores key and state, the second finds them equal and
// records, and the third replays. Any mismatch starts this over.
void RendD3D9Replay::Pass(const MObject* object, int index, int flags, const std::function<void()>& draw)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DDevice9* device = info.device;
    Key key;
    key.object = ViewReplayObjectKey::Of(object, index, flags, info.document->currentObject, inputs_.Generation());
    key.entry = StateOfFrame();
    key.frameFlags = info.drawFlags;
    key.stage1TexCoordIndex = info.stage1TexCoordIndex;
    key.withView = ViewReplayWireSeesView(object, flags);
    // For other objects the matrices stay zero in the key, so turning the view does not make it
    // differ.
    if (key.withView) {
        std::memcpy(key.view, info.worldView.m, sizeof key.view);
        std::memcpy(key.projection, info.projection.m, sizeof key.projection);
    }
    const FrameView now = FrameView::Current();

    const auto [it, added] = entries_.try_emplace(object);
    Entry& e = it->second;
    e.frame = frame_;
    // The device's state as the entry found it, in this frame's view.
    D3D9FrameSwap swap;
    bool same = !added && e.key == key;
    if (same) {
        // The stored state is moved to this frame's view before comparing; otherwise every turn of
        // the view would look like a changed state.
        swap = e.view.SwapTo(now);
        D3D9DeviceState expected = e.device;
        swap.Apply(expected);
        same = D3D9SameDrawState(expected, device->State());
    }
    if (!same) {
        e.key = key;
        e.device = device->State();
        e.view = now;
        e.recording.reset();
        // A changed object gets a new chance to be recorded, even if its last recording could not
        // be kept.
        e.recordable = true;
        draw();
        return;
    }
    // If the replay fails, control falls through and the object is recorded afresh.
    if (e.recording && SUCCEEDED(device->Replay(*e.recording, swap))) {
        ApplyToFrame(e.exit);
        return;
    }
    if (!e.recordable) {
        draw();
        return;
    }
    // Recorded in this frame's view.
    e.device = device->State();
    e.view = now;
    auto recording = std::make_unique<D3D9Recording>();
    device->BeginRecording(recording.get());
    try {
        draw();
    } catch (...) {
        // A draw that throws leaves no recording behind on the device.
        device->EndRecording();
        throw;
    }
    // The batch's last vertices are drawn before the recording ends.
    info.vertexBuffer.Flush();
    if (device->EndRecording()) {
        e.recording = std::move(recording);
        e.exit = StateOfFrame();
    } else {
        // Later frames draw this object plainly until its key or the device state differs.
        e.recordable = false;
    }
}

void RendD3D9Replay::EndFrame()
{
    // Pass stamps each entry it visits with the current frame number, so an older stamp means the
    // object was not drawn. The object pointer is only a key here and is not followed.
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.frame == frame_)
            ++it;
        else
            it = entries_.erase(it);
}

void RendD3D9Replay::Forget()
{
    entries_.clear();
    // With no last view, the next BeginFrame skips its swap of constants.
    haveLastView_ = false;
}

int RendD3D9Replay::KeptRecordings() const
{
    int n = 0;
    for (const auto& [object, e] : entries_)
        n += e.recording != nullptr;
    return n;
}
