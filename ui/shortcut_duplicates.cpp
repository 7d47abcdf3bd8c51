#include "ui/shortcut_duplicates.h"

#include "settings/key_info.h"

MDuplicateState GetDuplicateState(const MKeyInfo& keys, int list, int item)
{
    int nextList = 0;
    int nextItem = 0;
    if (!keys.FindSameKey(&nextList, &nextItem, list, item))
        return kDuplicateNone;
    // Walk the ring of items with this key back to the start, counting the
    // items outside the tool-local lists.
    int count = keys.GetKeyList(list)->commandModes ? 0 : 1;
    while (nextList != list || nextItem != item) {
        if (!keys.GetKeyList(nextList)->commandModes)
            ++count;
        if (!keys.FindSameKey(&nextList, &nextItem, nextList, nextItem))
            break;
    }
    return count >= 2 ? kDuplicateSameLevel : kDuplicateOtherLevel;
}
