/*
 * Answers memory queries through two small objects, the second made by querying the first; both
 * hold the same source by reference, so it must outlive them.
 */
#include "render/direct3d/ddraw.h"

HRESULT IDirectDraw2::GetAvailableVidMem(const DDSCAPS* caps, DWORD* total, DWORD* free)
{
    if (!caps || !total || !free)
        return D3DERR_INVALIDCALL;
    switch (source_.Query(caps->dwCaps, *total, *free)) {
    case DDMemoryFigures::TotalAndFree:
        return D3D_OK;
    // S_FALSE still passes SUCCEEDED, so a caller must compare with D3D_OK before it uses the
    // total.
    case DDMemoryFigures::FreeOnly:
        *total = 0;
        return S_FALSE;
    default:
        return E_FAIL;
    }
}

HRESULT IDirectDraw::QueryInterface(DirectDrawInterface id, void** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = id == IID_IDirectDraw2 ? new IDirectDraw2(source_) : nullptr;
    return *out ? D3D_OK : E_NOINTERFACE;
}

HRESULT DirectDrawCreate(DirectDrawMemorySource& source, const void* guid, IDirectDraw** out, void* outer)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (guid || outer)
        return D3DERR_INVALIDCALL;
    *out = new IDirectDraw(source);
    return D3D_OK;
}
