// link: zr_d3dx
// Reads the input as a shader file's text for the constant table of the
// shader compiler library: every constant it finds has a name and a size of
// 1 to 16 floats, and is found again by that name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/direct3d/zrlibd3d/d3dx_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* table = new D3DXConstantTable(static_cast<int>(size & 1), text);
    for (const D3DXConstantTable::Constant& c : table->Constants()) {
        if (c.name.empty() || c.floats < 1 || c.floats > 16)
            std::abort();
        if (!table->GetConstantByName(nullptr, c.name.c_str()))
            std::abort();
        if (table->SetFloat(nullptr, c.name.c_str(), 1.0f) == D3D_OK)
            std::abort();
    }
    table->Release();
    return 0;
}
