#pragma once
// Replay of unchanged objects in the Direct3D 9 renderer. An object whose
// drawing inputs did not change since the last frame on this box draws its
// recorded batches again from vertex buffers the back end keeps, one draw
// per batch. The recording is made on the first frame the inputs are seen
// unchanged, so that a frame after an edit costs no more than drawing.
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
        float lineProjection[16] = {};
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        // The device's state as the pass found it.
        D3D9DeviceState device;
        std::unique_ptr<D3D9Recording> recording;
        // False once the back end could not keep a recording's vertices.
        bool recordable = true;
        PassState exit;
        uint64_t frame = 0;
    };

    static PassState StateOfFrame();
    static void ApplyToFrame(const PassState& state);

    uint64_t frame_ = 0;
    ViewReplayInputs inputs_;
    std::unordered_map<const MObject*, Entry> entries_;
};
