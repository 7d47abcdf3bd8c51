/*
 * Exercises a line edit that filters numbers, limits its text by encoded bytes and reacts to Enter
 * and to focus. Each test starts with a fresh form, shown and active, with the edit focused. The
 * change handler records the text as a handler sees it, so a test can check the steps as well as
 * the result. The code page and the static select switch outlive a test, so the tests that change
 * them set them back.
 */
#include "ui/gui/max_edit.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/codepage.h"

namespace {

// The form comes first because both edits are created as its children; it deletes them when it
// goes.
struct EditTest : testing::Test {
    QWidget form;
    TMaxEdit* edit = new TMaxEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
    std::vector<std::wstring> changes;

    void SetUp() override
    {
        edit->OnChange = [this](QObject*) { changes.push_back(edit->GetText()); };
        other->move(0, 40);
        form.show();
        form.activateWindow();
        // Keyboard focus takes effect only in an active window, so the wait comes before
        // setFocus().
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
};

TEST_F(EditTest, NumberOnlyKeepsADecimalNumber)
{
    edit->NumberOnly = true;
    // A minus is kept only ahead of the other kept characters, and only the first point stays. In
    // "a-1.2.3" the a goes, the minus then leads, and the second point goes: "-1.23".
    const struct {
        const wchar_t* pasted;
        const wchar_t* kept;
    } cases[] = {
        {L"a-1.2.3", L"-1.23"}, {L"1-2", L"12"}, {L"+5", L"5"}, {L"--3", L"-3"},
        {L"1e5", L"15"},        {L"", L""},      {L"abc", L""}, {L"-.5", L"-.5"},
    };
    for (const auto& c : cases) {
        // Starting from "9" makes every case a real change, even those that end up empty.
        edit->SetText(L"9");
        changes.clear();
        edit->SetText(c.pasted);
        EXPECT_EQ(edit->GetText(), c.kept) << c.pasted;
        for (const std::wstring& seen : changes)
            EXPECT_EQ(seen, c.kept) << "handlers only see the kept text: " << c.pasted;
    }

    // A filtered change reaches OnChange twice, an unfiltered one once.
    edit->SetText(L"");
    changes.clear();
    edit->SetText(L"1.2.");
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"1.2", L"1.2"}));
    changes.clear();
    edit->SetText(L"7");
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"7"}));

    // Typed: letters never get in; '+' gets in and is dropped again.
    edit->SetText(L"");
    QTest::keyClicks(edit, "x1+2.a3");
    EXPECT_EQ(edit->GetText(), L"12.3");
}

TEST_F(EditTest, AnsiLengthLimitRefusesTheByteTooMany)
{
    // The code page is not a property of the edit, so its old name is saved here and restored at
    // the end.
    const std::string previous = GetAnsiCodePageName();
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    // The limit counts bytes in the code page, not characters; thirty letters leave room for one
    // more byte.
    edit->MaxAnsiLength = 31;
    edit->SetText(std::wstring(30, L'a'));
    edit->setCursorPosition(10);
    QTest::keyClicks(edit, "b");  // 31 bytes: taken
    EXPECT_EQ(edit->GetText().size(), 31u);
    EXPECT_EQ(edit->cursorPosition(), 11);
    QTest::keyClicks(edit, "c");  // 32 bytes: refused, caret kept
    EXPECT_EQ(edit->GetText().size(), 31u);
    EXPECT_EQ(edit->GetText().find(L'c'), std::wstring::npos);
    // The caret moves on from 11 to 12 although the c itself is gone.
    EXPECT_EQ(edit->cursorPosition(), 12);

    // A double-byte character that would pass the limit.
    edit->SetText(std::wstring(30, L'a'));
    changes.clear();
    edit->insert(QString::fromUtf8("\u3042"));  // two bytes in CP932
    EXPECT_EQ(edit->GetText(), std::wstring(30, L'a'));
    EXPECT_EQ(changes.back(), std::wstring(30, L'a'));
    // 29 + 2 bytes is exactly 31 and fits, whereas 30 + 2 above did not; the character is taken
    // whole or not at all.
    edit->SetText(std::wstring(29, L'a'));
    edit->insert(QString::fromUtf8("\u3042"));
    EXPECT_EQ(edit->GetText(), std::wstring(29, L'a') + L"\u3042");
    SetAnsiCodePage(previous.c_str());
}

TEST_F(EditTest, EnterGivesUpTheFocusWithExitKey)
{
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    edit->ExitKey = true;
    std::vector<wchar_t> pressed;
    // Attached after the first Enter, so only the second one could be recorded.
    edit->OnKeyPress = [&](QObject*, wchar_t& key) { pressed.push_back(key); };
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_TRUE(pressed.empty()) << "the Enter character is dropped";
}

TEST_F(EditTest, EnterSelectFollowsTheSwitchAtConstruction)
{
    EXPECT_TRUE(edit->EnterSelect);
    TMaxEdit::DisableAllEnterSelect();
    EXPECT_FALSE(TMaxEdit::IsEnableAllEnterSelect());
    TMaxEdit later(&form);
    EXPECT_FALSE(later.EnterSelect);
    EXPECT_TRUE(edit->EnterSelect) << "existing edits keep theirs";
    // The switch is static and would otherwise stay off for edits built by later tests.
    TMaxEdit::EnableAllEnterSelect();
    EXPECT_TRUE(TMaxEdit(&form).EnterSelect);
}

TEST_F(EditTest, EnterAndExitFollowTheFocus)
{
    int enters = 0, exits = 0;
    // The edit already has the focus from SetUp(), so that first entry is not counted.
    edit->OnEnter = [&](QObject*) { ++enters; };
    edit->OnExit = [&](QObject*) { ++exits; };
    other->setFocus();
    edit->setFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

} // namespace
