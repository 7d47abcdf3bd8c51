#pragma once
// The tool buttons of the command panel and the tool each selects. A button
// enables once its tool exists and adds its row here; the others stay
// disabled.
#include <span>

class CommandBasis;

struct MToolButtonRow {
    const char* button;
    // Builds the static instance on its first call.
    CommandBasis* (*getter)();
};

std::span<const MToolButtonRow> ToolButtonRows();
