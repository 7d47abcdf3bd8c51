#pragma once
// The materials of one render, looked up once per material index before the
// rows start: the material to shade with and the texture and alpha-map
// images the pass samples. The rows only read the table, from any thread.
#include <cstdint>
#include <map>
#include <vector>

class DibStream;
class MDocument;
class MMaterial;
class MSLRenderingMap;

// A map image as the pass samples it: rows from the picture's top.
struct MSLTextureImage {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool topDown = false;

    bool IsEmpty() const { return bits == nullptr; }
    const uint8_t* Row(int y) const { return bits + int64_t(topDown ? y : height - 1 - y) * stride; }
};

struct MSLRenderMaterial {
    const MMaterial* material = nullptr;
    // 32 bits a pixel; empty when the material has none.
    MSLTextureImage texture;
    // 8 bits a pixel; empty when the material has none.
    MSLTextureImage alpha;
};

class MSLMaterialTable {
public:
    // Looks up every material index the map's triangles use.
    void Build(MDocument* document, const MSLRenderingMap& map);
    const MSLRenderMaterial& Get(int32_t index) const;

private:
    void Add(MDocument* document, int32_t index);

    // Indices -1 .. dense.size() - 2; others in sparse.
    std::vector<MSLRenderMaterial> dense;
    std::vector<uint8_t> known;
    std::map<int32_t, MSLRenderMaterial> sparse;
};

// One byte channel of image bilinearly at (u, v) in [0, 1), repeating;
// channels bytes a texel, channel the byte within it. A coordinate that is
// not finite samples as 0.
float SampleTexture(const MSLTextureImage& image, int channels, int channel, float u, float v);
