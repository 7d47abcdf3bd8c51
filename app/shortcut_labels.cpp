/*
 * Turns a key binding into the text shown on a command button, as a suffix of its caption or a
 * prefix of its hint. Both ways ask HasShortcutMark first and format with ShortcutMark after. A
 * caption is computed afresh on each call, while a hint object keeps two strings between calls to
 * tell its own last text from one set elsewhere.
 */
#include "app/shortcut_labels.h"

#include "settings/key_info.h"

const std::array<MShortcutLabelButton, 61> kShortcutLabelButtons = {{
    {"BtnComSelect", 0, true},     {"BtnComRect", 1, true},       {"BtnComRope", 2, true},
    {"BtnComMove", 3, true},       {"BtnComScale", 4, true},      {"BtnComRotate", 5, true},
    {"BtnComMapping", 6, true},    {"BtnComPrimitive", 18, true}, {"BtnComCreate", 7, true},
    {"BtnComDeleteFace", 8, true}, {"BtnComInvert", 9, true},     {"BtnComExtrude", 10, true},
    {"BtnComMaterial", 11, true},  {"BtnComPullFace", 12, true},  {"BtnComBevel", 23, true},
    {"BtnComMagnet", 13, true},    {"BtnComTwist", 22, true},     {"BtnComWire", 14, true},
    {"BtnComKnife", 20, true},     {"BtnComSculpt", 15, true},    {"BtnComMapPaint", 16, true},
    {"BtnComBlob", 17, true},      {"BtnComView", 19, true},
    {"BtnSnapX", 45, false},       {"BtnSnapY", 46, false},       {"BtnSnapZ", 47, false},
    {"BtnSnapWorld", 49, false},   {"BtnSnapScreen", 50, false},
    {"BtnEditPoint", 51, false},   {"BtnEditLine", 52, false},    {"BtnEditFace", 53, false},
    {"BtnEditRect", 54, false},    {"BtnEditRope", 55, false},    {"BtnEditCurObj", 56, false},
    {"BtnEditGrid", 57, false},    {"BtnEditSymmetry", 58, false},
    {"BtnPersView", 59, false},
    {"BtnMeshYZ", 60, false},      {"BtnMeshZX", 61, false},      {"BtnMeshXY", 62, false},
    {"BtnAxis", 63, false},
    {"BtnPersPoint", 66, false},   {"BtnPersLine", 67, false},    {"BtnPersFace", 68, false},
    {"BtnPersSimple", 69, false},  {"BtnPersFront", 70, false},
    {"BtnTopPoint", 72, false},    {"BtnTopLine", 73, false},     {"BtnTopFace", 74, false},
    {"BtnTopSimple", 75, false},   {"BtnTopFront", 76, false},
    {"BtnFrontPoint", 78, false},  {"BtnFrontLine", 79, false},   {"BtnFrontFace", 80, false},
    {"BtnFrontSimple", 81, false}, {"BtnFrontFront", 82, false},
    {"BtnLeftPoint", 84, false},   {"BtnLeftLine", 85, false},    {"BtnLeftFace", 86, false},
    {"BtnLeftSimple", 87, false},  {"BtnLeftFront", 88, false},
}};

bool HasShortcutMark(const MKeyRecord& key)
{
    return key.code >= 'A' && key.code <= 'Z';
}

std::wstring ShortcutMark(const MKeyRecord& key)
{
    std::wstring mark;
    mark += key.ctrl ? L'^' : L' ';
    // 'A' is 65 and 'a' is 97, so adding 32 gives lower case for 'A' to 'Z' alone. Callers
    // therefore test HasShortcutMark before they ask for a mark.
    mark += static_cast<wchar_t>(key.shift ? key.code + 32 : key.code);
    return mark;
}

std::wstring ShortcutHintMark(const MKeyRecord& key)
{
    const std::wstring mark = ShortcutMark(key);
    // Without Ctrl the first character is the blank, so " M" becomes "M", while "^M" stays whole.
    return key.ctrl ? mark : mark.substr(1);
}

std::wstring MButtonHintLabel::Relabel(const std::wstring& presentHint, const MKeyRecord& key)
{
    // With "Move" and key M the result is "M: Move". When that text comes back with key K it
    // equals writtenHint, ownHint stays "Move" and the result is "K: Move", not "K: M: Move".
    if (!written || presentHint != writtenHint)
        ownHint = presentHint;
    writtenHint = HasShortcutMark(key) ? ShortcutHintMark(key) + L": " + ownHint : ownHint;
    written = true;
    return writtenHint;
}

std::wstring ShortcutCaption(const std::wstring& tableCaption, const MKeyRecord& key,
                             const std::function<bool(const std::wstring&)>& fits)
{
    if (!HasShortcutMark(key))
        return tableCaption;
    // "Move" gives "Move M", where the blank separates, or "Move^M" with Ctrl.
    const std::wstring marked = tableCaption + ShortcutMark(key);
    return fits(marked) ? marked : tableCaption;
}
