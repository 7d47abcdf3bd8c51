#pragma once
// The hover highlight of the modelling tools that pick one kind of element:
// the element under the pointer, with the tool's option narrowed to that
// kind, and the highlight object rebuilt when it changes.
#include <functional>

#include "model/select_records.h"

class CommandProcess;
struct EditOption;

// Leaves only the given kinds of element to pick.
void RestrictToKinds(EditOption& option, bool vertices, bool edges, bool faces);

// Exactly one of vertex, edge and face is given: the hover record of that
// kind, reset to none and, with [Action] HighlightOver, set to the element
// under the pointer. When it changed the temporary objects are deleted,
// rebuild (when given) puts the tool's own back, the highlight is built and
// the active pane is redrawn.
void UpdateHoverHighlight(CommandProcess& tool, MSelectVertex* vertex, MSelectLine* edge, MSelectFace* face,
                          const std::function<void()>& rebuild = {});
