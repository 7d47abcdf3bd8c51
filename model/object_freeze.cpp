// Freezing: the display-time surfaces of an object baked into its own
// polygons, in the order the renderers stack them.
#include "model/object.h"

namespace {

constexpr int kPatch = 1;
constexpr int kMirror = 2;
constexpr int kLathe = 4;

} // namespace

bool MObject::CanFreeze(int kinds) const
{
    return ((kinds & kMirror) && mirrorType != 0) || ((kinds & kPatch) && patchType != 0) ||
           ((kinds & kLathe) && latheType != 0);
}

bool MObject::Freeze(int kinds)
{
    // The mirror comes first so that a patch or lathe runs across the seam.
    if ((kinds & kMirror) && !Mirroring())
        return false;
    if ((kinds & kPatch) && !FreezePatch())
        return false;
    if ((kinds & kLathe) && !Lathe())
        return false;
    SetModified();
    return true;
}
