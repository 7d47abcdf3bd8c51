// The marks of the button labels: letters with Shift in lower case and Ctrl
// as '^', other keys without a mark, relabelling that never eats a hint.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shortcut_labels.h"
#include "settings/key_info.h"

namespace {

MKeyRecord Key(uint16_t code, bool shift = false, bool ctrl = false)
{
    return MKeyRecord{code, uint8_t(shift), uint8_t(ctrl), 0};
}

const auto kWide = [](const std::wstring&) { return true; };
const auto kNarrow = [](const std::wstring&) { return false; };

} // namespace

TEST(ShortcutLabelsTest, MarksOfLettersAndOtherKeys)
{
    struct Case {
        MKeyRecord key;
        const wchar_t* caption;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {Key('K'), L"移動 K", L"K: 移動します"},
        {Key('K', true), L"移動 k", L"k: 移動します"},
        {Key('K', false, true), L"移動^K", L"^K: 移動します"},
        {Key('K', true, true), L"移動^k", L"^k: 移動します"},
        {Key(0x74), L"移動", L"移動します"},  // F5
        {Key('5'), L"移動", L"移動します"},
        {Key(0), L"移動", L"移動します"},
    };
    for (const Case& c : cases) {
        MButtonHintLabel label;
        EXPECT_EQ(ShortcutCaption(L"移動", c.key, kWide), c.caption);
        EXPECT_EQ(label.Relabel(L"移動します", c.key), c.hint);
    }
    EXPECT_EQ(ShortcutCaption(L"移動", Key('K'), kNarrow), L"移動");
}

TEST(ShortcutLabelsTest, RelabellingKeepsTheOwnHint)
{
    MButtonHintLabel label;
    // A hint that looks like a mark is kept whole.
    std::wstring hint = label.Relabel(L"X: X軸方向に移動", Key('K'));
    EXPECT_EQ(hint, L"K: X: X軸方向に移動");
    hint = label.Relabel(hint, Key('K'));
    EXPECT_EQ(hint, L"K: X: X軸方向に移動");
    // Rebound to F5: no mark left; back to a letter: one mark.
    hint = label.Relabel(hint, Key(0x74));
    EXPECT_EQ(hint, L"X: X軸方向に移動");
    hint = label.Relabel(hint, Key('J', false, true));
    EXPECT_EQ(hint, L"^J: X: X軸方向に移動");
    // A language gives the button a new hint: that becomes its own text.
    EXPECT_EQ(label.Relabel(L"Move", Key('J', false, true)), L"^J: Move");
    // Short hints never lose characters.
    MButtonHintLabel shortLabel;
    EXPECT_EQ(shortLabel.Relabel(L"A: b", Key(0)), L"A: b");
}

TEST(ShortcutLabelsTest, TableNamesEveryButtonOnce)
{
    std::set<std::string> names;
    int withCaption = 0;
    for (const MShortcutLabelButton& button : kShortcutLabelButtons) {
        EXPECT_TRUE(names.insert(button.name).second) << button.name;
        withCaption += button.withCaption;
    }
    EXPECT_EQ(withCaption, 23);
    EXPECT_TRUE(kShortcutLabelButtons[22].withCaption);
    EXPECT_FALSE(kShortcutLabelButtons[23].withCaption);
}
