#pragma once
// How the configuration dialog's lists map to the stored settings. Each
// pair is exact on the values a list offers; a stored value the list lacks
// maps to the item the dialog shows for it, and kNoItem never changes a
// setting.
#include <string>

inline constexpr int kNoItem = -1;

// Which view actions a mouse-action list offers.
enum MViewActionList {
    kActionListRightMiddle, // none, rotate .. dolly, undo
    kActionListOther,       // none, rotate .. dolly
    kActionListWheel,       // none, zoom, perspective, dolly
};

// The item of a view-action code; item 0 (none) for a code the list lacks.
int ViewActionToItem(MViewActionList list, int code);
// The code of an item; none for an item out of the list.
int ItemToViewAction(MViewActionList list, int item);

// Texture-size lists: item i is 64 << i, for 64 to 4096.
inline constexpr int kTextureSizeItemCount = 7;
// kNoItem for a size the list does not hold.
int TextureSizeToItem(int size);
// The stored size: the item's size, or current for no item.
int ItemToTextureSize(int item, int current);

// Handle-size list: 1.0, 1.2, 1.4.
int HandleSizeToItem(float size);
float ItemToHandleSize(int item);

// The zoom-icon list: item 0 zoom, 1 dolly; kNoItem for any other code.
int ZoomIconActionToItem(int code);
// current when no item is chosen.
int ItemToZoomIconAction(int item, int current);

// Undo memory is stored in bytes and edited in megabytes.
double BytesToMegabytes(int bytes);
// Fraction cut off; the value is held inside the range of the setting.
int MegabytesToBytes(double megabytes);

// The language list's item for a stored name: 0 for the empty name,
// kNoItem for a name the list lacks.
int LanguageToItem(const std::wstring& name, const std::wstring* items, int count);

