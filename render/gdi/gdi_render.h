#pragma once
// The GDI wireframe view renderer (renderer kind 1): background images,
// grid, axes, the edges and vertices of every visible object, metaballs,
// temporary objects and labels as plain lines, squares and text on a canvas
// over an image of the pane's size. No faces, no lighting, no depth: what
// comes later covers what came before.
class MDocument;
class TCanvas;

namespace RendGDI {

void Render(TCanvas& target, MDocument* doc, int drawFlags);

} // namespace RendGDI
