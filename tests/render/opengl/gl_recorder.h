/*
 * Supplies GLLib with functions that have the signatures of OpenGL entries but only write down
 * their calls. Such functions get no object argument, so they reach the recorder through one
 * static pointer, set by its constructor. GetProc hands out either a written function that keeps a
 * little state, such as texture names or the error flag, or a generated one that logs its
 * arguments and returns zero. Tests set the public fields to steer the answers and read the call
 * list afterwards.
 */
#pragma once
// A recording entry table for GLLib: every call lands in a list with its
// numeric arguments, and the few queries the renderer makes get answers
// the test sets. It is also the window: valid, current, of a set size.
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "render/opengl/gl_lib.h"

// Arguments are stored in parameter order as doubles, so enums, sizes and floats compare alike;
// Push decides what a pointer becomes.
struct GLCall {
    std::string name;
    std::vector<double> args;
};

class GLRecorder : public GLProcSource, public GLContextHost {
public:
    // The newest recorder receives the calls, including those made through functions that were
    // handed out earlier.
    GLRecorder() { Active() = this; }
    ~GLRecorder()
    {
        // A newer recorder may have taken over meanwhile, and its registration must stay.
        if (Active() == this)
            Active() = nullptr;
    }

    void* GetProc(const char* name) override;
    bool IsContextValid() const override { return valid; }
    bool IsContextCurrent() const override { return current; }
    void GetClientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }

    // The calls of one name, in order.
    std::vector<GLCall> Of(const std::string& name) const
    {
        std::vector<GLCall> out;
        for (const GLCall& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    size_t Count(const std::string& name) const { return Of(name).size(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const GLCall& c : calls)
            out.push_back(c.name);
        return out;
    }

    // Returned by reference so that the constructor and destructor can assign to it; as a local
    // static of an inline function it is one object however often the header is included.
    static GLRecorder*& Active()
    {
        static GLRecorder* active = nullptr;
        return active;
    }

    std::vector<GLCall> calls;
    // Read when an entry is looked up, so names must be added before the library is constructed.
    std::set<std::string> missing;
    std::string extensions = "GL_ARB_multitexture GL_ARB_texture_non_power_of_two GL_EXT_bgra";
    bool valid = true;
    bool current = true;
    int width = 64, height = 48;
    GLint maxLights = 8;
    GLint maxTextureSize = 2048;
    GLint depthFunc = GL_LESS;
    // The error flag glGetError reports and clears.
    GLenum error = GL_NO_ERROR;
    // Starts at 1 because OpenGL reserves 0 for no texture.
    GLuint nextName = 1;
    GLuint nextList = 1;
    std::set<GLuint> textures;
};

namespace gl_recorder_detail {

template <typename T>
void Push(std::vector<double>& out, T value)
{
    // Reads four floats from the pointer, or logs four zeros for null, so one such argument takes
    // four places in the list. Other pointers become 1 or 0 for set or null.
    if constexpr (std::is_same_v<T, const GLfloat*>) {
        for (int k = 0; k < 4; ++k)
            out.push_back(value ? value[k] : 0.0);
    } else if constexpr (std::is_pointer_v<T>) {
        out.push_back(value != nullptr ? 1.0 : 0.0);
    } else {
        out.push_back(static_cast<double>(value));
    }
}

template <typename F>
struct Recorder;

template <typename R, typename... A>
struct Recorder<R (*)(A...)> {
    // The name is a template argument so that entries with the same signature still get separate
    // functions, each logging its own name.
    template <const char* Name>
    static R Call(A... a)
    {
        GLCall call{Name, {}};
        (Push(call.args, a), ...);
        if (GLRecorder* r = GLRecorder::Active())
            r->calls.push_back(std::move(call));
        // Zero of the return type: 0, GL_FALSE or a null pointer.
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// A string literal cannot be a template argument, so each entry gets a named array that can.
#define ZR_GL_RECORDER_NAME(name, ret, args) inline constexpr char k_##name[] = #name;
ZR_GL_ENTRIES(ZR_GL_RECORDER_NAME)
#undef ZR_GL_RECORDER_NAME

inline void Record(const char* name, std::vector<double> args)
{
    if (GLRecorder* r = GLRecorder::Active())
        r->calls.push_back({name, std::move(args)});
}

inline const GLubyte* GetString(GLenum name)
{
    Record("glGetString", {double(name)});
    GLRecorder* r = GLRecorder::Active();
    // Points into the recorder's own string, so it holds until a test changes extensions. Other
    // names give null.
    return name == GL_EXTENSIONS && r ? reinterpret_cast<const GLubyte*>(r->extensions.c_str()) : nullptr;
}
inline void GetIntegerv(GLenum name, GLint* out)
{
    Record("glGetIntegerv", {double(name)});
    GLRecorder* r = GLRecorder::Active();
    if (!r)
        return;
    // A name that is not listed is logged but leaves the caller's variable as it was.
    if (name == GL_MAX_LIGHTS)
        *out = r->maxLights;
    else if (name == GL_MAX_TEXTURE_SIZE)
        *out = r->maxTextureSize;
    else if (name == GL_DEPTH_FUNC)
        *out = r->depthFunc;
}
inline void DepthFunc(GLenum f)
{
    Record("glDepthFunc", {double(f)});
    // Remembered so that a later GL_DEPTH_FUNC query returns what was set.
    if (GLRecorder* r = GLRecorder::Active())
        r->depthFunc = static_cast<GLint>(f);
}
inline void GenTextures(GLsizei n, GLuint* out)
{
    Record("glGenTextures", {double(n)});
    GLRecorder* r = GLRecorder::Active();
    for (GLsizei k = 0; k < n; ++k) {
        // Numbers go up and are not reused after deletion, which lets a test tell a remade texture
        // from the old one.
        out[k] = r ? r->nextName++ : 0;
        if (r)
            r->textures.insert(out[k]);
    }
}
inline void DeleteTextures(GLsizei n, const GLuint* names)
{
    std::vector<double> args{double(n)};
    GLRecorder* r = GLRecorder::Active();
    for (GLsizei k = 0; k < n; ++k) {
        // Logged as the count and then the names: deleting texture 5 gives {1, 5}.
        args.push_back(names[k]);
        if (r)
            r->textures.erase(names[k]);
    }
    Record("glDeleteTextures", std::move(args));
}
inline GLuint GenLists(GLsizei n)
{
    Record("glGenLists", {double(n)});
    GLRecorder* r = GLRecorder::Active();
    if (!r)
        return 0;
    const GLuint first = r->nextList;
    // Reserves a run of numbers: asking for 2 at the start returns 1 and leaves 3 as the next.
    r->nextList += GLuint(n);
    return first;
}
inline GLenum GetError()
{
    Record("glGetError", {});
    GLRecorder* r = GLRecorder::Active();
    if (!r)
        return GL_NO_ERROR;
    const GLenum error = r->error;
    // Reading clears the flag, so one error is reported once.
    r->error = GL_NO_ERROR;
    return error;
}
inline GLboolean IsTexture(GLuint name)
{
    Record("glIsTexture", {double(name)});
    GLRecorder* r = GLRecorder::Active();
    return r && r->textures.count(name) ? GL_TRUE : GL_FALSE;
}

} // namespace gl_recorder_detail

// Looks in three places in order: a missing name gives null, then the written functions, then the
// generated ones. The written ones come first because a generated function of the same name would
// answer zero.
inline void* GLRecorder::GetProc(const char* name)
{
    using namespace gl_recorder_detail;
    if (missing.count(name))
        return nullptr;
    static const std::map<std::string, void*> special = {
        {"glGetString", reinterpret_cast<void*>(&GetString)},
        {"glGetIntegerv", reinterpret_cast<void*>(&GetIntegerv)},
        {"glDepthFunc", reinterpret_cast<void*>(&DepthFunc)},
        {"glGenTextures", reinterpret_cast<void*>(&GenTextures)},
        {"glDeleteTextures", reinterpret_cast<void*>(&DeleteTextures)},
        {"glIsTexture", reinterpret_cast<void*>(&IsTexture)},
        {"glGenLists", reinterpret_cast<void*>(&GenLists)},
        {"glGetError", reinterpret_cast<void*>(&GetError)},
    };
    if (const auto it = special.find(name); it != special.end())
        return it->second;
#define ZR_GL_RECORDER_ENTRY(entry, ret, args)                                                               \
    {#entry, reinterpret_cast<void*>(&Recorder<decltype(GLEntries::entry)>::template Call<k_##entry>)},
    // Built from the same entry list that names the arrays above, with the signature taken from
    // GLEntries; a name outside the list gives null.
    static const std::map<std::string, void*> generic = {ZR_GL_ENTRIES(ZR_GL_RECORDER_ENTRY)};
#undef ZR_GL_RECORDER_ENTRY
    const auto it = generic.find(name);
    return it == generic.end() ? nullptr : it->second;
}
