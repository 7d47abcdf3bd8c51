// libzrlibd3d: the shader compiler library. It compiles a GLSL shader file
// in the current OpenGL 3.3 context to check it, and returns its text as the
// code the device makes its shader of, with a constant table of the
// uniforms it declares.
#include <fstream>
#include <sstream>
#include <string>

#include "render/direct3d/d3d9/d3d9_gl_entries.h"
#include "render/direct3d/d3d9/d3d9_gl_shaders.h"
#include "render/direct3d/zrlibd3d/d3dx_objects.h"

#define ZR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// GetLastErrorMsg hands out a pointer into this string, so the text must be copied before the next
// call into the library changes it.
std::string gLastError;

HRESULT Fail(std::string message)
{
    gLastError = std::move(message);
    return E_FAIL;
}

// The counterpart of Fail for checks that answer with a bool.
bool Refuse(std::string message)
{
    gLastError = std::move(message);
    return false;
}

// Compiles the text inside the same kind of frame parts for its stage: three strings for a vertex
// shader, five for a pixel shader. The null length array makes OpenGL read each part up to its
// terminating zero.
bool CheckCompiles(int kind, const std::string& code)
{
    static GL33Entries gl;
    // Bound once per process; a failed binding is remembered too, so each later call is refused as
    // well.
    static const bool bound = gl.Bind();
    if (!bound)
        return Refuse("the OpenGL 3.3 library could not be bound");
    const bool vertex = kind == 0;
    const char* vertexParts[] = {D3D9GLSL::kVertexBefore, code.c_str(), D3D9GLSL::kVertexAfter};
    const D3D9GLSL::PixelShaderParts pixel(code.c_str(), true);
    const GLuint shader = gl.glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (shader == 0)
        return Refuse("no current OpenGL context");
    if (vertex)
        gl.glShaderSource(shader, 3, vertexParts, nullptr);
    else
        gl.glShaderSource(shader, 5, pixel.parts, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so that an empty log still gives a valid string. The reported
        // length counts the terminating zero, and passing c_str() on drops it.
        std::string log(size_t(length > 0 ? length : 1), '\0');
        gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
        gl.glDeleteShader(shader);
        return Refuse(log.c_str());
    }
    // The shader object served only the check; the caller gets text, not this object.
    gl.glDeleteShader(shader);
    return true;
}

} // namespace

ZR_EXPORT const char* GetLastErrorMsg()
{
    return gLastError.c_str();
}

ZR_EXPORT HRESULT CompileShaderFromFile(const char* path, const char* entry, const char* profile,
                                        ID3DXBuffer** code, ID3DXConstantTable** table)
{
    // Both outputs are cleared before any check, so a failed call leaves no stale pointer in
    // whichever one was given.
    if (code)
        *code = nullptr;
    if (table)
        *table = nullptr;
    if (!path || !entry || !profile || !code || !table)
        return Fail("invalid arguments");
    const std::string p = profile;
    // The same numbering goes to the check and to the constant table; -1 marks an unknown profile.
    const int kind = p == "vs_2_0" ? 0 : p == "ps_2_0" ? 1 : -1;
    if (kind < 0)
        return Fail("unknown profile " + p);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(std::string(path) + ": cannot open the file");
    std::ostringstream text;
    text << file.rdbuf();
    // The entry point is the function the device's frame calls.
    const std::string body = "#define zrShaderMain " + std::string(entry) + "\n#line 1\n" + text.str();
    // The body that is checked is also the one returned and scanned for uniforms. Its #line
    // directive makes compiler messages count from the file's own first line, not from the added
    // define.
    if (!CheckCompiles(kind, body))
        return E_FAIL;
    *code = new D3DXBuffer(body);
    *table = new D3DXConstantTable(kind, body);
    // Cleared only on success, so the message of a failure stays readable until then.
    gLastError.clear();
    return D3D_OK;
}

// Refuses without touching the output pointers.
ZR_EXPORT HRESULT CompileShaderFromFileW(const wchar_t*, const char*, const char*, ID3DXBuffer**,
                                         ID3DXConstantTable**)
{
    return Fail("wide paths are given as UTF-8 to CompileShaderFromFile");
}

// Shaders come from GLSL text; there is no assembly to read.
ZR_EXPORT HRESULT AssembleShaderFromFile(const char*, ID3DXBuffer**)
{
    return Fail("shader assembly is not supported");
}

ZR_EXPORT HRESULT AssembleShaderFromFileW(const wchar_t*, ID3DXBuffer**)
{
    return Fail("shader assembly is not supported");
}
