#include "app/tool_buttons.h"

#include <vector>

std::span<const MToolButtonRow> ToolButtonRows()
{
    // One row per tool, in the order of the command panel.
    static const std::vector<MToolButtonRow> rows = {
    };
    return rows;
}
