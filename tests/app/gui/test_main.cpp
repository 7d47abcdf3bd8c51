// Widget tests: one QApplication for the whole run, then GoogleTest. The
// platform, style and dpi are fixed here as well as in the test environment,
// because ctest lists the tests by running the binary without it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "operations/gui/dlg_primitive.h"

int main(int argc, char** argv)
{
    // ZR_TEST_PLATFORM runs them on a real display server instead (xcb under
    // Xvfb), for what only it shares between programs.
    const char* platform = std::getenv("ZR_TEST_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform ? platform : "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    QApplication::setStyle("Fusion");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program does: its run-wide window goes before the application.
    ReleaseDlgPrimitive();
    return result;
}
