#include "render/opengl/rend_gl_replay.h"

#include <cstring>
#include <type_traits>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace {

class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>& out) : out_(out) { out_.clear(); }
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

// What the passes read of a material, the UV projection included.
void AddMaterial(Bytes& b, const MMaterial* m)
{
    b.Add(m);
    if (!m)
        return;
    b.Add(m->state);
    b.Add(m->shader);
    b.Add(m->textureMapping);
    b.Add(m->alphaMapping);
    b.Add(m->projectionType);
    b.Add(m->projectionPosition);
    b.Add(m->projectionScale);
    b.Add(m->projectionAngle);
    b.Add(m->uvOffset);
    b.Add(m->uvScale);
    b.Add(m->projectionMatrix);
    b.Add(m->uvTransform);
    b.Add(m->color);
    b.Add(m->alpha);
    b.Add(m->diffuse);
    b.Add(m->ambient);
    b.Add(m->emissive);
    b.Add(m->specular);
    b.Add(m->power);
}

// A map's image and the texture name it has in lib's context.
void AddMapping(Bytes& b, MMapping* mapping, GLLib* lib)
{
    b.Add(mapping);
    if (!mapping)
        return;
    const DibStream* dib = mapping->dib;
    b.Add(dib);
    if (dib) {
        b.Add(dib->HasBits());
        b.Add(dib->GetBitCount());
        b.Add(dib->GetWidth());
        b.Add(dib->GetHeight());
    }
    const MMapping::TextureHandleObject* entry = mapping->FindDeviceTexture(lib);
    b.Add(entry ? entry->textureHandle : uintptr_t(0));
}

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
    std::vector<uint8_t> inputs;
    Bytes b(inputs);
    b.Add(doc->materialCount);
    for (int i = 0; i < doc->materialCount; ++i)
        AddMaterial(b, doc->materials[i]);
    b.Add(doc->tempMaterials.GetCount());
    for (int i = 0; i < doc->tempMaterials.GetCount(); ++i)
        AddMaterial(b, doc->tempMaterials[i]);
    AddMaterial(b, GetDefaultMaterial());
    b.Add(doc->mappings.GetCount());
    for (int i = 0; i < doc->mappings.GetCount(); ++i)
        AddMapping(b, doc->mappings[i], lib);
    b.Add(gIniInfo.ColorObject);
    b.Add(gIniInfo.ColorSelect);
    b.Add(gIniInfo.ColorUnactive);
    b.Add(gIniInfo.PointSize);
    b.Add(gIniInfo.BackLineOpacity);
    b.Add(gIniInfo.FaceLineSelect);
    b.Add(gIniInfo.OpenGLBilinear);
    b.Add(gIniInfo.GLUseBGRATexture);
    b.Add(gIniInfo.EnableSubImage);
    if (inputs != inputs_ || inputsGeneration_ == 0) {
        inputs_.swap(inputs);
        ++inputsGeneration_;
    }
}

RendGLPassKey RendGLReplay::Key(const MObject* o, int index, int flags, Part part) const
{
    const RenderGLInfo& info = gRenderGLInfo;
    RendGLPassKey k;
    k.changeCount = o->changeCount;
    k.frameInputs = inputsGeneration_;
    k.flags = flags;
    k.objectIndex = index;
    k.currentObject = info.document->currentObject;
    k.currentView = o->currentView;
    k.visible = o->visible;
    k.shading = o->shading;
    k.patchType = o->patchType;
    k.patchSegment = o->patchSegment;
    k.mirrorType = o->mirrorType;
    k.mirrorAxis = o->mirrorAxis;
    k.latheType = o->latheType;
    k.latheAxis = o->latheAxis;
    k.latheSegment = o->latheSegment;
    k.renderFlagsOn = o->renderFlagsOn;
    k.renderFlagsOff = o->renderFlagsOff;
    k.colorValid = o->colorValid;
    k.selectColorValid = o->selectColorValid;
    std::memcpy(k.color, o->color, sizeof k.color);
    std::memcpy(k.selectColor, o->selectColor, sizeof k.selectColor);
    k.smoothAngle = o->smoothAngle;
    k.mirrorDistance = o->mirrorDistance;
    k.entry = RendGLPassState::Of(info);
    if (part == kWire) {
        Copy(k.projection, info.projection);
        Copy(k.lineProjection, info.lineProjection);
        const int f = ObjectDrawFlags(o, flags);
        const bool back = (!(f & kDrawFace) || (f & kDrawOverwriteFace)) && !(f & kDrawFrontOnly);
        const bool edgesFront = (f & kDrawEdge) && (o->visible & 0x02) && ((f & kDrawFrontOnly) || back);
        const bool pointsFront = (f & kDrawVertex) && (o->visible & 0x01) && (f & kDrawFrontOnly);
        k.withView = edgesFront || pointsFront;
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
    if (lib_->texelsSent != sent || gl.glGetError() == GL_OUT_OF_MEMORY) {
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
