// End to end: the real main window's rendering item renders the document's
// perspective view in the render dialog and saves the picture as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/document.h"
#include "model/object.h"
#include "slrender/gui/dlg_render.h"
#include "slrender/rendering_image.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FormMainRenderingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeProgramFolder("rendering");
        window = std::make_unique<TFormMain>(nullptr);
        window->show();
        QApplication::processEvents();
        ui.boxes.clear();  // the beginner-mode note of the first showing
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

// A cube of side 200 about the origin, where the perspective camera looks.
void AddCube(MDocument& doc)
{
    auto* o = new MObject(&doc);
    for (int i = 0; i < 8; ++i)
        o->AddVertex({i & 1 ? 100.0f : -100.0f, i & 2 ? 100.0f : -100.0f, i & 4 ? 100.0f : -100.0f});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
    for (const auto& q : quads) {
        const int f = o->AddFace4(4, q[0], q[1], q[2], q[3]);
        MPoint n;
        o->GetFaceNormal(&n, f);
        if (n.Dot(o->vertices[q[0]].pos + o->vertices[q[2]].pos) < 0.0f)
            o->InvertFace(f);
    }
    doc.addObject(o, nullptr, false);
}

// Runs step in the file dialog that the render window's Save opens; the
// name is put in as the file list puts it, then Enter pressed.
void SaveThroughDialog(TDlgRender* dialog, const fs::path& typed, std::function<void(QFileDialog&)> step = {})
{
    QTimer::singleShot(0, [typed, step] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(typed.string()));
        if (step)
            step(*files);
        else
            QTest::keyClick(files->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    QTest::mouseClick(dialog->BtnSave, Qt::LeftButton);
}

TEST_F(FormMainRenderingTest, TheRenderingItemRendersTheDocumentAndSavesAPng)
{
    AddCube(*window->GetCurrentDocument());
    QAction* item = window->FindAction("MenuRendering");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text().toStdWString(), L"レンダリング(&R)...");

    const fs::path target = folder / "render.png";
    bool rendered = false;
    bool bitmapSaved = false, keptAfterNo = false;
    std::vector<FakeMessageBox> questions;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TDlgRender*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->EditWidth->FSetPosition(96);
        dialog->EditHeight->FSetPosition(72);
        QTest::mouseClick(dialog->BtnRender, Qt::LeftButton);
        rendered = dialog->Images().image != nullptr;
        QTimer::singleShot(0, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(target.string()));
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
        QTest::mouseClick(dialog->BtnSave, Qt::LeftButton);

        // A name without extension gets the chosen type's (Windows bitmap
        // first); an existing file is asked about, and No keeps it.
        SaveThroughDialog(dialog, folder / "shot");
        bitmapSaved = fs::exists(folder / "shot.bmp");
        std::ofstream(folder / "shot.bmp") << "old";
        bool openAfterNo = false;
        SaveThroughDialog(dialog, folder / "shot", [&](QFileDialog& files) {
            QLineEdit* name = files.findChild<QLineEdit*>("fileNameEdit");
            ui.answer = MBoxAnswer::No;
            QTest::keyClick(name, Qt::Key_Return);
            openAfterNo = files.isVisible();
            keptAfterNo = ReadText(folder / "shot.bmp") == "old";
            ui.answer = MBoxAnswer::Yes;
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_TRUE(openAfterNo);
        questions = ui.boxes;
        ui.boxes.clear();
        // A type no writer has: the box names the file.
        SaveThroughDialog(dialog, folder / "picture.gif");
        QTest::mouseClick(dialog->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseMenuItem(*window, *item));

    EXPECT_TRUE(bitmapSaved);
    EXPECT_TRUE(keptAfterNo);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, (folder / "shot.bmp").wstring() + L" は既に存在します。\n置き換えますか？");
    DibStream bitmap;
    ASSERT_TRUE(LoadImageFile((folder / "shot.bmp").wstring().c_str(), &bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 96);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"画像をファイルに保存できませんでした。\n" + (folder / "picture.gif").wstring());
    EXPECT_FALSE(fs::exists(folder / "picture.gif"));
    ui.boxes.clear();

    EXPECT_TRUE(rendered);
    ASSERT_TRUE(fs::exists(target));
    DibStream picture;
    ASSERT_TRUE(LoadImageFile(target.wstring().c_str(), &picture));
    EXPECT_EQ(picture.GetWidth(), 96);
    EXPECT_EQ(picture.GetHeight(), 72);
    ASSERT_EQ(picture.GetBitCount(), 32);
    // The cube in the middle is opaque, the corner empty.
    EXPECT_EQ(picture.GetPixelPtr(48, 36)[3], 255);
    EXPECT_EQ(picture.GetPixelPtr(0, 0)[3], 0);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
