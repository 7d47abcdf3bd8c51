#include "tools/tool_services.h"

namespace {

MBeepHandler& Beep()
{
    static MBeepHandler beep;
    return beep;
}

} // namespace

MBeepHandler SetToolBeep(MBeepHandler beep)
{
    MBeepHandler previous = std::move(Beep());
    Beep() = std::move(beep);
    return previous;
}

void ToolBeep()
{
    if (Beep())
        Beep()();
}
