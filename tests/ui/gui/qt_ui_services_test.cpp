/*
 * Runs the Qt user interface services against real message boxes, the application's cursor and the
 * real clipboard. Boxes block their caller, so BoxAnswerer queues the answer first and keeps the
 * texts it saw for checking afterwards. The cursor and the clipboard are shared by the whole
 * process, so those tests put them into a known state themselves.
 */
#include "ui/gui/qt_ui_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "ui/gui/vcl_screen.h"

namespace {

// Presses the button of the open box, or closes it by its title bar for
// NoButton;
// records its texts.
struct BoxAnswerer {
    QMessageBox::StandardButton press;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Call this before opening the box. The zero timer fires only once the event loop runs, which
    // is then the loop of the modal box itself. The lambda holds this, so the answerer must
    // outlive the box.
    void Arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion leaves only the lambda, not the test around it.
            ASSERT_NE(box, nullptr);
            // The texts are read before the click, while the box is certain to be open.
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            if (press == QMessageBox::NoButton)
                box->close();
            else
                box->button(press)->click();
        });
    }
};

} // namespace

TEST(QtUiServices, BoxesAnswerWithThePressedButton)
{
    TQtUiServices services;
    // Closing by the title bar gives the mildest answer the buttons allow: Cancel for YesNoCancel,
    // but No for YesNo, which has no Cancel.
    const struct {
        MBoxButtons buttons;
        QMessageBox::StandardButton press;
        MBoxAnswer answer;
    } cases[] = {
        {MBoxButtons::Ok, QMessageBox::Ok, MBoxAnswer::Ok},
        {MBoxButtons::YesNoCancel, QMessageBox::Yes, MBoxAnswer::Yes},
        {MBoxButtons::YesNoCancel, QMessageBox::No, MBoxAnswer::No},
        {MBoxButtons::YesNoCancel, QMessageBox::NoButton, MBoxAnswer::Cancel},
        {MBoxButtons::YesNo, QMessageBox::NoButton, MBoxAnswer::No},
        {MBoxButtons::OkCancel, QMessageBox::Cancel, MBoxAnswer::Cancel},
    };
    for (const auto& c : cases) {
        BoxAnswerer answerer{c.press, {}, {}};
        answerer.Arm();
        EXPECT_EQ(services.MessageBox(L"ファイルの保存に失敗しました", L"保存エラー", MBoxIcon::Warning, c.buttons),
                  c.answer);
        EXPECT_EQ(answerer.text, QString::fromStdWString(L"ファイルの保存に失敗しました"));
        EXPECT_EQ(answerer.title, QString::fromStdWString(L"保存エラー"));
        EXPECT_EQ(answerer.icon, QMessageBox::Warning);
    }
}

TEST(QtUiServices, TheBusyCursorNestsAndGivesBackTheCursorBeforeIt)
{
    TQtUiServices services;
    SetScreenCursor(crDefault);
    // A cursor other than the default shows that the earlier one is restored and not merely reset.
    const TCursor before = crCross;
    SetScreenCursor(before);
    services.SetBusyCursor(true);
    EXPECT_EQ(GetScreenCursor(), crHourGlass);
    services.SetBusyCursor(true);
    // Two starts and one end leave one start open, so the hourglass stays.
    services.SetBusyCursor(false);
    EXPECT_EQ(GetScreenCursor(), crHourGlass);
    services.SetBusyCursor(false);
    EXPECT_EQ(GetScreenCursor(), before);
    // An end without a start changes nothing.
    services.SetBusyCursor(false);
    EXPECT_EQ(GetScreenCursor(), before);
    SetScreenCursor(crDefault);
}

TEST(QtUiServices, PicturesCrossTheClipboardInTheFormatAsked)
{
    TQtUiServices services;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // One odd pixel in the last corner makes a flipped or mirrored picture compare unequal.
    picture.setPixelColor(2, 1, QColor(250, 5, 5));

    // Another program's picture reads as the BMP bytes asked for.
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(services.HasClipboardData("image/bmp"));
    EXPECT_FALSE(services.HasClipboardData("application/x-zorvane-mesh"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(services.ReadClipboardData("image/bmp", bytes));
    QImage read;
    ASSERT_TRUE(read.loadFromData(bytes.data(), int(bytes.size()), "BMP"));
    // The decoder may choose another pixel format, and QImage compares formats as well as pixels.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);

    // Ours goes out as the bytes and as an image other programs can read.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(services.OfferClipboardData("image/bmp", bytes));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
    std::vector<uint8_t> again;
    ASSERT_TRUE(services.ReadClipboardData("image/bmp", again));
    EXPECT_EQ(again, bytes);
}
