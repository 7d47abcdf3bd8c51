// Direct3D widget tests: a real X display (the virtual one of xvfb-run) and
// Mesa's software driver, so the pixels are the same on every machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("QT_FONT_DPI", "96", 1);
    QApplication::setStyle("Fusion");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
