/*
 * Checks the answers given when no user interface is installed, and that an installed one receives
 * the calls until it is destroyed. The free functions and GetUiServices share one installed
 * object, so a leftover from another test would change the results.
 */
#include "platform/ui_services.h"

#include <gtest/gtest.h>

#include "tests/platform/fake_ui_services.h"

TEST(UiServices, HeadlessDefaultNeverConfirms)
{
    // The setter returns the previous services; null shows that nothing was installed before.
    ASSERT_EQ(SetUiServices(nullptr), nullptr);
    EXPECT_FALSE(OpenUrl("file:///tmp/x.htm"));
    EXPECT_EQ(AskQuestion(L"q", L"c", MBoxButtons::YesNo), MBoxAnswer::No);
    EXPECT_EQ(AskQuestion(L"q", L"c", MBoxButtons::YesNoCancel), MBoxAnswer::Cancel);
    EXPECT_EQ(GetUiServices().MessageBox(L"t", L"c", MBoxIcon::Warning, MBoxButtons::Ok), MBoxAnswer::Ok);
}

TEST(UiServices, InstalledServicesAnswerUntilRemoved)
{
    {
        // The inner scope ends the fake's life, so the last check runs without it.
        FakeUiServices fake;
        fake.answer = MBoxAnswer::Yes;
        ShowMessageBox(L"text", L"caption", MBoxIcon::Warning);
        EXPECT_EQ(AskQuestion(L"save?", L"Save", MBoxButtons::YesNoCancel), MBoxAnswer::Yes);
        EXPECT_TRUE(OpenUrl("https://example.org/"));
        ASSERT_EQ(fake.boxes.size(), 2u);
        EXPECT_EQ(fake.boxes[0].text, L"text");
        EXPECT_EQ(fake.boxes[0].buttons, MBoxButtons::Ok);
        EXPECT_EQ(fake.boxes[1].icon, MBoxIcon::Question);
        EXPECT_EQ(fake.boxes[1].buttons, MBoxButtons::YesNoCancel);
        EXPECT_EQ(fake.urls, std::vector<std::string>{"https://example.org/"});
    }
    EXPECT_FALSE(OpenUrl("https://example.org/"));
}
