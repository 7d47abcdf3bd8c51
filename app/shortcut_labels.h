#pragma once
// The keyboard shortcuts shown on the command-panel buttons: the tool
// buttons carry their key in caption and hint, the other buttons in their
// hint only. A letter key shows as the letter (lower case with Shift) with
// '^' before it for Ctrl; other keys show nothing.
#include <array>
#include <functional>
#include <string>

struct MKeyRecord;

struct MShortcutLabelButton {
    const char* name;  // component name of the button
    int buttonId;      // its binding in the shortcut table
    bool withCaption;
};

// In labelling order: the 23 tool buttons, then the 38 with a hint mark.
extern const std::array<MShortcutLabelButton, 61> kShortcutLabelButtons;

// True for the keys that get a mark: 'A' to 'Z'.
bool HasShortcutMark(const MKeyRecord& key);
// The two-character mark: '^' or a blank, then the letter.
std::wstring ShortcutMark(const MKeyRecord& key);
// The mark as the hint shows it: the whole mark with Ctrl, else the letter.
std::wstring ShortcutHintMark(const MKeyRecord& key);

// The hint of one button, remembered between relabellings. The hint the
// button had before the first mark, or that something else (a language)
// gave it since the last one, is kept whole as its own text, so no guess
// about a prefix ever cuts a hint such as "X: move along X".
class MButtonHintLabel {
public:
    // The new hint for the button's present hint and binding.
    std::wstring Relabel(const std::wstring& presentHint, const MKeyRecord& key);

private:
    std::wstring ownHint;
    std::wstring writtenHint;
    bool written = false;
};

// The caption of a tool button, always rebuilt from its table caption: the
// table caption followed by the mark when the key has one and the text
// fits (fits tells whether a text is narrower than the button), else the
// table caption alone.
std::wstring ShortcutCaption(const std::wstring& tableCaption, const MKeyRecord& key,
                             const std::function<bool(const std::wstring&)>& fits);
