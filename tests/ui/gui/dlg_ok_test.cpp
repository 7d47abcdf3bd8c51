/*
 * Exercises the base OK/Cancel dialog through a small derived one: modal results, language texts,
 * lifetime under an owner, and the font taken from the settings. The dialog code reads its folder,
 * language and font from globals, so the fixture sets them before each test and clears them after
 * it. ShowModal blocks until the dialog closes, so input is queued on a zero timer beforehand and
 * runs inside the modal loop.
 */
#include "ui/gui/dlg_ok.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_font.h"

namespace {

// A derived dialog as the forms write them: controls, then its texts.
class TDlgTest : public TDlgOK {
public:
    // The label gets its name and design text before Localize runs, so a language section can
    // replace that text; with no language chosen it stays 幅.
    explicit TDlgTest(QObject* owner) : TDlgOK(owner), LabelWidth(new QLabel(this))
    {
        LabelWidth->setObjectName("LabelWidth");
        LabelWidth->setText(QString::fromStdWString(L"幅"));
        Localize(L"dialog.txt", "TestDialog");
    }

    QLabel* LabelWidth;
};

struct DlgOkTest : testing::Test {
    void SetUp() override
    {
        // The L prefix on the empty literal makes the whole concatenated path a wide string.
        gProgramFolder = L"" ZR_FIXTURES "/ui";
        gIniInfo.Language[0] = L'\0';
        gIniInfo.UiFont = MFontDescription{};
    }
    void TearDown() override
    {
        gProgramFolder.clear();
        gIniInfo.Language[0] = L'\0';
        gIniInfo.UiFont = MFontDescription{};
    }

    // Shows dialog modally and presses key in it.
    static TModalResult ShowAndPress(TDlgOK& dialog, Qt::Key key)
    {
        // Queued before ShowModal, because a key click written after it would not run until the
        // dialog had already closed.
        QTimer::singleShot(0, &dialog, [&dialog, key] { QTest::keyClick(&dialog, key); });
        return dialog.ShowModal();
    }
};

TEST_F(DlgOkTest, EnterIsOkAndEscIsCancel)
{
    TDlgTest dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(312, 213));
    EXPECT_EQ(ShowAndPress(dialog, Qt::Key_Return), mrOk);
    // The same dialog is shown again, so the mrOk of the first run must not linger in the second
    // result.
    EXPECT_EQ(ShowAndPress(dialog, Qt::Key_Escape), mrCancel);

    int cancelClicks = 0;
    // A click handler on the button runs in addition to closing: the result is still mrCancel.
    dialog.BtnCancel->OnClick = [&](QObject*) { ++cancelClicks; };
    EXPECT_EQ(ShowAndPress(dialog, Qt::Key_Escape), mrCancel);
    EXPECT_EQ(cancelClicks, 1) << "Esc presses the cancel button";

    QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.OkBtn, Qt::LeftButton); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
}

TEST_F(DlgOkTest, TextsComeFromTheSectionOfTheChosenLanguage)
{
    {
        TDlgTest builtIn(nullptr);  // no language: the design's texts
        EXPECT_EQ(builtIn.OkBtn->GetCaption(), L"OK");
        EXPECT_EQ(builtIn.BtnCancel->GetCaption(), L"ｷｬﾝｾﾙ");
        EXPECT_EQ(builtIn.LabelWidth->text(), QString::fromStdWString(L"幅"));
    }
    std::wcscpy(gIniInfo.Language, L"Fixture");
    // Built after the language is set, since the texts are looked up in the constructor.
    TDlgTest localized(nullptr);
    EXPECT_EQ(localized.OkBtn->GetCaption(), L"Accept");
    EXPECT_EQ(localized.BtnCancel->GetCaption(), L"Dismiss");
    EXPECT_EQ(localized.LabelWidth->text(), QString("Width"));

    // A missing file leaves the texts and the dialog works.
    localized.Localize(L"missing.txt", "TestDialog");
    EXPECT_EQ(localized.OkBtn->GetCaption(), L"Accept");
    EXPECT_EQ(ShowAndPress(localized, Qt::Key_Return), mrOk);
}

TEST_F(DlgOkTest, TheOwnerFreesTheDialog)
{
    auto* owner = new QObject;
    // QPointer turns null when its object is destroyed, which lets the test see the deletion made
    // by the owner.
    QPointer<TDlgTest> dialog = new TDlgTest(owner);
    EXPECT_EQ(dialog->GetOwner(), owner);
    EXPECT_EQ(dialog->parent(), nullptr) << "a window of its own";
    delete owner;
    EXPECT_TRUE(dialog.isNull());

    // Deleted before its owner: fine.
    QObject keeper;
    // The keeper dies at the end of the scope, after the dialog; a link left behind would delete
    // the dialog twice.
    delete new TDlgTest(&keeper);
}

TEST_F(DlgOkTest, FormFontFollowsTheMainWindowsFont)
{
    TDlgTest dialog(nullptr);
    auto* bold = new QLabel("Bold", &dialog);
    TFont boldFont;
    // Heights are negative pixel sizes: a PixelHeight of 15 in the settings comes back as -15
    // below.
    boldFont.Height = -13;
    boldFont.Style = kFontStyleBold;
    boldFont.Color = clRed;
    SetFont(*bold, boldFont);
    auto* button = new TMaxButton(&dialog);
    TFont buttonFont;
    buttonFont.Height = -9;
    SetFont(*button, buttonFont);
    auto* check = new TMaxCheck(&dialog);  // takes its parent's font
    auto* ownCheck = new TMaxCheck(&dialog);
    TFont italic;
    italic.Name = L"Courier";
    italic.Style = kFontStyleItalic;
    SetFont(*ownCheck, italic);

    // The face name in UiFont is still empty here, so the design's Tahoma at -11 stays.
    SetFormFont(&dialog);  // before the settings were applied: the design's font
    EXPECT_EQ(FontOf(dialog).Name, L"Tahoma");
    EXPECT_EQ(FontOf(dialog).Height, -11);

    std::wcscpy(gIniInfo.UiFont.FaceName, L"DejaVu Sans");
    gIniInfo.UiFont.PixelHeight = 15;
    SetFormFont(&dialog);
    const TFont form = FontOf(dialog);
    EXPECT_EQ(form.Name, L"DejaVu Sans");
    EXPECT_EQ(form.Height, -15);
    EXPECT_EQ(FontOf(*check).Name, L"DejaVu Sans");
    EXPECT_EQ(FontOf(*check).Height, -15);
    EXPECT_EQ(FontOf(*dialog.OkBtn).Height, -15);

    // A label with its own font takes the new face but keeps its height, style and colour.
    const TFont label = FontOf(*bold);
    EXPECT_EQ(label.Name, L"DejaVu Sans");
    EXPECT_EQ(label.Height, -13);
    EXPECT_EQ(label.Style, kFontStyleBold);
    EXPECT_EQ(ColorToRGB(label.Color), clRed);
    EXPECT_EQ(FontOf(*button).Name, L"DejaVu Sans");
    EXPECT_EQ(FontOf(*button).Height, -9);
    EXPECT_EQ(FontOf(*ownCheck).Name, L"Courier") << "other kinds keep their own face";

    // A later change of the main window's font reaches the next dialog.
    std::wcscpy(gIniInfo.UiFont.FaceName, L"DejaVu Serif");
    TDlgTest next(nullptr);
    SetFormFont(&next);
    EXPECT_EQ(FontOf(next).Name, L"DejaVu Serif");
}

} // namespace
