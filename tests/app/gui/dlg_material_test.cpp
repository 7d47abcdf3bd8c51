// The material dialog on copies of a small document: showing and storing,
// edits of several selected materials, clamping, the name checks, stored
// map names from drops, the preview arriving from its thread, Cancel
// releasing the preview's maps, the colour library and help; and the
// overwrite prompt's answers.
#include "app/gui/dlg_material.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/gui/dlg_mat_overwrite.h"
#include "app/gui/texture_drop_target.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"

namespace fs = std::filesystem;

namespace {

// Runs the material dialog on a three-material document inside a temporary program folder. SetUp
// redirects the global program folder, map folders and language there, and TearDown puts them
// back. The tests act as a user would, with clicks, typed keys and drops, then read the dialog's
// own copies through GetCopy. Those copies reach the document through ApplyToDocument(true), while
// ApplyToDocument(false) drops them. The preview picture is drawn on another thread, so tests that
// need it run the event loop until BallImage is set.
class DlgMaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folder.
        folder = fs::temp_directory_path() / ("zorva_dlg_material_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "textures" / "wood");
        fs::create_directories(folder / "doc" / "img");
        fs::create_directories(folder / "elsewhere");
        // A copy, because the colour library test writes ColorLib.txt into it; the source tree
        // stays unchanged.
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        savedFolder = gProgramFolder;
        gProgramFolder = folder.wstring();
        // The destination comes first. The old value has to be saved before the lines below
        // overwrite the setting, or TearDown would restore the test's own folder.
        SetFixedText(savedTexture, gIniInfo.TextureDir);
        SetFixedText(savedBump, gIniInfo.BumpDir);
        SetFixedText(gIniInfo.TextureDir, (folder / "textures").wstring().c_str());
        SetFixedText(gIniInfo.BumpDir, (folder / "textures").wstring().c_str());
        SetFixedText(savedLanguage, gIniInfo.Language);
        SetFixedText(gIniInfo.Language, L"");

        // The folder of this name is the base for maps stored relative to the document, as
        // "img/tile.bmp" in the drop test. The scene file itself is not written.
        document.fileName = (folder / "doc" / "scene.zro").wstring();
        for (const char* name : {"Red", "Green", "Blue"}) {
            auto* m = new MMaterial;
            m->SetName(name);
            m->alpha = 0.5f;
            // ASSERT in SetUp stops the test before its body runs if a material could not be
            // added, as the tests index all three slots.
            ASSERT_GE(document.addMaterial(m), 0);
        }
        // Gives "Green" zero channels to look for: the first test reads color[0] back as 0 to see
        // that showing "Red" wrote nothing into it.
        document.materials[1]->color[0] = 0.0f;
        document.materials[1]->color[2] = 0.0f;
        document.currentMaterial = 0;
    }
    void TearDown() override
    {
        // Globals shared by the whole test program, so a value left behind would point later tests
        // at a folder that is deleted below.
        gProgramFolder = savedFolder;
        SetFixedText(gIniInfo.TextureDir, savedTexture);
        SetFixedText(gIniInfo.BumpDir, savedBump);
        SetFixedText(gIniInfo.Language, savedLanguage);
        fs::remove_all(folder);
    }

    // A 4 x 4 picture file.
    std::wstring WritePicture(const fs::path& path)
    {
        DibStream dib;
        dib.Create(4, 4, 24);
        // The whole pixel buffer is filled, so the file written has defined contents.
        std::fill(dib.GetBits(), dib.GetBits() + dib.GetImageSize(), 0x40);
        EXPECT_TRUE(dib.SaveBmpFileW(path.wstring().c_str()));
        return path.wstring();
    }
    static void Click(TDlgMaterial& dialog, int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = dialog.ListBoxPalette->visualItemRect(dialog.ListBoxPalette->item(row));
        // Sent to the viewport, since visualItemRect gives viewport coordinates and that is where
        // an item view receives its mouse events.
        QTest::mouseClick(dialog.ListBoxPalette->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // Plays a whole drag over a child widget, enter, move and drop, and returns whether the drop
    // was accepted.
    static bool SendDrop(TDlgMaterial& dialog, QWidget* over, const std::vector<std::wstring>& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::wstring& file : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdWString(file)));
        data.setUrls(urls);
        // The events are sent to the dialog and not to the child, so the point is mapped to dialog
        // coordinates; the dialog works out from it which field is meant.
        const QPointF at = over->mapTo(&dialog, over->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&dialog, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&dialog, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&dialog, &drop);
        // What the cursor promises while moving must agree with what the drop does.
        EXPECT_EQ(move.isAccepted(), drop.isAccepted());
        return drop.isAccepted();
    }

    fs::path folder;
    // The saved values live here between SetUp and TearDown, in buffers of the same capacities as
    // the settings.
    std::wstring savedFolder;
    wchar_t savedTexture[MIniInfo::kFolderCapacity];
    wchar_t savedBump[MIniInfo::kFolderCapacity];
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
    // Stands in for the desktop: message boxes and opened addresses are recorded in ui.boxes and
    // ui.urls, so nothing waits for a user.
    FakeUiServices ui;
    // A fixture member, so it outlives the dialogs, which are locals of the test bodies and point
    // at it.
    MDocument document;
};

} // namespace

TEST_F(DlgMaterialTest, ShowsTheCurrentMaterialAndItsPreviewArrives)
{
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    ASSERT_EQ(dialog.ListBoxPalette->count(), 3);
    EXPECT_EQ(dialog.ListBoxPalette->item(1)->text(), QString("Green"));
    EXPECT_EQ(dialog.FocusedSlot(), 0);
    EXPECT_EQ(dialog.EditName->text(), QString("Red"));
    EXPECT_FLOAT_EQ(dialog.TrackAlpha->GetPosition(), 0.5f);
    EXPECT_EQ(dialog.EditAlpha->GetEdit()->text(), QString("0.50"));
    // The wait runs the event loop, which the finished picture needs in order to arrive from its
    // thread; a plain sleep would not let it in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.BallImage != nullptr; }, 5000));
    EXPECT_EQ(dialog.BallImage->GetWidth(), 80);
    // Showing copied nothing.
    EXPECT_FLOAT_EQ(dialog.GetCopy(1)->color[0], 0.0f);
}

TEST_F(DlgMaterialTest, EditsGoToEverySelectedMaterialAndShowingCopiesNothing)
{
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    dialog.show();
    // Ctrl adds row 1 to row 0, which was selected on opening. Both are edited from now on, while
    // the fields show the row clicked last.
    Click(dialog, 1, Qt::ControlModifier);
    EXPECT_EQ(dialog.GetEditedIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(dialog.FocusedSlot(), 1);
    EXPECT_EQ(dialog.EditName->text(), QString("Green"));
    // One edit is written to both selected copies; slot 2 is not selected and keeps 0.5.
    dialog.EditAlpha->FSetPosition(0.25);
    EXPECT_FLOAT_EQ(dialog.GetCopy(0)->alpha, 0.25f);
    EXPECT_FLOAT_EQ(dialog.GetCopy(1)->alpha, 0.25f);
    EXPECT_FLOAT_EQ(dialog.GetCopy(2)->alpha, 0.5f);
    dialog.ComboMapProj->setCurrentIndex(2);
    // Called by hand, since Qt does not emit activated for an index set from code.
    dialog.ComboMapProjChange();
    EXPECT_EQ(dialog.GetCopy(0)->projectionType, 2);

    // Clicking the third alone shows its values without copying them.
    Click(dialog, 2);
    EXPECT_EQ(dialog.GetEditedIndices(), (std::vector<int>{2}));
    EXPECT_EQ(dialog.EditAlpha->GetEdit()->text(), QString("0.50"));
    EXPECT_FLOAT_EQ(dialog.GetCopy(1)->alpha, 0.25f);
    // The combo follows the newly shown material, whose projection was never edited, and does not
    // carry over the 2 chosen for the other two.
    EXPECT_EQ(dialog.ComboMapProj->currentIndex(), 0);

    // Typed values are limited to the range; letters leave the last value.
    dialog.EditSpcPower->GetEdit()->selectAll();
    QTest::keyClicks(dialog.EditSpcPower->GetEdit(), "150");
    // 150 is cut to 100 in the copy, and the track follows the limited value and not the typed
    // text.
    EXPECT_FLOAT_EQ(dialog.GetCopy(2)->power, 100.0f);
    EXPECT_FLOAT_EQ(dialog.TrackSpcPower->GetPosition(), 100.0f);
    QTest::keyClicks(dialog.EditSpcPower->GetEdit(), "abc");
    EXPECT_FLOAT_EQ(dialog.GetCopy(2)->power, 100.0f);

    // The document keeps its values until OK.
    EXPECT_FLOAT_EQ(document.materials[0]->alpha, 0.5f);
    // ShowModal blocks, so the click has to be queued beforehand; the timer fires once the modal
    // loop is running.
    QTimer::singleShot(0, &dialog, [&] { dialog.BtnOk->click(); });
    ASSERT_EQ(dialog.ShowModal(), mrOk);
    // Closing with OK is followed by this call, which carries the copies over: 0.25 for slot 0 and
    // 100 for slot 2.
    dialog.ApplyToDocument(true);
    EXPECT_FLOAT_EQ(document.materials[0]->alpha, 0.25f);
    EXPECT_FLOAT_EQ(document.materials[2]->power, 100.0f);
}

TEST_F(DlgMaterialTest, InvalidNamesKeepTheDialogOpenAndUndoTheClick)
{
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    dialog.show();
    // The first name clashes with the second material although its case differs; the other two are
    // refused for what they contain.
    const std::pair<const char*, std::wstring> names[] = {
        {"gREEN", L"同名の材質が存在します"},
        {"", L"名前をつけてください"},
        {"a\"b", L"名前に \" を含めることはできません"},
    };
    for (const auto& [name, warning] : names) {
        // Emptied on each pass so that exactly one warning can be counted for each name.
        ui.boxes.clear();
        dialog.EditName->SetText(QString(name).toStdWString());
        // Moving to another row is what triggers the name check. On refusal the selection goes
        // back to row 0 and the field back to the stored name.
        Click(dialog, 2);
        ASSERT_EQ(ui.boxes.size(), 1u) << name;
        EXPECT_EQ(ui.boxes[0].text, warning);
        EXPECT_EQ(ui.boxes[0].caption, L"材質名エラー");
        EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
        EXPECT_EQ(dialog.FocusedSlot(), 0);
        EXPECT_EQ(dialog.EditName->text(), QString("Red"));
    }
    dialog.EditName->SetText(L"GREEN");
    dialog.BtnOk->click();
    EXPECT_TRUE(dialog.isVisible());
    // The last pass of the loop left one box in the list, so the refusal by OK makes it two.
    EXPECT_EQ(ui.boxes.size(), 2u);
    // A new name is taken and shown in the list.
    dialog.EditName->SetText(L"Crimson");
    Click(dialog, 2);
    // An accepted name goes into the copy as the selection moves on, and the list row is renamed
    // with it.
    EXPECT_STREQ(dialog.GetCopy(0)->name, "Crimson");
    EXPECT_EQ(dialog.ListBoxPalette->item(0)->text(), QString("Crimson"));
}

TEST_F(DlgMaterialTest, DroppedFilesGiveStoredNamesAndOnlyOverTheMapFields)
{
    // One picture for each form of stored name: below the map folder it is relative to that
    // folder, beside the document relative to the document, and elsewhere the full path.
    const std::wstring inFolder = WritePicture(folder / "textures" / "wood" / "oak.bmp");
    const std::wstring besideDocument = WritePicture(folder / "doc" / "img" / "tile.bmp");
    const std::wstring elsewhere = WritePicture(folder / "elsewhere" / "stone.bmp");
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    dialog.show();
    // Two materials are selected, so the drop has to reach both copies.
    Click(dialog, 1, Qt::ControlModifier);

    // Three files: the first one counts.
    EXPECT_TRUE(SendDrop(dialog, dialog.EditBump, {inFolder, besideDocument, elsewhere}));
    EXPECT_EQ(dialog.EditBump->text().toStdWString(), L"wood/oak.bmp");
    EXPECT_EQ(dialog.GetCopy(0)->bumpName, L"wood/oak.bmp");
    EXPECT_EQ(dialog.GetCopy(1)->bumpName, L"wood/oak.bmp");
    EXPECT_TRUE(SendDrop(dialog, dialog.EditTexture, {besideDocument}));
    EXPECT_EQ(dialog.EditTexture->text().toStdWString(), L"img/tile.bmp");
    EXPECT_TRUE(SendDrop(dialog, dialog.EditAlphaPlane, {elsewhere}));
    EXPECT_EQ(dialog.EditAlphaPlane->text().toStdWString(), elsewhere);

    // Refused over the colour panel, over a disabled field and without a
    // local file.
    EXPECT_FALSE(SendDrop(dialog, dialog.ColorPanel, {elsewhere}));
    dialog.EditBump->setEnabled(false);
    EXPECT_FALSE(SendDrop(dialog, dialog.EditBump, {elsewhere}));
    dialog.EditBump->setEnabled(true);
    QMimeData remote;
    remote.setUrls({QUrl("https://zorvane.example.org/a.bmp")});
    // Only the enter event is sent: an address that is not a local file is turned away as soon as
    // the drag comes in.
    QDragEnterEvent enter(dialog.EditBump->mapTo(&dialog, QPoint(4, 4)), Qt::CopyAction, &remote, Qt::LeftButton, {});
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Still the name from the first drop, so the refused ones changed nothing.
    EXPECT_EQ(dialog.EditBump->text().toStdWString(), L"wood/oak.bmp");
}

TEST_F(DlgMaterialTest, CancelKeepsTheDocumentAndReleasesThePreviewMaps)
{
    WritePicture(folder / "textures" / "grain.bmp");
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    dialog.show();
    dialog.EditTexture->SetText(L"grain.bmp");
    // Starts the preview directly, without waiting for a paint event. The texture is loaded into
    // document.mappings during the call, so it can be counted on the next check.
    dialog.PaintBallPaint();
    // Counts filled entries and not the size of the list, because a released mapping may leave a
    // null slot behind.
    auto loaded = [&] {
        int count = 0;
        for (MMapping* mapping : document.mappings)
            count += mapping != nullptr;
        return count;
    };
    EXPECT_EQ(loaded(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.BallImage != nullptr; }, 5000));
    QTimer::singleShot(0, &dialog, [&] { dialog.BtnCancel->click(); });
    ASSERT_EQ(dialog.ShowModal(), mrCancel);
    // Needed after Cancel too: the preview loaded its map into the document's own list, and this
    // call takes it out again, bringing the count from 1 to 0.
    dialog.ApplyToDocument(false);
    EXPECT_EQ(loaded(), 0);
    EXPECT_EQ(document.materials[0]->textureName, L"");
}

TEST_F(DlgMaterialTest, ADocumentWithoutMaterialsShowsNothingAndOkCloses)
{
    MDocument empty;
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&empty);
    EXPECT_EQ(dialog.ListBoxPalette->count(), 0);
    EXPECT_EQ(dialog.FocusedSlot(), -1);
    // With no material in focus, at slot -1, painting has to do nothing; BallImage is still null
    // at the end.
    dialog.PaintBallPaint();
    QTimer::singleShot(0, &dialog, [&] { dialog.BtnOk->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    dialog.ApplyToDocument(true);
    EXPECT_EQ(dialog.BallImage, nullptr);
}

TEST_F(DlgMaterialTest, TheColourLibraryPicksTheColourAndHelpOpensItsPage)
{
    // The program folder of the test has just Data in it, so the help page must be made for the
    // dialog to find it.
    fs::create_directories(folder / "help" / "japanese" / "html");
    std::ofstream(folder / "help" / "japanese" / "html" / "matpanel.htm") << "<html></html>";
    // Replaces the library with a single colour, so pressing OK without choosing gives a known
    // result.
    std::ofstream(folder / "Data" / "ColorLib.txt") << ": Blues\nSky 135 206 235\n";
    TDlgMaterial dialog(nullptr);
    dialog.SetDocument(&document);
    dialog.show();
    // Shift extends the selection from row 0 to row 2, so the picked colour must land in all three
    // copies.
    Click(dialog, 2, Qt::ShiftModifier);
    // The library opens modally inside the click below. This runs in its event loop and finds it
    // as the active modal window, since the test has no pointer to it.
    QTimer::singleShot(0, [] {
        auto* library = qobject_cast<TDlgColorTemplete*>(QApplication::activeModalWidget());
        ASSERT_NE(library, nullptr);
        library->BtnOk->click();
    });
    dialog.BtnColorLibrary->click();
    for (int slot : {0, 1, 2}) {
        // Bytes are turned into fractions of 255: 135 gives about 0.529 and 235 about 0.922.
        EXPECT_NEAR(dialog.GetCopy(slot)->color[0], 135 / 255.0f, 1e-6f) << slot;
        EXPECT_NEAR(dialog.GetCopy(slot)->color[2], 235 / 255.0f, 1e-6f) << slot;
    }
    dialog.BtnHelp->click();
    ASSERT_EQ(ui.urls.size(), 1u);
    EXPECT_EQ(ui.urls[0].substr(0, 7), "file://");
    EXPECT_NE(ui.urls[0].find("/help/japanese/html/matpanel.htm"), std::string::npos);
}

TEST_F(DlgMaterialTest, LooksAsDesignedInBothLanguages)
{
    document.materials[0]->color[1] = 0.2f;
    document.materials[0]->color[2] = 0.2f;
    document.materials[0]->alpha = 1.0f;
    document.materials[0]->specular = 0.6f;
    for (const wchar_t* language : {L"", L"English"}) {
        // Set before the dialog is built, and a new dialog is made for each language, so the
        // captions are made in the language under test.
        SetFixedText(gIniInfo.Language, language);
        TDlgMaterial dialog(nullptr);
        dialog.SetDocument(&document);
        EXPECT_EQ(dialog.size(), QSize(624, 451));
        // isVisibleTo asks whether the box would show once the dialog does, so it works before
        // show().
        EXPECT_FALSE(dialog.ComboShader->isVisibleTo(&dialog));
        if (*language) {
            EXPECT_EQ(dialog.windowTitle(), QString("Material Settings"));
            EXPECT_EQ(dialog.LabelCoefficient[4]->GetCaption(), L"Shininess");
        } else {
            EXPECT_EQ(dialog.windowTitle().toStdWString(), L"材質設定");
        }
        dialog.show();
        // Waited for so that the screenshot includes the preview ball.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.BallImage != nullptr; }, 5000));
        QTest::qWait(50);
        // Pictures are saved only when the environment names a folder; a normal run writes none.
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/material" + QString::fromWCharArray(language) + ".png");
        // Drops the copies and the preview's maps before the same document is used for the next
        // language.
        dialog.ApplyToDocument(false);
    }
}

TEST(DlgMatOverwriteTest, EachButtonGivesItsResultAndEnterOverwrites)
{
    // Pointers to members, because each pass builds a new dialog and the buttons do not exist yet
    // when the table is made.
    const std::pair<TButton* TDlgMatOverwrite::*, TModalResult> cases[] = {
        {&TDlgMatOverwrite::BtnOverwrite, mrYes},
        {&TDlgMatOverwrite::BtnIgnore, mrNo},
        {&TDlgMatOverwrite::BtnOverwriteAll, mrOk},
        {&TDlgMatOverwrite::BtnIgnoreAll, mrCancel},
    };
    for (auto [button, result] : cases) {
        TDlgMatOverwrite dialog(nullptr);
        // The init capture copies the member pointer out of the structured binding for use inside
        // the lambda.
        QTimer::singleShot(0, &dialog, [&, button = button] { (dialog.*button)->click(); });
        EXPECT_EQ(dialog.ShowModal(), result);
    }
    TDlgMatOverwrite dialog(nullptr);
    dialog.LabelMessage->SetCaption(L"材質\"Red\"は既に存在しています");
    // The key goes to the dialog and not to a button: Return acts as Overwrite, and Escape below
    // gives the same result as Ignore All.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(dialog.size(), QSize(255, 110));
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR")) {
        dialog.show();
        dialog.grab().save(QString(out) + "/mat_overwrite.png");
    }
}
