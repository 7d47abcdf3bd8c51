#pragma once
// The OpenGL view renderer: one frame of a pane drawn through the pane's
// GLLib with fixed-function lighting, inside the paint box's paint.
class GLLib;
class MDocument;

namespace RendGLTL {

// False when the frame could not begin (no context, or it is not current):
// nothing is drawn; or when it left the context unusable (the library's
// frameError). The caller falls back to another display then.
bool Render(GLLib* lib, MDocument* doc, int drawFlags);

} // namespace RendGLTL
