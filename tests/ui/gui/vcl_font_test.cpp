#include "ui/gui/vcl_font.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPalette>

namespace {

TEST(VclFontTest, FontColourLeavesDisabledTextGrey)
{
    QWidget form;
    auto* check = new QCheckBox(QStringLiteral("Alpha"), &form);
    const QColor disabled = check->palette().color(QPalette::Disabled, QPalette::WindowText);
    TFont font;
    font.Color = clRed;
    SetFont(form, font);
    check->setEnabled(false);

    const QPalette palette = check->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        EXPECT_EQ(palette.color(QPalette::Active, role), QColor(Qt::red));
        EXPECT_EQ(palette.color(QPalette::Inactive, role), QColor(Qt::red));
    }
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), disabled);
    EXPECT_NE(disabled, QColor(Qt::red));
    // A disabled control still reports the font it was given.
    EXPECT_EQ(FontOf(*check).Color, clRed);
}

}  // namespace
