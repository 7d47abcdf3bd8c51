/*
 * Draws an object's pass directly when its key is new or changed, records it into display lists
 * when the same key comes again, and replays those lists from then on. A frame starts with
 * BeginFrame, which updates the inputs whose generation goes into the keys; Key then captures the
 * state a pass depends on, and Pass decides by it. While a recording is open, LoadProjection cuts
 * it into segments through the shared recording_, segments_ and listOpen_. EndFrame drops the
 * entries that Pass has not touched since BeginFrame, so it must follow the frame's last pass.
 */
#include "render/opengl/rend_gl_replay.h"

#include <cstring>

#include "model/document.h"
#include "model/mapping.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "settings/settings_record.h"

namespace {

void Copy(float out[16], const ZRMatrix& m)
{
    std::memcpy(out, m.m, sizeof(float) * 16);
}

} // namespace

RendGLPassState RendGLPassState::Of(const RenderGLInfo& info)
{
    RendGLPassState s;
    s.currentMaterial = info.currentMaterial;
    s.maskedColourImage = info.maskedColourImage;
    s.maskedAlphaImage = info.maskedAlphaImage;
    s.textureOn = info.textureOn;
    s.blendOn = info.blendOn;
    s.textureHasAlpha = info.textureHasAlpha;
    s.texture0Width = info.texture0Width;
    s.texture0Height = info.texture0Height;
    return s;
}

void RendGLPassState::ApplyTo(RenderGLInfo& info) const
{
    info.currentMaterial = currentMaterial;
    info.maskedColourImage = static_cast<const DibStream*>(maskedColourImage);
    info.maskedAlphaImage = static_cast<const DibStream*>(maskedAlphaImage);
    info.textureOn = textureOn;
    info.blendOn = blendOn;
    info.textureHasAlpha = textureHasAlpha;
    info.texture0Width = texture0Width;
    info.texture0Height = texture0Height;
}

void RendGLReplay::BeginFrame(GLLib* lib, MDocument* doc)
{
    lib_ = lib;
    ++frame_;
    inputs_.Update(
        doc,
        [lib](MMapping* mapping) {
            // A mapping with no texture for lib counts as handle 0, so a texture made for it later
            // changes the compared value.
            const MMapping::TextureHandleObject* entry = mapping->FindDeviceTexture(lib);
            return entry ? entry->textureHandle : uintptr_t(0);
        },
        [](ViewReplayBytes& b) {
            b.Add(gIniInfo.OpenGLBilinear);
            b.Add(gIniInfo.GLUseBGRATexture);
            b.Add(gIniInfo.EnableSubImage);
        });
}

RendGLPassKey RendGLReplay::Key(const MObject* o, int index, int flags, Part part) const
{
    const RenderGLInfo& info = gRenderGLInfo;
    RendGLPassKey k;
    k.object = ViewReplayObjectKey::Of(o, index, flags, info.document->currentObject, inputs_.Generation());
    k.entry = RendGLPassState::Of(info);
    // For the faces, and for wire passes that do not see the view, the matrices stay zero, so
    // turning the view leaves those keys equal.
    if (part == kWire) {
        k.perspective = !info.scene->ortho;
        k.withView = ViewReplayWireSeesView(o, flags);
        if (k.withView) {
            Copy(k.view, info.scene->viewMatrix);
            Copy(k.projection, info.projection);
        }
    }
    return k;
}

int RendGLReplay::Pass(const MObject* object, Part part, const RendGLPassKey& key, const std::function<int()>& draw)
{
    const GLEntries& gl = lib_->gl;
    RenderGLInfo& info = gRenderGLInfo;
    const auto [it, added] = entries_.try_emplace(Id{object, part});
    Entry& e = it->second;
    e.frame = frame_;
    // A key seen for the first time only draws: with inputs that stay the same, frame 1 draws,
    // frame 2 records and frame 3 replays.
    if (added || !(e.key == key)) {
        DeleteLists(e);
        e.recordable = true;
        e.key = key;
        return draw();
    }
    if (e.list) {
        gl.glCallList(e.list);
        // more[0] follows the line projection, more[1] the frame's own, more[2] the line
        // projection again: the order LoadProjection enforced during the recording.
        for (size_t k = 0; k < e.more.size(); ++k) {
            LoadProjection(k % 2 == 0);
            gl.glCallList(e.more[k]);
        }
        // Calling a list runs none of the code that updates gRenderGLInfo, so the state saved
        // after the recording is put back for whatever draws next.
        e.exit.ApplyTo(info);
        return e.result;
    }
    const GLuint list = e.recordable ? gl.glGenLists(1) : 0;
    // glGenLists returns 0 on failure; the pass then draws directly until its key changes.
    if (list == 0) {
        e.recordable = false;
        return draw();
    }
    const uint64_t sent = lib_->texelsSent;
    recording_ = &e;
    segments_.assign(1, list);
    segmentFailed_ = false;
    gl.glNewList(list, GL_COMPILE_AND_EXECUTE);
    listOpen_ = true;
    // The recording ends however the pass ends; a pass that throws leaves
    // no lists.
    const auto close = [&] {
        if (listOpen_)
            gl.glEndList();
        listOpen_ = false;
        recording_ = nullptr;
    };
    const auto drop = [&] {
        for (GLuint l : segments_)
            if (l)
                gl.glDeleteLists(l, 1);
        segments_.clear();
    };
    int result = 0;
    try {
        result = draw();
    } catch (...) {
        close();
        drop();
        throw;
    }
    close();
    // Out of memory the lists are not kept, and the frame fails at its end.
    const bool full = lib_->texelsSent == sent && gl.glGetError() == GL_OUT_OF_MEMORY;
    if (full)
        lib_->frameError = GL_OUT_OF_MEMORY;
    // The calls were executed while they were compiled, so the lists can go without drawing the
    // pass again.
    if (segmentFailed_ || lib_->texelsSent != sent || full) {
        drop();
        e.recordable = false;
        return result;
    }
    e.list = segments_[0];
    e.more.assign(segments_.begin() + 1, segments_.end());
    segments_.clear();
    e.exit = RendGLPassState::Of(info);
    e.result = result;
    return result;
}

void RendGLReplay::LoadProjection(bool line)
{
    const GLEntries& gl = lib_->gl;
    const RenderGLInfo& info = gRenderGLInfo;
    const bool split = recording_ && listOpen_;
    // A matrix load inside an open list would be compiled with this frame's numbers, so the list
    // is ended first.
    if (split) {
        gl.glEndList();
        listOpen_ = false;
    }
    // Only the line load selects the matrix mode; the other expects GL_PROJECTION to be current
    // already.
    if (line) {
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadMatrixf(info.lineProjection.m);
    } else {
        gl.glLoadMatrixf(info.projection.m);
    }
    if (!split)
        return;
    // The loads alternate, starting with the line projection; a pass that
    // loads otherwise is not kept.
    if (line != (segments_.size() % 2 == 1)) {
        // No new list is opened, so the rest of the pass is only executed, and Pass discards the
        // segments made so far.
        segmentFailed_ = true;
        return;
    }
    const GLuint list = gl.glGenLists(1);
    if (list == 0) {
        segmentFailed_ = true;
        return;
    }
    segments_.push_back(list);
    gl.glNewList(list, GL_COMPILE_AND_EXECUTE);
    listOpen_ = true;
}

void RendGLReplay::DeleteLists(Entry& e)
{
    if (e.list)
        lib_->gl.glDeleteLists(e.list, 1);
    for (GLuint l : e.more)
        lib_->gl.glDeleteLists(l, 1);
    e.list = 0;
    e.more.clear();
}

void RendGLReplay::EndFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        DeleteLists(it->second);
        it = entries_.erase(it);
    }
}

void RendGLReplay::Forget(const GLEntries* entries)
{
    if (entries)
        for (const auto& [id, e] : entries_) {
            if (e.list)
                entries->glDeleteLists(e.list, 1);
            for (GLuint l : e.more)
                entries->glDeleteLists(l, 1);
        }
    entries_.clear();
}

int RendGLReplay::KeptLists() const
{
    // A recording counts once, however many segments follow its first list.
    int n = 0;
    for (const auto& [id, e] : entries_)
        n += e.list != 0;
    return n;
}
