#include "render/direct3d/rend_d3d9_replay.h"

#include <cstring>

#include "model/document.h"
#include "model/mapping.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "settings/settings_record.h"

RendD3D9Replay::RendD3D9Replay() = default;
RendD3D9Replay::~RendD3D9Replay() = default;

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
    inputs_.Update(
        doc,
        [box](MMapping* mapping) {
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

void RendD3D9Replay::Pass(const MObject* object, int index, int flags, const std::function<void()>& draw)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DDevice9* device = info.device;
    Key key;
    key.object = ViewReplayObjectKey::Of(object, index, flags, info.document->currentObject, inputs_.Generation());
    key.entry = StateOfFrame();
    key.frameFlags = info.drawFlags;
    key.stage1TexCoordIndex = info.stage1TexCoordIndex;
    std::memcpy(key.lineProjection, info.lineProjection.m, sizeof key.lineProjection);

    const auto [it, added] = entries_.try_emplace(object);
    Entry& e = it->second;
    e.frame = frame_;
    if (added || !(e.key == key) || !D3D9SameDrawState(e.device, device->State())) {
        e.key = key;
        e.device = device->State();
        e.recording.reset();
        e.recordable = true;
        draw();
        return;
    }
    if (e.recording && SUCCEEDED(device->Replay(*e.recording))) {
        ApplyToFrame(e.exit);
        return;
    }
    if (!e.recordable) {
        draw();
        return;
    }
    auto recording = std::make_unique<D3D9Recording>();
    device->BeginRecording(recording.get());
    draw();
    // The batch's last vertices are drawn before the recording ends.
    info.vertexBuffer.Flush();
    if (device->EndRecording()) {
        e.recording = std::move(recording);
        e.exit = StateOfFrame();
    } else {
        e.recordable = false;
    }
}

void RendD3D9Replay::EndFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.frame == frame_)
            ++it;
        else
            it = entries_.erase(it);
}

void RendD3D9Replay::Forget()
{
    entries_.clear();
}

int RendD3D9Replay::KeptRecordings() const
{
    int n = 0;
    for (const auto& [object, e] : entries_)
        n += e.recording != nullptr;
    return n;
}
