#include "ui/gui/vcl_font.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPalette>
#include <QRawFont>
#include <QTextLayout>

#include "ui/gui/font_stand_ins.h"
#include "ui/gui/vcl_label.h"

namespace {

TEST(VclFontTest, FontColourLeavesDisabledTextGrey)
{
    QWidget form;
    auto* check = new QCheckBox(QStringLiteral("Alpha"), &form);
    // Taken before the font is set, so it is the style's own grey.
    const QColor disabled = check->palette().color(QPalette::Disabled, QPalette::WindowText);
    TFont font;
    font.Color = clRed;
    SetFont(form, font);
    check->setEnabled(false);

    const QPalette palette = check->palette();
    // Text, button captions and edit contents use different roles, so the colour has to reach all
    // three.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        EXPECT_EQ(palette.color(QPalette::Active, role), QColor(Qt::red));
        EXPECT_EQ(palette.color(QPalette::Inactive, role), QColor(Qt::red));
    }
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), disabled);
    EXPECT_NE(disabled, QColor(Qt::red));
    // A disabled control still reports the font it was given.
    EXPECT_EQ(FontOf(*check).Color, clRed);
}

// The faces that draw a text, run by run.
QStringList FacesDrawing(const QFont& font, const QString& text)
{
    // Qt splits text into glyph runs by the face that draws them, which shows the fallback really
    // used and not just the one asked for. There are no runs until a line has been laid out.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    return faces;
}

TEST(VclFontTest, MissingWindowsFacesAreDrawnWithInstalledFacesOfCloseMetrics)
{
    struct Row {
        const wchar_t* name;
        QStringList families;
        const wchar_t* installed;
    };
    const Row rows[] = {
        {L"Tahoma", {"Tahoma", "Liberation Sans", "Noto Sans CJK JP"}, L"Liberation Sans"},
        {L"tahoma", {"tahoma", "Liberation Sans", "Noto Sans CJK JP"}, L"Liberation Sans"},
        {L"MS UI Gothic", {"MS UI Gothic", "Noto Sans CJK JP"}, L"Noto Sans CJK JP"},
        {L"MS P Gothic", {"MS P Gothic", "Noto Sans CJK JP"}, L"Noto Sans CJK JP"},
        {L"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", {"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", "Noto Sans CJK JP"},
         L"Noto Sans CJK JP"},
        {L"Verdana", {"Verdana", "DejaVu Sans", "Noto Sans CJK JP"}, L"DejaVu Sans"},
        // An installed face is itself; an unknown missing one is left to
        // fontconfig and the system's face.
        {L"DejaVu Serif", {"DejaVu Serif", "Noto Sans CJK JP"}, L"DejaVu Serif"},
        {L"No Such Face", {"No Such Face"}, nullptr},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FontFamiliesFor(row.name), row.families) << QString::fromWCharArray(row.name).toStdString();
        const std::wstring system =
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdWString();
        EXPECT_EQ(InstalledFontName(row.name), row.installed ? std::wstring(row.installed) : system);
    }
}

TEST(VclFontTest, TheDesignFontKeepsItsNameAndPixelsAndDrawsJapaneseWithAJapaneseFace)
{
    QWidget form;
    SetFont(form, TFont{});
    EXPECT_EQ(FontOf(form).Name, L"Tahoma");
    // A negative height counts the pixels of the characters themselves, so -11 becomes a pixel
    // size of 11.
    EXPECT_EQ(FontOf(form).Height, -11);
    EXPECT_EQ(QFontInfo(form.font()).family(), QString("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form.font()).pixelSize(), 11);
    EXPECT_EQ(FacesDrawing(form.font(), "Opacity"), QStringList{"Liberation Sans"});
    // Liberation Sans lacks these characters, so the next family in the list draws them.
    EXPECT_EQ(FacesDrawing(form.font(), QString::fromWCharArray(L"\u4e0d\u900f\u660e\u5ea6")),  // 不透明度
              QStringList{"Noto Sans CJK JP"});
    // Only the name changes; the stand-ins follow it.
    SetFontName(form, L"MS UI Gothic");
    EXPECT_EQ(QFontInfo(form.font()).family(), QString("Noto Sans CJK JP"));
    EXPECT_EQ(QFontInfo(form.font()).pixelSize(), 11);
}

TEST(VclFontTest, AnAutoSizedLabelFollowsItsFontAndARightJustifiedOneKeepsItsRightEdge)
{
    QWidget form;
    auto* left = new TLabel(&form);
    left->move(10, 0);
    left->SetCaption(L"Shininess");
    auto* right = new TLabel(&form);
    right->SetAlignment(taRightJustify);
    // The right edge is 10 + 80 - 1 = 89, because QRect counts the last pixel inside. Sizing to
    // the caption has to move the left edge instead.
    right->setGeometry(10, 20, 80, 13);
    right->SetCaption(L"Shininess");
    EXPECT_EQ(right->geometry().right(), 89);
    // Kept from the default font, to compare with the larger one.
    const int narrow = left->width();

    TFont wide;
    wide.Name = L"DejaVu Sans";
    wide.Height = -15;
    // Set on the form, not on the labels, so they have to resize when the font is passed down to
    // them.
    SetFont(form, wide);
    EXPECT_GT(left->width(), narrow);
    EXPECT_EQ(left->width(), left->sizeHint().width());
    EXPECT_EQ(left->x(), 10);
    EXPECT_EQ(right->width(), right->sizeHint().width());
    EXPECT_EQ(right->geometry().right(), 89);
}

}  // namespace
