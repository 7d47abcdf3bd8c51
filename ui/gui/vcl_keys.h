#pragma once
// Keys inside the program and in the shortcut file are the window system's
// virtual-key codes; this is the one mapping from Qt's key events to them,
// used by the menu shortcuts and every key binding.
//
// A key event's code is the key's unshifted meaning: the layout's letter for
// a Latin letter key (the Z key of a German layout is 'Z'), '0' to '9' for
// the digit row whatever the layout prints there (the 1/& key of a French
// layout, with or without Shift), and the Latin letter at the same place for
// a Cyrillic or Greek letter key.
#include <cstdint>

class QKeyEvent;

enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    // '0' to '9' and 'A' to 'Z' are their ASCII codes.
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  // to VK_F24 = 0x87
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,  // ;:
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,  // /?
    VK_OEM_3 = 0xC0,  // `~
    VK_OEM_4 = 0xDB,  // [{
    VK_OEM_5 = 0xDC,  // \|
    VK_OEM_6 = 0xDD,  // ]}
    VK_OEM_7 = 0xDE,  // '"
    // Keys of Japanese keyboards and the extra key of ISO and JIS ones.
    VK_CONVERT = 0x1C,
    VK_NONCONVERT = 0x1D,
    VK_OEM_102 = 0xE2,
    VK_OEM_ATTN = 0xF0,  // the Caps Lock (eisu) key of a JIS keyboard
    VK_OEM_COPY = 0xF2,  // hiragana katakana
    VK_OEM_ENLW = 0xF4,  // zenkaku hankaku
};

// The virtual-key code of a Qt key (keypad keys when keypad is set); 0 for
// a key without one.
uint16_t VirtualKeyOf(int qtKey, bool keypad = false);
uint16_t VirtualKeyOf(const QKeyEvent& event);
// The same from the event's parts: its Qt key, whether it is a keypad key,
// and the native scan code (the X keycode; 0 when unknown).
uint16_t VirtualKeyOfKey(int qtKey, bool keypad, uint32_t scanCode);
// A Qt key for a virtual-key code, as shortcut texts show it; 0 for none.
int QtKeyOfVirtualKey(uint16_t virtualKey);
