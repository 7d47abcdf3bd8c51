/*
 * Calls the plug-in interface the way a plug-in would and checks what it takes from the
 * application: the import dialog, image loading, and the display switches of the panes. The
 * fixture installs a fake main window around a real document, and the interface finds both through
 * the application object. Handles stand for the document, its scenes and its objects, so the tests
 * can also pass a scene that the window does not show.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>

#include "app/application.h"
#include "formats/import/import_dialog.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"
#include "tests/plugin/plugin_test_support.h"

namespace {

// Answers like a user who changed the axes and cancelled.
class ApplicationFakeDialog : public MImportDialogHost {
public:
    // The offered scale is recorded before it is overwritten, so a test can see both what the
    // dialog was given and what comes back.
    void RunImportOptionDialog(MImportOptionValues& values) override
    {
        caption = values.caption;
        openedScale = values.scale;
        values.axisX = 1;
        values.scale = 3.5f;
    }
    std::wstring caption;
    float openedScale = 0.0f;
};

// The main window's document and the pane switches of the panes.
class ApplicationFakeWindow : public MMainWindowAccess {
public:
    MDocument* GetDocument() override { return document; }
    // Its own address serves as a handle that a test can recognise.
    void* GetMainWindowHandle() override { return this; }
    void* GetClientPanelHandle(int) override { return nullptr; }
    bool IsClientPanelVisible(int) override { return false; }
    void RepaintClientPanel(int) override {}
    void SetPerDrawCallback(MPerDrawCallback, void*) override {}
    int GetPaneRendererKind(int) override { return 0; }
    // Panes 0 to 3 share one set of switches; any other number is refused and leaves out
    // untouched.
    bool GetPaneDisplaySwitches(int pane, bool out[6]) override
    {
        if (pane < 0 || pane > 3)
            return false;
        for (int i = 0; i < 6; ++i)
            out[i] = switches[i];
        return true;
    }
    MDocument* document = nullptr;
    bool switches[6] = {true, false, true, false, false, true};
};

class PluginApplicationTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        window.document = &document;
        MApplication::GetInstance()->SetMainWindow(&window);
        // Each view gets a 400 by 300 size before a test uses its scene.
        for (int v = 0; v < MDocument::kViewCount; ++v) {
            document.setCurrentView(v);
            document.initSceneSize(400, 300);
        }
        doc = MakeDocumentHandle(&document);
    }
    // The window and document are members and outlive this call, so the application drops its
    // pointer while they still exist. The dialog was local to its test and is already gone.
    void TearDown() override
    {
        MApplication::GetInstance()->SetMainWindow(nullptr);
        SetImportDialogHost(nullptr);
        PluginHostTest::TearDown();
    }

    ApplicationFakeWindow window;
    MDocument document;
    ZRDocument doc = nullptr;
};

TEST_F(PluginApplicationTest, TheFileDialogKeepsItsOwnScaleForZeroAndWritesBackEvenWhenCancelled)
{
    ApplicationFakeDialog dialog;
    SetImportDialogHost(&dialog);
    // The zero scale asks for the dialog's own default, and the 7 in the reserved field must
    // survive the write-back.
    ZRFileOption option{{7, 8}, 0.0f, "Default", 0, 2, 4};
    const float ownScale = MakeImportOptionValues(MImportDialogKind::Obj).scale;
    ZR_ShowFileDialog("Plug Import", &option);
    EXPECT_EQ(dialog.caption, L"Plug Import");
    EXPECT_EQ(dialog.openedScale, ownScale);
    EXPECT_EQ(option.scale, 3.5f);
    EXPECT_EQ(option.axisX, 1);
    EXPECT_EQ(option.reserved[0], 7);
    option.scale = 2.0f;
    // A scale other than zero is offered as it is, and a null caption is accepted.
    ZR_ShowFileDialog(nullptr, &option);
    EXPECT_EQ(dialog.openedScale, 2.0f);
    EXPECT_EQ(ZR_GetWindowHandle(), &window);
}

TEST_F(PluginApplicationTest, LoadedImagesComeAsTwoMallocBlocks)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zr_plugin_image.bmp";
    DibStream image;
    ASSERT_TRUE(image.Create(3, 2, 8));
    ASSERT_TRUE(SaveImageFile(path.wstring().c_str(), &image));
    void* header = nullptr;
    void* pixels = nullptr;
    // A failed load returns 0 and leaves the header pointer null.
    EXPECT_EQ(ZR_LoadImage("/no/such/file.bmp", &header, &pixels, 0), 0);
    EXPECT_EQ(header, nullptr);
    ASSERT_EQ(ZR_LoadImage(path.string().c_str(), &header, &pixels, 0), 1);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(header);
    EXPECT_EQ(info->biWidth, 3);
    EXPECT_EQ(info->biBitCount, 8);
    // 40 bytes of header, 256 colours of 4 bytes, 4-byte rows.
    EXPECT_GE(malloc_usable_size(header), 40u + 4u * 256u);
    // Three 8-bit pixels take 3 bytes, padded to 4, and there are two rows.
    EXPECT_GE(malloc_usable_size(pixels), 4u * 2u);
    // The caller owns both blocks and frees them separately.
    std::free(header);
    std::free(pixels);
    std::filesystem::remove(path);
}

TEST_F(PluginApplicationTest, VisibleFacesAndPaneSwitchesFollowThePaneThatShowsTheScene)
{
    MObject* o = document.getObject(0);
    // One triangle facing the front view and one facing away.
    o->AddVertex({0, 0, 0});
    o->AddVertex({50, 0, 0});
    o->AddVertex({0, 50, 0});
    o->AddFace4(3, 0, 1, 2, 0);
    // The same corners in reverse order turn the face the other way.
    o->AddFace4(3, 0, 2, 1, 0);
    const ZRScene front = ZRDoc_GetScene(doc, 2);
    const ZRObject object = ZRDoc_GetObject(doc, 0);
    // Neither 0 nor 1, so an entry that was never written stands out.
    ZRBOOL flags[2] = {7, 7};
    ASSERT_EQ(ZRScene_GetVisibleFace(front, object, flags), 1);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    // With this switch off both faces counted as visible; with it on exactly one does. The check
    // does not fix which winding is the front.
    window.switches[4] = true;
    ASSERT_EQ(ZRScene_GetVisibleFace(front, object, flags), 1);
    EXPECT_NE(flags[0], flags[1]);

    int32_t vertex = -1, frontOnly = -1, image = -1;
    // A list of names and values ended by a null name. The scene goes in as a handle, while the
    // other values are addresses where the answers are written.
    ZROption options[] = {{"scene", intptr_t(front)},
                          {"show_vertex", intptr_t(&vertex)},
                          {"front_only", intptr_t(&frontOnly)},
                          {"show_bkimg", intptr_t(&image)},
                          {nullptr, 0}};
    ZRMessage record{0, 0, 0, options};
    ASSERT_EQ(ZR_SendMessage(410, &record), 1);
    EXPECT_EQ(vertex, 1);
    EXPECT_EQ(frontOnly, 1);
    EXPECT_EQ(image, 1);

    // Another document's scene is not the main window's.
    MDocument other;
    // Only the scene entry is replaced; the record still points to the same array, so the message
    // can be sent again.
    options[0].value = intptr_t(ZRDoc_GetScene(MakeDocumentHandle(&other), 2));
    EXPECT_EQ(ZR_SendMessage(410, &record), 0);
    // The object still belongs to the window's document, so the foreign scene alone is enough for
    // a refusal.
    EXPECT_EQ(ZRScene_GetVisibleFace(reinterpret_cast<ZRScene>(options[0].value), object, flags), 0);
}

} // namespace
