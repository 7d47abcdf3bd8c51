/*
 * Holds the plain data that passes between the renderer and the layer: a caller fills
 * D3DPRESENT_PARAMETERS for CreateDevice, for instance, and GetDeviceCaps fills D3DCAPS9 for the
 * caller. The records own no memory and have no methods. Results travel as HRESULT, whose sign
 * FAILED and SUCCEEDED test, and FloatBits and BitsFloat carry floats through places that take
 * 32-bit integers. Since the numbers follow a published interface, they are not free to be
 * renumbered.
 */
#pragma once
// The plain records and numbers of the program's Direct3D 9 layer: result
// codes, formats, states and their values, the light, material, caps and
// present records. The values are the ones Direct3D 9 documents, so that the
// renderer reads as its Direct3D original; only what the renderer uses.
#include <cstdint>

using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int;
using HRESULT = int32_t;
using D3DCOLOR = uint32_t; // 0xAARRGGBB
inline constexpr BOOL TRUE = 1, FALSE = 0;

inline constexpr HRESULT D3D_OK = 0;
// Failure codes have the top bit set, so the cast to a signed 32-bit value makes them negative,
// which is all that FAILED looks at. D3D_OK is 0 and so counts as success.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// Letters and digits name the channels from the highest bits down; X marks bits that carry no
// value. The three D formats are for depth and have no size in D3DFormatBytes, and of them the
// IDirect3D9 checks accept only D3DFMT_D24X8.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_D32 = 71,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
};
// Bytes per texel of the colour formats the layer stores; 0 for the rest.
int D3DFormatBytes(D3DFORMAT format);

// CheckDeviceType accepts only D3DDEVTYPE_HAL.
enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DRESOURCETYPE : DWORD { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_2_SAMPLES = 2 };
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1 };
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
// A limit rather than an ability: GetDeviceCaps sets it when texture sides must be powers of two.
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;

// For n triangles a list takes 3n vertices and a strip n + 2; for n lines a list takes 2n and a
// strip n + 1.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    // The reference is a number from 0 to 255, compared with the pixel's alpha by D3DRS_ALPHAFUNC.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_POINTSIZE = 154,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    // This state and D3DRS_DEPTHBIAS hold floats, passed as the bits that FloatBits gives, not as
    // converted integers.
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_DEPTHBIAS = 195,
};
// The highest state above is 195, so an array of this size can be indexed by the state's own
// number, with the gaps left unused.
inline constexpr int kD3DRenderStateCount = 256;

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
};
// Also larger than the highest number above, 11, so stage states can serve as indices directly.
inline constexpr int kD3DStageStateCount = 33;
enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
};
inline constexpr int kD3DSamplerStateCount = 14;
// The stages and samplers the layer keeps.
inline constexpr int kD3DStages = 2;

// The selects pass one argument through unchanged, and D3DTOP_MODULATE multiplies the two.
enum D3DTEXTUREOP : DWORD { D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4 };
inline constexpr DWORD D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2;
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };
// The new value stands on the left: D3DCMP_LESS passes when the incoming depth or alpha is less
// than the stored depth or the reference.
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : DWORD { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };
// Names the winding that is dropped, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFILLMODE : DWORD { D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
inline constexpr DWORD D3DZB_FALSE = 0, D3DZB_TRUE = 1;

// D3DTS_WORLD lies far from the other two, so these numbers do not suit a small array as indices.
enum D3DTRANSFORMSTATETYPE : DWORD { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

// Flexible vertex format bits.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
// The bits say which parts a vertex has; their order in memory is fixed as position, normal,
// diffuse colour, texture coordinates. All four together are 0x152 and take 12 + 12 + 4 + 8 = 36
// bytes.
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;

// One element of a vertex declaration; a Stream of 0xFF ends the table.
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;
    // Counted in bytes from the start of the vertex.
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};
// The sizes are 8, 12 and 4 bytes, which the offset of a following element has to allow for.
enum D3DDECLTYPE : uint8_t { D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_D3DCOLOR = 4 };
enum D3DDECLUSAGE : uint8_t { D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_COLOR = 10 };
inline constexpr uint8_t D3DDECLMETHOD_DEFAULT = 0;
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, 17, 0, 0, 0};

struct D3DCOLORVALUE {
    float r, g, b, a;
};
struct D3DVECTOR {
    float x, y, z;
};
enum D3DLIGHTTYPE : DWORD { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
// Made of four-byte fields alone, as is D3DMATERIAL9, so neither has padding. A field that brought
// padding in would make a comparison by memcmp unreliable.
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};
struct D3DMATRIX {
    // A translation therefore sits in m[12], m[13] and m[14]: with an identity matrix whose m[12]
    // is 5, the point x = 1 moves to 1 + 5 = 6.
    float m[16]; // row-major, row vectors: p' = p x M
};

struct D3DDISPLAYMODE {
    UINT Width, Height, RefreshRate;
    D3DFORMAT Format;
};
struct D3DCAPS9 {
    DWORD TextureCaps;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD MaxPrimitiveCount;
    DWORD MaxActiveLights;
    DWORD VertexShaderVersion, PixelShaderVersion;
};
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    UINT PresentationInterval;
};
struct D3DADAPTER_IDENTIFIER9 {
    // The size includes the closing zero.
    char Driver[512];
    char Description[512];
};
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    UINT Width, Height;
};
struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which is the step to use between rows instead of width times
    // texel size.
    int Pitch;
    void* pBits;
};

// Shader versions as the caps report them.
inline constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }
// Version 2.0 gives 0xFFFE0200 here and 0xFFFF0200 for pixel shaders. Versions of one kind can be
// compared as numbers, but not across the two kinds.
inline constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }

// Keeps the bit pattern instead of converting the value: 1.0f becomes 0x3F800000, not 1. Copying
// the bytes avoids reading a float through an integer pointer, which the language does not allow.
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &value, 4);
    return bits;
}
// The exact inverse of FloatBits, so 0x3F800000 gives 1.0f again.
inline float BitsFloat(uint32_t bits)
{
    float value;
    __builtin_memcpy(&value, &bits, 4);
    return value;
}
