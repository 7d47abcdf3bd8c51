// The text labels of an OpenGL frame: each label's text bitmap as a 16-row
// alpha texture in texture object 0, one texel to a pixel, black over
// everything.
#include <cstring>
#include <memory>
#include <new>

#include "foundation/debug_print.h"
#include "image/text_bitmap.h"
#include "model/document.h"
#include "model/scene.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "settings/settings_record.h"

namespace RendGLTL {

namespace {

constexpr int kLabelRows = 16;
constexpr int kMaxLabelWidth = 256;

int LabelTextureWidth(int width)
{
    int t = 16;
    while (t < width && t < kMaxLabelWidth)
        t *= 2;
    return t;
}

} // namespace

void RenderTextureFont()
{
    RenderGLInfo& info = gRenderGLInfo;
    MDocument* doc = info.document;
    if (doc->stringObjects.GetCount() == 0)
        return;
    std::unique_ptr<MTextBitmap> bitmap = CreateTextBitmap();
    if (!bitmap)
        return;
    const GLEntries& gl = GL();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glDisable(GL_LIGHTING);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_ALPHA_TEST);
    info.blendOn = true;

    const MScene* scene = info.scene;
    const float dx = static_cast<float>(scene->centerX) - static_cast<float>(scene->width) / 2.0f;
    const float dy = static_cast<float>(scene->height) / 2.0f - static_cast<float>(scene->centerY);
    for (int i = 0; i < doc->stringObjects.GetCount(); ++i) {
        const MStringObject* label = doc->stringObjects[i];
        if (!label || !bitmap->SetText(label->text))
            continue;
        const int w = bitmap->GetWidth();
        const int h = bitmap->GetHeight();
        const int W = w < kMaxLabelWidth ? w : kMaxLabelWidth;
        const int T = LabelTextureWidth(W);
        std::unique_ptr<uint8_t[]> texels(new (std::nothrow) uint8_t[size_t(T) * kLabelRows * 4]);
        if (!texels) {
            DebugPrint(L"[RendGLTL] RenderTextureFont: not enough memory.\n", 1);
            break;
        }
        std::memset(texels.get(), 0, size_t(T) * kLabelRows * 4);
        // Image row r from the bottom takes bitmap row h - 1 - r from the
        // top; a bitmap taller than the image loses its top rows.
        for (int r = 0; r < h && r < kLabelRows; ++r) {
            const uint8_t* row = bitmap->GetRow(h - 1 - r);
            uint8_t* out = texels.get() + size_t(r) * T * 4;
            for (int c = 0; c < W; ++c)
                if (row[c * 3] != 0)
                    out[c * 4 + 3] = 255;
        }
        if (gIniInfo.EnableSubImage && T == info.texture0Width && kLabelRows == info.texture0Height) {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, T, kLabelRows, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
        } else {
            info.texture0Width = T;
            info.texture0Height = kLabelRows;
            gl.glTexImage2D(GL_TEXTURE_2D, 0, 4, T, kLabelRows, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
        }
        // Window pixel borders lie at whole numbers from the pane's integer
        // centre, so a whole-numbered position puts every texel on one pixel.
        const float X0 = (label->x + dx) * info.pixelToClipX;
        const float X1 = (label->x + dx + static_cast<float>(T)) * info.pixelToClipX;
        const float Y0 = (label->y + dy) * info.pixelToClipY;
        const float Y1 = (label->y + dy - static_cast<float>(kLabelRows)) * info.pixelToClipY;
        gl.glBegin(GL_QUADS);
        gl.glTexCoord2f(0.0f, 1.0f);
        gl.glVertex3f(X0, Y0, 0.0f);
        gl.glTexCoord2f(1.0f, 1.0f);
        gl.glVertex3f(X1, Y0, 0.0f);
        gl.glTexCoord2f(1.0f, 0.0f);
        gl.glVertex3f(X1, Y1, 0.0f);
        gl.glTexCoord2f(0.0f, 0.0f);
        gl.glVertex3f(X0, Y1, 0.0f);
        gl.glEnd();
        gl.glFlush();
    }
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
}

} // namespace RendGLTL
