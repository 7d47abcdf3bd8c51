/*
 * Checks the tools' beep and dialog outlets: without a handler a beep has no effect and a dialog
 * counts as cancelled, and once one is installed its effect or answer reaches the caller.
 */
#include "tools/tool_services.h"

#include <gtest/gtest.h>

TEST(ToolServices, SilentAndCancelledUntilInstalledThenTheFakesAnswer)
{
    ToolBeep();  // nothing installed: no effect
    int beeps = 0;
    const MBeepHandler previous = SetToolBeep([&] { ++beeps; });
    ToolBeep();
    ToolBeep();
    EXPECT_EQ(beeps, 2);
    // The lambda refers to the local beeps, so it must be uninstalled first.
    SetToolBeep(previous);
    ToolBeep();
    EXPECT_EQ(beeps, 2);

    struct Angle {
        float degrees;
    };
    MToolDialog<Angle> dialog;
    EXPECT_FALSE(dialog.Run(Angle{15.0f}).has_value());
    dialog.Install([](const Angle& initial) { return std::optional<Angle>(Angle{initial.degrees * 2.0f}); });
    const std::optional<Angle> confirmed = dialog.Run(Angle{15.0f});
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->degrees, 30.0f);
    dialog.Install([](const Angle&) { return std::optional<Angle>(); });
    EXPECT_FALSE(dialog.Run(Angle{15.0f}).has_value());
}
