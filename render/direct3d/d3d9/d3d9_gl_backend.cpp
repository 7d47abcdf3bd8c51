/*
 * Carries out Direct3D 9 draws through OpenGL 3.3, with either the program's own shaders or
 * generated ones for the fixed stages. List draws with equal state gather in one pending batch of
 * indexed vertices, which FlushPending hands to Submit; other draws, clears and the end of a scene
 * flush it first, so the order of drawing holds. Apply turns the device state into OpenGL state,
 * program, uniforms and textures before vertices go out. Meshes may also stay in buffers of their
 * own and be drawn by handle. Names of deleted objects wait in queues until FlushDeletions runs
 * with the context current.
 */
#include "render/direct3d/d3d9/d3d9_gl_backend.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/thread_pool.h"
#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_gl_shaders.h"

namespace {

// A vertex and pixel shader pair of the program's own replaces the fixed
// stages.
bool UsesShaders(const D3D9DeviceState& s)
{
    // Both shaders must be there and compiled. With just one of them, or with a handle of 0, the
    // draw goes through the fixed stages.
    return s.vertexShader && s.pixelShader && s.vertexShader->handle && s.pixelShader->handle;
}

// The uniforms of the fixed-function program, in the order of the block the
// back end compares from draw to draw.
struct FixedUniform {
    const char* name;
    // The number of floats the uniform takes from the block. ApplyFixedFunction steps through its
    // values by these counts, so a new entry here needs its values written at the same place
    // there.
    int floats;
};
// Two matrices and thirteen vectors make 2 * 16 + 13 * 4 = 84 floats, the size of the block in
// ApplyFixedFunction. The two matrices must stay first, as the sending loop knows them by index.
const FixedUniform kFixedUniforms[] = {
    {"uWorldView", 16},    {"uProj", 16},         {"zrD3DViewport", 4}, {"uLight", 4},
    {"uLightDir", 4},      {"uLightDiffuse", 4},  {"uLightSpecular", 4}, {"uLightAmbient", 4},
    {"uAmbient", 4},       {"uMatDiffuse", 4},    {"uMatAmbient", 4},    {"uMatSpecular", 4},
    {"uMatEmissive", 4},   {"uMisc", 4},          {"zrD3DAlphaTest", 4},
};

GLenum CompareFunc(DWORD f)
{
    // Indexed by the D3DCMP values, which run from 1 (never) to 8 (always). Entry 0 and values
    // above 8 let everything pass.
    static const GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER,  GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? kFuncs[f] : GL_ALWAYS;
}

GLenum BlendFactor(DWORD b)
{
    // D3DBLEND_ONE has no case of its own and takes the default, as does any factor not named
    // here.
    switch (b) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

// Writes the row-major product a * b, for row vectors that meet a first. The result goes to OpenGL
// untransposed, which reads the rows as columns, so a column vector in the shader gets the same
// transform. The output must not overlap an input, since it is written while both are still read.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k)
                v += a.m[r * 4 + k] * b.m[k * 4 + c];
            out[r * 4 + c] = v;
        }
}

void PutColor(float* out, const D3DCOLORVALUE& c)
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Alpha sits in the top byte and blue in the lowest: 0x80FF0000 gives 1, 0, 0 and about 0.502.
void PutArgb(float* out, D3DCOLOR c)
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

// The clip-space shift that puts Direct3D's pixel centres, on whole
// coordinates, onto OpenGL's, half a pixel further right and down. A pixel
// centre on an edge belongs to the left and the top side in Direct3D but to
// the bottom side in OpenGL's window, whose y runs up: the vertical shift is
// a hundred-and-twenty-eighth of a pixel short, so such centres fall inside
// the top edge and outside the bottom one.
void PixelShift(const D3D9DeviceState& s, float out[2])
{
    // Clip space is 2 wide, so one pixel is 2 / width and half a pixel 1 / width. Vertically half
    // a pixel times 63/64 is 0.4921875, which is 1/128 short of 0.5. A back buffer without a size
    // gives no shift instead of a division by zero.
    out[0] = s.backBufferWidth ? 1.0f / static_cast<float>(s.backBufferWidth) : 0.0f;
    out[1] = s.backBufferHeight ? (1.0f - 1.0f / 64.0f) / static_cast<float>(s.backBufferHeight) : 0.0f;
}

// The texels of a texture as R, G, B, A bytes.
std::vector<uint8_t> Rgba(const IDirect3DTexture9& t)
{
    // The result is packed without gaps between rows, whatever the pitch of the source.
    std::vector<uint8_t> out(size_t(t.width) * t.height * 4);
    // Repeats the top bits in the low ones so the full range is reached: 31 becomes 248 | 7 = 255
    // and 16 becomes 128 | 4 = 132.
    const auto five = [](uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    // 17 is 0x11, so the four bits fill both halves of the byte: 15 gives 255.
    const auto four = [](uint32_t v) { return static_cast<uint8_t>(v * 17); };
    for (UINT y = 0; y < t.height; ++y) {
        const uint8_t* row = t.bits.data() + size_t(y) * t.pitch;
        uint8_t* o = out.data() + size_t(y) * t.width * 4;
        for (UINT x = 0; x < t.width; ++x, o += 4) {
            // Two-byte texels are put together low byte first. Other formats skip the read,
            // because a row of one-byte texels is too short for it.
            const uint32_t w = D3DFormatBytes(t.format) == 2 ? uint32_t(row[x * 2]) | uint32_t(row[x * 2 + 1]) << 8 : 0;
            switch (t.format) {
            case D3DFMT_R8G8B8:
                o[0] = row[x * 3 + 2], o[1] = row[x * 3 + 1], o[2] = row[x * 3], o[3] = 255;
                break;
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                // Memory holds B, G, R, A, so red comes from the third byte.
                o[0] = row[x * 4 + 2], o[1] = row[x * 4 + 1], o[2] = row[x * 4];
                // The fourth byte of X8R8G8B8 has no meaning and is replaced by full opacity.
                o[3] = t.format == D3DFMT_A8R8G8B8 ? row[x * 4 + 3] : 255;
                break;
            case D3DFMT_R5G6B5:
                // Green has six bits, 5 to 10. Shifted up by two, it is filled with its own top
                // two bits, 9 and 10, so 63 becomes 252 | 3 = 255.
                o[0] = five(w >> 11), o[1] = static_cast<uint8_t>(((w >> 5) & 63) << 2 | ((w >> 9) & 3)),
                o[2] = five(w & 31), o[3] = 255;
                break;
            case D3DFMT_X1R5G5B5:
            case D3DFMT_A1R5G5B5:
                o[0] = five((w >> 10) & 31), o[1] = five((w >> 5) & 31), o[2] = five(w & 31);
                // A single alpha bit means fully clear or fully opaque; the X format ignores it
                // and is opaque.
                o[3] = t.format == D3DFMT_A1R5G5B5 && !(w & 0x8000) ? 0 : 255;
                break;
            case D3DFMT_A4R4G4B4:
            case D3DFMT_X4R4G4B4:
                o[0] = four((w >> 8) & 15), o[1] = four((w >> 4) & 15), o[2] = four(w & 15);
                o[3] = t.format == D3DFMT_A4R4G4B4 ? four(w >> 12) : 255;
                break;
            case D3DFMT_A8:
                // An alpha-only texture reads as black with its alpha.
                o[0] = o[1] = o[2] = 0, o[3] = row[x];
                break;
            default:
                // A format without a case becomes transparent black.
                o[0] = o[1] = o[2] = o[3] = 0;
            }
        }
    }
    return out;
}

GLenum ModeOf(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

} // namespace

// Makes no OpenGL call. The objects are created by EnsureReady at first use, so the context need
// not be current here.
D3D9GLBackend::D3D9GLBackend(const GL33Entries& gl, std::function<bool()> isCurrent)
    : gl_(gl), isCurrent_(std::move(isCurrent))
{
}

D3D9GLBackend::~D3D9GLBackend()
{
    // Without its context the objects went with it.
    if (!ready_ || !isCurrent_())
        return;
    // Names already queued for deletion are no longer in the maps below, so they have to be freed
    // on their own.
    FlushDeletions();
    // An entry whose link failed holds the name 0, which OpenGL ignores on deletion.
    for (auto& [key, program] : programs_)
        gl_.glDeleteProgram(program.name);
    for (auto& [texture, t] : textures_)
        gl_.glDeleteTextures(1, &t.name);
    for (const auto& [kept, b] : keptBuffers_) {
        const GLuint names[2] = {b.vertices, b.indices};
        gl_.glDeleteBuffers(2, names);
    }
    // Spares were taken out of keptBuffers_ when they were freed, so no buffer is deleted twice.
    for (const KeptBuffers& b : spareBuffers_) {
        const GLuint names[2] = {b.vertices, b.indices};
        gl_.glDeleteBuffers(2, names);
    }
    for (auto& [key, program] : fixedPrograms_)
        gl_.glDeleteProgram(program.name);
    gl_.glDeleteShader(fixedVertex_);
    gl_.glDeleteBuffers(1, &buffer_);
    gl_.glDeleteBuffers(1, &indexBuffer_);
    gl_.glDeleteVertexArrays(1, &vao_);
}

namespace {

// Joins the parts into one source; without a list of lengths each part must end in a zero byte. On
// failure the shader is deleted, the log filled and 0 returned. On success the log is left as it
// was.
GLuint Compile(const GL33Entries& gl, GLenum kind, const char* const* parts, int count, std::string& log)
{
    const GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, count, parts, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero byte and may be 0, so at least one character is
    // kept for the search for the end below.
    log.assign(size_t(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
    // Cuts the closing zero byte and whatever follows it.
    log.resize(std::strlen(log.c_str()));
    gl.glDeleteShader(shader);
    return 0;
}

// Returns 0 when the pair does not link. The shaders stay attached and belong to the caller; one
// deleted afterwards lives on in OpenGL until the program goes.
GLuint Link(const GL33Entries& gl, GLuint vs, GLuint ps)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, ps);
    // Locations count only if bound before the link. As each program made here uses the same
    // slots, a vertex layout set for one of them holds for the next.
    gl.glBindAttribLocation(program, D3D9GLSL::kPosition, "inPosition");
    gl.glBindAttribLocation(program, D3D9GLSL::kNormal, "inNormal");
    gl.glBindAttribLocation(program, D3D9GLSL::kColor, "inColor");
    gl.glBindAttribLocation(program, D3D9GLSL::kTexCoord, "inTexCoord");
    gl.glBindFragDataLocation(program, 0, "outColor");
    gl.glLinkProgram(program);
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

bool D3D9GLBackend::EnsureReady()
{
    // Called from several entry points, so it must be cheap once done. If the vertex shader fails,
    // ready_ stays false and the next call tries again.
    if (ready_)
        return true;
    std::string log;
    const char* vsParts[] = {D3D9GLSL::kFixedVertex};
    fixedVertex_ = Compile(gl_, GL_VERTEX_SHADER, vsParts, 1, log);
    if (!fixedVertex_)
        return false;
    gl_.glGenVertexArrays(1, &vao_);
    gl_.glGenBuffers(1, &buffer_);
    gl_.glGenBuffers(1, &indexBuffer_);
    ready_ = true;
    return true;
}

// Needs the context current. The queues exist because textures, shaders and kept buffers can be
// released when it is not.
void D3D9GLBackend::FlushDeletions()
{
    for (GLuint t : deadTextures_)
        gl_.glDeleteTextures(1, &t);
    for (GLuint s : deadShaders_)
        gl_.glDeleteShader(s);
    for (GLuint p : deadPrograms_)
        gl_.glDeleteProgram(p);
    for (GLuint b : deadBuffers_)
        gl_.glDeleteBuffers(1, &b);
    deadBuffers_.clear();
    deadTextures_.clear();
    deadShaders_.clear();
    deadPrograms_.clear();
}

void D3D9GLBackend::Clear(DWORD flags, D3DCOLOR color, float z)
{
    // The batch was drawn before the clear in the program's order, so it has to reach OpenGL
    // first.
    FlushPending();
    float c[4];
    PutArgb(c, color);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        gl_.glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        gl_.glClearDepth(z);
        // glClear respects the depth mask, and a draw with depth writes off leaves it closed. The
        // next draw sets the mask again from its own state.
        gl_.glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // A scissor rectangle would limit the clear to a part of the target.
    gl_.glDisable(GL_SCISSOR_TEST);
    gl_.glClear(mask);
}

void D3D9GLBackend::BeginScene()
{
    if (!EnsureReady())
        return;
    // The context is in use at this point, so deletions queued while it was not current are made
    // up for here.
    FlushDeletions();
    gl_.glBindVertexArray(vao_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Lets the vertex shader set the size of points.
    gl_.glEnable(GL_PROGRAM_POINT_SIZE);
    // The choice of GL_FRONT and GL_BACK in ApplyFixedStates depends on this winding.
    gl_.glFrontFace(GL_CCW);
    GLint samples = 0, subpixelBits = 0;
    gl_.glGetIntegerv(GL_SAMPLES, &samples);
    gl_.glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    // Dropping triangles that cover no pixel centre is right only if colour is sampled at centres
    // alone. With more samples a thin triangle can miss the centre and still be seen. Eight
    // subpixel bits bound the rounding of vertices to a grid of 1/256 of a pixel.
    singleSample_ = samples <= 1 && subpixelBits >= 8;
    // An empty block never equals a new one and a null layout never matches, so the first draw of
    // the scene sends both again.
    lastUniforms_.clear();
    lastLayout_ = nullptr;
}

void D3D9GLBackend::EndScene()
{
    // Nothing stays batched across scenes, and the glFlush below then covers the last draws too.
    FlushPending();
    if (ready_)
        gl_.glFlush();
}

void D3D9GLBackend::ApplyFixedStates(const D3D9DeviceState& s)
{
    const DWORD* rs = s.renderStates;
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
        gl_.glEnable(GL_DEPTH_TEST);
        gl_.glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
        // With the test off OpenGL writes no depth either, whatever the mask says.
        gl_.glDisable(GL_DEPTH_TEST);
    }
    gl_.glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    // Both name the winding as the viewer sees it, and OpenGL's front
    // faces are the counter-clockwise ones.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        gl_.glDisable(GL_CULL_FACE);
    } else {
        gl_.glEnable(GL_CULL_FACE);
        // D3DCULL_CCW removes counter-clockwise faces, which are OpenGL's front ones, hence
        // GL_FRONT.
        gl_.glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_FRONT : GL_BACK);
    }
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        gl_.glEnable(GL_BLEND);
        gl_.glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
    } else {
        gl_.glDisable(GL_BLEND);
    }
    gl_.glViewport(0, 0, static_cast<GLsizei>(s.backBufferWidth), static_cast<GLsizei>(s.backBufferHeight));
}

GLint D3D9GLBackend::Location(Program& program, const std::string& name)
{
    // A name the program does not have is stored as -1, so OpenGL is asked once per name and
    // program.
    auto it = program.locations.find(name);
    if (it == program.locations.end())
        it = program.locations.emplace(name, gl_.glGetUniformLocation(program.name, name.c_str())).first;
    return it->second;
}

// Finds or builds the program for a combination of stage settings. The settings become constants
// in the pixel shader's source, so each new combination costs a compile and a link at its first
// draw. Returns null if that failed.
D3D9GLBackend::FixedProgram* D3D9GLBackend::FixedProgramFor(const D3D9DeviceState& s)
{
    const DWORD* rs = s.renderStates;
    FixedKey key{};
    // Eight words per stage: three for colour, whether a texture is set, three for alpha, and a
    // zero that fills the group. FixedPixelConstants reads the same words, so their order matters
    // to both.
    uint32_t* v = key.first.data();
    for (int stage = 0; stage < kD3DStages; ++stage) {
        const DWORD* ts = s.stageStates[stage];
        *v++ = ts[D3DTSS_COLOROP], *v++ = ts[D3DTSS_COLORARG1], *v++ = ts[D3DTSS_COLORARG2];
        *v++ = s.textures[stage] ? 1 : 0;
        *v++ = ts[D3DTSS_ALPHAOP], *v++ = ts[D3DTSS_ALPHAARG1], *v++ = ts[D3DTSS_ALPHAARG2];
        *v++ = 0;
    }
    // Bit 1 is specular and bit 0 the alpha test, so both on give 3.
    key.second = (rs[D3DRS_SPECULARENABLE] ? 2 : 0) | (rs[D3DRS_ALPHATESTENABLE] ? 1 : 0);
    auto it = fixedPrograms_.find(key);
    if (it == fixedPrograms_.end()) {
        // A program that cannot be made is not tried again.
        FixedProgram program;
        std::string log;
        const std::string constants = D3D9GLSL::FixedPixelConstants(key.first, (key.second & 2) != 0);
        const char* psParts[] = {"#version 330 core\n", (key.second & 1) ? "#define ZR_ALPHA_TEST\n" : "",
                                 constants.c_str(), D3D9GLSL::kFixedPixel};
        // The version line must be the first part, and the define must come before the shader text
        // that tests it.
        if (const GLuint ps = Compile(gl_, GL_FRAGMENT_SHADER, psParts, 4, log)) {
            program.name = Link(gl_, fixedVertex_, ps);
            // The linked program keeps the shader alive until it is deleted itself.
            gl_.glDeleteShader(ps);
        }
        if (program.name) {
            // Stored in the order of the table, including -1 for a uniform the linker left out, so
            // index i means the same uniform in both.
            for (const FixedUniform& u : kFixedUniforms)
                program.locations.push_back(gl_.glGetUniformLocation(program.name, u.name));
            // Sampler units are kept by the program, so setting them once after the link is
            // enough. The program must be in use for that.
            gl_.glUseProgram(program.name);
            gl_.glUniform1i(gl_.glGetUniformLocation(program.name, "uTexture0"), 0);
            gl_.glUniform1i(gl_.glGetUniformLocation(program.name, "uTexture1"), 1);
        }
        it = fixedPrograms_.emplace(key, std::move(program)).first;
    }
    return it->second.name ? &it->second : nullptr;
}

// Gathers the values of all the fixed uniforms in one block and sends them only if the block or
// the program differs from the last. The program must already be in use, and the state must have a
// vertex declaration.
void D3D9GLBackend::ApplyFixedFunction(const D3D9DeviceState& s, FixedProgram& program)
{
    const DWORD* rs = s.renderStates;
    std::vector<float> u(16 * 2 + 4 * 12 + 4, 0.0f);
    float* p = u.data();
    Multiply(s.world, s.view, p);
    p += 16;
    std::memcpy(p, s.projection.m, sizeof(float) * 16);
    p += 16;
    // The first vector holds the shift, the depth bias and the point size. Direct3D passes the
    // last two as the bits of a float inside a DWORD, so they are reinterpreted, not converted.
    float shift[2];
    PixelShift(s, shift);
    *p++ = shift[0], *p++ = shift[1], *p++ = BitsFloat(rs[D3DRS_DEPTHBIAS]), *p++ = BitsFloat(rs[D3DRS_POINTSIZE]);
    *p++ = rs[D3DRS_LIGHTING] ? 1.0f : 0.0f;
    *p++ = s.lightEnabled && s.light.Type == D3DLIGHT_DIRECTIONAL ? 1.0f : 0.0f;
    *p++ = rs[D3DRS_SPECULARENABLE] ? 1.0f : 0.0f;
    *p++ = rs[D3DRS_LOCALVIEWER] ? 1.0f : 0.0f;
    // The light's direction into view space, where the lighting is done.
    const D3DVECTOR& d = s.light.Direction;
    for (int c = 0; c < 3; ++c)
        *p++ = d.x * s.view.m[c] + d.y * s.view.m[4 + c] + d.z * s.view.m[8 + c];
    *p++ = 0.0f;
    PutColor(p, s.light.Diffuse), p += 4;
    PutColor(p, s.light.Specular), p += 4;
    PutColor(p, s.light.Ambient), p += 4;
    PutArgb(p, rs[D3DRS_AMBIENT]), p += 4;
    PutColor(p, s.material.Diffuse), p += 4;
    PutColor(p, s.material.Ambient), p += 4;
    PutColor(p, s.material.Specular), p += 4;
    PutColor(p, s.material.Emissive), p += 4;
    // An offset below zero means the vertices lack that element; the shader is told so through the
    // flags for colour and normal.
    const IDirect3DVertexDeclaration9* decl = s.declaration;
    *p++ = s.material.Power;
    *p++ = rs[D3DRS_COLORVERTEX] ? 1.0f : 0.0f;
    *p++ = decl->color >= 0 ? 1.0f : 0.0f;
    *p++ = decl->normal >= 0 ? 1.0f : 0.0f;
    *p++ = rs[D3DRS_ALPHATESTENABLE] ? 1.0f : 0.0f;
    *p++ = static_cast<float>(rs[D3DRS_ALPHAFUNC]);
    *p++ = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    *p++ = 0.0f;
    // Uniform values belong to a program, so an equal block is still sent when the program is
    // another one.
    if (u == lastUniforms_ && lastFixed_ == &program)
        return;
    lastFixed_ = &program;
    const float* q = u.data();
    for (size_t i = 0; i < std::size(kFixedUniforms); ++i) {
        const GLint at = program.locations[i];
        const int n = kFixedUniforms[i].floats;
        // The location is -1 for a uniform the linker dropped. It is skipped, but q moves past its
        // floats all the same, or the later ones would get wrong values.
        if (at >= 0) {
            if (n == 16 && i < 2)
                gl_.glUniformMatrix4fv(at, 1, GL_FALSE, q);
            else if (n == 1)
                gl_.glUniform1f(at, *q);
            else
                gl_.glUniform4fv(at, n / 4, q);
        }
        q += n;
    }
    lastUniforms_.swap(u);
}

D3D9GLBackend::Program* D3D9GLBackend::UserProgram(const D3D9DeviceState& s)
{
    uintptr_t pixel = s.pixelShader->handle;
    // With the alpha test off, the variant that never discards is linked instead.
    if (!s.renderStates[D3DRS_ALPHATESTENABLE])
        if (const auto untested = untestedPixel_.find(pixel); untested != untestedPixel_.end())
            pixel = untested->second;
    // The pixel half of the key may be the variant's handle, which is why ShaderGone has to look
    // for both.
    const auto key = std::make_pair(s.vertexShader->handle, pixel);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        Program program;
        program.name = Link(gl_, static_cast<GLuint>(key.first), static_cast<GLuint>(key.second));
        if (program.name) {
            gl_.glUseProgram(program.name);
            gl_.glUniform1i(gl_.glGetUniformLocation(program.name, "Texture0"), 0);
            gl_.glUniform1i(gl_.glGetUniformLocation(program.name, "Texture1"), 1);
            program.viewport = gl_.glGetUniformLocation(program.name, "zrD3DViewport");
            program.alphaTest = gl_.glGetUniformLocation(program.name, "zrD3DAlphaTest");
        }
        // A failed link is remembered with the name 0. Later draws then get null without linking
        // again, and Apply falls back to the fixed program.
        it = programs_.emplace(key, std::move(program)).first;
    }
    return it->second.name ? &it->second : nullptr;
}

void D3D9GLBackend::BindTexture(int stage, IDirect3DTexture9* texture, const D3D9DeviceState& s)
{
    gl_.glActiveTexture(GL_TEXTURE0 + stage);
    if (!texture) {
        gl_.glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // The entry is keyed by the texture's address and made at first use. TextureGone must remove
    // it before that address can belong to another texture.
    Texture& t = textures_[texture];
    if (t.name == 0)
        gl_.glGenTextures(1, &t.name);
    gl_.glBindTexture(GL_TEXTURE_2D, t.name);
    // Texels are converted and uploaded only when the generation has moved on since the last
    // upload.
    if (t.generation != texture->generation) {
        const std::vector<uint8_t> texels = Rgba(*texture);
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(texture->width),
                         static_cast<GLsizei>(texture->height), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Only level 0 is uploaded. Without this limit OpenGL would expect a full chain of smaller
        // levels wherever a filter uses them.
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        t.generation = texture->generation;
        // Zero stands for not yet sent, so the sampler values below are set again after an upload.
        t.minFilter = t.magFilter = t.addressU = t.addressV = 0;
    }
    const DWORD* ss = s.samplerStates[stage];
    // Any filter other than linear becomes nearest, and any address mode other than clamp repeats.
    const auto filter = [](DWORD f) { return f == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; };
    const auto address = [](DWORD a) { return a == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
    // OpenGL keeps these parameters in the texture object, so the last values sent are remembered
    // per texture and not per stage.
    if (t.minFilter != ss[D3DSAMP_MINFILTER])
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(t.minFilter = ss[D3DSAMP_MINFILTER]));
    if (t.magFilter != ss[D3DSAMP_MAGFILTER])
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(t.magFilter = ss[D3DSAMP_MAGFILTER]));
    if (t.addressU != ss[D3DSAMP_ADDRESSU])
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, address(t.addressU = ss[D3DSAMP_ADDRESSU]));
    if (t.addressV != ss[D3DSAMP_ADDRESSV])
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, address(t.addressV = ss[D3DSAMP_ADDRESSV]));
}

void D3D9GLBackend::SetVertexLayout(const D3D9DeviceState& s, UINT stride, size_t base)
{
    const IDirect3DVertexDeclaration9* d = s.declaration;
    // Neither the base nor the bound buffer is compared. A caller that changes one of them must
    // set lastLayout_ to null first, as the kept draws do.
    if (lastLayout_ == d && lastStride_ == stride)
        return;
    lastLayout_ = d;
    lastStride_ = stride;
    // glVertexAttribPointer ties the attribute to the buffer bound to GL_ARRAY_BUFFER at that
    // moment, so the right one must be bound before this method is called.
    const auto attribute = [&](GLuint index, int offset, GLint size, GLenum type, GLboolean normalized) {
        if (offset < 0) {
            gl_.glDisableVertexAttribArray(index);
            // A missing element gets one constant value for all vertices: opaque white for the
            // colour, and 0, 1, 1, 1 for the others.
            gl_.glVertexAttrib4f(index, index == D3D9GLSL::kColor ? 1.0f : 0.0f, 1.0f, 1.0f, 1.0f);
            return;
        }
        gl_.glEnableVertexAttribArray(index);
        gl_.glVertexAttribPointer(index, size, type, normalized, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(base + static_cast<uintptr_t>(offset)));
    };
    attribute(D3D9GLSL::kPosition, d->position, 3, GL_FLOAT, GL_FALSE);
    attribute(D3D9GLSL::kNormal, d->normal, 3, GL_FLOAT, GL_FALSE);
    // D3DCOLOR is B, G, R, A in memory: OpenGL reads it as such by size.
    attribute(D3D9GLSL::kColor, d->color, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(D3D9GLSL::kTexCoord, d->texcoord, 2, GL_FLOAT, GL_FALSE);
}

// Tells whether a draw can join the batch. The texture's address can stay the same while its
// generation changes, so the generations noted by Keep are compared as well.
bool D3D9GLBackend::SameState(const D3D9DeviceState& s) const
{
    if (!D3D9SameDrawState(s, pendingState_))
        return false;
    for (int stage = 0; stage < kD3DStages; ++stage)
        if (s.textures[stage] && s.textures[stage]->generation != pendingGenerations_[stage])
            return false;
    return true;
}

void D3D9GLBackend::Keep(const D3D9DeviceState& s)
{
    // The state's own objects stay referenced by the device until they
    // change, and a change of them flushes first.
    D3D9DeviceState& p = pendingState_;
    std::memcpy(p.renderStates, s.renderStates, sizeof s.renderStates);
    std::memcpy(p.stageStates, s.stageStates, sizeof s.stageStates);
    std::memcpy(p.samplerStates, s.samplerStates, sizeof s.samplerStates);
    p.world = s.world, p.view = s.view, p.projection = s.projection;
    p.light = s.light, p.lightEnabled = s.lightEnabled, p.material = s.material;
    for (int stage = 0; stage < kD3DStages; ++stage) {
        p.textures[stage] = s.textures[stage];
        // The 0 for an empty stage is never read, as SameState looks at generations only where a
        // texture is set.
        pendingGenerations_[stage] = s.textures[stage] ? s.textures[stage]->generation : 0;
    }
    p.vertexShader = s.vertexShader, p.pixelShader = s.pixelShader, p.declaration = s.declaration;
    p.constants[0] = s.constants[0], p.constants[1] = s.constants[1];
    p.backBufferWidth = s.backBufferWidth, p.backBufferHeight = s.backBufferHeight;
}

void D3D9GLBackend::FlushPending()
{
    if (!pending_)
        return;
    pending_ = false;
    // All triangles of the batch may have been dropped as covering nothing. The vertices gathered
    // for them are then forgotten without touching OpenGL.
    if (pendingIndexCount_ == 0) {
        pendingUnique_ = 0;
        return;
    }
    // The vertex count is that of the distinct vertices, while the index count sets how much is
    // drawn.
    Submit(pendingState_, pendingType_, pendingUnique_, pendingVertices_.Items(), pendingStride_,
           static_cast<UINT>(pendingIndexCount_), pendingIndices_.Items());
    pendingUnique_ = 0;
    pendingIndexCount_ = 0;
}

// The test works out window positions on the CPU from the fixed transform. A shader of the
// program's own may place vertices anywhere, so its draws are left whole.
bool D3D9GLBackend::DropsUncovered(const D3D9DeviceState& s) const
{
    return singleSample_ && !UsesShaders(s) && s.declaration && s.declaration->position >= 0;
}

// Removes from the newest indices the triangles that cover no pixel centre and returns how many
// indices remain. Only vertices from fresh on are transformed: earlier ones have their window
// positions already, and the transform is the same for the whole batch. Vertices of dropped
// triangles stay in the batch, so the numbering holds.
size_t D3D9GLBackend::KeepCovering(size_t first, size_t count, uint32_t fresh)
{
    // Short of room, the rest of the pending draw keeps all its triangles.
    if (!pendingWindowPositions_.Reserve(size_t(pendingUnique_) * 2, size_t(fresh) * 2)) {
        // From here on the window positions would lag behind the vertices, so the filter is off
        // until the next batch begins.
        pendingWindow_.reset();
        return count;
    }
    float* window = pendingWindowPositions_.Items();
    pendingWindow_->ToWindow(pendingVertices_.Items() + size_t(fresh) * pendingStride_ +
                                 pendingState_.declaration->position,
                             pendingStride_, pendingUnique_ - fresh, window + size_t(fresh) * 2);
    // Works in place, so the remaining indices follow directly on those of the earlier draws.
    return KeepCoveringTriangles(window, pendingIndices_.Items() + first, count);
}

bool D3D9GLBackend::ReservePending(size_t count, UINT stride)
{
    // What is already pending must survive the growth, so its size goes along with the wanted one.
    // Room is made for the worst case, in which no vertex of the new draw repeats another.
    const size_t bytes = size_t(pendingUnique_) * stride;
    return pendingVertices_.Reserve(std::max(bytes + count * stride, kPendingBytes), bytes) &&
           pendingIndices_.Reserve(std::max(pendingIndexCount_ + count, kPendingBytes / 16), pendingIndexCount_);
}

// Adds a list draw to the batch, or submits a draw at once when it cannot be batched. A batch
// takes draws of one type, stride and state, up to kPendingBytes of vertices; a single larger draw
// still gets a batch of its own if memory allows.
void D3D9GLBackend::Draw(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                         UINT stride)
{
    // Lists can be joined end to end. Strips cannot, since the end of one would connect to the
    // start of the next.
    const bool list = type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST;
    const size_t bytes = size_t(vertexCount) * stride;
    if (pending_ && (!list || type != pendingType_ || stride != pendingStride_ ||
                     size_t(pendingUnique_) * stride + bytes > kPendingBytes || !SameState(s)))
        FlushPending();
    // Flushing here again matters when the reservation failed for a draw that matched the batch:
    // the batch has to be drawn before it.
    if (!list || !ReservePending(vertexCount, stride)) {
        FlushPending();
        Submit(s, type, vertexCount, vertices, stride);
        return;
    }
    // The first draw of a batch fixes its state, and the later ones have been compared with it
    // above.
    if (!pending_) {
        pending_ = true;
        Keep(s);
        pendingType_ = type;
        pendingStride_ = stride;
        pendingWindow_.reset();
        // The transform is built once per batch from the same matrices and shift the shader gets,
        // so both agree on where a vertex lands.
        if (type == D3DPT_TRIANGLELIST && DropsUncovered(s)) {
            float worldView[16], shift[2];
            Multiply(s.world, s.view, worldView);
            PixelShift(s, shift);
            pendingWindow_.emplace(worldView, s.projection.m, shift, static_cast<int>(s.backBufferWidth),
                                   static_cast<int>(s.backBufferHeight));
        }
    }
    const uint32_t fresh = pendingUnique_;
    // Writes one index per incoming vertex but stores repeated vertices once: two triangles
    // forming a quad bring 6 vertices and 6 indices, and may add just 4 stored vertices.
    pendingUnique_ = D3D9IndexVertices(static_cast<const uint8_t*>(vertices), vertexCount, stride,
                                       pendingVertices_.Items(), pendingUnique_,
                                       pendingIndices_.Items() + pendingIndexCount_);
    // Indices dropped by the filter are not counted, so the next draw overwrites them.
    pendingIndexCount_ += pendingWindow_ ? KeepCovering(pendingIndexCount_, vertexCount, fresh) : vertexCount;
}

// Writes data to the start of a buffer, whose storage grows when needed and never shrinks. It
// begins at kPendingBytes or more, so a usual batch needs no new storage. The buffer stays bound,
// which SetVertexLayout and the indexed draw rely on.
void D3D9GLBackend::Stream(GLenum target, GLuint buffer, GLsizeiptr& size, GLsizeiptr bytes, const void* data)
{
    gl_.glBindBuffer(target, buffer);
    if (bytes > size) {
        size = std::max<GLsizeiptr>(bytes, static_cast<GLsizeiptr>(kPendingBytes));
        gl_.glBufferData(target, size, nullptr, GL_STREAM_DRAW);
    }
    gl_.glBufferSubData(target, 0, bytes, data);
}

void D3D9GLBackend::Submit(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                           UINT stride, UINT indexCount, const uint32_t* indices)
{
    // If no program can be made, the draw is left out.
    if (!Apply(s))
        return;
    // One write of the draw's vertices (and indices) into the streaming
    // buffers.
    Stream(GL_ARRAY_BUFFER, buffer_, bufferSize_, static_cast<GLsizeiptr>(vertexCount) * stride, vertices);
    // Has to follow the Stream call, which binds the buffer the attributes are to read from.
    SetVertexLayout(s, stride, 0);
    if (!indices) {
        gl_.glDrawArrays(ModeOf(type), 0, static_cast<GLsizei>(vertexCount));
        return;
    }
    Stream(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexBufferSize_,
           static_cast<GLsizeiptr>(indexCount) * static_cast<GLsizeiptr>(sizeof(uint32_t)), indices);
    gl_.glDrawElements(ModeOf(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
}

void D3D9GLBackend::DrawKept(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT indexCount, uintptr_t kept,
                             size_t offset, size_t firstIndex, UINT stride)
{
    // The kept mesh comes later in the program's order than the batched draws.
    FlushPending();
    const auto it = keptBuffers_.find(kept);
    // A handle that is unknown or already freed draws nothing.
    if (it == keptBuffers_.end() || !Apply(s))
        return;
    gl_.glBindBuffer(GL_ARRAY_BUFFER, it->second.vertices);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.indices);
    // The vertices now come from another buffer and base, which the layout check would not notice.
    lastLayout_ = nullptr;
    SetVertexLayout(s, stride, offset);
    // The last argument is a byte position in the index buffer: index 300 starts at byte 1200.
    gl_.glDrawElements(ModeOf(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
    // The streaming buffer's draws set their layout anew.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    lastLayout_ = nullptr;
}

// Draws a kept mesh without the triangles that cover no pixel centre. The vertices stay in the
// kept buffer; the remaining indices are streamed anew for this draw. The positions are packed x,
// y, z triples, one for each distinct vertex, and the indices must be the same ones the kept
// buffer holds from firstIndex on, as the fallback draws those instead.
void D3D9GLBackend::DrawKeptCovering(const D3D9DeviceState& s, UINT indexCount, uintptr_t kept, size_t offset,
                                     size_t firstIndex, UINT stride, const float* positions, UINT distinct,
                                     const uint32_t* indices)
{
    const size_t triangles = indexCount / 3;
    if (!DropsUncovered(s) || !keptWindowPositions_.Reserve(size_t(distinct) * 2, 0) ||
        !keptCovering_.Reserve(triangles * 3, 0)) {
        DrawKept(s, D3DPT_TRIANGLELIST, indexCount, kept, offset, firstIndex, stride);
        return;
    }
    FlushPending();
    const auto it = keptBuffers_.find(kept);
    if (it == keptBuffers_.end())
        return;
    float worldView[16], shift[2];
    Multiply(s.world, s.view, worldView);
    PixelShift(s, shift);
    const PixelWindowTransform window(worldView, s.projection.m, shift, static_cast<int>(s.backBufferWidth),
                                      static_cast<int>(s.backBufferHeight));
    float* at = keptWindowPositions_.Items();
    // Each range writes only the slots of its own vertices, so the ranges need no lock between
    // them.
    RunOverRanges(int(distinct), 8192, [&](int from, int to) {
        window.ToWindow(reinterpret_cast<const uint8_t*>(positions + size_t(from) * 3), 3 * sizeof(float),
                        size_t(to - from), at + size_t(from) * 2);
    });
    // Each range keeps its own triangles at its start, then the ranges close
    // up in their order.
    uint32_t* covering = keptCovering_.Items();
    // The filter works in place, so it gets a copy and the caller's indices stay whole for the
    // next draw.
    std::memcpy(covering, indices, triangles * 3 * sizeof(uint32_t));
    constexpr int kLeast = 16384;
    // Small meshes stay in one range, and large ones get at most four per thread. With 100000
    // triangles and 8 threads, 100000 / 16384 gives 6 ranges, below the cap of 32.
    const int ranges = std::max(1, std::min(int(triangles / kLeast), SharedThreadPool().ThreadCount() * 4));
    std::vector<size_t> keptBy(size_t(ranges), 0);
    // Start of range r, counted in indices and a multiple of three, so no triangle is split. Of
    // 100000 triangles in 6 ranges, range 1 starts at triangle 16666, which is index 49998. For r
    // equal to ranges it gives the end.
    const auto first = [&](int r) { return size_t(triangles * uint64_t(r) / uint64_t(ranges)) * 3; };
    RunOverRanges(ranges, 1, [&](int from, int to) {
        for (int r = from; r < to; ++r)
            keptBy[size_t(r)] = KeepCoveringTriangles(at, covering + first(r), first(r + 1) - first(r));
    });
    size_t count = 0;
    for (int r = 0; r < ranges; ++r) {
        // Source and target may overlap, hence memmove. Moving the ranges in order keeps the
        // triangles in their drawing order, which blending depends on.
        if (count != first(r))
            std::memmove(covering + count, covering + first(r), keptBy[size_t(r)] * sizeof(uint32_t));
        count += keptBy[size_t(r)];
    }
    // Checked before Apply, so a mesh with nothing left to show costs no OpenGL state changes.
    if (count == 0 || !Apply(s))
        return;
    gl_.glBindBuffer(GL_ARRAY_BUFFER, it->second.vertices);
    lastLayout_ = nullptr;
    SetVertexLayout(s, stride, offset);
    Stream(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexBufferSize_,
           static_cast<GLsizeiptr>(count * sizeof(uint32_t)), covering);
    gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    lastLayout_ = nullptr;
}

// Puts a mesh into buffers of its own and returns the handle for drawing and freeing it, which is
// the name of the vertex buffer. Returns 0 for an empty mesh or if no buffers could be made;
// OpenGL never gives 0 to a real buffer.
uintptr_t D3D9GLBackend::KeepVertices(const uint8_t* vertices, size_t bytes, const uint32_t* indices,
                                      size_t indexCount)
{
    if (!EnsureReady() || bytes == 0 || indexCount == 0)
        return 0;
    const auto vertexBytes = static_cast<GLsizeiptr>(bytes);
    const auto indexBytes = static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t));
    // A spare that holds them without wasting more than half of itself.
    const auto fits = [&](const KeptBuffers& b) {
        // A spare of 1000 bytes takes 500 to 1000 bytes of vertices; the same rule applies to its
        // index buffer, and both must fit.
        return b.vertexBytes >= vertexBytes && b.vertexBytes / 2 <= vertexBytes && b.indexBytes >= indexBytes &&
               b.indexBytes / 2 <= indexBytes;
    };
    KeptBuffers kept;
    // Searched from the back, so the spare freed last is taken first.
    if (const auto spare = std::find_if(spareBuffers_.rbegin(), spareBuffers_.rend(), fits);
        spare != spareBuffers_.rend()) {
        // The sizes stay those of the storage and not of the new contents, so later fits are
        // judged rightly.
        kept = *spare;
        // A reverse iterator's base lies one past its element, so the next one's base points at
        // the spare itself.
        spareBuffers_.erase(std::next(spare).base());
        gl_.glBindBuffer(GL_ARRAY_BUFFER, kept.vertices);
        gl_.glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices);
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kept.indices);
        gl_.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices);
    } else {
        GLuint names[2] = {};
        gl_.glGenBuffers(2, names);
        if (names[0] == 0 || names[1] == 0)
            return 0;
        kept = {names[0], names[1], vertexBytes, indexBytes};
        gl_.glBindBuffer(GL_ARRAY_BUFFER, kept.vertices);
        gl_.glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices, GL_STATIC_DRAW);
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kept.indices);
        gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
    }
    // The index binding is not put back, as each indexed draw binds its own index buffer first.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    keptBuffers_[kept.vertices] = kept;
    return kept.vertices;
}

// Retires a mesh's buffers into the spares, where KeepVertices can use them again. An unknown
// handle is ignored. The batch need not be flushed, since it holds its own copies of vertices.
void D3D9GLBackend::FreeKept(uintptr_t kept)
{
    const auto it = keptBuffers_.find(kept);
    if (it == keptBuffers_.end())
        return;
    spareBuffers_.push_back(it->second);
    keptBuffers_.erase(it);
    // Past the limit the oldest spare is queued for deletion, so the list never stays longer than
    // kSpareBuffers.
    if (spareBuffers_.size() > kSpareBuffers) {
        deadBuffers_.push_back(spareBuffers_.front().vertices);
        deadBuffers_.push_back(spareBuffers_.front().indices);
        spareBuffers_.erase(spareBuffers_.begin());
    }
    // Without the context the queue waits for the next scene or the destructor.
    if (ready_ && isCurrent_())
        FlushDeletions();
}

// Brings OpenGL to the given state, leaving just the vertices to the caller. A false return means
// there is no program to draw with, and the caller must not draw.
bool D3D9GLBackend::Apply(const D3D9DeviceState& s)
{
    if (!EnsureReady())
        return false;
    ApplyFixedStates(s);
    const bool user = UsesShaders(s);
    // Null also when the pair failed to link, in which case the fixed program below takes over.
    Program* program = user ? UserProgram(s) : nullptr;
    if (program) {
        gl_.glUseProgram(program->name);
        for (int kind = 0; kind < 2; ++kind)
            for (const D3D9DeviceState::Constant& c : s.constants[kind]) {
                const GLint at = Location(*program, c.name);
                if (at < 0)
                    continue;
                // The count is in floats: 16 is a matrix, 1 a single value, and others are sent as
                // vectors of four, so 8 makes two of them.
                if (c.count == 16)
                    gl_.glUniformMatrix4fv(at, 1, GL_FALSE, c.value);
                else if (c.count == 1)
                    gl_.glUniform1f(at, c.value[0]);
                else
                    gl_.glUniform4fv(at, c.count / 4, c.value);
            }
        const DWORD* rs = s.renderStates;
        // The first two values are only placeholders, which PixelShift fills in.
        float viewport[4] = {0.0f, 0.0f, BitsFloat(rs[D3DRS_DEPTHBIAS]), BitsFloat(rs[D3DRS_POINTSIZE])};
        PixelShift(s, viewport);
        const float alpha[4] = {rs[D3DRS_ALPHATESTENABLE] ? 1.0f : 0.0f, static_cast<float>(rs[D3DRS_ALPHAFUNC]),
                                static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f, 0.0f};
        // A shader that lacks one of these uniforms has the location -1, for which OpenGL ignores
        // the call.
        gl_.glUniform4fv(program->viewport, 1, viewport);
        gl_.glUniform4fv(program->alphaTest, 1, alpha);
        // Makes the next fixed-function draw send its whole block again.
        lastUniforms_.clear();
    } else {
        FixedProgram* fixed = FixedProgramFor(s);
        if (!fixed)
            return false;
        gl_.glUseProgram(fixed->name);
        ApplyFixedFunction(s, *fixed);
    }
    // Both stages are bound for each draw, and an empty one is unbound, so no texture of an
    // earlier draw remains.
    BindTexture(0, s.textures[0], s);
    BindTexture(1, s.textures[1], s);
    return true;
}

// A draw kept with an object that goes is drawn now, while the object is
// there; outside the context it cannot be drawn and is dropped.
void D3D9GLBackend::DropPendingOf(const void* object)
{
    if (!pending_)
        return;
    const D3D9DeviceState& p = pendingState_;
    // The caller's address came from a D3D9Shader reference. Casting to that base first makes the
    // addresses comparable even if the derived class places its base elsewhere.
    if (object != p.textures[0] && object != p.textures[1] && object != static_cast<const D3D9Shader*>(p.vertexShader) &&
        object != static_cast<const D3D9Shader*>(p.pixelShader))
        return;
    if (ready_ && isCurrent_()) {
        FlushPending();
    } else {
        // The counts go back to 0 with the flag, because the next batch appends at them.
        pending_ = false;
        pendingUnique_ = 0;
        pendingIndexCount_ = 0;
    }
}

// Compiles the program's source and stores the handle in the shader, or 0 with the reason in the
// log. Kind 0 is a vertex shader and any other a pixel shader, which is compiled twice; it counts
// as compiled only if both versions are.
bool D3D9GLBackend::CompileShader(D3D9Shader& shader, std::string& log)
{
    if (shader.kind == 0) {
        const char* parts[] = {D3D9GLSL::kVertexBefore, shader.source.c_str(), D3D9GLSL::kVertexAfter};
        shader.handle = Compile(gl_, GL_VERTEX_SHADER, parts, 3, log);
        return shader.handle != 0;
    }
    // The draws without the alpha test get a variant that never discards.
    const auto compilePixel = [&](bool alphaTest) {
        const D3D9GLSL::PixelShaderParts pixel(shader.source.c_str(), alphaTest);
        return Compile(gl_, GL_FRAGMENT_SHADER, pixel.parts, 5, log);
    };
    const GLuint tested = compilePixel(true);
    // Skipped if the first version failed, so the log keeps that first message.
    const GLuint untested = tested ? compilePixel(false) : 0;
    if (!untested) {
        if (tested)
            gl_.glDeleteShader(tested);
        shader.handle = 0;
        return false;
    }
    shader.handle = tested;
    // The shader itself knows only the tested version; UserProgram finds the other through this
    // map.
    untestedPixel_[tested] = untested;
    return true;
}

void D3D9GLBackend::ShaderGone(D3D9Shader& shader)
{
    // Must come first: drawing the batch may still need the shader and the programs removed below.
    DropPendingOf(&shader);
    const uintptr_t handle = shader.handle;
    // Without a variant this equals the handle, so the third comparison in the loop adds no match.
    uintptr_t untested = handle;
    if (const auto variant = untestedPixel_.find(handle); variant != untestedPixel_.end()) {
        untested = variant->second;
        deadShaders_.push_back(variant->second);
        untestedPixel_.erase(variant);
    }
    for (auto it = programs_.begin(); it != programs_.end();) {
        // Every program linked with this shader goes, in either role. Otherwise a later shader
        // given the same name by OpenGL would find the old program under its key.
        if (it->first.first == handle || it->first.second == handle || it->first.second == untested) {
            if (it->second.name)
                deadPrograms_.push_back(it->second.name);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    deadShaders_.push_back(static_cast<GLuint>(handle));
    if (ready_ && isCurrent_())
        FlushDeletions();
}

void D3D9GLBackend::TextureGone(IDirect3DTexture9& texture)
{
    // The batch holds only a pointer to the texture, and its upload may not have happened yet, so
    // it is drawn while the texels are there.
    DropPendingOf(&texture);
    auto it = textures_.find(&texture);
    // A texture that was never bound for a draw has no OpenGL object.
    if (it == textures_.end())
        return;
    deadTextures_.push_back(it->second.name);
    // A new texture may be created at the same address and would otherwise take over this one's
    // name and generation.
    textures_.erase(it);
    if (ready_ && isCurrent_())
        FlushDeletions();
}
