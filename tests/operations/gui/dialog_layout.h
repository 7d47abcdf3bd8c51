#pragma once
// A check shared by the dialog tests: every visible control lies inside its
// parent, so nothing is cut off. With ZR_SCREENSHOTS set to a folder the
// window is also saved there as name.png to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QString>
#include <QWidget>

inline void ExpectControlsInside(QWidget& window, const char* name)
{
    window.show();
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible() || !child->parentWidget() || child->isWindow())
            continue;
        const QRect area = child->parentWidget()->rect();
        EXPECT_TRUE(area.contains(child->geometry())) << child->objectName().toStdString() << " in " << name;
    }
    if (const char* folder = std::getenv("ZR_SCREENSHOTS"))
        window.grab().save(QString(folder) + "/" + name + ".png");
}
