#pragma once
// The DirectDraw of the Direct3D information dialog: the adapter's total and
// free video and texture memory in bytes, from a source the platform gives.
#include "render/direct3d/d3d9/d3d9.h"

inline constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
struct DDSCAPS {
    DWORD dwCaps;
};

// A query that succeeded without all it was asked for.
inline constexpr HRESULT S_FALSE = 1;

// Which figures the platform has for a pool.
enum class DDMemoryFigures { None, FreeOnly, TotalAndFree };

// Where the figures come from.
class DirectDrawMemorySource {
public:
    virtual DDMemoryFigures Query(DWORD caps, DWORD& total, DWORD& free) = 0;

protected:
    ~DirectDrawMemorySource() = default;
};

class IDirectDraw2 : public D3D9Unknown {
public:
    explicit IDirectDraw2(DirectDrawMemorySource& source) : source_(source) {}
    // S_FALSE: only the free figure is known; the total is 0.
    HRESULT GetAvailableVidMem(const DDSCAPS* caps, DWORD* total, DWORD* free);

private:
    DirectDrawMemorySource& source_;
};

enum DirectDrawInterface { IID_IDirectDraw2 };

class IDirectDraw : public D3D9Unknown {
public:
    explicit IDirectDraw(DirectDrawMemorySource& source) : source_(source) {}
    HRESULT QueryInterface(DirectDrawInterface id, void** out);

private:
    DirectDrawMemorySource& source_;
};

// The driver GUID and the outer object must be null.
HRESULT DirectDrawCreate(DirectDrawMemorySource& source, const void* guid, IDirectDraw** out, void* outer);
