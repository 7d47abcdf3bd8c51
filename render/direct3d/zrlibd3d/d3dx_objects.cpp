/*
 * Holds a compiled shader's text in a counted buffer and lets callers set its uniforms through
 * handles. The table's constructor scans the text once and records the uniforms it can set. A
 * handle is a pointer into a recorded name, and the setters look the record up again by that
 * pointer before writing to the device. The list does not change after construction, so handles
 * stay valid until the last Release deletes the table.
 */
#include "render/direct3d/zrlibd3d/d3dx_objects.h"

#include <algorithm>
#include <cctype>

#include "render/direct3d/d3d9/d3d9.h"

UINT D3DXBuffer::Release()
{
    const UINT left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

D3DXConstantTable::D3DXConstantTable(int kind, const std::string& source) : kind_(kind)
{
    // Declarations "uniform <type> <name>[<n>];", read word by word.
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
    };
    const auto word = [&] {
        skipBlanks();
        const size_t start = at;
        while (at < source.size() && isWord(source[at]))
            ++at;
        return source.substr(start, at - start);
    };
    while ((at = source.find("uniform", at)) != std::string::npos) {
        // Only the whole word counts, so "myuniform" and "uniforms" are passed over. The position
        // moves on before the test, so a rejected match cannot be found again.
        const bool starts = at == 0 || !isWord(source[at - 1]);
        at += 7;
        if (!starts || (at < source.size() && isWord(source[at])))
            continue;
        const std::string type = word();
        const std::string name = word();
        // Floats per element; 0 marks a type that gets no constant, such as a sampler.
        const int unit = type == "float" ? 1 : type == "vec4" ? 4 : type == "mat4" ? 16 : 0;
        int elements = 1;
        skipBlanks();
        if (at < source.size() && source[at] == '[') {
            ++at;
            // More than 16 elements never fit, so the count stops growing there.
            const std::string count = word();
            // An empty count or one with a non-digit, such as a named size, leaves 0 elements,
            // which drops the declaration below.
            elements = count.empty() ? 0 : 1;
            int value = 0;
            for (char c : count) {
                if (!std::isdigit(static_cast<unsigned char>(c))) {
                    elements = 0;
                    break;
                }
                // The cap also keeps a long digit string from overflowing: "250" runs 2, 17, 17,
                // and 17 is already too many.
                value = std::min(value * 10 + (c - '0'), 17);
            }
            if (elements)
                elements = value;
            skipBlanks();
            if (at < source.size() && source[at] == ']')
                ++at;
        }
        skipBlanks();
        // An array of four vec4 makes 16 floats and stays; five make 20 and are dropped. So is a
        // declaration with an initializer or a comma list, since no semicolon follows the name.
        if (unit == 0 || name.empty() || at >= source.size() || source[at] != ';' || elements < 1 ||
            unit * elements > 16)
            continue;
        constants_.push_back({name, unit * elements});
    }
}

UINT D3DXConstantTable::Release()
{
    const UINT left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// A handle is the constant's own name, owned by the table.
D3DXHANDLE D3DXConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name)
{
    if (parent || !name)
        return nullptr;
    for (const Constant& c : constants_)
        if (c.name == name)
            return c.name.c_str();
    return nullptr;
}

// Compares addresses, not text: an equal name held in the caller's own string is not a handle.
const D3DXConstantTable::Constant* D3DXConstantTable::Find(D3DXHANDLE handle) const
{
    for (const Constant& c : constants_)
        if (handle == c.name.c_str())
            return &c;
    return nullptr;
}

// The argument floats is the least size the constant must have, count the number supplied. The
// write is cut to the constant: 4 vectors (16 floats) sent to a vec4[2] write 8.
HRESULT D3DXConstantTable::Set(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, int count,
                               int floats)
{
    const Constant* c = Find(handle);
    if (!device || !c || floats > c->floats || count <= 0)
        return D3DERR_INVALIDCALL;
    static_cast<D3D9NamedConstants*>(device)->SetNamedConstant(kind_, c->name.c_str(), values,
                                                                std::min(count, c->floats));
    return D3D_OK;
}

HRESULT D3DXConstantTable::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix)
{
    return matrix ? Set(device, constant, matrix->m, 16, 16) : D3DERR_INVALIDCALL;
}

HRESULT D3DXConstantTable::SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector)
{
    return vector ? Set(device, constant, &vector->x, 4, 4) : D3DERR_INVALIDCALL;
}

HRESULT D3DXConstantTable::SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                          const D3DXVECTOR4* vectors, UINT count)
{
    // The count is limited before the multiplication, and a count of 0 is refused by Set.
    return vectors && count <= 4 ? Set(device, constant, &vectors->x, static_cast<int>(count) * 4, 4)
                                 : D3DERR_INVALIDCALL;
}

HRESULT D3DXConstantTable::SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value)
{
    const Constant* c = Find(constant);
    if (!device || !c)
        return D3DERR_INVALIDCALL;
    // A float sets the first component of a vector, as a register would.
    const float v[4] = {value, 0.0f, 0.0f, 0.0f};
    static_cast<D3D9NamedConstants*>(device)->SetNamedConstant(kind_, c->name.c_str(), v, c->floats == 1 ? 1 : 4);
    return D3D_OK;
}
