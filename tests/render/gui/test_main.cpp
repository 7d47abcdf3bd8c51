// OpenGL widget tests: one QApplication on the X server xvfb-run provides,
// Mesa's software driver behind it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

// Mesa's driver and D-Bus keep blocks for the life of the process, which
// the leak checker would report at exit.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    QApplication::setStyle("Fusion");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
