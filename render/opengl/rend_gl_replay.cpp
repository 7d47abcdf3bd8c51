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
    if (part == kWire) {
        Copy(k.projection, info.projection);
        Copy(k.lineProjection, info.lineProjection);
        k.withView = ViewReplayWireSeesView(o, flags);
        if (k.withView)
            Copy(k.view, info.scene->viewMatrix);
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
    if (added || !(e.key == key)) {
        if (e.list)
            gl.glDeleteLists(e.list, 1);
        e.list = 0;
        e.recordable = true;
        e.key = key;
        return draw();
    }
    if (e.list) {
        gl.glCallList(e.list);
        e.exit.ApplyTo(info);
        return e.result;
    }
    const GLuint list = e.recordable ? gl.glGenLists(1) : 0;
    if (list == 0) {
        e.recordable = false;
        return draw();
    }
    const uint64_t sent = lib_->texelsSent;
    gl.glNewList(list, GL_COMPILE_AND_EXECUTE);
    const int result = draw();
    gl.glEndList();
    // Out of memory the list is not kept, and the frame fails at its end.
    const bool full = lib_->texelsSent == sent && gl.glGetError() == GL_OUT_OF_MEMORY;
    if (full)
        lib_->frameError = GL_OUT_OF_MEMORY;
    if (lib_->texelsSent != sent || full) {
        gl.glDeleteLists(list, 1);
        e.recordable = false;
        return result;
    }
    e.list = list;
    e.exit = RendGLPassState::Of(info);
    e.result = result;
    return result;
}

void RendGLReplay::EndFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        if (it->second.list)
            lib_->gl.glDeleteLists(it->second.list, 1);
        it = entries_.erase(it);
    }
}

void RendGLReplay::Forget(const GLEntries* entries)
{
    if (entries)
        for (const auto& [id, e] : entries_)
            if (e.list)
                entries->glDeleteLists(e.list, 1);
    entries_.clear();
}

int RendGLReplay::KeptLists() const
{
    int n = 0;
    for (const auto& [id, e] : entries_)
        n += e.list != 0;
    return n;
}
