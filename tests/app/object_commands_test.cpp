/*
 * Runs the object list commands on a small in-memory document and reads the result back as names,
 * depths, slots and world points. Parentage follows from list order and depth, so a command that
 * moves, removes or copies an object can change what stands above another; several tests therefore
 * take world positions before the call and compare them afterwards. AddPlacedObject builds the
 * list, ObjectNames and World read it, and the fixture's box recorder supplies the answers to
 * questions. The last two tests cover the click margin, which keeps drag state between calls, and
 * the patch tags.
 */
#include "app/object_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "model/document.h"
#include "model/object.h"
#include "tests/platform/fake_ui_services.h"

namespace {

// The depth is written into the object after the add, so callers must add objects in list order, a
// parent ahead of its children.
MObject* AddPlacedObject(MDocument& doc, const char* name, int depth, MPoint at = {})
{
    auto* object = new MObject(&doc);
    object->SetName(name);
    // Vertex 0 lies exactly at the given point, and World reads that vertex by default, so
    // expected positions can be written without regard to the other two corners.
    const int corners[3] = {object->AddVertex(at), object->AddVertex(at + MPoint{1, 0, 0}),
                            object->AddVertex(at + MPoint{0, 1, 0})};
    object->AddFace(3, corners);
    doc.addObject(object, nullptr, false);
    object->depth = depth;
    return object;
}

std::vector<std::string> ObjectNames(const MDocument& doc)
{
    std::vector<std::string> names;
    // The count covers slots, not live objects: a deleted object leaves a null slot that is
    // skipped here. A list of one name can therefore go with a current index of 3.
    for (int i = 0; i < doc.objectCount; ++i)
        if (doc.objects[i])
            names.push_back(std::string(doc.objects[i]->name) + ":" + std::to_string(doc.objects[i]->depth));
    return names;
}

// The first vertex of the object in world coordinates.
MPoint World(const MDocument& doc, const MObject* object, int vertex = 0)
{
    ZRMatrix g;
    doc.getGlobalMatrix(g.m, object);
    MPoint p;
    ZRMatrix::TransformPoint(p, g, object->vertices[vertex].pos);
    return p;
}

// Positions pass through float matrices, so they are compared with a tolerance instead of exactly.
void ExpectNear(const MPoint& a, const MPoint& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class ObjectCommands : public ::testing::Test {
protected:
    // The tests address objects by fixed slot numbers, so the first one added has to land in slot
    // 0.
    void SetUp() override { doc.clearObject(); }
    MDocument doc;
    // No command takes this as an argument, yet the boxes they raise are recorded here. Tests set
    // the answer before the call and clear the record where they count boxes.
    FakeUiServices boxes;
};

TEST_F(ObjectCommands, CreateNamesAppendsAndMakesCurrent)
{
    AddPlacedObject(doc, "obj1", 0);
    // "obj1" is taken, so the new object gets the next number.
    const int slot = CreateObjectItem(doc);
    EXPECT_EQ(slot, 1);
    EXPECT_STREQ(doc.objects[1]->name, "obj2");
    EXPECT_EQ(doc.currentObject, 1);
}

TEST_F(ObjectCommands, ClonesByMode)
{
    // Entry k is the expected world position of vertex 0 in copy k + 1. Mode 0 adds the offset
    // once per copy, giving 10, 20, 30. Mode 1 centres the bounding box on the origin: corners
    // from 2 to 3 have their middle at 2.5, and 2 - 2.5 = -0.5. Mode 2 mirrors x, turning 2 into
    // -2.
    struct Case {
        int mode;
        MPoint firstVertex[3];
    } cases[] = {
        {0, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
        {1, {{-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}}},
        {2, {{-2, 2, 0}, {-2, 2, 0}, {-2, 2, 0}}},
    };
    // The mirror case has to stay last, because the face check after the loop reads the document
    // that the last pass leaves behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc.clearObject();
        AddPlacedObject(doc, "box", 0, c.mode == 0 ? MPoint{} : MPoint{2, 2, 0});
        doc.setCurrentObjectIndex(0);
        // Three copies are asked for. The offset of 10 is passed in each mode, but the expected
        // points show that only mode 0 uses it.
        ASSERT_TRUE(CloneObjectItem(doc, 0, {3, c.mode, {10, 0, 0}}));
        ASSERT_EQ(doc.objectCount, 4);
        for (int k = 0; k < 3; ++k)
            ExpectNear(World(doc, doc.objects[k + 1]), c.firstVertex[k]);
        EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"box:0", "box1:0", "box2:0", "box3:0"}));
        // Cloning leaves the source current, not one of the copies.
        EXPECT_EQ(doc.currentObject, 0);
    }
    // The mirror reverses the faces.
    EXPECT_EQ(doc.objects[1]->faces[0].index[1], doc.objects[0]->faces[0].index[2]);
}

TEST_F(ObjectCommands, CloneOfAChildOfAMovedParentStaysWhereTheSourceIs)
{
    MObject* parent = AddPlacedObject(doc, "parent", 0);
    MObject* child = AddPlacedObject(doc, "child", 1, {1, 1, 1});
    AddPlacedObject(doc, "other", 0);
    AddPlacedObject(doc, "other2", 1);
    // The parent scales by 2 and shifts by 5 while "other" has no transform. A clone that merely
    // copied the child's local matrix would jump once it hangs below "other".
    parent->SetTransform({2, 2, 2}, {}, {5, 0, 0});
    parent->UpdateLocalMatrix();
    child->SetTransform({1, 1, 1}, {}, {0, 3, 0});
    child->UpdateLocalMatrix();
    doc.setCurrentObjectIndex(1);
    const MPoint where = World(doc, child);
    // With a zero offset the clone must coincide with its source, so any difference comes from the
    // change of parent.
    ASSERT_TRUE(CloneObjectItem(doc, 1, {1, 0, {0, 0, 0}}));
    // Appended behind "other2" at depth 1, its parent is "other" now.
    ASSERT_EQ(doc.objectCount, 5);
    ExpectNear(World(doc, doc.objects[4]), where);
}

TEST_F(ObjectCommands, DeleteWithChildrenAsksAndKeepsTheWorld)
{
    for (MBoxAnswer answer : {MBoxAnswer::Yes, MBoxAnswer::No}) {
        doc.clearObject();
        MObject* parent = AddPlacedObject(doc, "p", 0);
        AddPlacedObject(doc, "c", 1, {1, 2, 3});
        AddPlacedObject(doc, "g", 2, {4, 5, 6});
        AddPlacedObject(doc, "q", 0);
        parent->SetTransform({1, 1, 1}, {}, {10, 0, 0});
        // Measured while the parent still exists. Its shift of 10 puts the child's vertex at (11,
        // 2, 3), and once the parent is gone that shift has to live on in the child.
        const MPoint childWorld = World(doc, doc.objects[1]);
        const MPoint grandWorld = World(doc, doc.objects[2]);
        doc.setCurrentObjectIndex(0);
        // The recorder outlives a pass of the loop, so old boxes would spoil the count of one.
        boxes.boxes.clear();
        boxes.answer = answer;
        ASSERT_TRUE(DeleteObjectItem(doc, 0));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].buttons, MBoxButtons::YesNo);
        if (answer == MBoxAnswer::Yes) {
            // Yes removes the whole subtree. Slots 0 to 2 are left empty and "q" stays in slot 3,
            // which becomes current.
            EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"q:0"}));
            EXPECT_EQ(doc.currentObject, 3);
        } else {
            // No deletes only the parent: its descendants each move up one level, and the child in
            // slot 1 becomes current.
            EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"c:0", "g:1", "q:0"}));
            EXPECT_EQ(doc.currentObject, 1);
            ExpectNear(World(doc, doc.objects[1]), childWorld);
            ExpectNear(World(doc, doc.objects[2]), grandWorld);
        }
    }
    // Without children nothing is asked.
    doc.clearObject();
    AddPlacedObject(doc, "a", 0);
    AddPlacedObject(doc, "b", 0);
    boxes.boxes.clear();
    // Nothing follows the deleted last object, so the current index falls back to the one before
    // it.
    ASSERT_TRUE(DeleteObjectItem(doc, 1));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(doc.currentObject, 0);
}

TEST_F(ObjectCommands, MoveBetweenCarriesTheSubtree)
{
    struct Case {
        int source, target;
        std::vector<std::string> order;
    } cases[] = {
        // a(b) c d(e) -> c d(e) a(b)? a goes behind d's subtree at d's depth.
        {0, 3, {"c:0", "d:0", "e:1", "a:0", "b:1"}},
        // d(e) in front of a.
        {3, 0, {"d:0", "e:1", "a:0", "b:1", "c:0"}},
        // c to b's place (depth 1) below a.
        {2, 1, {"a:0", "c:1", "b:1", "d:0", "e:1"}},
    };
    for (const Case& c : cases) {
        // Source and target share one number in the trace: source 3 and target 0 print as 30.
        SCOPED_TRACE(c.source * 10 + c.target);
        doc.clearObject();
        MObject* a = AddPlacedObject(doc, "a", 0);
        AddPlacedObject(doc, "b", 1, {1, 0, 0});
        AddPlacedObject(doc, "c", 0, {2, 0, 0});
        AddPlacedObject(doc, "d", 0);
        AddPlacedObject(doc, "e", 1, {3, 0, 0});
        // The shift makes b's position depend on its parent. It also means that c, when moved
        // below a, needs a local transform that cancels the 7 to stay in place.
        a->SetTransform({1, 1, 1}, {}, {0, 7, 0});
        std::vector<MPoint> before;
        // The pointers are copied because the move reorders the document's own array; objects[i]
        // and before[i] stay paired whatever the new order is.
        std::vector<MObject*> objects(doc.objects, doc.objects + doc.objectCount);
        for (MObject* o : objects)
            before.push_back(World(doc, o));
        MObject* moved = doc.objects[c.source];
        ASSERT_TRUE(MoveObjectBetween(doc, c.source, c.target));
        EXPECT_EQ(ObjectNames(doc), c.order);
        for (size_t i = 0; i < objects.size(); ++i)
            ExpectNear(World(doc, objects[i]), before[i]);
        // The moved object ends up current although the test never selected it.
        EXPECT_EQ(doc.getCurrentObject(), moved);
        // An object's own idea of its index must agree with its slot after the reordering.
        for (int i = 0; i < doc.objectCount; ++i)
            EXPECT_EQ(doc.objects[i]->getIndex(), i);
    }
}

TEST_F(ObjectCommands, AParentCannotGoBelowItsChild)
{
    // The second list skips a level: b is no descendant of a by its depths,
    // yet it is shown inside a's subtree, which has no room to go into.
    const std::vector<std::vector<std::string>> lists = {{"a:0", "b:1"}, {"a:0", "b:2", "c:3", "d:1", "e:0"}};
    for (const std::vector<std::string>& list : lists) {
        SCOPED_TRACE(list.size());
        doc.clearObject();
        boxes.boxes.clear();
        // An entry is split by position, "b:2" into name "b" and depth 2, so names in these lists
        // must be a single letter.
        for (const std::string& entry : list)
            AddPlacedObject(doc, entry.substr(0, 1).c_str(), std::stoi(entry.substr(2)));
        ASSERT_FALSE(MoveObjectBetween(doc, 0, 1));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, L"子オブジェクトと入れ替えることはできません");
        // A refused move leaves order and depths untouched.
        EXPECT_EQ(ObjectNames(doc), list);
    }
}

TEST_F(ObjectCommands, MergeOntoAsksUnlessCtrlAndKeepsTheWorld)
{
    for (bool ctrl : {false, true}) {
        doc.clearObject();
        MObject* target = AddPlacedObject(doc, "t", 0);
        MObject* source = AddPlacedObject(doc, "s", 0, {1, 1, 1});
        MObject* child = AddPlacedObject(doc, "sc", 1, {2, 2, 2});
        // Target and source have different transforms, so the source's vertices must be converted
        // into the target's local space, undoing its scale of 2 and shift of 4.
        target->SetTransform({2, 2, 2}, {}, {4, 0, 0});
        source->SetTransform({1, 1, 1}, {}, {0, 5, 0});
        const MPoint sourceWorld = World(doc, source);
        const MPoint childWorld = World(doc, child);
        boxes.boxes.clear();
        boxes.answer = MBoxAnswer::Yes;
        ASSERT_TRUE(MergeObjectOnto(doc, 1, 0, ctrl));
        // With Ctrl the merge goes ahead without a question.
        EXPECT_EQ(boxes.boxes.size(), ctrl ? 0u : 1u);
        // Only the source itself is absorbed. Its child loses its parent and rises from depth 1 to
        // 0.
        EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"t:0", "sc:0"}));
        // Three vertices of each triangle make 6. The source's are appended behind the target's,
        // so index 3 below is the source's first vertex.
        EXPECT_EQ(target->CountVertex(), 6);
        ExpectNear(World(doc, target, 3), sourceWorld);
        ExpectNear(World(doc, child), childWorld);
        EXPECT_EQ(doc.currentObject, 0);
    }
    // No keeps both.
    boxes.answer = MBoxAnswer::No;
    AddPlacedObject(doc, "x", 0);
    // A refused merge returns false, and the three objects counted next are "t", "sc" and "x".
    EXPECT_FALSE(MergeObjectOnto(doc, 2, 0, false));
    EXPECT_EQ(doc.countObject(), 3);
}

TEST_F(ObjectCommands, MergeAllAndVisible)
{
    for (bool visibleOnly : {false, true}) {
        doc.clearObject();
        AddPlacedObject(doc, "a", 0);
        AddPlacedObject(doc, "b", 0);
        AddPlacedObject(doc, "hidden", 0)->visible = 0;
        AddPlacedObject(doc, "locked", 0)->lock = 1;
        boxes.answer = MBoxAnswer::Yes;
        ASSERT_TRUE(MergeAllObjects(doc, 1, visibleOnly));
        if (visibleOnly)
            EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"b:0", "hidden:0"}));
        else
            EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"b:0"}));
        // Each triangle brings 3 vertices: 4 * 3 = 12 for all, 3 * 3 = 9 without the hidden one.
        // The locked object is merged in both cases. The target keeps slot 1 although slot 0 in
        // front of it was absorbed.
        EXPECT_EQ(doc.objects[1]->CountVertex(), visibleOnly ? 9 : 12);
        EXPECT_EQ(doc.currentObject, 1);
    }
}

TEST_F(ObjectCommands, MarginClicksAltClicksAndDrag)
{
    for (int i = 0; i < 5; ++i)
        AddPlacedObject(doc, "o", 0);
    // One instance serves the whole test, since a press leaves behind the state that later moves
    // and the release work with.
    MObjectMargin margin;
    // A click on an eye toggles and starts a drag that records nothing
    // until the release.
    MObjectMargin::Result r = margin.Press(doc, 0, 5, false);
    EXPECT_TRUE(r.changed && r.redraw);
    EXPECT_FALSE(r.recordUndo);
    EXPECT_EQ(doc.objects[0]->visible, 0);
    for (int slot = 1; slot < 5; ++slot) {
        // The drag hands the state set by the press, hidden, to each row it enters.
        r = margin.Move(doc, slot, 10);
        EXPECT_TRUE(r.changed && !r.recordUndo);
    }
    // Slot 4 is hidden already, so passing over it again reports no change.
    EXPECT_FALSE(margin.Move(doc, 4, 10).changed);
    // An x of 30 is in the lock column, which an eye drag must not touch.
    EXPECT_FALSE(margin.Move(doc, 3, 30).changed);
    // The press and the moves asked for no undo, so this one record covers the whole drag.
    EXPECT_TRUE(margin.Release(4).recordUndo);
    EXPECT_FALSE(margin.Release(-1).recordUndo);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.objects[i]->visible, 0);

    // The lock column: no redraw.
    r = margin.Press(doc, 2, 30, false);
    // Locking changes the object but not the picture, hence no redraw.
    EXPECT_TRUE(r.changed && !r.redraw && !r.recordUndo);
    EXPECT_EQ(margin.dragMode, 3);

    // Alt on the only shown eye shows all the others; again hides them.
    for (int i = 0; i < 5; ++i)
        doc.objects[i]->visible = i == 2 ? 15 : 0;
    // No release followed the lock press, so this click arrives with that drag still open. Unlike
    // a plain click it asks for the undo record at once.
    r = margin.Press(doc, 2, 5, true);
    EXPECT_TRUE(r.recordUndo);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.objects[i]->visible, 15);
    // Now the other eyes are shown too, so the same click hides them and leaves slot 2 alone.
    margin.Press(doc, 2, 5, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.objects[i]->visible, i == 2 ? 15 : 0);

    // Off the columns and off the rows nothing.
    EXPECT_FALSE(margin.Press(doc, 1, 20, false).changed);
    EXPECT_FALSE(margin.Press(doc, -1, 5, false).changed);
}

TEST(ObjectPatchTags, TagsSetTypeAndSegments)
{
    struct Case {
        // A tag holds segments * 100 + type: 1202 gives type 2 with 12 segments. Tag 0 removes the
        // surface and keeps the count, except that type 3 stores a level, which is turned into
        // divisions: level 3 becomes 2 * 2 * 2 = 8.
        int type, segments, tag;
        int wantType, wantSegments;
    } cases[] = {
        {0, 1, 801, 1, 8},   // 曲面タイプ１ › 8
        {0, 1, 1202, 2, 12}, // 曲面タイプ２ › 12
        {0, 1, 403, 3, 4},   // Catmull-Clark › 16: level 4
        {3, 3, 0, 0, 8},     // 曲面なし on level 3 keeps 8 divisions
        {1, 6, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MObject object;
        object.patchType = uint8_t(c.type);
        object.patchSegment = c.segments;
        ApplyPatchTag(object, c.tag);
        EXPECT_EQ(object.patchType, c.wantType);
        EXPECT_EQ(object.patchSegment, c.wantSegments);
    }
}

} // namespace
