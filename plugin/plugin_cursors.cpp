/*
 * Gives cursors stable indices by using the addresses of array elements as handles for the
 * program's own and a map for those plug-ins register.
 */
#include "plugin/plugin_cursors.h"

#include <unordered_map>

namespace {

constexpr int kFirstStandard = -22;
constexpr int kFirstPluginCursor = 17;
constexpr int kCursorLimit = 32767;

// The tokens of the program's cursors, -22 to 16.
char gProgramCursors[kFirstPluginCursor - kFirstStandard];
std::unordered_map<void*, int> gPluginCursors;
int gNextCursor = kFirstPluginCursor;

} // namespace

void* GetStandardCursorHandle(int index)
{
    if (index < kFirstStandard || index > 5)
        return nullptr;
    return &gProgramCursors[index - kFirstStandard];
}

int RegisterPluginCursor(void* handle)
{
    if (!handle)
        return -1;
    // A handle from GetStandardCursorHandle gets its own index back: the one for 5 returns 5.
    for (int i = kFirstStandard; i < kFirstPluginCursor; ++i)
        if (handle == &gProgramCursors[i - kFirstStandard])
            return i;
    if (const auto it = gPluginCursors.find(handle); it != gPluginCursors.end())
        return it->second;
    // The last index given out is 32766; handles registered earlier are still found after that.
    if (gNextCursor >= kCursorLimit)
        return -1;
    gPluginCursors.emplace(handle, gNextCursor);
    return gNextCursor++;
}
