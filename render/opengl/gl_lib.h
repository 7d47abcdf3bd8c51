#pragma once
// GLLib: the program's access to OpenGL. It loads the system OpenGL library
// by name, binds the entry points the renderer and the texture maps use,
// draws through the context of the window it is enabled on and brackets
// each frame. It links no GUI library: the window is a GLContextHost.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/page_allocator.h"
#include "render/opengl/gl_entries.h"

class RendGLReplay;

// The window a GLLib draws in: the paint box that owns the context. Qt makes
// the context and makes it current around the paint, so GLLib only asks.
class GLContextHost {
public:
    virtual bool IsContextValid() const = 0;
    virtual bool IsContextCurrent() const = 0;
    // In device pixels.
    virtual void GetClientSize(int& width, int& height) const = 0;

protected:
    ~GLContextHost() = default;
};

// Where entry points come from when not from the system library: the tests'
// recording table.
class GLProcSource {
public:
    virtual void* GetProc(const char* name) = 0;

protected:
    ~GLProcSource() = default;
};

// The last failure, never reset: 1 no context could be made for the
// window, 3 the context was not current when the frame began, 4 a frame
// left the context unusable (frameError).
extern int GLLastError;

class GLLib {
public:
    // Loads libGL.so.1 and binds the table.
    GLLib();
    // Binds the table from source, which outlives the object.
    explicit GLLib(GLProcSource& source);
    GLLib(const GLLib&) = delete;
    GLLib& operator=(const GLLib&) = delete;
    virtual ~GLLib();

    // True when the library is loaded with every entry and the window's
    // context is valid; drops a previous window first.
    bool Enable(GLContextHost* host);
    // Always true.
    bool Disable();
    // glViewport to the window's client size while enabled.
    void UpdateViewport();
    // Displays have no palettes here.
    void SetupPalette() {}
    bool RealizePalette() { return true; }
    // The clear colour 0x00BBGGRR with alpha 0, colour and depth.
    void Clear();
    // Inside the window's paint, where its context is current: viewport,
    // depth test and light 0 on, this object's queued deletions, and on the
    // first frame the capability queries.
    bool BeginPaint();
    // glFlush; the swap is the window's. False when the frame ran out of
    // memory or lost the context, after which the context's state is
    // undefined: frameError says which.
    bool EndPaint();
    // A texture of this object's context to delete at its next BeginPaint.
    void QueueTextureDelete(GLuint name);
    void FlushTextureDeletes();
    // Whether the driver lists the extension as a whole word.
    bool HasExtension(const char* name);

    // Texture names made in the current context, so that a name of a
    // context that is gone is never bound or deleted in its successor.
    void AdoptTexture(GLuint name)
    {
        ownedTextures.insert(name);
        ++texelsSent;
    }
    bool OwnsTexture(GLuint name) const { return ownedTextures.count(name) != 0; }
    // Deletes a texture name of this object: at once while its context is
    // current, else at its next BeginPaint. A name it does not own is gone
    // with the context that made it.
    void ReleaseTexture(GLuint name);
    // The context is about to be destroyed (its window is re-made): pending
    // deletions run now, while it is still current, and every texture name
    // and display list it made is forgotten.
    void ContextLost();

    // Whether a GLLib lives at this address: texture maps keep entries of
    // libraries that may be gone.
    static bool IsLive(const GLLib* lib);
    // GLLib objects whose library load succeeded.
    static int InstanceCount();

    void* module = nullptr;
    // The library is loaded and every entry of the table was found.
    bool loaded = false;
    bool enabled = false;
    bool firstPaint = true;
    bool painting = false;
    bool nonPowerOfTwo = false;
    int maxTextureSize = 1024;
    GLContextHost* window = nullptr;
    // 0x00BBGGRR, set by the main window before each draw.
    uint32_t clearColor = 0;
    // GL_OUT_OF_MEMORY or GL_CONTEXT_LOST when the frame met it (whoever
    // reads the error flag during the frame notes it here), else
    // GL_NO_ERROR; reset as a frame begins.
    GLenum frameError = GL_NO_ERROR;
    GLEntries gl;
    std::vector<GLuint> textureDeleteQueue;
    // Raised by every texture made or uploaded in the context: a display
    // list recorded while it rose holds texels and is not kept.
    uint64_t texelsSent = 0;
    // The renderer's display lists of unchanged objects in this context;
    // made by the first frame.
    std::unique_ptr<RendGLReplay> replay;
    // The window positions of the vertices of the object being filled, kept
    // between frames so a large mesh does not touch fresh pages each frame.
    std::vector<float, PageAllocator<float>> windowPositions;

private:
    void Bind(GLProcSource& source);
    // module is a dlopen handle to close, not a test table.
    bool systemLibrary_ = false;
    std::unordered_set<GLuint> ownedTextures;
};
