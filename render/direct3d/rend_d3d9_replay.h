#pragma once
// Replay of unchanged objects in the Direct3D 9 renderer. An object whose
// drawing inputs did not change since the last frame on this box draws its
// recorded batches again from vertex buffers the back end keeps, one draw
// per batch. The recording is made on the first frame the inputs are seen
// unchanged, so that a frame after an edit costs no more than drawing.
// A change of the view alone (a wheel notch, a turn) replays too: the
// batches hold world positions, and are drawn with the new frame's view,
// projections, light and view-dependent shader constants in place of the
// recorded frame's. Only objects whose edges or points show their front or
// fade their back draw anew, as those depend on where the view looks.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/view_replay.h"

class D3D9BoxDevice;
class MDocument;
class MObject;

class RendD3D9Replay {
public:
    RendD3D9Replay();
    ~RendD3D9Replay();

    // A new frame on box: its materials, maps and settings compared with
    // the last frame's.
    void BeginFrame(D3D9BoxDevice* box, MDocument* doc);
    // The object (index in the list) drawn with flags by draw(), or its
    // recording: made now, or replayed.
    void Pass(const MObject* object, int index, int flags, const std::function<void()>& draw);
    // The recordings of objects not drawn this frame go.
    void EndFrame();
    // Every recording goes: the device was lost, reset or released.
    void Forget();
    // Recordings kept for replay.
    int KeptRecordings() const;

private:
    // What a pass reads of the frame record and leaves in it.
    struct PassState {
        const void* boundTexture[2] = {};
        bool alphaBlendOn = false;
        DWORD savedZFunc = 0;
        bool operator==(const PassState&) const = default;
    };
    struct Key {
        ViewReplayObjectKey object;
        PassState entry;
        int frameFlags = 0;
        DWORD stage1TexCoordIndex = 0;
        // Only for objects whose drawing depends on where the view looks.
        bool withView = false;
        float view[16] = {}, projection[16] = {};
        bool operator==(const Key&) const = default;
    };
    // The values of a frame's view that the passes hand the device.
    struct FrameView {
        D3DMATRIX view{}, projection{}, lineProjection{};
        D3DLIGHT9 light{};
        float worldView[16] = {}, worldViewProj[16] = {}, lightDir[4] = {}, viewDir[4] = {};

        static FrameView Current();
        // From this frame's values to now's.
        D3D9FrameSwap SwapTo(const FrameView& now) const;
    };
    struct Entry {
        Key key;
        // The device's state as the pass found it, and its frame's view.
        D3D9DeviceState device;
        FrameView view;
        std::unique_ptr<D3D9Recording> recording;
        // False once the back end could not keep a recording's vertices.
        bool recordable = true;
        PassState exit;
        uint64_t frame = 0;
    };

    static PassState StateOfFrame();
    static void ApplyToFrame(const PassState& state);

    uint64_t frame_ = 0;
    // The last frame's view, while the device keeps what it set.
    FrameView lastView_;
    bool haveLastView_ = false;
    ViewReplayInputs inputs_;
    std::unordered_map<const MObject*, Entry> entries_;
};
