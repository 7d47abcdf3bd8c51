#include "ui/gui/panel_layout_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <QWidget>

#include "image/dib_stream.h"
#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_group_box.h"

namespace fs = std::filesystem;

namespace {

// Pixel (x, y) of the icon image: red x, green 10 y, blue 77.
QRgb IconPixel(int x, int y)
{
    return qRgb(x, 10 * y, 77);
}

void WriteIconImage(const fs::path& path)
{
    DibStream image;
    ASSERT_TRUE(image.Create(240, 24, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 240; ++x) {
            uint8_t* p = image.GetRowPtr(y) + 3 * x;
            p[0] = 77;
            p[1] = uint8_t(10 * y);
            p[2] = uint8_t(x);
        }
    ASSERT_TRUE(image.SaveBmpFileW(path.wstring().c_str()));
}

QImage SolidGlyph(QRgb colour)
{
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(colour);
    return glyph;
}

// A program folder in a temporary place with the style fixtures and the
// 240 x 24 icon image in its Data folder (and a decoy one level up).
class PanelLayoutLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("zr_style_" + std::to_string(::getpid()));
        fs::create_directories(root / "program" / "Data");
        for (const char* name : {"grammar.style", "second_icon.style"})
            fs::copy_file(fs::path(ZR_FIXTURES) / "style" / "Data" / name, root / "program" / "Data" / name);
        WriteIconImage(root / "program" / "Data" / "icons.bmp");
        WriteIconImage(root / "program" / "icons.bmp");
        savedFolder = gProgramFolder;
        SetFixedText(savedStyle, gIniInfo.StyleFile);
        gProgramFolder = (root / "program").wstring();
        window.setObjectName("FormMain");
        panel = new QWidget(&window);
        panel->setObjectName("PanelCommand");
    }
    void TearDown() override
    {
        gProgramFolder = savedFolder;
        SetFixedText(gIniInfo.StyleFile, savedStyle);
        fs::remove_all(root);
    }

    TMaxButton* Button(const char* name, TMaxButtonStyle style = mbsGradation)
    {
        auto* button = new TMaxButton(panel);
        button->setObjectName(name);
        button->setGeometry(10, 20, 30, 40);
        button->SetGlyph(SolidGlyph(qRgb(1, 2, 3)));
        button->SetDownGlyph(SolidGlyph(qRgb(4, 5, 6)));
        button->SetStyle(style);
        return button;
    }
    TMaxGroupBox* Group(const char* name)
    {
        auto* group = new TMaxGroupBox(panel);
        group->setObjectName(name);
        group->setGeometry(0, 100, 120, 60);
        group->SetMaxHeight(60);
        group->SetStyle(mgbAlias);
        return group;
    }
    void Load(const wchar_t* styleFile)
    {
        SetFixedText(gIniInfo.StyleFile, styleFile);
        LoadPanelLayout(window, hidden);
    }
    static bool IsCutAt(const QImage& glyph, int x0, int y0)
    {
        if (glyph.size() != QSize(24, 24))
            return false;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (glyph.pixel(x, y) != IconPixel(x0 + x, y0 + y))
                    return false;
        return true;
    }

    fs::path root;
    std::wstring savedFolder;
    wchar_t savedStyle[MIniInfo::kNameCapacity];
    QWidget window;
    QWidget* panel = nullptr;
    std::set<std::wstring> hidden;
};

} // namespace

TEST_F(PanelLayoutLoaderTest, AppliesTheGrammarToButtonsAndGroupBoxes)
{
    TMaxButton* move = Button("BtnComMove");
    TMaxGroupBox* edit = Group("GroupEdit");
    TMaxButton* icon = Button("BtnIcon");
    TMaxButton* outside = Button("BtnOutside");
    TMaxButton* iconDown = Button("BtnIconDown");
    TMaxButton* downIcon = Button("BtnDownIcon");
    TMaxButton* shortIcon = Button("BtnShort", mbsInvert);
    TMaxButton* negative = Button("BtnNegative");
    TMaxButton* overflow = Button("BtnOverflow");
    TMaxButton* hiddenButton = Button("BtnHidden");
    TMaxGroupBox* hiddenGroup = Group("GroupHidden");
    TMaxButton* grad = Button("BtnGrad", mbsInvert);
    TMaxButton* lone = Button("BtnLone");
    TMaxButton* plugin = Button("BtnPlugin");
    TMaxButton* unnamed = Button("");
    hiddenButton->hide();  // a line without Invisible would show it again

    Load(L"grammar.style");

    // "BtnComMove * * 40": only the width; no options, so no glyph and the
    // default style, the down glyph kept.
    EXPECT_EQ(move->geometry(), QRect(10, 20, 40, 40));
    EXPECT_TRUE(move->GetGlyph().isNull());
    EXPECT_FALSE(move->GetDownGlyph().isNull());
    EXPECT_EQ(move->GetStyle(), mbsDefault);
    EXPECT_TRUE(move->isVisibleTo(&window));  // "btncommove ... Invisible" names nothing

    // A group box's fourth value is its expanded height; no Alias resets it.
    EXPECT_EQ(edit->pos(), QPoint(0, 0));
    EXPECT_EQ(edit->width(), 200);
    EXPECT_EQ(edit->GetMaxHeight(), 150);
    EXPECT_EQ(edit->GetStyle(), mgbDefault);

    EXPECT_EQ(icon->geometry(), QRect(1, 2, 24, 24));
    EXPECT_TRUE(IsCutAt(icon->GetGlyph(), 0, 0));
    EXPECT_EQ(icon->GetStyle(), mbsInvert);

    // Outside the 240 x 24 image: ignored, the default style.
    EXPECT_TRUE(outside->GetGlyph().isNull());
    EXPECT_EQ(outside->GetStyle(), mbsDefault);

    // Options apply in line order.
    EXPECT_TRUE(IsCutAt(iconDown->GetGlyph(), 24, 0));
    EXPECT_TRUE(IsCutAt(iconDown->GetDownGlyph(), 48, 0));
    EXPECT_EQ(iconDown->GetStyle(), mbsDefault);
    EXPECT_TRUE(IsCutAt(downIcon->GetGlyph(), 24, 0));
    EXPECT_TRUE(IsCutAt(downIcon->GetDownGlyph(), 48, 0));
    EXPECT_EQ(downIcon->GetStyle(), mbsInvert);

    // A short Icon ends the options: GradBtn before it holds, the
    // Invisible inside it is not an option.
    EXPECT_EQ(shortIcon->GetStyle(), mbsGradation);
    EXPECT_TRUE(shortIcon->isVisibleTo(&window));
    EXPECT_EQ(grad->GetStyle(), mbsGradation);

    // Negative and overflowing rectangles are ignored.
    for (TMaxButton* button : {negative, overflow}) {
        EXPECT_TRUE(button->GetGlyph().isNull());
        EXPECT_EQ(button->GetStyle(), mbsDefault);
    }

    // One-token lines, Plugin lines and the empty name touch nothing.
    for (TMaxButton* button : {lone, plugin, unnamed}) {
        EXPECT_EQ(button->geometry(), QRect(10, 20, 30, 40));
        EXPECT_FALSE(button->GetGlyph().isNull());
        EXPECT_EQ(button->GetStyle(), mbsGradation);
        EXPECT_TRUE(button->isVisibleTo(&window));
    }

    EXPECT_FALSE(hiddenButton->isVisibleTo(&window));
    EXPECT_EQ(hiddenButton->x(), 300);
    EXPECT_FALSE(hiddenGroup->isVisibleTo(&window));
    EXPECT_EQ(hiddenGroup->GetStyle(), mgbAlias);
    EXPECT_EQ(hidden, (std::set<std::wstring>{L"BtnHidden", L"GroupHidden"}));

    // A missing file empties the names and leaves the controls.
    Load(L"missing.style");
    EXPECT_TRUE(hidden.empty());
    EXPECT_FALSE(hiddenButton->isVisibleTo(&window));
    EXPECT_TRUE(IsCutAt(icon->GetGlyph(), 0, 0));
}

TEST_F(PanelLayoutLoaderTest, AFailedIconFileLeavesNoImage)
{
    TMaxButton* early = Button("BtnEarly");
    TMaxButton* late = Button("BtnLate");
    TMaxButton* climb = Button("BtnClimb");
    Load(L"second_icon.style");
    EXPECT_TRUE(IsCutAt(early->GetGlyph(), 0, 0));
    EXPECT_TRUE(late->GetGlyph().isNull());
    EXPECT_EQ(late->GetStyle(), mbsDefault);
    // An icon file outside the Data folder is not read.
    EXPECT_TRUE(climb->GetGlyph().isNull());
}
