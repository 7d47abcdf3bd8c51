// The OpenGL frame: its start, the states every pass relies on, the
// background images in screen-space tiles, the grid and the axes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "model/back_image.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/opengl/rend_gl_replay.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

// Draws one frame of a document through fixed-function OpenGL. Render fills the shared record
// gRenderGLInfo, sets matrices, light and default states, and then draws, from back to front in
// order of precedence, background images, grid, axes, objects, blobs, temporary objects and
// labels. The passes read the library, the scene, the pixel-to-clip factors and the cached texture
// and blend state from that record, so InitFrame has to run before SetupFrameStates and both
// before any drawing. Document objects go through the replay in two parts, faces first and then
// edges and points; temporary objects bypass it.
RenderGLInfo gRenderGLInfo;

namespace RendGLTL {

namespace {

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The driver samples only finite texture coordinates: one that is not (a
// damaged UV) samples where 0 does, as in the other renderers.
void GLAPIENTRY SendFiniteTexCoord(GLfloat u, GLfloat v)
{
    gRenderGLInfo.lib->gl.glTexCoord2f(std::isfinite(u) ? u : 0.0f, std::isfinite(v) ? v : 0.0f);
}

GLint FilterSetting()
{
    // Read anew at each call, so a changed setting takes effect the next time texture parameters
    // are set.
    return gIniInfo.OpenGLBilinear ? GL_LINEAR : GL_NEAREST;
}

// The scene's projection scaled from pixels to clip coordinates.
void ClipProjection(const MScene* scene, ZRMatrix& out)
{
    scene->GetProjMatrix(out);
    // Pixels are counted from the centre of the view: with a width of 800 the factor is 0.0025, so
    // a point 400 pixels to the right lands on clip x = 1, the right border.
    out.m[0] *= 2.0f / static_cast<float>(scene->width);
    out.m[5] *= 2.0f / static_cast<float>(scene->height);
}

// The object's faces as drawn this frame: its mirror and lathe companion
// stands in for them when it has one. Returns the flags of its own edge and
// point passes, which fade the edges behind faces that are not its own.
int RenderDocumentFaces(MObject* object, int index, int f)
{
    if (f & kDrawFace) {
        // Bit 2 asks for the mirror and bit 4 for the lathe, so 6 means both. The simple flags
        // suppress their bit, and with mode 0 the object's own faces are drawn below.
        int mode = 0;
        if (object->mirrorType != 0 && !(f & kDrawSimpleMirror))
            mode |= 2;
        if (object->latheType != 0 && !(f & kDrawSimpleLathe))
            mode |= 4;
        if (mode) {
            MObject* copy = nullptr;
            std::unique_ptr<MObject> owned;
            // A mirror alone uses the companion obtained from the object, which is not freed here.
            // Any mode with the lathe works on a clone that owned deletes on return, so copy must
            // not outlive this function.
            if (mode == 2) {
                copy = object->GetMirrorCompanion();
            } else {
                owned.reset(object->Clone());
                // The mirror is applied before the lathe, so the lathe works on the mirrored
                // shape. If cloning or rebuilding fails, copy stays null and the plain faces are
                // drawn instead.
                if (owned && owned->RebuildFaceLists()) {
                    if (mode & 2)
                        owned->Mirroring();
                    owned->Lathe();
                    owned->SetCurrentView(object->currentView);
                    copy = owned.get();
                }
            }
            if (copy) {
                RendGL::RenderObject(copy, index, f & ~(kDrawVertex | kDrawEdge));
                return f & ~kDrawFace;
            }
            DebugPrint(L"[RendGLTL] Render: not enough memory for mirror or lathe.", 0);
        }
    }
    RendGL::RenderObjectFaces(object, f);
    return f;
}

// The object as drawn this frame, each of its two parts replayed when its
// inputs are those of the last frame.
void RenderDocumentObject(MObject* object, int index, int frameFlags)
{
    if (object->liveVertexCount == 0)
        return;
    RendGLReplay& replay = *gRenderGLInfo.lib->replay;
    const int f = FrameObjectFlags(frameFlags, index, gRenderGLInfo.document->currentObject);
    // The flags returned by the face part enter the key and the drawing of the wire part, so the
    // face part must go first.
    const int wire = replay.Pass(object, RendGLReplay::kFaces, replay.Key(object, index, f, RendGLReplay::kFaces),
                                 [&] { return RenderDocumentFaces(object, index, f); });
    replay.Pass(object, RendGLReplay::kWire, replay.Key(object, index, wire, RendGLReplay::kWire), [&] {
        RendGL::RenderObjectWire(object, index, wire);
        return 0;
    });
}

} // namespace

const GLEntries& GL()
{
    // Reads lib without a check: valid once InitFrame has set it.
    return gRenderGLInfo.lib->gl;
}

bool Render(GLLib* lib, MDocument* doc, int drawFlags)
{
    // BeginPaint is tested last, so painting is not started for missing arguments. From here on
    // the function runs through to EndPaint, whose result it returns.
    if (!lib || !doc || !doc->currentScene || !lib->BeginPaint())
        return false;
    lib->Clear();
    // InitFrame must come first: it sets the scene passed on the next line and the library that
    // GL() reads.
    InitFrame(lib, doc, drawFlags);
    SetupFrameStates(lib, gRenderGLInfo.scene, drawFlags);
    RenderGrid(drawFlags);
    const GLEntries& gl = lib->gl;
    if (drawFlags & kDrawAxis) {
        // With GL_ALWAYS the axes cover the grid lines they coincide with, whatever depth those
        // left.
        gl.glDepthFunc(GL_ALWAYS);
        for (int axis = 0; axis < 3; ++axis) {
            float rgb[3];
            SettingColorToFloat(AxisColor(axis), rgb);
            DrawLine({0.0f, 0.0f, 0.0f}, AxisEnd(axis), rgb);
        }
    }
    gl.glDepthFunc(GL_LEQUAL);
    RenderFaultPoint();
    // Made by the first frame that gets here and kept in the library, so later frames can compare
    // their keys with it.
    if (!lib->replay)
        lib->replay = std::make_unique<RendGLReplay>();
    lib->replay->BeginFrame(lib, doc);
    if (drawFlags & (kDrawVertex | kDrawEdge | kDrawFace)) {
        for (int i = 0; i < doc->objectCount; ++i) {
            MObject* object = doc->objects[i];
            // Any visibility bit lets the object through; the passes test the single bits for
            // faces, edges and points.
            if (object && object->visible != 0)
                RenderDocumentObject(object, i, drawFlags);
        }
        RenderBlobs(drawFlags);
    }
    lib->replay->EndFrame();
    // Index -1 marks an object without a place in the document, so the edge pass asks for no edge
    // selection. These are drawn after EndFrame and so stay out of the replay.
    for (int k = 0; k < doc->tempObjects.GetCount(); ++k)
        if (MObject* temp = doc->tempObjects[k])
            RendGL::RenderObject(temp, -1, drawFlags);
    // Labels come last because they draw over everything with GL_ALWAYS. They leave blending on,
    // which the next SetupFrameStates turns off.
    RenderTextureFont();
    return lib->EndPaint();
}

void InitFrame(GLLib* lib, MDocument* doc, int drawFlags)
{
    RenderGLInfo& info = gRenderGLInfo;
    info.lib = lib;
    info.document = doc;
    info.scene = doc->currentScene;
    info.drawFlags = drawFlags;
    // Turns a distance in pixels into clip units: at width 800, 200 pixels become 0.5. The scene's
    // width and height must not be zero.
    info.pixelToClipX = 2.0f / static_cast<float>(info.scene->width);
    info.pixelToClipY = 2.0f / static_cast<float>(info.scene->height);
    info.currentMaterial = kNoCurrentMaterial;
    // Texture object 0 is shared by background tiles, masked textures and labels. Forgetting its
    // images and size makes the first masked material of the frame upload again, with
    // glTexImage2D, since no real texture is 0 by 0.
    info.maskedColourImage = nullptr;
    info.maskedAlphaImage = nullptr;
    info.textureOn = info.blendOn = info.textureHasAlpha = false;
    info.texture0Width = info.texture0Height = 0;
    info.glVertex3f = lib->gl.glVertex3f;
    info.glMaterialfv = lib->gl.glMaterialfv;
    info.glTexCoord2f = SendFiniteTexCoord;
    info.glNormal3f = lib->gl.glNormal3f;
}

void SetupFrameStates(GLLib* lib, MScene* scene, int drawFlags)
{
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = lib->gl;
    gl.glEnable(GL_CULL_FACE);
    // GL takes counter-clockwise polygons as front by default, so culling GL_FRONT keeps the
    // clockwise ones. Quads drawn in screen space must wind clockwise as well.
    gl.glCullFace(GL_FRONT);
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes filled faces slightly away from the eye, so that edges and points lying on them pass
    // GL_LEQUAL instead of flickering.
    gl.glPolygonOffset(1.0f, 1.0f);

    gl.glMatrixMode(GL_PROJECTION);
    ClipProjection(scene, info.projection);
    gl.glLoadMatrixf(info.projection.m);
    // The line projection is built with near and far planes moved out a little. In perspective
    // this gives the same point a slightly smaller depth, so edges win over the faces they lie on.
    // The scene's own values are put back, since other users of the scene read them.
    const float nearZ = scene->nearZ;
    const float farZ = scene->farZ;
    scene->nearZ = nearZ * 1.00005f;
    scene->farZ = farZ * 1.001f;
    ClipProjection(scene, info.lineProjection);
    scene->nearZ = nearZ;
    scene->farZ = farZ;

    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadMatrixf(scene->viewMatrix.m);
    ZRMatrix::GetRigidInverse(scene->viewMatrix, info.inverseView);

    // GL multiplies a light position by the current modelview matrix, so the view matrix must be
    // loaded by now and the view-space direction is first taken back to world space. It is negated
    // because GL wants the vector towards the light; the last component 0 makes the light
    // directional.
    MPoint direction;
    ZRMatrix::TransformVector(direction, info.inverseView, scene->lightDirView);
    const float position[4] = {-direction.x, -direction.y, -direction.z, 0.0f};
    const float ambient[4] = {scene->ambientColor[0], scene->ambientColor[1], scene->ambientColor[2], 1.0f};
    gl.glLightfv(GL_LIGHT0, GL_POSITION, position);
    gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    gl.glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl.glLightfv(GL_LIGHT0, GL_SPECULAR, kWhite);
    gl.glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    gl.glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    gl.glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    // Starts at 0, so the loop does nothing if the query writes no value.
    GLint lights = 0;
    gl.glGetIntegerv(GL_MAX_LIGHTS, &lights);
    for (GLint k = 1; k < lights; ++k)
        gl.glDisable(GL_LIGHT0 + k);

    // The scene's ambient colour already comes through light 0; GL's default global ambient would
    // be added on top of it.
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kBlack);
    gl.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    // Adds highlights after texturing, so the texture does not tint or darken them.
    gl.glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);

    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_ALPHA_TEST);
    info.blendOn = false;
    // Set once here, so the passes need only enable and disable. The alpha test drops fully
    // transparent texels, which would otherwise still write depth.
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glAlphaFunc(GL_GREATER, 0.0f);

    SetTextureParameters();
    gl.glDisable(GL_TEXTURE_2D);
    info.textureOn = false;
    info.textureHasAlpha = false;

    if ((drawFlags & kDrawBackImage) && scene->backImages.GetCount() > 0) {
        // Background tiles are given in clip coordinates, so both matrices must be identity while
        // they are drawn.
        gl.glMatrixMode(GL_PROJECTION);
        gl.glPushMatrix();
        gl.glLoadIdentity();
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glPushMatrix();
        gl.glLoadIdentity();
        RendGL::RenderBackImage(&info, scene);
        // glPopMatrix acts on the stack of the current mode, so the mode is chosen before each
        // pop.
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glPopMatrix();
        gl.glMatrixMode(GL_PROJECTION);
        gl.glPopMatrix();
    }
}

void SetTextureParameters()
{
    const GLEntries& gl = GL();
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Filters and wrap modes belong to the bound texture object, so a texture must be bound before
    // this is called; the environment mode belongs to the texture unit.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterSetting());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterSetting());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void RenderGrid(int drawFlags)
{
    if (!(drawFlags & (kDrawMeshXY | kDrawMeshYZ | kDrawMeshZX)))
        return;
    const GLEntries& gl = GL();
    gl.glDepthFunc(GL_LEQUAL);
    // Left off at the end; SetMaterial turns lighting on again for the materials that need it.
    gl.glDisable(GL_LIGHTING);
    gl.glBegin(GL_LINES);
    const auto vertex = gRenderGLInfo.glVertex3f;
    for (int plane = 0; plane < kGridPlaneCount; ++plane) {
        if (!(drawFlags & GridPlaneFlag(plane)))
            continue;
        float rgb[3];
        SettingColorToFloat(GridPlaneColor(plane), rgb);
        gl.glColor3f(rgb[0], rgb[1], rgb[2]);
        // Each plane: its first family of lines for every value, then its second.
        for (int family = 0; family < 2; ++family) {
            // Each value u gives a line at u and one at -u. With MeshSize2 100 and u 20, family 0
            // runs from (20, -100) to (20, 100) and again at -20; family 1 swaps the two plane
            // coordinates.
            ForEachGridValue(gIniInfo.MeshSize2, gIniInfo.MeshInterval, [&](float u) {
                const float s = gIniInfo.MeshSize2;
                const float sign[2] = {1.0f, -1.0f};
                for (float k : sign) {
                    const MPoint a = family == 0 ? GridPlanePoint(plane, k * u, -s) : GridPlanePoint(plane, -s, k * u);
                    const MPoint b = family == 0 ? GridPlanePoint(plane, k * u, s) : GridPlanePoint(plane, s, k * u);
                    vertex(a.x, a.y, a.z);
                    vertex(b.x, b.y, b.z);
                }
            });
        }
    }
    gl.glEnd();
}

void DrawLine(const MPoint& from, const MPoint& to, const float rgb[3])
{
    const GLEntries& gl = GL();
    // Leaves lighting off, and draws with the depth function the caller has set.
    gl.glDisable(GL_LIGHTING);
    gl.glBegin(GL_LINES);
    gl.glColor3f(rgb[0], rgb[1], rgb[2]);
    gl.glVertex3f(from.x, from.y, from.z);
    gl.glVertex3f(to.x, to.y, to.z);
    gl.glEnd();
}

} // namespace RendGLTL

namespace RendGL {

void RenderBackImage(RenderGLInfo* info, MScene* scene)
{
    constexpr int kTile = 256;
    // One tile's buffer, 196608 bytes, serves images of any size; without it the frame goes on
    // without background images.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kTile * kTile * 3]);
    if (!buffer) {
        DebugPrint(L"[RendGL] RenderBackImage: not enough memory.\n", 1);
        return;
    }
    const GLEntries& gl = info->lib->gl;
    const float halfW = static_cast<float>(scene->width) / 2.0f;
    const float halfH = static_cast<float>(scene->height) / 2.0f;
    const GLint filter = RendGLTL::FilterSetting();
    // With the depth test off nothing is written to the depth buffer either, so everything drawn
    // later covers the images.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // GL_DECAL shows the image's colours regardless of the current vertex colour.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl.glEnable(GL_TEXTURE_2D);
    const bool bgr = gIniInfo.GLUseBGRATexture;
    const bool subImage = gIniInfo.EnableSubImage;
    const GLenum format = bgr ? GL_BGR_EXT : GL_RGB;
    // glTexSubImage2D needs storage of the right size. Texture object 0 may hold another pass's
    // image, so the first tile drawn here goes through glTexImage2D.
    bool fullSizeGiven = false;

    for (int i = 0; i < scene->backImages.GetCount(); ++i) {
        const MBackImage* image = scene->backImages[i];
        const DibStream* dib = image ? image->bitmap : nullptr;
        // The copy below assumes three bytes a pixel.
        if (!dib || !dib->HasBits() || dib->GetBitCount() != 24)
            continue;
        const MBoundingBox2& r = image->placement;
        if (r.min.x == r.max.x || r.min.y == r.max.y)
            continue;
        const float c0[2] = {r.min.x, r.min.y};
        const float c1[2] = {r.max.x, r.max.y};
        float s0[2], s1[2];
        int pixel[2];
        scene->Plane2DToScreenXY(c0, s0, pixel);
        scene->Plane2DToScreenXY(c1, s1, pixel);
        // The placement's corners may come out in either order on screen. Positions count from the
        // centre of the pane with y upwards, hence the test against the half sizes.
        const float left = std::min(s0[0], s1[0]);
        const float right = std::max(s0[0], s1[0]);
        const float bottom = std::min(s0[1], s1[1]);
        const float top = std::max(s0[1], s1[1]);
        if (right <= -halfW || top <= -halfH || left >= halfW || bottom >= halfH)
            continue;
        const float boxWidth = right - left;
        const float boxHeight = top - bottom;
        const int width = dib->GetWidth();
        const int height = dib->GetHeight();
        // An image 600 wide gives columns of 256, 256 and 88 pixels. A tile's end and the next
        // one's start are computed from the same integer, so neighbouring quads share their border
        // exactly.
        for (int row0 = 0; row0 < height; row0 += kTile) {
            const int rows = std::min(height - row0, kTile);
            const float t0 = static_cast<float>(row0) / static_cast<float>(height);
            const float t1 = static_cast<float>(row0 + rows) / static_cast<float>(height);
            for (int col0 = 0; col0 < width; col0 += kTile) {
                const int cols = std::min(width - col0, kTile);
                const float u0 = static_cast<float>(col0) / static_cast<float>(width);
                const float u1 = static_cast<float>(col0 + cols) / static_cast<float>(width);
                const float X0 = (boxWidth * u0 + left) * info->pixelToClipX;
                const float X1 = (boxWidth * u1 + left) * info->pixelToClipX;
                // Row 0 is placed at the top, so Y0 is the upper border and Y1 the lower.
                const float Y0 = (top - boxHeight * t0) * info->pixelToClipY;
                const float Y1 = (top - boxHeight * t1) * info->pixelToClipY;
                if (X1 <= -1.0f || Y0 <= -1.0f || X0 >= 1.0f || Y1 >= 1.0f)
                    continue;
                const bool sub = subImage && fullSizeGiven;
                // GL expects rows padded to 4 bytes by default: 45 columns take 135 bytes, padded
                // to 136. A full-size upload uses the whole tile's 768, already a multiple of 4.
                const int pitch = sub ? (cols * 3 + 3) / 4 * 4 : kTile * 3;
                for (int y = 0; y < rows; ++y) {
                    const uint8_t* src = dib->GetRowPtr(row0 + y) + size_t(col0) * 3;
                    uint8_t* dst = buffer.get() + size_t(y) * pitch;
                    if (bgr) {
                        std::memcpy(dst, src, size_t(cols) * 3);
                    } else {
                        // DIB pixels are stored blue first; GL_RGB wants red first.
                        for (int x = 0; x < cols; ++x) {
                            dst[x * 3] = src[x * 3 + 2];
                            dst[x * 3 + 1] = src[x * 3 + 1];
                            dst[x * 3 + 2] = src[x * 3];
                        }
                    }
                }
                if (sub) {
                    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, cols, rows, format, GL_UNSIGNED_BYTE, buffer.get());
                } else {
                    gl.glTexImage2D(GL_TEXTURE_2D, 0, 3, kTile, kTile, 0, format, GL_UNSIGNED_BYTE, buffer.get());
                    fullSizeGiven = true;
                }
                // The quad samples just the filled part of the texture: 88 columns end at s =
                // 0.34375.
                const float s = static_cast<float>(cols) / kTile;
                const float t = static_cast<float>(rows) / kTile;
                gl.glBegin(GL_QUADS);
                // Upper left, upper right, lower right, lower left: clockwise, or culling would
                // drop the quad.
                gl.glTexCoord2f(0.0f, 0.0f);
                gl.glVertex3f(X0, Y0, 0.0f);
                gl.glTexCoord2f(s, 0.0f);
                gl.glVertex3f(X1, Y0, 0.0f);
                gl.glTexCoord2f(s, t);
                gl.glVertex3f(X1, Y1, 0.0f);
                gl.glTexCoord2f(0.0f, t);
                gl.glVertex3f(X0, Y1, 0.0f);
                gl.glEnd();
            }
        }
    }
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Texture object 0 now holds a tile, so a masked texture remembered from before must not be
    // taken as still loaded.
    info->maskedColourImage = nullptr;
    info->maskedAlphaImage = nullptr;
    info->textureOn = false;
}

} // namespace RendGL
