// The UV-mapping tool in the real main window: a flat projection chosen and
// confirmed, then its box moved by the handle's X arrow in the front view;
// the material and the faces' UVs follow, and one Ctrl+Z takes both back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "app/gui/form_option_panel.h"
#include "app/gui/program_images.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "paint/command_mapping_process.h"
#include "paint/gui/dlg_map_property.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/handle_info.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// Builds one square with its own material, then works the window with synthetic clicks, keys and a
// drag, and reads the results from the document. The square and its material must be in the
// current undo level before the tool starts, and the yes answer must be waiting before the flat
// button is pressed. The start position, UVs and undo count are sampled between that confirmation
// and the drag, so they describe the drag alone and serve as the values Ctrl+Z must bring back.
class FormMainMapping : public MainWindowFixture {
protected:
    FormMainMapping() : MainWindowFixture("mapping") {}

    // The UVs the projection gives the square, as before a save.
    std::vector<float> SquareUVs() const
    {
        // Applying the projection first makes the UVs read below follow the material's present
        // position; it also means this const helper changes the document's face.
        Document()->applyMaterialProjection();
        const MFace& face = Document()->getObject(0)->faces[0];
        // Eight floats, u then v for corners 0 to 3, so two samples can be compared with a plain
        // == or !=.
        std::vector<float> uvs;
        for (int c = 0; c < 4; ++c) {
            uvs.push_back(face.uv[c].u);
            uvs.push_back(face.uv[c].v);
        }
        return uvs;
    }
};

TEST_F(FormMainMapping, TheMoveArrowMovesTheFlatProjectionAndTheUVsAndCtrlZPutsBothBack)
{
    // A square of 80 units about the origin with a face-UV material.
    MObject* object = Document()->getObject(0);
    for (const MPoint& p : {MPoint{-40, -40, 0}, MPoint{-40, 40, 0}, MPoint{40, 40, 0}, MPoint{40, -40, 0}})
        object->AddVertex(p);
    const int face = object->AddFace4(4, 0, 1, 2, 3);
    auto* material = new MMaterial;
    // The one index ties both sides together: the tool works on the current material, and the face
    // must name the same one for its UVs to follow.
    const int index = Document()->addMaterial(material);
    Document()->setCurrentMaterialIndex(index);
    object->faces[face].material = index;
    Document()->UpdateCurrentUndo(false);

    QTest::keyClick(window->PanelClient, Qt::Key_F3);
    TMaxButton* button = window->FindButton("BtnComMapping");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    CommandMappingProcess* tool = GetCommandMappingProcess();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    ASSERT_NE(dynamic_cast<TDlgMapProperty*>(tool->propertyDialog.get()), nullptr);
    // The UV button's glyph is the project's own bitmap.
    const QImage glyph = ToolGlyphImage("BMP_MAPPING_UV");
    EXPECT_EQ(glyph.size(), QSize(24, 24));
    EXPECT_NE(glyph.pixelColor(10, 5), glyph.pixelColor(0, 0));

    // Flat, confirmed: the material owns its faces' UVs from now on.
    ui.boxes.clear();
    // Set before the click, because the question is asked and answered while the click is being
    // handled.
    ui.answer = MBoxAnswer::Yes;
    // The panel hands out its own button type, while mouseClick needs a widget, hence the cast
    // across to QAbstractButton.
    MOptionSpeedButton* flat = window->FormOptionPanel->GetSpeedButton(CommandMappingProcess::kButtonFlat);
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(flat), Qt::LeftButton);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes.back().text, L"UVマッピングは失われますがいいですか？");
    EXPECT_EQ(Document()->getCurrentMaterial()->projectionType, MMaterial::kPlanar);
    QApplication::processEvents();
    ASSERT_NE(Document()->findTemp("TempMappingProj"), nullptr);
    // Counted after the projection was confirmed, so one undo must land on the planar projection
    // at its start position, not on the state before it.
    const int levels = Document()->undoBuffer->GetUndoCount();
    const MPoint start = Document()->getCurrentMaterial()->projectionPosition;
    const std::vector<float> before = SquareUVs();

    HandleInfo handle;
    InitHandleInfo(&handle, Document(), start);
    const QPoint arrow = PixelOf(start + MPoint{handle.axisLength[0] * 0.9f, 0, 0});
    // If 10 units covered 25 pixels this would be 0.4, and the 40 pixel drag below would be worth
    // 16 units.
    const float unitsPerPixel = 10.0f / float(PixelOf(MPoint{10, 0, 0}).x() - PixelOf(MPoint{0, 0, 0}).x());
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, arrow);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(Pane(), arrow + QPoint(8 * step, -5 * step));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, arrow + QPoint(40, -25));

    const MMaterial* moved = Document()->getCurrentMaterial();
    // One and a half pixels of slack absorb the rounding to whole pixels; y and z are compared
    // exactly, since the X arrow must not touch them.
    EXPECT_NEAR(moved->projectionPosition.x, start.x + 40.0f * unitsPerPixel, 1.5f * unitsPerPixel);
    EXPECT_EQ(moved->projectionPosition.y, start.y);
    EXPECT_EQ(moved->projectionPosition.z, start.z);
    EXPECT_NE(SquareUVs(), before);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);
    // A value rounded to one decimal is off by at most 0.05, which this tolerance admits.
    EXPECT_NEAR(tool->propertyDialog->GetPosition().x, moved->projectionPosition.x, 0.051f);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document()->getCurrentMaterial()->projectionPosition, start);
    EXPECT_EQ(Document()->getCurrentMaterial()->projectionType, MMaterial::kPlanar);
    EXPECT_EQ(SquareUVs(), before);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

} // namespace
