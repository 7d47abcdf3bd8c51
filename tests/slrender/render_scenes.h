#pragma once
// Small scenes for the offline renderer's tests: a document whose view 0
// looks straight down +z, with quads placed by their screen corners so the
// covered pixels follow from the numbers in the test.
#include <cmath>
#include <cstring>
#include <memory>

#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "slrender/rendering_image.h"

namespace render_scenes {

struct TestScene {
    explicit TestScene(bool ortho, int width = 64, int height = 48) : width(width), height(height)
    {
        InstallImageLibrary();
        scene = doc.scenes[0];
        scene->SetAngle(0.0f, 0.0f, 0.0f);
        scene->SetOrtho(ortho, false);
        scene->InitSize(width, height);
        doc.ambientColor[0] = doc.ambientColor[1] = doc.ambientColor[2] = 0.0f;
    }

    // The world point seen at screen (sx, sy) (from the centre, y up) at
    // view depth z.
    MPoint WorldAt(float sx, float sy, float z) const
    {
        scene->InitSize(width, height);
        const float k = scene->ortho ? scene->invScale3D : z * scene->invScale3D;
        return scene->ViewToWorld(MPoint{sx * k, sy * k, z});
    }

    // A stored material; constant shading shows the base colour as it is.
    int AddMaterial(float r, float g, float b, float alpha = 1.0f, int shader = MMaterial::kConstant)
    {
        auto* m = new MMaterial;
        m->color[0] = r;
        m->color[1] = g;
        m->color[2] = b;
        m->alpha = alpha;
        m->shader = shader;
        m->ambient = 0.0f;
        return doc.addMaterial(m);
    }

    MObject* AddObject()
    {
        auto* o = new MObject(&doc);
        doc.addObject(o, nullptr, false);
        return o;
    }

    // The screen rectangle x0..x1, y0..y1 at view depth z as one quad facing
    // the viewer, with UVs 0..uvScale from the top left corner.
    MObject* AddQuad(float x0, float y0, float x1, float y1, float z, int material, MObject* o = nullptr,
                     float uvScale = 1.0f)
    {
        if (!o)
            o = AddObject();
        const int a = o->AddVertex(WorldAt(x0, y0, z));
        const int b = o->AddVertex(WorldAt(x0, y1, z));
        const int c = o->AddVertex(WorldAt(x1, y1, z));
        const int d = o->AddVertex(WorldAt(x1, y0, z));
        const int f = o->AddFace4(4, a, b, c, d);
        MFace& face = o->faces[f];
        face.material = material;
        face.uv[0] = {0.0f, uvScale};
        face.uv[1] = {0.0f, 0.0f};
        face.uv[2] = {uvScale, 0.0f};
        face.uv[3] = {uvScale, uvScale};
        return o;
    }

    // Pixel (column, row) of screen x, y.
    int Column(float sx) const { return int(sx) + width / 2; }
    int Row(float sy) const { return height / 2 - int(sy); }

    MDocument doc;
    MScene* scene;
    int width, height;
};

inline const float* PixelBGRA(const MSLRenderingImage& image, int x, int y)
{
    return image.rgba + size_t(y) * size_t(image.rgbaStride) + 4 * size_t(x);
}

inline bool SameBuffers(const MSLRenderingImage& a, const MSLRenderingImage& b)
{
    const size_t n = size_t(a.width) * size_t(a.height);
    return a.width == b.width && a.height == b.height && std::memcmp(a.rgba, b.rgba, n * 16) == 0 &&
           std::memcmp(a.normal, b.normal, n * 12) == 0 && std::memcmp(a.depth, b.depth, n * 4) == 0 &&
           std::memcmp(a.mask, b.mask, n) == 0;
}

} // namespace render_scenes

namespace render_scenes {

// A latitude-longitude sphere of quads (triangles at the poles) facing
// outwards, smooth shaded.
inline MObject* AddSphere(TestScene& s, const MPoint& centre, float radius, int segments, int material)
{
    MObject* o = s.AddObject();
    const int rings = segments / 2;
    const float pi = 3.14159265f;
    for (int i = 0; i <= rings; ++i) {
        const float theta = pi * float(i) / float(rings);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * pi * float(j) / float(segments);
            o->AddVertex(centre + MPoint{radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                                         radius * std::sin(theta) * std::sin(phi)});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const int a = i * segments + j;
            const int b = i * segments + (j + 1) % segments;
            const int c = (i + 1) * segments + (j + 1) % segments;
            const int d = (i + 1) * segments + j;
            int f;
            if (i == 0)
                f = o->AddFace4(3, a, c, d, 0);
            else if (i == rings - 1)
                f = o->AddFace4(3, a, b, c, 0);
            else
                f = o->AddFace4(4, a, b, c, d);
            o->faces[f].material = material;
            MPoint n;
            o->GetFaceNormal(&n, f);
            const MPoint mid = o->vertices[a].pos - centre;
            if (n.Dot(mid) < 0.0f)
                o->InvertFace(f);
        }
    }
    o->shading = 1;
    return o;
}

} // namespace render_scenes
