#pragma once
// What the screen renderers' replay of unchanged objects keys on, whatever
// they replay with: an object's own drawing inputs, and the frame's
// materials, maps and settings, compared once per frame.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

class MDocument;
class MMapping;
class MObject;

// The bytes of the frame's inputs.
class ViewReplayBytes {
public:
    explicit ViewReplayBytes(std::vector<uint8_t>& out) : out_(out) { out_.clear(); }
    template <typename T>
    void Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        out_.insert(out_.end(), p, p + sizeof value);
    }

private:
    std::vector<uint8_t>& out_;
};

// The materials (the default one included), the maps with the texture each
// has on the renderer's device, the settings every renderer draws with and
// the renderer's own: the generation changes when any of them did.
class ViewReplayInputs {
public:
    using DeviceTexture = std::function<uintptr_t(MMapping*)>;
    using Settings = std::function<void(ViewReplayBytes&)>;

    uint64_t Update(MDocument* doc, const DeviceTexture& texture, const Settings& settings);
    uint64_t Generation() const { return generation_; }

private:
    uint64_t generation_ = 0;
    std::vector<uint8_t> bytes_;
};

// An object's own inputs as a part of it is drawn with flags.
struct ViewReplayObjectKey {
    uint64_t changeCount = 0;
    uint64_t frameInputs = 0;
    int flags = 0;
    int objectIndex = 0;
    int currentObject = 0;
    int currentView = 0;
    int visible = 0, shading = 0, patchType = 0, patchSegment = 0;
    int mirrorType = 0, mirrorAxis = 0, latheType = 0, latheAxis = 0, latheSegment = 0;
    int renderFlagsOn = 0, renderFlagsOff = 0;
    int colorValid = 0, selectColorValid = 0;
    float color[3] = {}, selectColor[3] = {};
    float smoothAngle = 0.0f, mirrorDistance = 0.0f;

    static ViewReplayObjectKey Of(const MObject* object, int index, int flags, int currentObject,
                                  uint64_t frameInputs);
    bool operator==(const ViewReplayObjectKey&) const = default;
};

// Whether an object's edges or points drawn with flags show only their
// front or fade their back: they then depend on where the view looks.
bool ViewReplayWireSeesView(const MObject* object, int flags);
