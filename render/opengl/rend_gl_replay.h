#pragma once
// Replay of unchanged objects. Immediate mode sends every vertex of every
// frame again; an object whose drawing inputs did not change since the last
// frame in this context replays a display list of its pass instead. The
// list is recorded (compiled and executed at once) on the first frame the
// inputs are seen unchanged, so that a frame after an edit costs what the
// calls cost and nothing more.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "render/opengl/gl_entries.h"
#include "render/view_replay.h"

class GLLib;
class MDocument;
class MObject;
struct RenderGLInfo;

// What the passes read from and leave in the frame state: a pass sends
// calls by it, so it is part of the key and is restored after a replay.
struct RendGLPassState {
    int currentMaterial = 0;
    const void* maskedColourImage = nullptr;
    const void* maskedAlphaImage = nullptr;
    bool textureOn = false;
    bool blendOn = false;
    bool textureHasAlpha = false;
    int texture0Width = 0;
    int texture0Height = 0;

    static RendGLPassState Of(const RenderGLInfo& info);
    void ApplyTo(RenderGLInfo& info) const;
    bool operator==(const RendGLPassState&) const = default;
};

// Everything a pass of an object draws from, but the frame's materials,
// maps and settings, which the replay compares once per frame.
struct RendGLPassKey {
    ViewReplayObjectKey object;
    RendGLPassState entry;
    // The edge and point passes of a perspective view load the line
    // projection, which the replay loads live (see LoadProjection); with
    // front flags they also depend on where the view looks and how it
    // projects.
    bool perspective = false;
    bool withView = false;
    float view[16] = {}, projection[16] = {};

    bool operator==(const RendGLPassKey&) const = default;
};

class RendGLReplay {
public:
    enum Part { kFaces = 0, kWire = 1 };

    // A new frame: its materials, maps and settings compared with the last
    // frame's.
    void BeginFrame(GLLib* lib, MDocument* doc);
    // The key of a pass of object (index in the list) drawn with flags; the
    // wire passes carry the view.
    RendGLPassKey Key(const MObject* object, int index, int flags, Part part) const;
    // draw() when the key is new or changed, else its recording: made now,
    // or replayed. Returns what draw() returned when it ran for this key.
    int Pass(const MObject* object, Part part, const RendGLPassKey& key, const std::function<int()>& draw);
    // The lists of objects not drawn this frame are deleted.
    void EndFrame();
    // Loads the frame's line projection (line, after selecting the
    // projection matrix) or its own projection. Inside a recording the list
    // is closed around the load, which a replay then makes with the matrices
    // of its own frame: a wheel notch, which changes only the projection,
    // replays the passes.
    void LoadProjection(bool line);
    // The context is going: its lists are deleted when entries is the
    // current context's table, else they went with it.
    void Forget(const GLEntries* entries);
    // Lists kept for replay.
    int KeptLists() const;

private:
    struct Id {
        const MObject* object;
        int part;
        bool operator==(const Id&) const = default;
    };
    struct IdHash {
        size_t operator()(const Id& id) const { return std::hash<const void*>()(id.object) * 2 + size_t(id.part); }
    };
    // A recording: its lists in order, a projection load between each two
    // (the line projection first, then the frame's, and so on).
    struct Entry {
        RendGLPassKey key;
        GLuint list = 0;
        std::vector<GLuint> more;
        // False once a recording sent texels: replaying it would send them
        // again.
        bool recordable = true;
        RendGLPassState exit;
        int result = 0;
        uint64_t frame = 0;
    };

    void DeleteLists(Entry& e);

    GLLib* lib_ = nullptr;
    uint64_t frame_ = 0;
    // The entry being recorded, its lists so far.
    Entry* recording_ = nullptr;
    std::vector<GLuint> segments_;
    bool segmentFailed_ = false;
    bool listOpen_ = false;
    ViewReplayInputs inputs_;
    std::unordered_map<Id, Entry, IdHash> entries_;
};
