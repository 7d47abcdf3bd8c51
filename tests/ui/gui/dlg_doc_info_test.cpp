// The document settings dialog: counts, the lights and their directions on
// the sphere, the colours through the colour dialog, OK and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QTimer>

#include "model/document.h"
#include "model/object.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_paint_box.h"

namespace {

// Three lights with distinct directions and colours.
void ThreeLights(MDocument& doc)
{
    doc.lightCount = 3;
    for (int i = 0; i < 3; ++i) {
        // x equals the index, so a light can still be recognised after others are deleted or
        // moved.
        doc.lightDirections[i] = MPoint{float(i), 0.5f, 1.0f};
        doc.lightColors[i][0] = 0.1f * float(i + 1);
    }
}

// Queues the answer to a colour dialog that is not open yet, so call it before the click that
// opens one. The timer fires inside the dialog's event loop, sets the colour and presses OK.
void Answer(TColor color)
{
    QTimer::singleShot(0, [color] {
        auto* dialog = qobject_cast<TDlgColor*>(QApplication::activeModalWidget());
        // This leaves only the lambda, not the test that called Answer.
        ASSERT_NE(dialog, nullptr);
        dialog->SetColor(color);
        dialog->OkBtn->click();
    });
}

} // namespace

TEST(DlgDocInfo, LightsAddDeleteAndStep)
{
    MDocument doc;
    ThreeLights(doc);
    TDlgDocInfo dialog(nullptr);
    dialog.SetDocument(&doc);
    // Three lights fill the dialog, so Add is off; Back is off because the first light is current.
    EXPECT_FALSE(dialog.BtnLightAdd->isEnabled());
    EXPECT_FALSE(dialog.BtnLightBack->isEnabled());
    // Deleting the first leaves the former second and third.
    QTest::mouseClick(dialog.BtnLightDelete, Qt::LeftButton);
    EXPECT_EQ(dialog.GetLightCount(), 2);
    // The lights behind the deleted one move down a slot, which gives x values 1 and 2.
    EXPECT_EQ(dialog.GetLightDirection(0)[0], 1.0f);
    EXPECT_EQ(dialog.GetLightDirection(1)[0], 2.0f);
    // Adding while the first of two is current: the second becomes current,
    // the third takes what its slot holds.
    QTest::mouseClick(dialog.BtnLightAdd, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCurrentLight(), 1);
    EXPECT_EQ(dialog.GetLightCount(), 3);
    // The delete moved lights down but left the third slot as it was, so the added light repeats x
    // = 2.
    EXPECT_EQ(dialog.GetLightDirection(2)[0], 2.0f);
    QTest::mouseClick(dialog.BtnLightNext, Qt::LeftButton);
    QTest::mouseClick(dialog.BtnLightNext, Qt::LeftButton);
    // The first click already reached the last light, so this one must change nothing.
    EXPECT_EQ(dialog.GetCurrentLight(), 2);
    // The caption counts from 1, so index 2 shows as 3.
    EXPECT_EQ(dialog.PanelLightNum->GetCaption(), L"3");
    EXPECT_FALSE(dialog.BtnLightNext->isEnabled());
    // Deleting the last current light steps back.
    QTest::mouseClick(dialog.BtnLightDelete, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCurrentLight(), 1);
    QTest::mouseClick(dialog.BtnLightBack, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCurrentLight(), 0);
    QTest::mouseClick(dialog.BtnLightDelete, Qt::LeftButton);
    EXPECT_EQ(dialog.GetLightCount(), 1);
    // The last light cannot be deleted.
    EXPECT_FALSE(dialog.BtnLightDelete->isEnabled());
    EXPECT_TRUE(dialog.BtnLightAdd->isEnabled());
}

TEST(DlgDocInfo, SphereClicksSetTheDirection)
{
    MDocument doc;
    TDlgDocInfo dialog(nullptr);
    dialog.SetDocument(&doc);
    // The getter returns a pointer, so the numbers are copied to keep something fixed to compare
    // with.
    const float before[3] = {dialog.GetLightDirection(0)[0], dialog.GetLightDirection(0)[1],
                             dialog.GetLightDirection(0)[2]};
    // Outside the circle: nothing.
    dialog.PaintLightMouseDown(mbLeft, 0, 0, 0);
    EXPECT_EQ(dialog.GetLightDirection(0)[0], before[0]);
    EXPECT_EQ(dialog.GetLightDirection(0)[2], before[2]);
    // Just past the rim (r = 47.5) nothing; just inside, a unit direction
    // nearly flat on the screen.
    dialog.PaintLightMouseDown(mbLeft, 0, 95, 47);
    EXPECT_EQ(dialog.GetLightDirection(0)[0], before[0]);
    // The centre is (47.5, 47.5) and y points up: x is 94 - 47.5 = 46.5 and y is 47.5 - 47 = 0.5,
    // both divided by the radius. That leaves z at about 0.204. At x = 95 the distance is just
    // over 47.5, so that click missed.
    dialog.PaintLightMouseDown(mbLeft, 0, 94, 47);
    const float* d = dialog.GetLightDirection(0);
    EXPECT_NEAR(d[0], 46.5f / 47.5f, 1e-6f);
    EXPECT_NEAR(d[1], 0.5f / 47.5f, 1e-6f);
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5f);
    EXPECT_LT(d[2], 0.21f);
    // The centre points at the viewer; the right button does nothing.
    dialog.PaintLightMouseDown(mbLeft, 0, 47, 47);
    // Half a pixel off centre on both axes still leaves z at about 0.9999.
    EXPECT_GT(dialog.GetLightDirection(0)[2], 0.99f);
    dialog.PaintLightMouseDown(mbRight, 0, 90, 47);
    EXPECT_GT(dialog.GetLightDirection(0)[2], 0.99f);
    // A back light stays behind.
    dialog.CheckBackLight->click();
    // Ticking the box turns the current direction round at once, without another click on the
    // sphere.
    EXPECT_LT(dialog.GetLightDirection(0)[2], -0.99f);
    dialog.PaintLightMouseDown(mbLeft, 0, 60, 30);
    EXPECT_LT(dialog.GetLightDirection(0)[2], 0.0f);
    EXPECT_TRUE(dialog.CheckBackLight->isChecked());
}

TEST(DlgDocInfo, CountsColoursOkAndCancel)
{
    MDocument doc;
    ThreeLights(doc);
    // A new document already holds one object, which is why the object count below is 1.
    MObject* object = doc.objects[0];
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = object->AddVertex({float(i), float(i % 2), 0});
    // One face each with four, three and two corners, so every per-size counter should read 1 and
    // the total 3.
    object->AddFace4(4, v[0], v[1], v[2], v[3]);
    const int triangle[3] = {v[0], v[1], v[2]};
    object->AddFace(3, triangle);
    const int line[2] = {v[2], v[3]};
    object->AddFace(2, line);
    {
        TDlgDocInfo dialog(nullptr);
        dialog.SetDocument(&doc);
        dialog.show();
        EXPECT_EQ(dialog.PanelObject->GetCaption(), L"1");
        EXPECT_EQ(dialog.PanelVertex->GetCaption(), L"4");
        EXPECT_EQ(dialog.PanelFace->GetCaption(), L"3");
        EXPECT_EQ(dialog.PanelFace2->GetCaption(), L"1");
        EXPECT_EQ(dialog.PanelFace3->GetCaption(), L"1");
        EXPECT_EQ(dialog.PanelFace4->GetCaption(), L"1");
        EXPECT_EQ(dialog.PanelFacePatch->GetCaption(), L"0");
        // 0.25 * 255 = 63.75, which rounds to 64.
        EXPECT_EQ(dialog.ColorPanel->GetColor(), RGB(64, 64, 64));  // ambient 0.25

        // Changes, then Cancel: the document as it was.
        QTest::mouseClick(dialog.BtnLightDelete, Qt::LeftButton);
        dialog.ColorPanel->SetColor(RGB(255, 0, 0));
        // Must come before the click below, which does not return until the colour dialog closes.
        Answer(RGB(0, 255, 0));
        QTest::mouseClick(dialog.BtnLightColor, Qt::LeftButton);
        dialog.BtnCancel->click();
    }
    // The dialog edits its own copy, so Cancel drops the deletion and both colours. Had the
    // deletion gone through, the first light's red would be 0.2, moved down from the second.
    EXPECT_EQ(doc.lightCount, 3);
    EXPECT_EQ(doc.ambientColor[0], 0.25f);
    EXPECT_EQ(doc.lightColors[0][0], 0.1f);

    TDlgDocInfo dialog(nullptr);
    dialog.SetDocument(&doc);
    dialog.show();
    // 51 / 255 = 0.2, which is checked as the blue part after OK.
    dialog.ColorPanel->SetColor(RGB(255, 0, 51));
    // Makes the second light current, so the colour and the direction set below must land at index
    // 1.
    QTest::mouseClick(dialog.BtnLightNext, Qt::LeftButton);
    Answer(RGB(0, 255, 0));
    QTest::mouseClick(dialog.BtnLightColor, Qt::LeftButton);
    EXPECT_EQ(dialog.GetLightColor(1)[1], 1.0f);
    dialog.PaintLightMouseDown(mbLeft, 0, 47, 47);
    dialog.OkBtn->click();
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(doc.ambientColor[0], 1.0f);
    EXPECT_EQ(doc.ambientColor[2], 0.2f);
    // The chosen colour replaces all of the old one, including its red of 0.2.
    EXPECT_EQ(doc.lightColors[1][0], 0.0f);
    EXPECT_EQ(doc.lightColors[1][1], 1.0f);
    EXPECT_GT(doc.lightDirections[1].z, 0.99f);
    // The light deleted in the cancelled dialog is still there after this OK.
    EXPECT_EQ(doc.lightCount, 3);
}

TEST(DlgDocInfo, BothLanguages)
{
    MDocument doc;
    ThreeLights(doc);
    for (const wchar_t* language : {L"", L"English"}) {
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        TDlgDocInfo dialog(nullptr);
        dialog.SetDocument(&doc);
        // An empty language name stands for the Japanese texts.
        EXPECT_EQ(dialog.windowTitle(), QString::fromWCharArray(*language ? L"Document Settings" : L"ドキュメント設定"));
        dialog.show();
        // Pictures are written only when this variable is set; the language becomes part of the
        // name, so the two do not overwrite each other.
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/doc_info" + QString::fromWCharArray(language) + ".png");
    }
}
