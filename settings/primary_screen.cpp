/*
 * Keeps one process-wide callback for the screen height and substitutes a fixed height when it is
 * missing or reports nothing usable.
 */
#include "settings/primary_screen.h"

#include <utility>

namespace {

ScreenHeightSource& Source()
{
    static ScreenHeightSource source;
    return source;
}

} // namespace

void SetPrimaryScreenHeightSource(ScreenHeightSource source)
{
    Source() = std::move(source);
}

int GetPrimaryScreenHeight()
{
    const ScreenHeightSource& source = Source();
    if (!source)
        return kFallbackScreenHeight;
    const int height = source();
    return height > 0 ? height : kFallbackScreenHeight;
}

float PickDistanceUnit(int screenHeight)
{
    // A height of 768 gives 1.6, and 480 gives 1.
    return float(static_cast<long double>(screenHeight) * (1.0L / 480.0L));
}
