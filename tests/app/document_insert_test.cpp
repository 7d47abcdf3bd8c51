// Inserting a read document: the material table, the same-name answers and
// the depth of appended objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document_insert.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"

namespace {

// Two small documents are built in memory, one is inserted into the other, and the target is read
// back. AddObject and AddMaterial fill either side with triangles and named materials, and Names
// lists the objects in order. The InsertDocument tests pass a callback that answers for a clashing
// name, while the material table is also tested by itself through InsertMaterials and
// MapInsertedMaterial. The tests that look at objects call clearObject first, so the indexes they
// check start at 0.
MObject* AddObject(MDocument& doc, const char* name, int depth, int material = -1)
{
    auto* object = new MObject(&doc);
    object->SetName(name);
    const int corners[3] = {object->AddVertex({0, 0, 0}), object->AddVertex({1, 0, 0}),
                            object->AddVertex({0, 1, 0})};
    // AddFace returns the index of the new face, which is used at once to set its material. The
    // default of -1 means no material.
    object->faces[object->AddFace(3, corners)].material = material;
    doc.addObject(object, nullptr, false);
    // Set after addObject, so the depth given by the test is the one that stands, even where it
    // skips levels as in the depth test.
    object->depth = depth;
    return object;
}

int AddMaterial(MDocument& doc, const char* name)
{
    auto* material = new MMaterial();
    material->SetName(name);
    // Returns the slot the document gave the material; the tests use that numbering, counted from
    // 0, in faces and in the table.
    return doc.addMaterial(material);
}

// A document with objects "a" and "b" (3 vertices each).
void FillTarget(MDocument& doc)
{
    doc.clearObject();
    AddObject(doc, "a", 0);
    AddObject(doc, "b", 0);
}

// Names in object order, so back() is the object appended last.
std::vector<std::string> Names(const MDocument& doc)
{
    std::vector<std::string> names;
    for (int i = 0; i < doc.objectCount; ++i)
        names.push_back(doc.objects[i]->name);
    return names;
}

} // namespace

TEST(InsertMaterials, ExistingNamesMapNewOnesAreCopied)
{
    MDocument target;
    AddMaterial(target, "Red");
    MDocument source;
    AddMaterial(source, "red");
    AddMaterial(source, "Blue");
    AddMaterial(source, "");
    // A value the target's "Red" does not have, so a copy over the existing material would show in
    // the diffuse check below.
    source.materials[0]->diffuse = 0.9f;
    const std::vector<int> table = InsertMaterials(target, source);
    // The table is indexed by source slot and holds target slots. "red" matches "Red" without
    // regard to case and gives 0; "Blue" and the unnamed material are appended as 1 and 2.
    EXPECT_EQ(table, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(target.materialCount, 3);
    EXPECT_STREQ(target.materials[0]->name, "Red");
    EXPECT_NE(target.materials[0]->diffuse, 0.9f) << "an existing material is left as it is";
    EXPECT_STREQ(target.materials[1]->name, "Blue");
    // The unnamed material is copied too, but it is given a name on the way in.
    EXPECT_NE(target.materials[2]->name[0], '\0');
    // Both a face without a material and an index past the three entries of the table come out as
    // -1, so a bad index cannot reach the target.
    EXPECT_EQ(MapInsertedMaterial(table, -1), -1);
    EXPECT_EQ(MapInsertedMaterial(table, 5), -1);
    EXPECT_EQ(MapInsertedMaterial(table, 1), 1);
}

TEST(InsertDocument, SameNameAnswers)
{
    struct Case {
        // One answer per question, in the order asked. An "all" answer ends the questions, which
        // is why those rows hold a single entry.
        std::vector<int> answers;
        // Questions asked, vertices of "a" and "b", objects afterwards.
        int asked;
        int aVertices, bVertices;
        int objects;
    } const cases[] = {
        {{kInsertMergeThis, kInsertMergeThis}, 2, 6, 6, 3},
        {{kInsertNewThis, kInsertMergeThis}, 2, 3, 6, 4},
        {{kInsertMergeAll}, 1, 6, 6, 3},
        {{kInsertNewAll}, 1, 3, 3, 5},
        {{kInsertNewThis, kInsertNewThis}, 2, 3, 3, 5},
    };
    // Second row as an example: "A" is added as new, so "a" keeps 3 vertices; "B" is merged, so
    // "b" gets 3 + 3 = 6. With "c" appended the target has 4 objects.
    for (const Case& c : cases) {
        MDocument target;
        FillTarget(target);
        MDocument source;
        source.clearObject();
        AddObject(source, "A", 0);
        AddObject(source, "B", 0);
        AddObject(source, "c", 0);
        std::vector<std::string> asked;
        const MInsertResult result = InsertDocument(target, source, [&](const char* name) {
            asked.push_back(name);
            // The name is pushed first, so the answer index is the count less one. One question
            // more than the row has answers would read past the end of the vector.
            return c.answers[asked.size() - 1];
        });
        EXPECT_TRUE(result.inserted);
        EXPECT_FALSE(result.outOfMemory);
        EXPECT_EQ(int(asked.size()), c.asked);
        // The callback is given the name as the source spells it, not the target's "a".
        EXPECT_EQ(asked[0], "A");
        EXPECT_EQ(target.countObject(), c.objects);
        EXPECT_EQ(target.objects[0]->CountVertex(), c.aVertices);
        EXPECT_EQ(target.objects[1]->CountVertex(), c.bVertices);
        // "c" clashes with nothing, so it is appended without a question and comes last whatever
        // was answered.
        EXPECT_EQ(Names(target).back(), "c");
        // Compares every pair once, ignoring case: an object added as new must have been renamed
        // away from the one it clashed with.
        for (int i = 0; i < target.objectCount; ++i)
            for (int j = 0; j < i; ++j)
                EXPECT_STRCASENE(target.objects[i]->name, target.objects[j]->name);
    }
}

TEST(InsertDocument, FaceMaterialsFollowTheTable)
{
    MDocument target;
    target.clearObject();
    AddMaterial(target, "x");
    AddMaterial(target, "shared");
    MDocument source;
    source.clearObject();
    AddMaterial(source, "Shared");
    AddMaterial(source, "own");
    AddObject(source, "p", 0, 0);
    AddObject(source, "q", 0, 1);
    AddObject(source, "r", 0, -1);
    // The target has no objects, so no name clashes and the answer given here plays no part.
    InsertDocument(target, source, [](const char*) { return kInsertNewAll; });
    ASSERT_EQ(target.countObject(), 3);
    // "Shared" maps to the target's "shared" in slot 1, not to its own source slot 0. "own" is
    // appended after the two existing materials and becomes 2, and -1 stays -1.
    EXPECT_EQ(target.objects[0]->faces[0].material, 1);
    EXPECT_EQ(target.objects[1]->faces[0].material, 2);
    EXPECT_EQ(target.objects[2]->faces[0].material, -1);
}

TEST(InsertDocument, DepthIsLimitedToOneBelowThePreviousObject)
{
    MDocument target;
    target.clearObject();
    AddObject(target, "root", 0);
    MDocument source;
    source.clearObject();
    AddObject(source, "deep", 3);
    AddObject(source, "deeper", 5);
    AddObject(source, "top", 0);
    InsertDocument(target, source, [](const char*) { return kInsertNewAll; });
    ASSERT_EQ(target.countObject(), 4);
    // The limit is the depth of the object before plus one, taken after that one was itself
    // limited: "deep" goes from 3 to 1 under "root", then "deeper" from 5 to 2. "top" is within
    // its limit and keeps 0.
    EXPECT_EQ(target.objects[1]->depth, 1);
    EXPECT_EQ(target.objects[2]->depth, 2);
    EXPECT_EQ(target.objects[3]->depth, 0);

    // Into an empty document the first object has no parent to hang under.
    MDocument empty;
    empty.clearObject();
    MDocument child;
    child.clearObject();
    AddObject(child, "child", 2);
    InsertDocument(empty, child, [](const char*) { return kInsertNewAll; });
    EXPECT_EQ(empty.objects[0]->depth, 0);
}

TEST(InsertDocument, FileWithoutObjectsAddsNothing)
{
    MDocument target;
    FillTarget(target);
    MDocument source;
    source.clearObject();
    AddMaterial(source, "stray");
    const MInsertResult result = InsertDocument(target, source, [](const char*) { return kInsertMergeAll; });
    EXPECT_FALSE(result.inserted);
    // The source's material is not copied either: without objects the insert leaves the whole
    // target unchanged.
    EXPECT_EQ(target.materialCount, 0);
    EXPECT_EQ(target.countObject(), 2);
}
