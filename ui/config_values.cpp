/*
 * Converts between positions in the configuration dialog's lists and the values kept in the
 * settings, one function for each direction. Nothing is stored here: mouse actions are looked up
 * in constant tables, and the other values are computed or compared directly. Both directions of a
 * pair rely on the same table, formula or item order, so they have to change together.
 */
#include "ui/config_values.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "settings/settings_record.h"

namespace {

// An entry's position is its item number, so the order here must match the list the user sees.
const int kRightMiddleActions[] = {kViewActionNone, kViewActionRotate, kViewActionMove,
                                   kViewActionZoom, kViewActionPerspective, kViewActionDolly,
                                   kViewActionUndo};
const int kOtherActions[] = {kViewActionNone, kViewActionRotate, kViewActionMove,
                             kViewActionZoom, kViewActionPerspective, kViewActionDolly};
const int kWheelActions[] = {kViewActionNone, kViewActionZoom, kViewActionPerspective,
                             kViewActionDolly};

struct MActionTable {
    const int* codes;
    int count;
};

MActionTable GetActions(MViewActionList list)
{
    switch (list) {
    case kActionListRightMiddle:
        return {kRightMiddleActions, static_cast<int>(std::size(kRightMiddleActions))};
    case kActionListOther:
        return {kOtherActions, static_cast<int>(std::size(kOtherActions))};
    case kActionListWheel:
        // Shares the final return, which also serves a value outside the enumeration.
        break;
    }
    return {kWheelActions, static_cast<int>(std::size(kWheelActions))};
}

} // namespace

int ViewActionToItem(MViewActionList list, int code)
{
    const MActionTable table = GetActions(list);
    for (int i = 0; i < table.count; ++i)
        if (table.codes[i] == code)
            return i;
    return 0;
}

int ItemToViewAction(MViewActionList list, int item)
{
    const MActionTable table = GetActions(list);
    return item >= 0 && item < table.count ? table.codes[item] : kViewActionNone;
}

int TextureSizeToItem(int size)
{
    for (int i = 0; i < kTextureSizeItemCount; ++i)
        if ((64 << i) == size)
            return i;
    return kNoItem;
}

int ItemToTextureSize(int item, int current)
{
    return item >= 0 && item < kTextureSizeItemCount ? 64 << item : current;
}

int HandleSizeToItem(float size)
{
    // The limits lie midway between the offered 1.0, 1.2 and 1.4, so an inexact or unlisted float
    // goes to the nearest item: 1.25 gives item 1.
    if (size >= 1.3f)
        return 2;
    if (size >= 1.1f)
        return 1;
    return 0;
}

float ItemToHandleSize(int item)
{
    switch (item) {
    case 1:
        return 1.2f;
    case 2:
        return 1.4f;
    default:
        return 1.0f;
    }
}

int ZoomIconActionToItem(int code)
{
    if (code == kViewActionZoom)
        return 0;
    if (code == kViewActionDolly)
        return 1;
    return kNoItem;
}

int ItemToZoomIconAction(int item, int current)
{
    if (item == 0)
        return kViewActionZoom;
    if (item == 1)
        return kViewActionDolly;
    return current;
}

double BytesToMegabytes(int bytes)
{
    return bytes / 1024.0 / 1024.0;
}

int MegabytesToBytes(double megabytes)
{
    const double bytes = std::trunc(megabytes * 1024.0 * 1024.0);
    // Written as a negation so that NaN, which fails the comparison, gives 0 along with zero and
    // negative input.
    if (!(bytes > 0.0))
        return 0;
    // The limit is tested before the cast, since converting a double beyond int's range is
    // undefined; 2048 megabytes is one byte over and gives INT_MAX.
    return bytes >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

int LanguageToItem(const std::wstring& name, const std::wstring* items, int count)
{
    if (name.empty())
        return 0;
    for (int i = 0; i < count; ++i)
        if (items[i] == name)
            return i;
    return kNoItem;
}
