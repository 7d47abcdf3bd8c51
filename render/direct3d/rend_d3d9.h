#pragma once
// The Direct3D 9 view renderer: one frame of a pane drawn on the pane's
// paint box device, lit by the device's light or, in precise view, by the
// materials' shaders.
class D3D9BoxDevice;
class MDocument;

namespace RendD3D9 {

void Render(D3D9BoxDevice* box, MDocument* doc, int drawFlags);
// The background tiles kept for box go, with their textures; the box calls
// it when it goes.
void ReleaseKeptTiles(const D3D9BoxDevice* box);

} // namespace RendD3D9
