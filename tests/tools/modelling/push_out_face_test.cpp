/*
 * Runs the push-out command on a cube whose top is selected, with a scripted answer in place of
 * the dialog, and compares the mesh and face selection with a snapshot. The reference is a twin
 * document put straight through the extrude functions, or the same document before the command.
 * Execute only reports through its info that an undo level is due; storing one is the caller's
 * part, done here by UpdateUndo.
 */
#include "tools/modelling/push_out_face.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tests/tools/modelling/mesh_checks.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/modelling/extrude_face_dialog.h"
#include "tools/modelling/extrude_faces.h"

namespace {

// Answers the push-out dialog with answer while alive, counting the times
// it is asked and checking it is asked about the document at hand.
class ScopedAnswer {
public:
    ScopedAnswer(MDocument* expected, std::optional<ExtrudeFaceOptions> answer)
    {
        // Installing a dialog hands back the one it replaces, which the destructor reinstalls. The
        // callback holds this object's address, so it must not outlive the object.
        previous = SetExtrudeFaceDialog([this, expected, answer](MDocument* document) {
            ++asked;
            EXPECT_EQ(document, expected);
            return answer;
        });
    }
    ~ScopedAnswer() { SetExtrudeFaceDialog(std::move(previous)); }
    // A copy would restore the previous dialog twice, and the installed callback would still count
    // into the first object.
    ScopedAnswer(const ScopedAnswer&) = delete;
    ScopedAnswer& operator=(const ScopedAnswer&) = delete;

    int asked = 0;

private:
    MExtrudeFaceDialog previous;
};

// Positions cover only vertices in use, while faces keep one entry for each slot, so the indices
// in selectedFaces match the places in faces.
struct Snapshot {
    std::vector<MPoint> positions;
    std::vector<std::vector<int>> faces;
    std::vector<int> selectedFaces;
};

Snapshot Take(MDocument& doc)
{
    Snapshot s;
    const MObject* object = doc.getObject(0);
    for (int v = 0; v < object->vertexSlots; ++v)
        if (object->vertices[v].refCount != 0)
            s.positions.push_back(object->vertices[v].pos);
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        // An emptied slot has no vertices and gives an empty list, so two meshes with different
        // gaps do not compare equal.
        s.faces.emplace_back(face.index, face.index + face.numVertex);
        if (doc.isSelectFace({0, f}))
            s.selectedFaces.push_back(f);
    }
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b)
{
    // Exact comparison is right here: both sides come from the same arithmetic or from restored
    // values.
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.faces, b.faces);
    EXPECT_EQ(a.selectedFaces, b.selectedFaces);
}

class PushOutFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        option.axisX = option.axisY = option.axisZ = 1;
        Prepare(doc);
        // Makes the finished cube the starting point of the history, so that Undo fails until a
        // level is stored.
        doc.ResetUndo();
    }
    // A cube of side 10 whose top is selected.
    void Prepare(MDocument& target)
    {
        // Lets one document be prepared again for each case of a loop.
        target.clearObject();
        auto* object = new MObject(&target);
        object->SetName("cube");
        // The document takes ownership of the object, which is why nothing here deletes it.
        ASSERT_GE(target.addObject(object, nullptr, false), 0);
        BuildCube(object, 10.0f);
        target.addSelectFace({0, FaceFacing(object, MPoint{0, 1, 0})}, false);
    }
    EditCallbackInfo Run()
    {
        EditCallbackInfo info;
        GetProcessPushOutFace()->Execute(&doc, nullptr, &option, &info);
        return info;
    }

    MDocument doc;
    EditOption option;
};

TEST_F(PushOutFaceTest, ExtrudesAsTheEngineDoesWithTheDialogsValues)
{
    struct Case {
        int type;
        float size;
        bool selectSide;
    };
    // Both types, with and without selected sides, and a negative size that pushes inwards.
    for (const Case c : {Case{0, 4.0f, false}, Case{0, -3.0f, true}, Case{1, 2.0f, false}, Case{1, 1.5f, true}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size << " sides " << c.selectSide);
        Prepare(doc);
        MDocument expected;
        Prepare(expected);
        EditCallbackInfo engineInfo;
        if (c.type == 0)
            ExtrudeFacesNormal(&expected, &option, &engineInfo, c.size, c.selectSide);
        else
            ExtrudeFacesBevel(&expected, &option, &engineInfo, c.size, c.selectSide);

        ScopedAnswer dialog(&doc, ExtrudeFaceOptions{c.type, c.size, c.selectSide});
        const EditCallbackInfo info = Run();
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_EQ(info.errorFlags, 0);
        EXPECT_TRUE(info.updateUndo);
        EXPECT_EQ(info.redrawMask, EditCallbackInfo::kRedrawAll);
        // Keeps the comparison below from passing on two cubes that were both left unchanged.
        EXPECT_GT(LiveFaces(doc.getObject(0)), 6);
        ExpectSame(Take(doc), Take(expected));
    }
}

TEST_F(PushOutFaceTest, AnUnknownTypeLeavesTheMeshAsItWas)
{
    const Snapshot before = Take(doc);
    ScopedAnswer dialog(&doc, ExtrudeFaceOptions{2, 5.0f, true});
    const EditCallbackInfo info = Run();
    EXPECT_EQ(dialog.asked, 1);
    // An answered dialog counts as an edit even when the type matches neither extrusion, so an
    // undo level is still asked for.
    EXPECT_TRUE(info.updateUndo);
    ExpectSame(Take(doc), before);
}

TEST_F(PushOutFaceTest, CancelLeavesTheDocumentAndTheHistoryUntouched)
{
    const Snapshot before = Take(doc);
    ScopedAnswer dialog(&doc, std::nullopt);
    const EditCallbackInfo info = Run();
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 0);
    EXPECT_EQ(info.errorFlags, 0);
    ExpectSame(Take(doc), before);
    // No level was stored after ResetUndo, so there is nothing to go back to.
    EXPECT_FALSE(doc.Undo());
}

TEST_F(PushOutFaceTest, OnePushIsOneUndoLevel)
{
    const Snapshot before = Take(doc);
    ScopedAnswer dialog(&doc, ExtrudeFaceOptions{0, 5.0f, false});
    ASSERT_TRUE(Run().updateUndo);
    ASSERT_TRUE(doc.UpdateUndo(L"push"));
    // The top moves out and each of its four edges gets a side face: 6 + 4 = 10.
    EXPECT_EQ(LiveFaces(doc.getObject(0)), 10);
    ASSERT_TRUE(doc.Undo());
    ExpectSame(Take(doc), before);
    // The first Undo used up the only level.
    EXPECT_FALSE(doc.Undo());
}

TEST_F(PushOutFaceTest, WithoutSelectedFacesReportsTheSelectionErrorAndAsksNothing)
{
    doc.clearSelect(7);
    const Snapshot before = Take(doc);
    // The answer follows the arguments and not the document: nothing is selected there, yet a last
    // argument of 1 enables the command.
    EXPECT_FALSE(GetProcessPushOutFace()->IsEnabled(&doc, 3, 2, 0));
    EXPECT_TRUE(GetProcessPushOutFace()->IsEnabled(&doc, 0, 0, 1));
    ScopedAnswer dialog(&doc, ExtrudeFaceOptions{0, 5.0f, false});
    const EditCallbackInfo info = Run();
    // The selection is checked before the dialog opens, so the user is not asked for values that
    // could not be used.
    EXPECT_EQ(dialog.asked, 0);
    EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorNoFace);
    EXPECT_FALSE(info.updateUndo);
    ExpectSame(Take(doc), before);
}

} // namespace
