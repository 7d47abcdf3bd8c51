// The fifteen span writers as one template over colour source, depth test,
// blending and pixel depth. Colour and u, v are interpolated by a parameter
// t that is 0 at leftX and grows by 1 / n per pixel (the right value itself
// is never reached); depth is exact at both clipped ends.
#include "rasterizer/span_fill.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "rasterizer/pixel_write.h"
#include "rasterizer/raster_state.h"

namespace zrr {
namespace {

constexpr float k255 = 1.0f / 255.0f;
constexpr float k65025 = 1.0f / 65025.0f;
// 16-bit field scales, blue, green, red: from a channel (0..255) and from a
// texel times channel product (0..65025).
constexpr float kChannelToField[3] = {31.0f / 255.0f, 992.0f / 255.0f, 31744.0f / 255.0f};
constexpr float kProductToField[3] = {31.0f / 65025.0f, 992.0f / 65025.0f, 31744.0f / 65025.0f};

inline uint16_t LoadWord(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

inline void StoreWord(uint8_t* p, uint32_t w)
{
    const uint16_t v = static_cast<uint16_t>(w);
    std::memcpy(p, &v, 2);
}

// Repeat wrapping of a texture coordinate f already scaled by the size s, i
// its rounding by the 32-bit conversion (the minimum int32 for NaN and for
// values beyond). Within +-2^30 (i and f are within it together) the
// remainder is exact in integers.
__attribute__((always_inline)) inline int32_t WrapIndex(int32_t i, float f, const TexelWrap& wrap)
{
    if (i > -(1 << 30) && i < (1 << 30))
        return static_cast<int32_t>(wrap(i));
    const int32_t s = static_cast<int32_t>(wrap.size);
    if (!std::isfinite(f))
        return 0;
    // Floats this large are whole numbers, so their remainder is exact.
    int32_t r = static_cast<int32_t>(std::fmod(f, static_cast<float>(s)));
    if (r < 0)
        r += s;
    return r >= 0 && r < s ? r : 0;
}

// The rounding of WrapIndex: to nearest through 32 bits, the minimum int32
// for NaN and values beyond.
inline int32_t RoundIndex(float f) { return _mm_cvtss_si32(_mm_set_ss(f)); }

// The multiple of s that the index i lies beyond its wrap, so that the next
// indices of that repeat wrap by one subtraction; 0 (no repeat) where i or s
// is so large that an index of the repeat could leave +-2^30.
inline int32_t RepeatOf(int32_t i, int32_t wrapped, int32_t s)
{
    return i > -(1 << 29) && i < (1 << 29) && s <= (1 << 29) ? i - wrapped : 0;
}

struct TextureView {
    const uint8_t* texels;
    int32_t w, h;
    int64_t stride;
    float wF, hF;
    TexelWrap wrapU, wrapV;
    const uint8_t* alpha;
    int32_t aw, ah;
    int64_t aStride;
    float awF, ahF;
    TexelWrap alphaWrapU, alphaWrapV;
    bool hasAlphaMap, sameSize;

    static TextureView Of(const RasterState& st)
    {
        TextureView tv;
        tv.texels = st.texture;
        tv.w = st.textureWidth;
        tv.h = st.textureHeight;
        tv.stride = st.textureStride;
        tv.wF = static_cast<float>(tv.w);
        tv.hF = static_cast<float>(tv.h);
        tv.wrapU = st.textureWrapU;
        tv.wrapV = st.textureWrapV;
        tv.alpha = st.alphaMap;
        tv.aw = st.alphaMapWidth;
        tv.ah = st.alphaMapHeight;
        tv.aStride = st.alphaMapStride;
        tv.awF = static_cast<float>(tv.aw);
        tv.ahF = static_cast<float>(tv.ah);
        tv.alphaWrapU = st.alphaMapWrapU;
        tv.alphaWrapV = st.alphaMapWrapV;
        tv.hasAlphaMap = st.alphaMap != kDefaultTexel;
        tv.sameSize = tv.w == tv.aw && tv.h == tv.ah;
        return tv;
    }

    int32_t Alpha(const uint8_t* texel, int32_t U, int32_t V, float u, float v) const
    {
        if (!hasAlphaMap)
            return texel[3];
        if (sameSize)
            return alpha[V * aStride + U];
        const float fu = u * awF, fv = v * ahF;
        const int32_t U2 = WrapIndex(RoundIndex(fu), fu, alphaWrapU), V2 = WrapIndex(RoundIndex(fv), fv, alphaWrapV);
        return alpha[V2 * aStride + U2];
    }
};

struct FlatColour {
    PackedColor packed;
    int32_t b, g, r, a;
    int32_t ws, wd;  // integer blend weights, summing to 256

    static FlatColour Of(const RasterState& st)
    {
        const uint32_t c = st.color;
        FlatColour f;
        f.packed = PackedColor::Of(st);
        f.b = c & 0xFF;
        f.g = (c >> 8) & 0xFF;
        f.r = (c >> 16) & 0xFF;
        f.a = c >> 24;
        f.ws = f.a + 1;
        f.wd = 255 - f.a;
        return f;
    }
};

// Four channels B, G, R, A in the lanes of one SSE2 register. Each lane
// computes exactly the single-precision expression of the scalar rule, in
// the same order, so the results are the same bits.
using F4 = __m128;

inline F4 Splat(float v) { return _mm_set1_ps(v); }

// Four bytes B, G, R, A (low byte first) as four floats.
inline F4 IntBytesToF4(uint32_t v)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero), zero));
}

inline F4 LoadBytes4(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return IntBytesToF4(v);
}

template <int Bpp>
inline F4 LoadPixel(const uint8_t* p)
{
    if constexpr (Bpp == 32)
        return LoadBytes4(p);
    // Three bytes, never past the pixel's own.
    uint16_t bg;
    std::memcpy(&bg, p, 2);
    return IntBytesToF4(uint32_t(bg) | uint32_t(p[2]) << 16);
}

// Rounds each lane to nearest (halves to even) and clamps it to 0..255:
// the bytes B | G << 8 | R << 16 | A << 24.
// Out-of-range results (parameters drift on very long spans) clamp rather
// than wrap into a wrong colour.
inline uint32_t RoundBytes(F4 v)
{
    __m128i i = _mm_cvtps_epi32(v);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return uint32_t(_mm_cvtsi128_si32(i));
}

// The three 16-bit fields (blue, green, red lanes) rounded, clamped into
// their field and OR-ed into one 5-5-5 word.
inline uint32_t RoundFields(F4 v)
{
    const __m128i mask = _mm_setr_epi16(0x1F, 0x3E0, 0x7C00, 0, 0, 0, 0, 0);
    __m128i i = _mm_cvtps_epi32(v);
    i = _mm_packs_epi32(i, i);
    i = _mm_min_epi16(_mm_max_epi16(i, _mm_setzero_si128()), mask);
    i = _mm_and_si128(i, mask);
    return uint32_t(_mm_extract_epi16(i, 0) | _mm_extract_epi16(i, 1) | _mm_extract_epi16(i, 2));
}

// The fields of a 5-5-5 word as floats (blue, green, red lanes), masked in
// place, not shifted.
inline F4 WordFields(uint32_t d)
{
    const __m128i masks = _mm_setr_epi32(0x1F, 0x3E0, 0x7C00, 0);
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_set1_epi32(int(d)), masks));
}

// Lane 3 replaced by v: the fourth byte of a blend follows its own rule.
inline F4 WithLane3(F4 x, float v)
{
    const F4 mask = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    return _mm_or_ps(_mm_andnot_ps(mask, x), _mm_and_ps(mask, Splat(v)));
}

inline float Lane3(F4 x) { return _mm_cvtss_f32(_mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3))); }

template <int Bpp>
inline void StoreBytes(uint8_t* p, uint32_t bgra, bool opaqueAlpha)
{
    if constexpr (Bpp == 32) {
        const uint32_t v = opaqueAlpha ? (bgra | 0xFF000000u) : bgra;
        std::memcpy(p, &v, 4);
    } else {
        p[0] = uint8_t(bgra);
        p[1] = uint8_t(bgra >> 8);
        p[2] = uint8_t(bgra >> 16);
    }
}

// Opaque computed bytes at 16 bits: the top five bits of each.
inline uint32_t PackTop5(uint32_t bgr)
{
    const uint32_t b = bgr & 0xFF, g = (bgr >> 8) & 0xFF, r = (bgr >> 16) & 0xFF;
    return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
}

inline uint8_t CubeOf(uint32_t bgr) { return CubeIndex((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF); }

// round(c) x t / 255 per channel, in integers (the division exact for
// products up to 65025).
inline uint32_t RoundTimesTexel(F4 c, const uint8_t* tx)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i cb = _mm_cvtsi32_si128(int(RoundBytes(c)));
    uint32_t t;
    std::memcpy(&t, tx, 4);
    const __m128i prod = _mm_mullo_epi16(_mm_unpacklo_epi8(cb, zero), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t)), zero));
    const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(prod, _mm_set1_epi16(1)), _mm_srli_epi16(prod, 8)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
}

struct Constants {
    FlatColour flat;
    F4 flatF;  // the current colour's B, G, R, A as floats
    F4 k255v, channelToField, productToField;

    static Constants Of(const RasterState& st)
    {
        Constants k;
        k.flat = FlatColour::Of(st);
        k.flatF = _mm_setr_ps(float(k.flat.b), float(k.flat.g), float(k.flat.r), float(k.flat.a));
        k.k255v = Splat(k255);
        k.channelToField = _mm_setr_ps(kChannelToField[0], kChannelToField[1], kChannelToField[2], 0.0f);
        k.productToField = _mm_setr_ps(kProductToField[0], kProductToField[1], kProductToField[2], 0.0f);
        return k;
    }
};

// Writes one pixel of a writer; returns whether a depth-testing writer also
// stores the pixel's depth (false where blending left the pixel alone, and
// for the 8-bit textured blends, which keep the depth).
template <ColourSource S, bool Z, bool B, int Bpp>
inline bool ShadePixel(uint8_t* p, F4 c, const uint8_t* tx, int32_t a, const Constants& K)
{
    const FlatColour& k = K.flat;
    if constexpr (S == ColourSource::Flat) {
        if constexpr (!B) {
            if constexpr (Bpp == 32 && Z) {
                const uint32_t v = k.packed.full | 0xFF000000u;
                std::memcpy(p, &v, 4);
            } else {
                PutPacked<Bpp>(p, k.packed);
            }
        } else if constexpr (Bpp == 8) {
            *p = k.packed.index;
        } else if constexpr (Bpp == 16) {
            const uint32_t d = LoadWord(p);
            const uint32_t g = ((k.g * k.ws * 4 + (d & 0x3E0) * k.wd) >> 8) & 0x3E0;
            const uint32_t b = ((((k.b * k.ws) >> 3) + (d & 0x1F) * k.wd) >> 8) & 0x1F;
            const uint32_t r = ((k.r * k.ws * 128 + (d & 0x7C00) * k.wd) >> 8) & 0x7C00;
            StoreWord(p, r | g | b);
        } else {
            p[0] = static_cast<uint8_t>((k.b * k.ws + p[0] * k.wd) >> 8);
            p[1] = static_cast<uint8_t>((k.g * k.ws + p[1] * k.wd) >> 8);
            p[2] = static_cast<uint8_t>((k.r * k.ws + p[2] * k.wd) >> 8);
            if constexpr (Bpp == 32 && Z)
                p[3] = static_cast<uint8_t>((255 * k.ws + p[3] * k.wd) >> 8);
        }
        return true;
    } else if constexpr (S == ColourSource::Gouraud) {
        if constexpr (!B) {
            const uint32_t bytes = RoundBytes(c);
            if constexpr (Bpp == 8)
                *p = CubeOf(bytes);
            else if constexpr (Bpp == 16)
                StoreWord(p, PackTop5(bytes));
            else
                StoreBytes<Bpp>(p, bytes, true);
            return true;
        } else {
            const float w = Lane3(c) * k255;
            if (!(w > 0.0f))
                return false;
            const float om = 1.0f - w;
            if constexpr (Bpp == 8) {
                *p = CubeOf(RoundBytes(c));
            } else if constexpr (Bpp == 16) {
                const F4 src = _mm_mul_ps(_mm_mul_ps(Splat(w), c), K.channelToField);
                StoreWord(p, RoundFields(_mm_add_ps(src, _mm_mul_ps(Splat(om), WordFields(LoadWord(p))))));
            } else {
                const F4 src = WithLane3(_mm_mul_ps(Splat(w), c), 255.0f * w);
                const uint32_t bytes = RoundBytes(_mm_add_ps(src, _mm_mul_ps(Splat(om), LoadPixel<Bpp>(p))));
                StoreBytes<Bpp>(p, bytes, false);
            }
            return true;
        }
    } else if constexpr (S == ColourSource::Texture) {
        if constexpr (Bpp == 8) {
            // No 8-bit texel form: the current colour's palette index.
            *p = k.packed.index;
            return !B;
        } else if constexpr (!B) {
            if constexpr (Bpp == 16) {
                const uint32_t r = ((uint32_t(tx[2]) * k.r * 0x7C00u) / 255u) / 255u & 0x7C00u;
                const uint32_t g = ((uint32_t(tx[1]) * k.g * 0x3E0u) / 255u) / 255u & 0x3E0u;
                const uint32_t b = ((uint32_t(tx[0]) * k.b * 0x1Fu) / 255u) / 255u & 0x1Fu;
                StoreWord(p, r | g | b);
            } else {
                p[0] = static_cast<uint8_t>(uint32_t(tx[0]) * k.b / 255u);
                p[1] = static_cast<uint8_t>(uint32_t(tx[1]) * k.g / 255u);
                p[2] = static_cast<uint8_t>(uint32_t(tx[2]) * k.r / 255u);
                if constexpr (Bpp == 32)
                    p[3] = 255;
            }
            return true;
        } else {
            const float w = static_cast<float>(a * k.a) * k65025;
            if (!(w > 0.0f))
                return false;
            const float om = 1.0f - w;
            // Texel times colour: exact integer products as floats.
            const F4 tc = _mm_mul_ps(LoadBytes4(tx), K.flatF);
            if constexpr (Bpp == 16) {
                const F4 src = _mm_mul_ps(_mm_mul_ps(tc, Splat(w)), K.productToField);
                StoreWord(p, RoundFields(_mm_add_ps(src, _mm_mul_ps(Splat(om), WordFields(LoadWord(p))))));
            } else {
                const F4 src = WithLane3(_mm_mul_ps(_mm_mul_ps(tc, Splat(w)), K.k255v), 255.0f * w);
                StoreBytes<Bpp>(p, RoundBytes(_mm_add_ps(src, _mm_mul_ps(Splat(om), LoadPixel<Bpp>(p)))), false);
            }
            return true;
        }
    } else {  // TextureGouraud
        if constexpr (Bpp == 8) {
            *p = CubeOf(RoundBytes(c));
            return !B;
        } else if constexpr (!B) {
            if constexpr (Z) {
                const F4 ct = _mm_mul_ps(c, LoadBytes4(tx));
                if constexpr (Bpp == 16)
                    StoreWord(p, RoundFields(_mm_mul_ps(ct, K.productToField)));
                else
                    StoreBytes<Bpp>(p, RoundBytes(_mm_mul_ps(ct, K.k255v)), true);
            } else {
                const uint32_t bytes = RoundTimesTexel(c, tx);
                if constexpr (Bpp == 16)
                    StoreWord(p, PackTop5(bytes));
                else
                    StoreBytes<Bpp>(p, bytes, true);
            }
            return true;
        } else {
            const float w = Lane3(c) * static_cast<float>(a) * k65025;
            if (!(w > 0.0f))
                return false;
            const float om = 1.0f - w;
            const F4 ctw = _mm_mul_ps(_mm_mul_ps(c, LoadBytes4(tx)), Splat(w));
            if constexpr (Bpp == 16) {
                const F4 src = _mm_mul_ps(ctw, K.productToField);
                StoreWord(p, RoundFields(_mm_add_ps(src, _mm_mul_ps(Splat(om), WordFields(LoadWord(p))))));
            } else {
                const F4 src = WithLane3(_mm_mul_ps(ctw, K.k255v), 255.0f * w);
                StoreBytes<Bpp>(p, RoundBytes(_mm_add_ps(src, _mm_mul_ps(Splat(om), LoadPixel<Bpp>(p)))), false);
            }
            return true;
        }
    }
}

// Rows are filled top to bottom; the first and last pixels and depths of a
// row that the writer reads, and its first texel, are asked for
// kPrefetchRows rows ahead, so that their cache misses overlap with the work
// on the rows before. Always inlined, or the compiler drops the call (see
// PrefetchRows of the triangle calls).
template <int Bytes, bool Colour, bool Z, bool Texture>
__attribute__((always_inline)) inline void PrefetchRow(const RasterState& st, int32_t y, const TextureView& tv,
                                                       __m128 texSize)
{
    const ScanRow& row = st.scanTable[y];
    const int64_t L = row.leftX, R = row.rightX;
    if (L > st.maxX || R < 0 || L > R)
        return;
    const int64_t x0 = L < 0 ? 0 : L, x1 = R > st.maxX ? st.maxX : R;
    if constexpr (Colour) {
        __builtin_prefetch(PixelAt(st, x0, y, Bytes), 1);
        __builtin_prefetch(PixelAt(st, x1, y, Bytes), 1);
    }
    if constexpr (Z) {
        __builtin_prefetch(st.zBuffer + int64_t(y) * st.width + x0, 1);
        __builtin_prefetch(st.zBuffer + int64_t(y) * st.width + x1, 1);
    }
    if constexpr (Texture) {
        const __m128i rounded = _mm_cvtps_epi32(_mm_mul_ps(_mm_setr_ps(row.leftU, row.leftV, 0.0f, 0.0f), texSize));
        const int32_t U = _mm_cvtsi128_si32(rounded);
        const int32_t V = _mm_cvtsi128_si32(_mm_shuffle_epi32(rounded, _MM_SHUFFLE(1, 1, 1, 1)));
        if (static_cast<uint32_t>(U) < static_cast<uint32_t>(tv.w) && static_cast<uint32_t>(V) < static_cast<uint32_t>(tv.h))
            __builtin_prefetch(tv.texels + V * tv.stride + int64_t(U) * 4);
    }
}

template <ColourSource S, bool Z, bool B, int Bpp>
void Fill(const RasterState& st, int32_t first, int32_t last)
{
    constexpr int kBytes = Bpp / 8;
    constexpr bool kColour = S == ColourSource::Gouraud || S == ColourSource::TextureGouraud;
    // At 8 bits per pixel the texel plays no part.
    constexpr bool kTexture = (S == ColourSource::Texture || S == ColourSource::TextureGouraud) && Bpp != 8;
    constexpr bool kParam = kColour || kTexture;
    constexpr bool kBlendAlpha = B && kTexture;
    constexpr bool kReadsPixels = ReadsPixels(B, Bpp);
    // The Gouraud blends let equal depths through so that a second coplanar
    // layer blends over the first.
    constexpr bool kLessEqual = Z && B && kColour;

    const Constants constants = Constants::Of(st);
    const TextureView tv = TextureView::Of(st);
    [[maybe_unused]] const F4 texSize = _mm_setr_ps(tv.wF, tv.hF, 0.0f, 0.0f);
    const int64_t maxX = st.maxX;
    // The repeat of the texture that the last texel lay in: texture repeats
    // run on along a span, so most texels need no wrap beyond it.
    [[maybe_unused]] int32_t repeatU = 0, repeatV = 0;

    for (int32_t y = first; y <= last; ++y) {
        if constexpr (kReadsPixels || Z || kTexture)
            if (y + kPrefetchRows <= last)
                PrefetchRow<kBytes, kReadsPixels, Z, kTexture>(st, y + kPrefetchRows, tv, texSize);
        const ScanRow& row = st.scanTable[y];
        const int64_t L = row.leftX, R = row.rightX;
        if (L > maxX || R < 0 || L > R)
            continue;
        const int64_t x0 = L < 0 ? 0 : L, x1 = R > maxX ? maxX : R;
        uint8_t* p = PixelAt(st, x0, y, kBytes);

        if constexpr (S == ColourSource::Flat && !Z && !B) {
            FillRun<Bpp>(p, x1 - x0 + 1, constants.flat.packed);
            continue;
        }
        [[maybe_unused]] const F4 leftC = _mm_loadu_ps(row.leftC), rightC = _mm_loadu_ps(row.rightC);
        [[maybe_unused]] const F4 leftUV = _mm_setr_ps(row.leftU, row.leftV, 0.0f, 0.0f);
        [[maybe_unused]] const F4 rightUV = _mm_setr_ps(row.rightU, row.rightV, 0.0f, 0.0f);

        float step = 0.0f, t = 0.0f;
        if constexpr (kParam) {
            step = 1.0f / static_cast<float>(R - L + 1);
            if (L < 0)
                t = static_cast<float>(-L) * step;
        }
        float z = 0.0f, dz = 0.0f;
        float* zp = nullptr;
        if constexpr (Z) {
            float zL = row.leftZ, zR = row.rightZ;
            int64_t l = L, r = R;
            if (l < 0) {
                zL = zL - ((zR - zL) * static_cast<float>(l)) / static_cast<float>(r - l);
                l = 0;
            }
            if (r > maxX) {
                if (l != r)
                    zR = zR + (static_cast<float>(maxX - r) * (zL - zR)) / static_cast<float>(l - r);
                r = maxX;
            }
            if (l < r)
                dz = (zR - zL) / static_cast<float>(r - l);
            z = zL;
            zp = st.zBuffer + int64_t(y) * st.width + x0;
        }

        for (int64_t x = x0; x <= x1; ++x, p += kBytes) {
            const float tHere = t;
            if constexpr (kParam)
                t += step;
            bool pass = true;
            if constexpr (Z)
                pass = kLessEqual ? z <= *zp : z < *zp;
            if (pass) {
                F4 c = _mm_setzero_ps();
                const uint8_t* tx = nullptr;
                int32_t a = 0;
                if constexpr (kParam) {
                    const float om = 1.0f - tHere;
                    if constexpr (kColour)
                        c = _mm_add_ps(_mm_mul_ps(Splat(om), leftC), _mm_mul_ps(Splat(tHere), rightC));
                    if constexpr (kTexture) {
                        // u and v in lanes 0 and 1, scaled by the texture size;
                        // the rounded texel is used directly when it lies
                        // inside the texture's last repeat, else wrapped.
                        const F4 uv = _mm_add_ps(_mm_mul_ps(Splat(om), leftUV), _mm_mul_ps(Splat(tHere), rightUV));
                        const F4 scaled = _mm_mul_ps(uv, texSize);
                        const __m128i rounded = _mm_cvtps_epi32(scaled);
                        const int32_t iu = _mm_cvtsi128_si32(rounded);
                        const int32_t iv = _mm_cvtsi128_si32(_mm_shuffle_epi32(rounded, _MM_SHUFFLE(1, 1, 1, 1)));
                        int32_t U = static_cast<int32_t>(static_cast<uint32_t>(iu) - static_cast<uint32_t>(repeatU));
                        int32_t V = static_cast<int32_t>(static_cast<uint32_t>(iv) - static_cast<uint32_t>(repeatV));
                        if (static_cast<uint32_t>(U) >= static_cast<uint32_t>(tv.w) ||
                            static_cast<uint32_t>(V) >= static_cast<uint32_t>(tv.h)) {
                            U = WrapIndex(iu, _mm_cvtss_f32(scaled), tv.wrapU);
                            V = WrapIndex(iv, _mm_cvtss_f32(_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(1, 1, 1, 1))),
                                          tv.wrapV);
                            repeatU = RepeatOf(iu, U, tv.w);
                            repeatV = RepeatOf(iv, V, tv.h);
                        }
                        tx = tv.texels + V * tv.stride + int64_t(U) * 4;
                        if constexpr (kBlendAlpha) {
                            if (!tv.hasAlphaMap) {
                                a = tx[3];
                            } else {
                                const float u = _mm_cvtss_f32(uv);
                                const float v = _mm_cvtss_f32(_mm_shuffle_ps(uv, uv, _MM_SHUFFLE(1, 1, 1, 1)));
                                a = tv.Alpha(tx, U, V, u, v);
                            }
                        }
                    }
                }
                const bool writeDepth = ShadePixel<S, Z, B, Bpp>(p, c, tx, a, constants);
                if constexpr (Z)
                    if (writeDepth)
                        *zp = z;
            }
            if constexpr (Z) {
                ++zp;
                z += dz;
            }
        }
    }
}

template <ColourSource S, bool Z, bool B>
void FillByDepth(const RasterState& st, int32_t first, int32_t last)
{
    switch (st.frameBpp) {
    case 8: Fill<S, Z, B, 8>(st, first, last); break;
    case 16: Fill<S, Z, B, 16>(st, first, last); break;
    case 24: Fill<S, Z, B, 24>(st, first, last); break;
    case 32: Fill<S, Z, B, 32>(st, first, last); break;
    default: break;
    }
}

template <ColourSource S>
void FillBySource(const RasterState& st, SpanMode mode, int32_t first, int32_t last)
{
    if (mode.depth)
        mode.blend ? FillByDepth<S, true, true>(st, first, last) : FillByDepth<S, true, false>(st, first, last);
    else
        mode.blend ? FillByDepth<S, false, true>(st, first, last) : FillByDepth<S, false, false>(st, first, last);
}

}  // namespace

void FillSpans(const RasterState& st, SpanMode mode, int32_t first, int32_t last)
{
    switch (mode.source) {
    case ColourSource::Flat: FillBySource<ColourSource::Flat>(st, mode, first, last); break;
    case ColourSource::Gouraud: FillBySource<ColourSource::Gouraud>(st, mode, first, last); break;
    case ColourSource::Texture: FillBySource<ColourSource::Texture>(st, mode, first, last); break;
    case ColourSource::TextureGouraud: FillBySource<ColourSource::TextureGouraud>(st, mode, first, last); break;
    }
}

}  // namespace zrr
