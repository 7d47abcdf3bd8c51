/*
 * Supplies the Direct3D layer with adapter facts, drawing backends and memory figures from OpenGL
 * contexts. Probing and memory queries each make a temporary offscreen context, read what they
 * need and drop it. A backend instead belongs to the context of an existing paint box and can tell
 * whether that context is current. The probe's result is shared by all callers, while memory
 * figures are read afresh at each query.
 */
#include "render/direct3d/gui/d3d9_qt_platform.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSurfaceFormat>

#include "render/direct3d/d3d9/d3d9_gl_backend.h"
#include "render/direct3d/gui/d3d9_paint_box.h"

namespace {

// A current 3.3 core context on an offscreen surface for one query.
class ShortLivedContext {
public:
    // Each early return leaves current_ false, which is how callers learn of the failure. The
    // version is compared as one number: 3.2 gives 32 and is refused, 3.3 gives 33 and passes.
    ShortLivedContext()
    {
        if (!QGuiApplication::instance())
            return;
        context_.setFormat(TD3D9PaintBox::Format(false));
        if (!context_.create() || context_.format().majorVersion() * 10 + context_.format().minorVersion() < 33 ||
            context_.format().profile() != QSurfaceFormat::CoreProfile)
            return;
        // The surface takes the format the context really got, which may differ from the one
        // requested, so that the two fit together.
        surface_.setFormat(context_.format());
        surface_.create();
        current_ = context_.makeCurrent(&surface_);
    }
    ~ShortLivedContext()
    {
        // The context lets go of the surface before the members are destroyed. No context is
        // current afterwards, so a caller that needs its own must make it current again.
        if (current_)
            context_.doneCurrent();
    }
    bool Current() const { return current_; }
    QOpenGLFunctions* Functions() { return context_.functions(); }
    bool HasExtension(const char* name) const { return context_.hasExtension(name); }

private:
    QOpenGLContext context_;
    QOffscreenSurface surface_;
    bool current_ = false;
};

struct ProbeResult {
    bool available = false;
    D3D9AdapterInfo info;
};

ProbeResult RunProbe()
{
    ProbeResult result;
    ShortLivedContext context;
    GL33Entries gl;
    if (!context.Current() || !gl.Bind())
        return result;
    QOpenGLFunctions* f = context.Functions();
    GLint size = 0, samples = 0;
    f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    f->glGetIntegerv(GL_MAX_SAMPLES, &samples);
    D3D9AdapterInfo& info = result.info;
    info.maxTextureSize = size;
    info.twoSamples = samples >= 2;
    info.nonPowerOfTwo = true;
    const auto text = [&](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(f->glGetString(name));
        return std::string(s ? s : "");
    };
    info.vendor = text(GL_VENDOR);
    info.renderer = text(GL_RENDERER);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt gives the screen size in device-independent pixels: 1280 by 720 at a ratio of 1.5 becomes
    // 1920 by 1080.
    const QSize pixels = screen ? screen->size() * screen->devicePixelRatio() : QSize();
    info.mode = {static_cast<UINT>(pixels.width()), static_cast<UINT>(pixels.height()),
                 screen ? static_cast<UINT>(screen->refreshRate()) : 0u, D3DFMT_X8R8G8B8};
    result.available = size > 0;
    return result;
}

} // namespace

bool D3D9QtPlatform::Probe(D3D9AdapterInfo& info)
{
    // A failed probe is kept too, so the first call must come after the QGuiApplication exists.
    static const ProbeResult result = RunProbe();
    info = result.info;
    return result.available;
}

std::shared_ptr<D3D9Backend> D3D9QtPlatform::CreateBackend(void* window, bool)
{
    // The void pointer must have been made from a D3D9BoxDevice pointer. The box has two bases at
    // different addresses, so the cast goes through that type first.
    auto* box = dynamic_cast<TD3D9PaintBox*>(static_cast<D3D9BoxDevice*>(window));
    GL33Entries gl;
    if (!box || !box->context() || !box->context()->isValid() || !gl.Bind())
        return nullptr;
    QOpenGLContext* context = box->context();
    return std::make_shared<D3D9GLBackend>(gl, [context] { return QOpenGLContext::currentContext() == context; });
}

D3D9QtPlatform& QtDirect3D9Platform()
{
    static D3D9QtPlatform platform;
    return platform;
}

DDMemoryFigures GLMemorySource::Query(DWORD caps, DWORD& total, DWORD& free)
{
    constexpr GLenum kNvxTotal = 0x9048, kNvxFree = 0x9049;
    constexpr GLenum kAtiTextureFree = 0x87FC, kAtiVboFree = 0x87FB;
    ShortLivedContext context;
    if (!context.Current())
        return DDMemoryFigures::None;
    QOpenGLFunctions* f = context.Functions();
    const auto bytes = [](GLint kilobytes) {
        // The product is made in 64 bits and held to what a DWORD can carry: 8388608 KB would be
        // 8589934592 bytes and becomes 4294967295. Negative values become 0.
        return static_cast<DWORD>(std::min<uint64_t>(uint64_t(std::max(kilobytes, 0)) * 1024u, 0xFFFFFFFFu));
    };
    // This extension's figures do not depend on caps, so texture and video memory get the same
    // answer.
    if (context.HasExtension("GL_NVX_gpu_memory_info")) {
        GLint t = 0, fr = 0;
        f->glGetIntegerv(kNvxTotal, &t);
        f->glGetIntegerv(kNvxFree, &fr);
        total = bytes(t);
        free = bytes(fr);
        return DDMemoryFigures::TotalAndFree;
    }
    if (context.HasExtension("GL_ATI_meminfo")) {
        // The pool's free total and its largest block; the pool's size is
        // not told.
        GLint values[4] = {};
        // The query writes four values, so the array must hold four even though only the first is
        // used.
        f->glGetIntegerv(caps & DDSCAPS_TEXTURE ? kAtiTextureFree : kAtiVboFree, values);
        free = bytes(values[0]);
        return DDMemoryFigures::FreeOnly;
    }
    return DDMemoryFigures::None;
}
