/*
 * Loads and binds the OpenGL table, then guards its use by state: a constructor sets module and
 * loaded, Enable attaches a window, and BeginPaint and EndPaint bracket each frame. Texture names
 * may be released at any time, but glDeleteTextures runs only with the context current, so names
 * released outside a frame wait in a queue. A set of live objects lets holders of old GLLib
 * pointers test them before use.
 */
#include "render/opengl/gl_lib.h"

#include <cstring>
#include <string>

#include "foundation/debug_print.h"
#include "platform/debug_output.h"
#include "platform/dynamic_library.h"
#include "render/opengl/rend_gl_replay.h"

int GLLastError = 0;

namespace {

int gInstanceCount = 0;
bool gNonPowerOfTwoReported = false;

// The set is built on first use, so a GLLib constructed during static initialisation finds it
// ready.
std::unordered_set<const GLLib*>& LiveLibraries()
{
    static std::unordered_set<const GLLib*> live;
    return live;
}

class SystemProcSource final : public GLProcSource {
public:
    explicit SystemProcSource(void* module) : module_(module) {}
    void* GetProc(const char* name) override { return GetDynamicProc(module_, name); }

private:
    void* module_;
};

} // namespace

// On a failed load module stays null and the instance is not counted, yet the object is registered
// as live and can be destroyed normally.
GLLib::GLLib()
{
    LiveLibraries().insert(this);
    module = LoadDynamicLibrary("libGL.so.1");
    if (!module)
        return;
    systemLibrary_ = true;
    ++gInstanceCount;
    SystemProcSource source(module);
    Bind(source);
}

GLLib::GLLib(GLProcSource& source)
{
    LiveLibraries().insert(this);
    // Any non-null value passes the module tests in Enable and the destructor; systemLibrary_
    // stays false, so this pointer is never handed to FreeDynamicLibrary.
    module = &source;
    ++gInstanceCount;
    Bind(source);
}

GLLib::~GLLib()
{
    Disable();
    LiveLibraries().erase(this);
    if (!module)
        return;
    --gInstanceCount;
    if (systemLibrary_)
        FreeDynamicLibrary(module);
}

void GLLib::Bind(GLProcSource& source)
{
    bool all = true;
    // Goes on after a miss, so one run logs every missing name.
    const auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(source.GetProc(name));
        if (entry)
            return;
        all = false;
        const std::string text = std::string("GLProc:") + name + " none.\n";
        DebugPrint(std::wstring(text.begin(), text.end()).c_str(), 0);
    };
#define ZR_GL_BIND(name, ret, args) bind(gl.name, #name);
    ZR_GL_ENTRIES(ZR_GL_BIND)
#undef ZR_GL_BIND
    // A missing entry would be called as a null pointer: such a library is
    // no use for drawing.
    loaded = all;
}

bool GLLib::IsLive(const GLLib* lib)
{
    // Compares the address only and never dereferences it, so a dangling pointer may be passed.
    return lib && LiveLibraries().count(lib) != 0;
}

int GLLib::InstanceCount()
{
    return gInstanceCount;
}

bool GLLib::Enable(GLContextHost* host)
{
    if (!module || !loaded)
        return false;
    Disable();
    window = host;
    if (!host || !host->IsContextValid()) {
        GLLastError = 1;
        window = nullptr;
        return false;
    }
    enabled = true;
    return true;
}

bool GLLib::Disable()
{
    window = nullptr;
    enabled = false;
    painting = false;
    return true;
}

void GLLib::UpdateViewport()
{
    if (!enabled || !window->IsContextCurrent())
        return;
    int w = 0, h = 0;
    window->GetClientSize(w, h);
    gl.glViewport(0, 0, w, h);
}

void GLLib::Clear()
{
    if (!enabled)
        return;
    // Red is the lowest byte: 0x00FF8000 gives r 0, g 128/255 or about 0.5, and b 1.
    const float r = static_cast<float>(clearColor & 0xFF) / 255.0f;
    const float g = static_cast<float>((clearColor >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((clearColor >> 16) & 0xFF) / 255.0f;
    gl.glClearColor(r, g, b, 0.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GLLib::BeginPaint()
{
    if (!enabled || !window)
        return false;
    if (!window->IsContextCurrent()) {
        GLLastError = 3;
        OutputDebugStringW(L"GLLib::BeginPaint() : Failed wglMakeCurrent().\n");
        return false;
    }
    int w = 0, h = 0;
    window->GetClientSize(w, h);
    gl.glViewport(0, 0, w, h);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glEnable(GL_LIGHTING);
    gl.glEnable(GL_LIGHT0);
    // From here until EndPaint, ReleaseTexture may delete at once and texture maps may make names.
    painting = true;
    frameError = GL_NO_ERROR;
    FlushTextureDeletes();
    // These queries need a current context, which the constructor does not have. A reported size
    // of 0 keeps the default limit.
    if (firstPaint) {
        firstPaint = false;
        nonPowerOfTwo = HasExtension("GL_ARB_texture_non_power_of_two");
        if (nonPowerOfTwo && !gNonPowerOfTwoReported) {
            gNonPowerOfTwoReported = true;
            OutputDebugStringW(L"This OpenGL driver supports non-pow-texture.\r\n");
        }
        GLint size = 0;
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        if (size > 0)
            maxTextureSize = size;
    }
    return true;
}

bool GLLib::EndPaint()
{
    if (!enabled)
        return true;
    gl.glFlush();
    painting = false;
    // Each kind of error has one flag, so the queue is short; errors other
    // than these two leave the context as good as it was.
    for (int k = 0; k < 8; ++k) {
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR)
            break;
        // frameError may already be set by a reader during the frame, so it is only overwritten,
        // not cleared, here.
        if (error == GL_OUT_OF_MEMORY || error == GL_CONTEXT_LOST)
            frameError = error;
    }
    if (frameError == GL_NO_ERROR)
        return true;
    GLLastError = 4;
    return false;
}

void GLLib::QueueTextureDelete(GLuint name)
{
    textureDeleteQueue.push_back(name);
}

void GLLib::FlushTextureDeletes()
{
    if (textureDeleteQueue.empty())
        return;
    gl.glDeleteTextures(static_cast<GLsizei>(textureDeleteQueue.size()), textureDeleteQueue.data());
    for (GLuint name : textureDeleteQueue)
        ownedTextures.erase(name);
    textureDeleteQueue.clear();
}

void GLLib::ReleaseTexture(GLuint name)
{
    // Also stops a second release of a name already deleted, whose number the driver may have
    // reused.
    if (name == 0 || !OwnsTexture(name))
        return;
    if (painting && window && window->IsContextCurrent()) {
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glDeleteTextures(1, &name);
        ownedTextures.erase(name);
        return;
    }
    QueueTextureDelete(name);
}

void GLLib::ContextLost()
{
    const bool current = loaded && window && window->IsContextCurrent();
    if (current)
        FlushTextureDeletes();
    if (replay)
        replay->Forget(current ? &gl : nullptr);
    // Without a current context the queue was not flushed. Its names are dropped, since the next
    // context may give the same numbers to new textures.
    textureDeleteQueue.clear();
    ownedTextures.clear();
}

bool GLLib::HasExtension(const char* name)
{
    if (!name || !*name || std::strchr(name, ' '))
        return false;
    const char* list = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        // Accepts whole words only: GL_EXT_texture is rejected inside GL_EXT_texture3D because a 3
        // follows it, and the search moves on.
        const bool starts = at == list || at[-1] == ' ';
        const char end = at[length];
        if (starts && (end == ' ' || end == '\0'))
            return true;
    }
    return false;
}
