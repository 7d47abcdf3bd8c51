// The progress window's factory: the installed one, else a window that
// shows nothing.
#include <gtest/gtest.h>

#include "tests/platform/fake_progress.h"

TEST(ProgressTest, FactoryGivesTheInstalledWindowElseAQuietOne)
{
    std::unique_ptr<MProgress> quiet = CreateProgress();
    ASSERT_NE(quiet, nullptr);
    // The default window has to accept the usual sequence of calls; returning from them is all
    // that is asked.
    quiet->SetRange(0, 100);
    quiet->SetPosition(50);
    quiet->SetText(L"50%");
    quiet->Close();

    FakeProgress* made = nullptr;
    SetProgressFactory([&made]() -> std::unique_ptr<MProgress> {
        auto progress = std::make_unique<FakeProgress>();
        made = progress.get();
        return progress;
    });
    std::unique_ptr<MProgress> progress = CreateProgress();
    EXPECT_EQ(progress.get(), made);
    SetProgressFactory({});
    // The first window is still alive, so a new one cannot get its address by chance.
    EXPECT_NE(CreateProgress().get(), made);
}
