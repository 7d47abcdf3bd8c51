/*
 * Runs the localizing functions against in-memory fakes of a window, menus and file dialogs, and
 * checks what the language files under ZR_FIXTURES do to them. The fakes start with the text
 * "design", so a value that still reads that way was not changed. The fixture sets the code page,
 * program folder and language as global state before a test and collects diagnostics in debugOut,
 * which several tests compare as a whole. The last test needs no language file: it feeds the
 * section reader from a memory stream.
 */
#include "settings/localize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "settings/fixed_text.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// Counts SetText calls besides keeping the last text, so a test can tell one write from two. The
// number of items is fixed at construction, and items.at throws on an index outside it, so code
// that ignores GetItemCount fails the test instead of growing the list.
class FakeControl : public MLocalizedControl {
public:
    FakeControl(MControlTextKind kind, int itemCount) : kind(kind), items(size_t(itemCount), L"design") {}
    MControlTextKind GetTextKind() const override { return kind; }
    void SetText(const std::wstring& value) override
    {
        text = value;
        ++textSets;
    }
    void SetHint(const std::wstring& value) override { hint = value; }
    int GetItemCount() const override { return int(items.size()); }
    void SetItem(int index, const std::wstring& value) override { items.at(size_t(index)) = value; }

    MControlTextKind kind;
    std::wstring text = L"design";
    std::wstring hint = L"design";
    std::vector<std::wstring> items;
    int textSets = 0;
};

class FakeWindow : public MLocalizedWindow {
public:
    // The map holds the control through a unique_ptr, so the returned reference stays valid while
    // more controls are added. Adding a name a second time destroys the earlier control.
    FakeControl& Add(const std::wstring& name, MControlTextKind kind, int itemCount = 0)
    {
        return *(controls[name] = std::make_unique<FakeControl>(kind, itemCount));
    }
    MLocalizedControl* FindControl(const std::wstring& name) override
    {
        // An unknown name gives nullptr rather than a new entry. The first window test relies on
        // this for 'Missing1', which must end up as a line in debugOut.
        const auto found = controls.find(name);
        return found == controls.end() ? nullptr : found->second.get();
    }
    // Throws for an unknown name, so a mistyped name in a test fails at once.
    FakeControl& operator[](const std::wstring& name) { return *controls.at(name); }

    std::map<std::wstring, std::unique_ptr<FakeControl>> controls;
};

class FakeMenu : public MLocalizedMenu {
public:
    explicit FakeMenu(std::vector<std::wstring> names)
    {
        for (const auto& name : names)
            captions[name] = L"design";
    }
    void SetItemCaption(const std::wstring& name, const std::wstring& caption) override
    {
        // A caption for a name the menu lacks is dropped; plain captions[name] would insert it.
        if (const auto found = captions.find(name); found != captions.end())
            found->second = caption;
    }
    std::map<std::wstring, std::wstring> captions;
};

class FakeDialog : public MLocalizedFileDialog {
public:
    explicit FakeDialog(int count) : filters(size_t(count), L"design") {}
    int GetFilterCount() const override { return int(filters.size()); }
    void SetFilter(int index, const std::wstring& entry) override { filters.at(size_t(index)) = entry; }
    std::vector<std::wstring> filters;
};

class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no expectation is
        // checked under a different code page.
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        // The empty wide literal turns the adjacent narrow literals into one wide string.
        gProgramFolder = L"" ZR_FIXTURES "/language";
        SetFixedText(gIniInfo.Language, L"Sample");
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        window.Add(L"Label1", MControlTextKind::Caption);
        window.Add(L"Label2", MControlTextKind::Caption);
    }
    void TearDown() override
    {
        // The sink captures this, so it must be removed before the fixture is destroyed; later
        // debug output would otherwise append to a dead string.
        SetDebugOutputSink({});
        SetFixedText(gIniInfo.Language, L"");
        gProgramFolder.clear();
    }

    FakeWindow window;
    std::wstring debugOut;
};

TEST_F(LocalizeTest, WindowSectionSetsTextsByKindOfControl)
{
    window.Add(L"FormSample", MControlTextKind::Caption);
    window.Add(L"Button1", MControlTextKind::Button);
    window.Add(L"Radio1", MControlTextKind::RadioGroup, 3);
    window.Add(L"Radio2", MControlTextKind::RadioGroup, 3);
    window.Add(L"Combo1", MControlTextKind::ComboBox, 2);
    window.Add(L"List1", MControlTextKind::ListBox, 2);
    window.Add(L"Tabs1", MControlTextKind::TabControl, 2);
    window.Add(L"Color1", MControlTextKind::ColorPanel, 6);
    window.Add(L"Memo1", MControlTextKind::Memo);
    window.Add(L"Other1", MControlTextKind::Other, 1);
    ASSERT_TRUE(LocalizeForm(L"controls.txt", "SAMPLE", window));

    EXPECT_EQ(window[L"FormSample"].text, L"サンプル");
    EXPECT_EQ(window[L"Button1"].text, L"実行");
    // Here \n is a real line break inside the hint, unlike in the menu test, where the backslash
    // and the n both survive.
    EXPECT_EQ(window[L"Button1"].hint, L"ヒント\n二行目");
    EXPECT_EQ(window[L"Label1"].text, L"表示");
    // Text and hint are independent: a control can get a new text and keep its old hint.
    EXPECT_EQ(window[L"Label1"].hint, L"design");
    EXPECT_EQ(window[L"Radio1"].text, L"選択");
    EXPECT_EQ(window[L"Radio1"].items, (std::vector<std::wstring>{L"一", L"二", L"三"}));
    // Two items are set, the third keeps its old value and the group is reported below. Radio1,
    // with its three items filled, is not.
    EXPECT_EQ(window[L"Radio2"].items, (std::vector<std::wstring>{L"一", L"二", L"design"}));
    // Both items are set, yet Combo1 is reported too, so a report does not imply that an item was
    // left alone.
    EXPECT_EQ(window[L"Combo1"].items, (std::vector<std::wstring>{L"ー", L"‐"}));
    EXPECT_EQ(window[L"List1"].items, (std::vector<std::wstring>{L"only", L"design"}));
    EXPECT_EQ(window[L"Tabs1"].items, (std::vector<std::wstring>{L"ソフト", L"表"}));
    // Three of the six items change and nothing is reported, unlike the partly filled radio group
    // and list box.
    EXPECT_EQ(window[L"Color1"].items,
              (std::vector<std::wstring>{L"H", L"S", L"V", L"design", L"design", L"design"}));
    EXPECT_EQ(window[L"Memo1"].text, L"一行目\n二行目\n三行目");
    // A control of kind Other is left alone, text and items alike, without a report.
    EXPECT_EQ(window[L"Other1"].text, L"design");
    EXPECT_EQ(window[L"Other1"].items[0], L"design");
    // Comparing the whole string also fixes the order of the reports, their \r\n endings and the
    // absence of others.
    EXPECT_EQ(debugOut,
              L"Illegal items of radio-group 'Radio2'.\r\n"
              L"Illegal items of combo-box 'Combo1'.\r\n"
              L"Illegal items of list-box 'List1'.\r\n"
              L"Not found control 'Missing1'.\r\n");
}

TEST_F(LocalizeTest, NestedBlocksAndRawBytesAreSkipped)
{
    ASSERT_TRUE(LocalizeForm(L"skips.txt", "Wanted", window));
    EXPECT_EQ(window[L"Label1"].text, L"applied");
    // The count shows that no skipped content was applied first and then overwritten by the right
    // text.
    EXPECT_EQ(window[L"Label1"].textSets, 1);
    EXPECT_EQ(window[L"Label2"].textSets, 0);
}

TEST_F(LocalizeTest, WantedSectionsApplyInOrderUntilAHeaderWithoutBrace)
{
    ASSERT_TRUE(LocalizeForm(L"sections.txt", "Wanted", window));
    EXPECT_EQ(window[L"Label1"].text, L"second");
    // Two writes with "second" as the result: both matching sections were applied, and the later
    // one wins.
    EXPECT_EQ(window[L"Label1"].textSets, 2);
    EXPECT_EQ(window[L"Label2"].text, L"kept");
}

TEST_F(LocalizeTest, NegativeByteCountIsAnErrorAndAppliesNothing)
{
    // The failure must show in three ways: the return value, the untouched label and one message
    // quoting the bad count.
    EXPECT_FALSE(LocalizeForm(L"negative_skip.txt", "Wanted", window));
    EXPECT_EQ(window[L"Label1"].textSets, 0);
    EXPECT_EQ(debugOut, L"ReadLanguageSections() : Illegal byte count '-5'.\r\n");
}

TEST_F(LocalizeTest, MenuCaptionsAndFiltersAreTakenAsTheyStand)
{
    FakeMenu menu({L"MenuFile", L"MenuEdit", L"MenuAlone"});
    ASSERT_TRUE(LocalizeMenu(L"menus.txt", "MenuSample", menu));
    EXPECT_EQ(menu.captions[L"MenuFile"], L"ファイル(&F)");
    EXPECT_EQ(menu.captions[L"MenuEdit"], L"a\\nb");
    EXPECT_EQ(menu.captions[L"MenuAlone"], L"design");

    // More lines than entries: only the entries the dialog has change.
    FakeDialog dialog(2);
    ASSERT_TRUE(LocalizeFileDialog(L"menus.txt", "OpenSample", dialog));
    EXPECT_EQ(dialog.filters, (std::vector<std::wstring>{L"Zorvane (*.zro)|*.zro", L"All files (*.*)|*.*"}));

    // An absent section changes nothing and is no failure.
    EXPECT_TRUE(LocalizeMenu(L"menus.txt", "NoSuchSection", menu));
    // Surplus filter lines, an unmatched menu item and an absent section are all silent.
    EXPECT_EQ(debugOut, L"");
}

TEST_F(LocalizeTest, NothingWithoutALanguageOrAFile)
{
    FakeMenu menu({L"MenuFile"});
    // Runs while the language is still "Sample", so the missing file alone causes this failure.
    // The calls after the language is cleared name files that other tests load successfully.
    EXPECT_FALSE(LocalizeMenu(L"no_such_file.txt", "MenuSample", menu));
    SetFixedText(gIniInfo.Language, L"");
    EXPECT_FALSE(LocalizeMenu(L"menus.txt", "MenuSample", menu));
    EXPECT_FALSE(LocalizeForm(L"sections.txt", "Wanted", window));
    EXPECT_EQ(menu.captions[L"MenuFile"], L"design");
    EXPECT_EQ(window[L"Label1"].textSets, 0);
}

TEST_F(LocalizeTest, MainWindowSectionsComeFromOneReading)
{
    FakeMenu menu({L"MenuFile"});
    window.Add(L"BtnComSelect", MControlTextKind::Button);
    // The four dialogs get different expected texts, so two sections assigned to the wrong dialogs
    // would show.
    FakeDialog open(1), saveAs(1), openMaterial(1), saveMaterial(1);
    ASSERT_TRUE(LocalizeMainWindow(L"main.txt", menu, window, open, saveAs, openMaterial, saveMaterial));
    EXPECT_EQ(menu.captions[L"MenuFile"], L"File(&F)");  // not the popup's
    EXPECT_EQ(window[L"BtnComSelect"].text, L"Select");
    EXPECT_EQ(window[L"BtnComSelect"].hint, L"Select tool");
    EXPECT_EQ(open.filters[0], L"Documents (*.zro)|*.zro");
    EXPECT_EQ(saveAs.filters[0], L"Save as (*.zro)|*.zro");
    EXPECT_EQ(openMaterial.filters[0], L"Materials (*.zrm)|*.zrm");
    EXPECT_EQ(saveMaterial.filters[0], L"Save materials (*.zrm)|*.zrm");

    FakeMenu popup({L"MenuFile"});
    ASSERT_TRUE(LocalizeMenu(L"main.txt", "PopupSimple", popup));
    EXPECT_EQ(popup.captions[L"MenuFile"], L"popup");
}

TEST_F(LocalizeTest, ReaderOfAStreamKeepsTheWantedBodies)
{
    char text[] = "Skip {\n}\nB {\nx 1\n\ny \"2 3\"\n}\nA {\n}\n";
    // The size leaves out the terminating NUL, which the reader would otherwise meet as a byte of
    // the file.
    FILE* file = fmemopen(text, sizeof text - 1, "rb");
    ASSERT_NE(file, nullptr);
    const char* names[] = {"A", "B"};
    std::vector<MLanguageSection> sections;
    ASSERT_TRUE(ReadLanguageSections(file, names, sections));
    // The reader leaves the stream open; closing it is the caller's task.
    std::fclose(file);
    ASSERT_EQ(sections.size(), 2u);
    // Sections come in file order, and name is an index into names: B stands first in the text but
    // second in names, so it gives 1, and A gives 0. "Skip" is not in names and leaves no entry.
    EXPECT_EQ(sections[0].name, 1u);
    // The blank line yields no entry, and the quotes hold "2 3" together as one word while being
    // removed themselves.
    EXPECT_EQ(sections[0].lines,
              (std::vector<std::vector<std::string>>{{"x", "1"}, {"y", "2 3"}}));
    EXPECT_EQ(sections[1].name, 0u);
    EXPECT_TRUE(sections[1].lines.empty());
}

}  // namespace
