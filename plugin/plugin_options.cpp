/*
 * Searches an option array from its start for each request, stopping at the null name, so an array
 * without that end would be read past its limit.
 */
#include "plugin/plugin_options.h"

#include "plugin/zrplugin.h"

#include <cstring>

namespace {

const ZROption* FindPair(const void* options, const char* name)
{
    if (!options || !name)
        return nullptr;
    for (auto* pair = static_cast<const ZROption*>(options); pair->name; ++pair)
        if (std::strcmp(pair->name, name) == 0)
            return pair;
    return nullptr;
}

} // namespace

intptr_t FindOption(const void* options, const char* name)
{
    const ZROption* pair = FindPair(options, name);
    return pair ? pair->value : 0;
}

// The pointer leads into the caller's own array and lasts only as long as that array.
intptr_t* FindOptionSlot(void* options, const char* name)
{
    const ZROption* pair = FindPair(options, name);
    return pair ? const_cast<intptr_t*>(&pair->value) : nullptr;
}

int GetOptionInt(const void* options, const char* name, int defaultValue)
{
    const ZROption* pair = FindPair(options, name);
    // Only a missing pointer gives the default; a pointed-to 0 is returned as 0.
    if (!pair || !pair->value)
        return defaultValue;
    return *reinterpret_cast<const int32_t*>(pair->value);
}
