/*
 * Runs the material list's commands (new, clone, set default, delete, drop) and the loading of
 * material files against small documents built in memory. Each test fills a document through the
 * helpers, calls a command, then compares the slots, the faces' material indices and the returned
 * commit, which tells whether an undo step was recorded and whether faces changed. Message boxes
 * go to a fake that keeps what was shown and gives the preset answer.
 */
#include "app/material_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/material_file.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/memory.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"

namespace {

int AddNamedMaterial(MDocument& doc, const char* name, float red = 1.0f)
{
    auto* material = new MMaterial();
    material->SetName(name);
    material->color[0] = red;
    return doc.addMaterial(material);
}

// One triangle of the given material in the document's first object.
void AddFace(MDocument& doc, int material)
{
    MObject* object = doc.objects[0];
    const int corners[3] = {object->AddVertex({0, 0, 0}), object->AddVertex({1, 0, 0}),
                            object->AddVertex({0, 1, 0})};
    object->faces[object->AddFace(3, corners)].material = material;
}

// Writes one entry per slot with a space after each, and "- " for an emptied slot. Deleting leaves
// a gap instead of moving later materials up, so the string shows positions as well as names.
std::string MaterialNames(const MDocument& doc)
{
    std::string names;
    for (int i = 0; i < doc.materialCount; ++i)
        names += doc.isValidMaterial(i) ? std::string(doc.materials[i]->name) + " " : std::string("- ");
    return names;
}

// The number is the lowest one not in use, not the count plus one: with mat1, mat2 and mat4 taken
// the clone becomes mat3, and the next new material mat5. Both are appended and the clone becomes
// current.
TEST(MaterialCommands, NewAndCloneTakeTheFirstFreeMatName)
{
    MDocument doc;
    MIniInfo settings(false);
    settings.SetDefaults();
    for (const char* name : {"mat1", "mat2", "Red", "mat4"})
        AddNamedMaterial(doc, name);
    EXPECT_EQ(CloneMaterialItem(doc, 2).undoName, L"材質の複製");
    EXPECT_EQ(MaterialNames(doc), "mat1 mat2 Red mat4 mat3 ");
    EXPECT_EQ(doc.currentMaterial, 4);
    EXPECT_FALSE(CreateMaterialItem(doc, settings).facesChanged);
    EXPECT_EQ(MaterialNames(doc), "mat1 mat2 Red mat4 mat3 mat5 ");
    EXPECT_FALSE(CloneMaterialItem(doc, -1).Recorded());
}

TEST(MaterialCommands, SetDefaultThenNew)
{
    MDocument doc;
    MIniInfo settings(false);
    settings.SetDefaults();
    AddNamedMaterial(doc, "Gold", 0.9f);
    MMaterial* gold = doc.materials[0];
    gold->color[1] = 0.7f;
    gold->diffuse = 0.25f;
    gold->power = 40.0f;
    MMaterial builtIn;
    builtIn.InitDefault();
    // One off the built-in shader, so that the check at the end would notice if the shader were
    // carried over with the colour and the other values. A new material keeps the built-in one.
    gold->shader = builtIn.shader + 1;
    StoreDefaultMaterial(*gold, settings);
    CreateMaterialItem(doc, settings);
    const MMaterial* made = doc.materials[1];
    EXPECT_STREQ(made->name, "mat1");
    EXPECT_FLOAT_EQ(made->color[0], 0.9f);
    EXPECT_FLOAT_EQ(made->color[1], 0.7f);
    EXPECT_FLOAT_EQ(made->diffuse, 0.25f);
    EXPECT_FLOAT_EQ(made->power, 40.0f);
    EXPECT_EQ(made->shader, builtIn.shader);
}

// Only b has a face, so a and c go. The current material was a and passes to b, whose index stays
// 1, so the face needs no change.
TEST(MaterialCommands, DeleteUnused)
{
    MDocument doc;
    FakeUiServices boxes;
    AddNamedMaterial(doc, "a");
    AddNamedMaterial(doc, "b");
    AddNamedMaterial(doc, "c");
    AddFace(doc, 1);
    doc.setCurrentMaterialIndex(0);
    const MMaterialCommit commit = DeleteUnusedMaterials(doc);
    EXPECT_EQ(commit.undoName, L"未使用材質の削除");
    EXPECT_EQ(MaterialNames(doc), "- b - ");
    EXPECT_EQ(doc.currentMaterial, 1);
    EXPECT_EQ(doc.objects[0]->faces[0].material, 1);
    EXPECT_TRUE(boxes.boxes.empty());
    // All used: the information box and no step.
    EXPECT_FALSE(DeleteUnusedMaterials(doc).Recorded());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"未使用材質はありません");
    EXPECT_EQ(boxes.boxes[0].icon, MBoxIcon::Information);

    // Faces that cannot be counted for want of memory: none is deleted, and
    // the box says why.
    AddNamedMaterial(doc, "d");
    FailAllocationsAfter(0, 1);
    const MMaterialCommit failed = DeleteUnusedMaterials(doc);
    // Switched off before the checks, so that the shortage covers the one call alone.
    StopFailingAllocations();
    EXPECT_FALSE(failed.Recorded());
    EXPECT_EQ(MaterialNames(doc), "- b - d ");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, L"メモリが不足しています。");
    EXPECT_EQ(boxes.boxes[1].icon, MBoxIcon::Warning);
    // The same call succeeds once memory is back, which shows that the failed one left the
    // document usable.
    EXPECT_TRUE(DeleteUnusedMaterials(doc).Recorded());
    EXPECT_EQ(MaterialNames(doc), "- b - - ");
}

// Answering No leaves both materials in place; after Yes the slots are empty and the face holds
// -1, the index for no material.
TEST(MaterialCommands, DeleteAllAsksAndFreesTheFaces)
{
    MDocument doc;
    FakeUiServices boxes;
    AddNamedMaterial(doc, "a");
    AddNamedMaterial(doc, "b");
    AddFace(doc, 1);
    boxes.answer = MBoxAnswer::No;
    EXPECT_FALSE(DeleteAllMaterials(doc).Recorded());
    EXPECT_EQ(MaterialNames(doc), "a b ");
    boxes.answer = MBoxAnswer::Yes;
    EXPECT_TRUE(DeleteAllMaterials(doc).facesChanged);
    EXPECT_EQ(MaterialNames(doc), "- - ");
    EXPECT_EQ(doc.objects[0]->faces[0].material, -1);
}

TEST(MaterialCommands, DropMovesOrMerges)
{
    MDocument doc;
    FakeUiServices boxes;
    AddNamedMaterial(doc, "a");
    AddNamedMaterial(doc, "b");
    AddNamedMaterial(doc, "c");
    AddFace(doc, 0);
    // Dropped between rows, a goes from slot 0 to slot 2 while b and c move up, and its face
    // follows from 0 to 2.
    EXPECT_EQ(DropMaterialItem(doc, 0, 2, false, false).undoName, L"材質の移動");
    EXPECT_EQ(MaterialNames(doc), "b c a ");
    EXPECT_EQ(doc.objects[0]->faces[0].material, 2);
    // Onto: No changes nothing, Ctrl does not ask.
    boxes.answer = MBoxAnswer::No;
    EXPECT_FALSE(DropMaterialItem(doc, 2, 0, true, false).Recorded());
    EXPECT_EQ(MaterialNames(doc), "b c a ");
    // The source is made current so that the merge has to move the current index as well as the
    // faces.
    doc.setCurrentMaterialIndex(2);
    // Emptied first, because the refused drop above may have left its question in the list.
    boxes.boxes.clear();
    EXPECT_TRUE(DropMaterialItem(doc, 2, 0, true, true).facesChanged);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(MaterialNames(doc), "b c - ");
    EXPECT_EQ(doc.objects[0]->faces[0].material, 0);
    // The merged material's faces and the current material go to the target.
    EXPECT_EQ(doc.currentMaterial, 0);
}

// Filter 1 goes by the extension in any letter case, and an unknown one gives 0. A dot in a folder
// name does not count as an extension.
TEST(MaterialFile, KindFollowsTheFilterOrTheExtension)
{
    EXPECT_EQ(MaterialFileKind(1, L"a/b.ATR"), kMaterialFileAtr);
    EXPECT_EQ(MaterialFileKind(1, L"x.zro"), kMaterialFileZro);
    EXPECT_EQ(MaterialFileKind(1, L"x.Zrm"), kMaterialFileZrm);
    EXPECT_EQ(MaterialFileKind(1, L"x.txt"), 0);
    EXPECT_EQ(MaterialFileKind(1, L"dir.zrm/x"), 0);
    // The native filter wins over an ".atr" name.
    EXPECT_EQ(MaterialFileKind(3, L"x.atr"), kMaterialFileZro);
}

// Names match regardless of case, so red meets Red and Blue meets blue. With replace all, one
// question settles both; with keep this, Red stays at 0.1 and the second question replaces blue
// with 0.9.
TEST(MaterialFile, ReplaceAllAsksOnceKeepThisAsksAgain)
{
    for (int first : {kMatReplaceAll, kMatKeepThis}) {
        MDocument doc;
        AddNamedMaterial(doc, "Red", 0.1f);
        AddNamedMaterial(doc, "blue", 0.1f);
        MDocument loaded;
        AddNamedMaterial(loaded, "red", 0.9f);
        AddNamedMaterial(loaded, "Blue", 0.9f);
        AddNamedMaterial(loaded, "Green", 0.9f);
        int asked = 0;
        EXPECT_TRUE(AddLoadedMaterials(doc, loaded, [&](const char*) {
            ++asked;
            return asked == 1 ? first : kMatReplaceThis;
        }));
        EXPECT_EQ(asked, first == kMatReplaceAll ? 1 : 2);
        EXPECT_FLOAT_EQ(doc.materials[0]->color[0], first == kMatReplaceAll ? 0.9f : 0.1f);
        EXPECT_FLOAT_EQ(doc.materials[1]->color[0], 0.9f);
        // Green matches nothing, so it is added without a question and the count is 3 in both
        // runs.
        EXPECT_EQ(doc.countMaterial(false), 3);
    }
}

} // namespace
