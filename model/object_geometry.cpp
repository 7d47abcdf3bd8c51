// The object's side of the per-pane projected geometry: sizing the current
// view's cache, switching views, dropping states, and the hidden vertices the
// projection starts from.
#include <atomic>
#include <cstdio>
#include <cwchar>

#include "foundation/debug_print.h"
#include "model/geometry.h"
#include "model/object.h"
#include "platform/debug_output.h"

MGeometry* MObject::GetCurrentGeometry() const
{
    std::atomic_ref<uint8_t> used(const_cast<uint8_t&>(geometryUsed));
    if (!used.load(std::memory_order_relaxed))
        used.store(1, std::memory_order_relaxed);
    // Objects are drawn on several threads: the first to make a clone's
    // geometry stores it.
    std::atomic_ref<MGeometry*> slot(const_cast<MGeometry*&>(geometry[currentView]));
    MGeometry* g = slot.load(std::memory_order_acquire);
    if (g)
        return g;
    auto* made = new MGeometry(const_cast<MObject*>(this));
    if (slot.compare_exchange_strong(g, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return g;
}

bool MObject::AllocGeometry()
{
    MGeometry* g = GetCurrentGeometry();
    if (!g->Alloc(faceSlots, vertexSlots))
        return false;
    SetCurrentView(currentView);
    g->state = MGEOM_ALLOC_BUFFER;
    return true;
}

void MObject::SetCurrentView(int view)
{
    if (view < 0 || view > 3) {
        wchar_t text[80];
        std::swprintf(text, 80, L"MObject::SetCurrentView() : Invalid view (%d).\r\n", view);
        OutputDebugStringW(text);
        return;
    }
    currentView = view;
    if (companion)
        companion->SetCurrentView(view);
}

void MObject::InvalidateGeometry()
{
    // A geometry not made yet has state 0.
    if (MGeometry* g = geometry[currentView])
        g->state = 0;
    if (companion && companion->geometry[currentView])
        companion->geometry[currentView]->state = 0;
}

MGeometry* MObject::AddGeometryState(int bits)
{
    MGeometry* g = GetCurrentGeometry();
    g->state |= bits;
    return g;
}

void MObject::UpdateHidePoints()
{
    MVertex* v = vertices.GetItems();
    if (!v)
        return;
    for (int i = 0; i < vertexSlots; ++i)
        v[i].hidden = 1;
    const MFace* f = faces.GetItems();
    for (int i = 0; i < faceSlots; ++i) {
        if (f[i].hidden)
            continue;
        const int n = f[i].numVertex < 4 ? f[i].numVertex : 4;
        // A damaged face is reported and passed over; stopping here would
        // leave the vertices after it all hidden.
        bool valid = true;
        for (int c = 0; c < n; ++c) {
            const int k = f[i].index[c];
            if (k < 0 || k >= vertexSlots) {
                wchar_t text[112];
                std::swprintf(text, 112, L"MObject::UpdateHidePoints() : Invalid vertex index (%d) in face %d\r\n",
                              k, i);
                DebugPrint(text, 1);
                valid = false;
                break;
            }
        }
        if (!valid)
            continue;
        for (int c = 0; c < n; ++c)
            v[f[i].index[c]].hidden = 0;
    }
}
