#pragma once
// The D3DX side of the layer: the compiled-code buffer and the constant
// table that the shader compiler library returns, and the signatures of that
// library's exports. The program sees only these interfaces; the library
// implements them.
#include "render/direct3d/d3d9/d3d9_types.h"

class IDirect3DDevice9;

// Where a constant table's setters write: the device's named constants of
// one shader kind (0 vertex, 1 pixel), count floats.
class D3D9NamedConstants {
public:
    virtual void SetNamedConstant(int kind, const char* name, const float* values, int count) = 0;

protected:
    ~D3D9NamedConstants() = default;
};

class ID3DXBuffer {
public:
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    virtual ~ID3DXBuffer() = default;
};

using D3DXHANDLE = const char*;
struct D3DXVECTOR4 {
    float x, y, z, w;
};

// The uniforms of one shader by name. The setters write the device's named
// constants of the table's shader kind, which the next draw with that shader
// takes; a handle the table does not know sets nothing.
class ID3DXConstantTable {
public:
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;
    // Null when the shader has no uniform of that name; parent must be null.
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                                   UINT count) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) = 0;

protected:
    virtual ~ID3DXConstantTable() = default;
};

// The exports of the shader compiler library, looked up by these names in
// this order. CompileShaderFromFile compiles the entry ("VS" or "PS") of the
// shader file for its profile ("vs_2_0", "ps_2_0") in the current context.
extern "C" {
using ZrGetLastErrorMsg = const char* (*)();
using ZrAssembleShaderFromFile = HRESULT (*)(const char* path, ID3DXBuffer** code);
using ZrAssembleShaderFromFileW = HRESULT (*)(const wchar_t* path, ID3DXBuffer** code);
using ZrCompileShaderFromFile = HRESULT (*)(const char* path, const char* entry, const char* profile,
                                            ID3DXBuffer** code, ID3DXConstantTable** table);
using ZrCompileShaderFromFileW = HRESULT (*)(const wchar_t* path, const char* entry, const char* profile,
                                             ID3DXBuffer** code, ID3DXConstantTable** table);
}
inline constexpr const char* kZrlibd3dExports[5] = {"GetLastErrorMsg", "AssembleShaderFromFile",
                                                   "AssembleShaderFromFileW", "CompileShaderFromFile",
                                                   "CompileShaderFromFileW"};
