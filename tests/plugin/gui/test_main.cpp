// Widget tests: one QApplication for the whole run, then GoogleTest. The
// platform, style and dpi are fixed here as well as in the test environment,
// because ctest lists the tests by running the binary without it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    QApplication::setStyle("Fusion");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
