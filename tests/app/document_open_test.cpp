// A read document readied for the window: clashing and missing names, face
// materials, compaction and a fresh history.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>

#include "app/document_open.h"
#include "app/file_kind.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"

namespace {

// Documents are filled with clashing, empty and stray values, passed to PrepareOpenedDocument and
// then checked in place. AddTriangleObject and AddOpenMaterial supply the input, giving each
// object one triangle so that a lost or merged mesh shows in its vertex count. The last test calls
// LoadModelFile for file kinds that have no reader and expects a null document.
MObject* AddTriangleObject(MDocument& doc, const char* name, int material)
{
    auto* object = new MObject(&doc);
    object->SetName(name);
    const int v0 = object->AddVertex({0, 0, 0});
    const int v1 = object->AddVertex({1, 0, 0});
    const int v2 = object->AddVertex({0, 1, 0});
    const int corners[3] = {v0, v1, v2};
    const int face = object->AddFace(3, corners);
    object->faces[face].material = material;
    doc.addObject(object, nullptr, false);
    return object;
}

void AddOpenMaterial(MDocument& doc, const char* name)
{
    auto* material = new MMaterial();
    material->SetName(name);
    doc.addMaterial(material);
}

} // namespace

TEST(PrepareOpenedDocument, SameNamesKeepEveryMeshAndMaterial)
{
    MDocument doc;
    doc.clearObject();
    AddOpenMaterial(doc, "Skin");
    AddOpenMaterial(doc, "skin");
    AddOpenMaterial(doc, "");
    AddTriangleObject(doc, "Arm", 0);
    AddTriangleObject(doc, "arm", 1);
    AddTriangleObject(doc, "", 2);
    AddTriangleObject(doc, "arm1", 7);  // a material no slot has
    // Puts an entry in the history, so that the HasUndo check at the end shows it was emptied and
    // not just never filled.
    doc.UpdateUndo(L"edit");

    PrepareOpenedDocument(doc);

    ASSERT_EQ(doc.countObject(), 4);
    // The second "arm" clashes with "Arm" when case is ignored. It cannot become "arm1", because a
    // later object already has that name, so it takes "arm2" and the later one keeps its own.
    const char* const names[] = {"Arm", "arm2", "obj1", "arm1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(doc.objects[i]->name, names[i]);
        EXPECT_EQ(doc.objects[i]->CountVertex(), 3) << names[i];
    }
    ASSERT_EQ(doc.materialCount, 3);
    EXPECT_STREQ(doc.materials[0]->name, "Skin");
    EXPECT_STREQ(doc.materials[1]->name, "skin1");
    EXPECT_STREQ(doc.materials[2]->name, "mat1");
    // No face changes material; one naming no material loses it.
    const int expected[] = {0, 1, 2, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(doc.objects[i]->faces[0].material, expected[i]);
    EXPECT_EQ(doc.currentObject, 0);
    EXPECT_EQ(doc.currentMaterial, 0);
    EXPECT_FALSE(doc.undoBuffer->HasUndo());
    EXPECT_EQ(doc.editCount, 0);
}

TEST(PrepareOpenedDocument, ManyClashingNamesGetDistinctNames)
{
    MDocument doc;
    doc.clearObject();
    // A thousand objects each of "part", "PART" and "part5". The last is also a name that
    // numbering "part" would reach, so made-up names have to be checked against given ones.
    for (int i = 0; i < 3000; ++i)
        AddTriangleObject(doc, i % 3 == 0 ? "part" : i % 3 == 1 ? "PART" : "part5", -1);
    PrepareOpenedDocument(doc);
    // Lower-cased names, since names that differ only in case count as equal; insert reports false
    // in second on a repeat.
    std::set<std::string> folded;
    for (int i = 0; i < doc.objectCount; ++i) {
        std::string name = doc.objects[i]->name;
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(folded.insert(name).second) << name;
    }
    EXPECT_EQ(folded.size(), 3000u);
}

TEST(LoadModelFile, UnreadKindsGiveNothing)
{
    for (int kind : {kFileKindBySuffix, kFileKindUnread, 9, 0}) {
        // A copy, because LoadModelFile takes the kind by reference and may change it.
        int inOut = kind;
        EXPECT_EQ(LoadModelFile(L"/no/such/file.xyz", inOut, nullptr), nullptr);
    }
    int kind = kFileKindBySuffix;
    EXPECT_EQ(LoadModelFile(L"/no/such/file.3ds", kind, nullptr), nullptr);
    // The kind found from the extension is written back, so the caller can tell an unread format
    // from a failed read.
    EXPECT_EQ(kind, kFileKindUnread);
}
