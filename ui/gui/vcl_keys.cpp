/*
 * Turns Qt key events into virtual-key codes, and such codes back into Qt keys. An event's key,
 * keypad flag and native scan code go through VirtualKeyOfKey, which first settles the keys whose
 * place on the keyboard counts more than their character, then hands the rest to VirtualKeyOf,
 * which looks at the Qt key and the keypad flag alone. Both directions share kKeys, so a new pair
 * there affects event decoding and shortcut texts together. Nothing here holds state, and 0 stands
 * for no match either way.
 */
#include "ui/gui/vcl_keys.h"

#include <QKeyEvent>

namespace {

struct KeyPair {
    int qtKey;
    uint16_t virtualKey;
};

// Several Qt keys may share one virtual key, and the reverse lookup returns the first match, so
// the order matters: VK_OEM_7 gives Key_Apostrophe, not the later Key_AsciiCircum. A Qt key
// belongs here once, as a second entry for it would not be reached.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},       {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},   {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Equal, VK_OEM_PLUS},  {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},  {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},  {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},       {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
    // The keys of Japanese keyboards whose characters US ones lack.
    {Qt::Key_At, VK_OEM_3},        {Qt::Key_AsciiCircum, VK_OEM_7}, {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_Henkan, VK_CONVERT},  {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Eisu_toggle, VK_OEM_ATTN}, {Qt::Key_Eisu_Shift, VK_OEM_ATTN},
    {Qt::Key_Hiragana_Katakana, VK_OEM_COPY}, {Qt::Key_Katakana, VK_OEM_COPY},
    {Qt::Key_Hiragana, VK_OEM_COPY}, {Qt::Key_Zenkaku_Hankaku, VK_OEM_ENLW},
    {Qt::Key_Zenkaku, VK_OEM_ENLW}, {Qt::Key_Hankaku, VK_OEM_ENLW},
};

// X keycodes (evdev codes + 8) of the keys of a standard keyboard: the digit
// row 1 to 9 and 0, and the letter keys by their US QWERTY letters.
constexpr uint32_t kDigitRowFirst = 10;
constexpr uint32_t kDigitRowLast = 19;
// The key beside the left Shift of ISO keyboards ("<>" on German and French
// ones) and the ro key of JIS ones, whatever character their layout gives.
constexpr uint32_t kIsoExtraKey = 94;
constexpr uint32_t kJisRoKey = 97;
struct LetterKey {
    uint32_t scanCode;
    char letter;
};
constexpr LetterKey kLetterKeys[] = {
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'},
    {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

// A letter key of a non-Latin script: Qt names such keys by their upper
// case character.
bool IsNonLatinLetter(int qtKey)
{
    // The upper bound keeps out Qt's special keys, which start at 0x01000000, and keeps the cast
    // to char16_t lossless; the lower one leaves Latin-1 letters to the layout.
    return qtKey > 0xFF && qtKey < 0x10000 && QChar(char16_t(qtKey)).isLetter();
}

} // namespace

uint16_t VirtualKeyOf(int qtKey, bool keypad)
{
    // The keypad comes first because the table below would turn its plus into VK_OEM_PLUS. Keys
    // not handled here, such as Enter, fall through to the common lookup.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<uint16_t>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uint16_t>(qtKey);  // Qt's codes are the ASCII ones
    // Both ranges run without gaps: Key_F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair& pair : kKeys)
        if (pair.qtKey == qtKey)
            return pair.virtualKey;
    return 0;
}

uint16_t VirtualKeyOf(const QKeyEvent& event)
{
    return VirtualKeyOfKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0,
                           event.nativeScanCode());
}

uint16_t VirtualKeyOfKey(int qtKey, bool keypad, uint32_t scanCode)
{
    // Keycode 10 gives '1', 18 gives '9' and 19 gives '0'. An unknown scan code of 0 matches none
    // of the tests by place and ends in the lookup by Qt key.
    if (!keypad && scanCode >= kDigitRowFirst && scanCode <= kDigitRowLast)
        return static_cast<uint16_t>(scanCode == kDigitRowLast ? '0' : '1' + (scanCode - kDigitRowFirst));
    // Has to precede the table, which would make the "<" of a German keyboard VK_OEM_COMMA.
    if (!keypad && (scanCode == kIsoExtraKey || scanCode == kJisRoKey))
        return VK_OEM_102;
    // A Cyrillic letter such as 0x424 on keycode 38 gives 'A'.
    if (IsNonLatinLetter(qtKey))
        for (const LetterKey& key : kLetterKeys)
            if (key.scanCode == scanCode)
                return static_cast<uint16_t>(key.letter);
    return VirtualKeyOf(qtKey, keypad);
}

int QtKeyOfVirtualKey(uint16_t virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    // The keypad origin is lost: 0x65 gives the plain Key_5.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + (virtualKey - VK_NUMPAD0);
    for (const KeyPair& pair : kKeys)
        if (pair.virtualKey == virtualKey)
            return pair.qtKey;
    return 0;
}
