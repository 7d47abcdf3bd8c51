#pragma once
// The compiled-code buffer and the constant table of the shader compiler
// library.
#include <string>
#include <vector>

#include "render/direct3d/d3d9/d3dx.h"

class D3DXBuffer : public ID3DXBuffer {
public:
    explicit D3DXBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
    UINT AddRef() override { return ++refs_; }
    UINT Release() override;
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    std::string bytes_;
    UINT refs_ = 1;
};

// The uniforms a shader text declares: float (1), vec4 (4, or 4 per element
// of an array) and mat4 (16); samplers are bound by the device and other
// types are not set by name.
class D3DXConstantTable : public ID3DXConstantTable {
public:
    struct Constant {
        std::string name;
        int floats = 0;
    };
    // kind 0 vertex, 1 pixel: the device constants the setters write.
    D3DXConstantTable(int kind, const std::string& source);

    UINT AddRef() override { return ++refs_; }
    UINT Release() override;
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override;
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) override;
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) override;
    HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                           UINT count) override;
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) override;

    const std::vector<Constant>& Constants() const { return constants_; }

private:
    const Constant* Find(D3DXHANDLE handle) const;
    HRESULT Set(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, int count, int floats);

    int kind_;
    std::vector<Constant> constants_;
    UINT refs_ = 1;
};
