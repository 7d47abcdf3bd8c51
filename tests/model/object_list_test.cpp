/*
 * Exercises the document's object list through a fixture that holds one document and the debug
 * text it writes. Objects sit in slots and carry a depth; no parent is stored in these tests, it
 * follows from slot order and depth, so most cases build a small list, change it and compare the
 * whole layout. The early tests cover adding, deleting, replacing, swapping, queries and unique
 * names. The later ones cover global matrices and MObjectHierarchy, which must be constructed
 * before a change and asked to restore after it. MoveRun is checked against a plain rotation done
 * in those same steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/object.h"
#include "model/object_hierarchy.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

class ObjectListTest : public ::testing::Test {
protected:
    // The sink lambda keeps a pointer to this fixture, so TearDown has to detach it before the
    // fixture goes. The list is emptied so that the slot numbers used in the tests count from 0.
    void SetUp() override
    {
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([](const wchar_t*, int) {});
        SetMemoryStatusLogger([](bool) {});
        codePage = GetAnsiCodePageName();
        doc.clearObject();
    }
    void TearDown() override
    {
        // The tests for names switch to CP932 or UTF-8; putting back the name saved in SetUp keeps
        // that choice from reaching the next test. Simulated allocation failures are ended here
        // too, in case a test left early.
        SetAnsiCodePage(codePage.c_str());
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
    }

    // Appends a named object at the given depth, as the file reader does.
    MObject* Add(const char* name, int depth = 0)
    {
        // The object is appended at depth 0 and its depth is then written straight into the field.
        // This lets a test build lists that adding by reference would not give, such as a depth 2
        // object right after one of depth 0.
        auto* object = new MObject(&doc);
        object->SetName(name);
        EXPECT_GE(doc.addObject(object, nullptr, false), 0);
        object->depth = depth;
        return object;
    }

    // Builds the list from "name:depth" entries.
    void Build(const std::vector<std::pair<const char*, int>>& entries)
    {
        for (const auto& [name, depth] : entries)
            Add(name, depth);
    }

    // Gives null for a name that is not in the list; the restructuring test relies on this to skip
    // deleted objects.
    MObject* Named(const char* name) const { return doc.getObject(doc.getObjectIndexByName(name)); }

    // Every slot as "name:depth", "-" for an empty one; checks the stored
    // indices on the way.
    std::vector<std::string> Layout() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc.objectCount; ++i) {
            const MObject* object = doc.objects[i];
            if (!object) {
                out.push_back("-");
                continue;
            }
            // The index is stored in the object as well as implied by its slot, so each change to
            // the list has to renew it. Checking it here covers every test that compares a layout.
            EXPECT_EQ(object->index, i);
            out.push_back(std::string(object->name) + ":" + std::to_string(object->depth));
        }
        return out;
    }

    std::string Parent(const char* name) const
    {
        // An empty string stands for no parent, so a top-level object can be compared like the
        // others.
        const MObject* parent = doc.getParentObject(Named(name));
        return parent ? parent->name : "";
    }

    std::wstring debugOut;
    std::string codePage;
    MDocument doc;
};

using Slots = std::vector<std::string>;

TEST_F(ObjectListTest, UidsComeFromTheCounterOrRaiseIt)
{
    struct Case {
        int next;
        uint32_t uid;
        uint32_t uidAfter;
        int nextAfter;
    };
    // With the counter at 5, uid 0 means none yet: the object gets 5 and the counter goes to 6. A
    // preset 9 is kept and raises the counter to 10, while a preset 3 lies below it and leaves it
    // at 5. The largest uid has no successor that fits an int, so the counter stops at INT_MAX.
    const Case cases[] = {{5, 0, 5, 6}, {5, 9, 9, 10}, {5, 3, 3, 5}, {1, 0xFFFFFFFFu, 0xFFFFFFFFu, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "next " << c.next << " uid " << c.uid);
        doc.nextObjectUid = c.next;
        auto* object = new MObject(&doc);
        object->uid = c.uid;
        ASSERT_GE(doc.addObject(object, nullptr, false), 0);
        EXPECT_EQ(object->uid, c.uidAfter);
        EXPECT_EQ(doc.nextObjectUid, c.nextAfter);
    }
}

TEST_F(ObjectListTest, NullAndRepeatedAdditionsChangeNothing)
{
    MObject* a = Add("a");
    EXPECT_EQ(doc.addObject(nullptr, nullptr, false), -1);
    debugOut.clear();
    // A repeated addition returns the slot the object already has, here 0, and ignores the
    // requested position. Null gives -1 instead.
    EXPECT_EQ(doc.addObject(a, nullptr, true), 0);
    EXPECT_EQ(debugOut, L"MDocument::addObject() : Object already exists in the document.\r\n");
    EXPECT_EQ(Layout(), (Slots{"a:0"}));
}

TEST_F(ObjectListTest, AddingPlacesTheObjectByReference)
{
    // root:0, kid:1, grandkid:2, kid2:1, other:0
    struct Case {
        const char* reference; // null: none; "?": an object outside the list
        // With a reference this chooses sibling (true) or child (false). Without one it chooses
        // the front of the list (true) or the end (false). A reference outside the list counts as
        // none but always appends.
        bool insertAfter;
        Slots expected;
    };
    const Case cases[] = {
        // A child goes after the reference's whole subtree.
        {"root", false, {"root:0", "kid:1", "grandkid:2", "kid2:1", "new:1", "other:0"}},
        {"kid", false, {"root:0", "kid:1", "grandkid:2", "new:2", "kid2:1", "other:0"}},
        // A sibling goes after the subtree too, so the reference keeps its
        // children.
        {"root", true, {"root:0", "kid:1", "grandkid:2", "kid2:1", "new:0", "other:0"}},
        {"kid", true, {"root:0", "kid:1", "grandkid:2", "new:1", "kid2:1", "other:0"}},
        {"other", true, {"root:0", "kid:1", "grandkid:2", "kid2:1", "other:0", "new:0"}},
        {nullptr, true, {"new:0", "root:0", "kid:1", "grandkid:2", "kid2:1", "other:0"}},
        {nullptr, false, {"root:0", "kid:1", "grandkid:2", "kid2:1", "other:0", "new:0"}},
        {"?", false, {"root:0", "kid:1", "grandkid:2", "kid2:1", "other:0", "new:0"}},
        {"?", true, {"root:0", "kid:1", "grandkid:2", "kid2:1", "other:0", "new:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reference ? c.reference : "null") << " after " << c.insertAfter);
        doc.clearObject();
        Build({{"root", 0}, {"kid", 1}, {"grandkid", 2}, {"kid2", 1}, {"other", 0}});
        MObject outside;
        // A depth other than 0 shows that nothing is taken from a reference outside the list: the
        // new object must come out at depth 0, not at 3 or 4.
        outside.depth = 3;
        MObject* reference = nullptr;
        if (c.reference)
            reference = std::strcmp(c.reference, "?") == 0 ? &outside : Named(c.reference);

        auto* object = new MObject(&doc);
        object->SetName("new");
        const int slot = doc.addObject(object, reference, c.insertAfter);
        EXPECT_EQ(Layout(), c.expected);
        EXPECT_EQ(slot, object->index);
        // A new object put in the wrong slot could capture the objects behind it. With "kid" as
        // the parent, new:2 lands between grandkid:2 and kid2:1, and kid2 still finds root as its
        // nearest earlier object at depth 0.
        EXPECT_EQ(Parent("kid"), "root") << "existing objects keep their parents";
        EXPECT_EQ(Parent("grandkid"), "kid");
        EXPECT_EQ(Parent("kid2"), "root");
        EXPECT_EQ(Parent("other"), "");
    }
}

TEST_F(ObjectListTest, InsertingFirstShiftsIndicesAndTheCurrentObjectFollows)
{
    Build({{"a", 0}, {"b", 0}, {"c", 0}});
    doc.setCurrentObjectIndex(1);
    auto* object = new MObject(&doc);
    object->SetName("first");
    // Inserting at slot 0 moves "b" from slot 1 to 2. The current object is kept as an index, so
    // it has to be raised along with the slots to go on meaning the same object.
    EXPECT_EQ(doc.addObject(object, nullptr, true), 0);
    EXPECT_EQ(Layout(), (Slots{"first:0", "a:0", "b:0", "c:0"}));
    EXPECT_EQ(doc.currentObject, 2);
    EXPECT_STREQ(doc.getCurrentObject()->name, "b");
}

TEST_F(ObjectListTest, DeletingPromotesTheWholeSubtree)
{
    Build({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 2}, {"f", 1}, {"g", 0}});
    doc.setCurrentObjectIndex(1);
    doc.clearModified();
    // Deletion empties the slot without closing the gap, so the other indices stay valid:
    // objectCount remains 7 while countObject gives 6. Everything behind b that is deeper than b
    // rises one level, c from 2 to 1, d from 3 to 2 and e from 2 to 1. The sibling f at depth 1
    // ends the subtree.
    EXPECT_TRUE(doc.deleteObject(1));
    EXPECT_EQ(Layout(), (Slots{"a:0", "-", "c:1", "d:2", "e:1", "f:1", "g:0"}));
    EXPECT_EQ(doc.currentObject, -1);
    EXPECT_TRUE(doc.objectListChanged);
    EXPECT_EQ(doc.countObject(), 6);
    EXPECT_EQ(doc.objectCount, 7);
    EXPECT_EQ(Parent("c"), "a");
    EXPECT_EQ(Parent("d"), "c");

    // The empty slot is skipped on the way.
    EXPECT_TRUE(doc.deleteObject(0));
    EXPECT_EQ(Layout(), (Slots{"-", "-", "c:0", "d:1", "e:0", "f:0", "g:0"}));

    debugOut.clear();
    // Index 7 is one past the last slot. The message names replaceObject because a deletion is
    // carried out as a replacement by nothing.
    EXPECT_FALSE(doc.deleteObject(7));
    EXPECT_FALSE(doc.replaceObject(-1, nullptr));
    EXPECT_EQ(debugOut, L"MDocument::replaceObject() : Illegal index.\r\n"
                        L"MDocument::replaceObject() : Illegal index.\r\n");
}

TEST_F(ObjectListTest, ReplacingKeepsTheDepthAndRefusesADoubleEntry)
{
    Build({{"a", 0}, {"b", 1}, {"c", 1}});
    auto* replacement = new MObject(&doc);
    replacement->SetName("x");
    // The new object takes over the slot and the depth 1 of the one it replaces, so the hierarchy
    // around it does not change.
    EXPECT_TRUE(doc.replaceObject(1, replacement));
    EXPECT_EQ(Layout(), (Slots{"a:0", "x:1", "c:1"}));
    EXPECT_EQ(replacement->document, &doc);

    debugOut.clear();
    EXPECT_FALSE(doc.replaceObject(2, replacement)) << "stored twice it would be deleted twice";
    EXPECT_EQ(debugOut, L"MDocument::replaceObject() : Object already exists in the document.\r\n");
    // Here the old and the new object are the same, so the usual deletion of the old one must not
    // happen; the layout afterwards still reads its name.
    EXPECT_TRUE(doc.replaceObject(1, replacement)) << "replacing an object by itself keeps it";
    EXPECT_EQ(Layout(), (Slots{"a:0", "x:1", "c:1"}));
}

TEST_F(ObjectListTest, SwappingMovesPointersAndIndicesButNotDepths)
{
    Build({{"a", 0}, {"b", 1}, {"c", 0}});
    // Only the two slots trade places; b between them is untouched. An index outside the list
    // refuses the swap and leaves the layout as it was.
    EXPECT_TRUE(doc.swapObject(0, 2));
    EXPECT_EQ(Layout(), (Slots{"c:0", "b:1", "a:0"}));
    EXPECT_FALSE(doc.swapObject(0, 3));
    EXPECT_FALSE(doc.swapObject(-1, 0));
    EXPECT_EQ(Layout(), (Slots{"c:0", "b:1", "a:0"}));
}

TEST_F(ObjectListTest, CurrentObjectNeedsAnObjectInItsSlot)
{
    Build({{"a", 0}, {"b", 0}});
    doc.deleteObject(1);
    doc.setCurrentObjectIndex(0);
    doc.clearModified();
    debugOut.clear();

    // Slot 1 is inside the list but empty after the deletion. Choosing it does not keep the former
    // choice of slot 0: the current object becomes -1, meaning none.
    doc.setCurrentObjectIndex(1);
    EXPECT_EQ(doc.currentObject, -1);
    EXPECT_TRUE(doc.objectListChanged);
    EXPECT_EQ(debugOut, L"MDocument::setCurrentObjectIndex() : Illegal index.\r\n");
    EXPECT_EQ(doc.getCurrentObject(), nullptr);

    debugOut.clear();
    // Outside the list two messages appear, first from the slot lookup and then from the setter.
    // For the empty slot above the lookup was silent and only the setter complained.
    doc.setCurrentObjectIndex(5);
    EXPECT_EQ(debugOut, L"MDocument::getObject() : Illegal index of object.\r\n"
                        L"MDocument::setCurrentObjectIndex() : Illegal index.\r\n");
    debugOut.clear();
    EXPECT_EQ(doc.getObject(1), nullptr);
    EXPECT_TRUE(debugOut.empty()) << "an empty slot is no error";
}

TEST_F(ObjectListTest, HierarchyQueriesFollowTheDepths)
{
    // The parent is the nearest earlier object one level up, even across an
    // intervening top-level object (as the depth rule has it).
    Build({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 2}, {"e", 1}, {"f", 0}, {"g", 2}});
    // Leaves an empty slot 3 between c and e, which the queries below have to step over. The list
    // is then a:0, b:1, c:2, empty, e:1, f:0, g:2, h:1.
    doc.deleteObject(3);
    Add("h", 1);

    struct ParentCase {
        int index;
        int parent;
    };
    // g in slot 6 has depth 2, so the search goes back past f at depth 0 to e at depth 1 in slot
    // 4. h in slot 7 finds f in slot 5. The empty slot 3 and the indices 8 and -1 have no parent.
    const ParentCase parents[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {4, 0}, {5, -1}, {6, 4}, {7, 5}, {8, -1}, {-1, -1}};
    for (const ParentCase& c : parents)
        EXPECT_EQ(doc.getParentObjectIndex(c.index), c.parent) << "slot " << c.index;

    MVector<MObject*> out;
    auto names = [&out] {
        std::vector<std::string> list;
        for (MObject* object : out)
            list.emplace_back(object->name);
        return list;
    };
    EXPECT_EQ(doc.getChildObjects(Named("a"), out, false), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "e"}));
    // The recursive list stops at f, the first object not deeper than a. g is therefore left out,
    // although its parent by the depth rule is e, a child of a. Each call refills the output and
    // does not append to it.
    EXPECT_EQ(doc.getChildObjects(Named("a"), out, true), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "e"}));
    EXPECT_EQ(doc.getChildObjects(Named("c"), out, true), 0);
    EXPECT_EQ(doc.getChildObjects(nullptr, out, true), 0);
    MObject outside;
    outside.index = 0; // claims a slot that holds another object
    EXPECT_EQ(doc.getChildObjects(&outside, out, true), 0);
    EXPECT_EQ(doc.getParentObject(&outside), nullptr);

    EXPECT_TRUE(doc.isAncestorObject(Named("a"), Named("c")));
    EXPECT_TRUE(doc.isAncestorObject(Named("b"), Named("c")));
    // An object is not its own ancestor.
    EXPECT_FALSE(doc.isAncestorObject(Named("c"), Named("c")));
    EXPECT_FALSE(doc.isAncestorObject(Named("c"), Named("a")));
    EXPECT_FALSE(doc.isAncestorObject(Named("f"), Named("c")));
    EXPECT_FALSE(doc.isAncestorObject(Named("a"), nullptr));
}

TEST_F(ObjectListTest, FailedChildListIsReportedAsFailure)
{
    Build({{"a", 0}, {"b", 1}});
    MVector<MObject*> out;
    FailAllocationsAfter(0, LONG_MAX);
    // A failed allocation gives -1, distinct from the 0 of an object without children, and the
    // output holds no partial list.
    EXPECT_EQ(doc.getChildObjects(Named("a"), out, false), -1);
    StopFailingAllocations();
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(ObjectListTest, ClearingDeletesEveryObject)
{
    Build({{"a", 0}, {"b", 1}, {"c", 2}});
    doc.setCurrentObjectIndex(2);
    doc.clearObject();
    EXPECT_EQ(doc.objectCount, 0);
    // The slot array itself is released too, so the addition below has to allocate a new one.
    EXPECT_EQ(doc.objects, nullptr);
    EXPECT_EQ(doc.currentObject, -1);
    EXPECT_GE(doc.addObject(new MObject(&doc), nullptr, false), 0) << "the list can grow again";
}

TEST_F(ObjectListTest, NamesCompareWithoutAsciiCaseOnly)
{
    // Comparing needs the code page to tell lead bytes from trail bytes. Folding case byte by byte
    // would turn the trail byte 0x41 into 0x61 and take two different characters for the same
    // name.
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    Add("Box");
    Add("\x83\x41");   // a katakana whose trail byte is 'A'
    EXPECT_EQ(doc.getObjectIndexByName("bOX"), 0);
    EXPECT_EQ(doc.getObjectIndexByName("\x83\x41"), 1);
    EXPECT_EQ(doc.getObjectIndexByName("\x83\x61"), -1) << "a trail byte is not a letter";
    EXPECT_EQ(doc.getObjectIndexByName("Bo"), -1);
    EXPECT_EQ(doc.getObjectIndexByName(nullptr), -1);
}

TEST_F(ObjectListTest, UniqueNamesRaiseTheTrailingNumber)
{
    struct Case {
        std::vector<const char*> existing;
        const char* base;
        const char* expected;
    };
    // The trailing digits are split off, raised by one and raised further while the name is taken;
    // the comparison ignores case, so BOX2 blocks box2. "box3" gives box4 even though box3 is
    // free. For "Cube01" the number is 1, Cube2 is taken and Cube3 results. A base that is empty,
    // null or only digits falls back to "obj" counted from 1, so "12" does not lead to 13.
    const Case cases[] = {
        {{}, "box", "box1"},
        {{"box1", "BOX2"}, "box", "box3"},
        {{}, "box3", "box4"},
        {{"Cube2"}, "Cube01", "Cube3"}, // the leading zero is lost
        {{}, "", "obj1"},
        {{}, nullptr, "obj1"},
        {{"obj1"}, "12", "obj2"},
        {{"box4", "box5"}, "box3", "box6"},
        {{}, "a1b", "a1b1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base ? c.base : "null");
        doc.clearObject();
        for (const char* name : c.existing)
            Add(name);
        char out[MDocument::kUniqueNameSize];
        EXPECT_TRUE(doc.makeUniqueObjectName(out, sizeof out, c.base));
        EXPECT_STREQ(out, c.expected);
    }

    // The base may be the output buffer itself.
    char name[MDocument::kUniqueNameSize] = "box3";
    // The base has to be read completely before the output is written, or the name would be
    // overwritten while still needed.
    EXPECT_TRUE(doc.makeUniqueObjectName(name, sizeof name, name));
    EXPECT_STREQ(name, "box4");
}

TEST_F(ObjectListTest, UniqueNamesFitTheBufferAndStayUnique)
{
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    const std::string longA(61, 'a');
    struct Case {
        std::vector<std::string> existing;
        std::string base;
        std::string expected;
    };
    const std::string kana = "\x82\xA0"; // one double-byte character
    std::string kanaBase;
    for (int i = 0; i < 31; ++i)
        kanaBase += kana;
    // The longest name is 62 bytes, so a one-digit number leaves 61 for the base. In the 100-byte
    // case the 7 is read before the cut, hence 61 letters and 8. The 62-byte kana base has room
    // for 61 bytes, which is 30 whole characters or 60 bytes. In the last case 9 is taken, and 10
    // needs two digits, so only 60 letters remain.
    const Case cases[] = {
        // The base is cut before the number is added: 62 bytes in all.
        {{}, longA + "x", longA + "1"},
        // The name the cut base makes is taken: the next number is tried.
        {{longA + "1"}, longA + "x", longA + "2"},
        // A base longer than the buffer keeps its trailing number.
        {{}, std::string(100, 'b') + "7", std::string(61, 'b') + "8"},
        // The cut never splits a double-byte character: 30 of 31 fit.
        {{}, kanaBase, kanaBase.substr(0, 60) + "1"},
        // Crossing to more digits cuts one more character.
        {{longA + "9"}, longA + "8", std::string(60, 'a') + "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        doc.clearObject();
        for (const std::string& name : c.existing)
            Add(name.c_str());
        char out[MDocument::kUniqueNameSize];
        ASSERT_TRUE(doc.makeUniqueObjectName(out, sizeof out, c.base.c_str()));
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_LE(std::strlen(out), 62u);
        EXPECT_EQ(doc.getObjectIndexByName(out), -1);
    }

    // Too small for any number: a clear failure.
    char tiny[3];
    Add("x1");
    // A size of 1 holds only the terminator, so the call fails and leaves an empty string. With 3
    // bytes, one letter, one digit and the terminator just fit.
    EXPECT_FALSE(doc.makeUniqueObjectName(tiny, 1, "x"));
    EXPECT_STREQ(tiny, "");
    EXPECT_TRUE(doc.makeUniqueObjectName(tiny, sizeof tiny, "x")) << "x1 is taken, x2 fits";
    EXPECT_STREQ(tiny, "x2");
}

TEST_F(ObjectListTest, UniqueNamesFollowUtf8CharacterBoundaries)
{
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    std::string base;
    for (int i = 0; i < 21; ++i)
        base += "\xE3\x81\x82"; // 63 bytes of three-byte characters
    char out[MDocument::kUniqueNameSize];
    // 61 bytes are left beside the digit. A cut there would fall inside the 21st character, so 20
    // characters, 60 bytes, are kept and the name has 61 bytes.
    ASSERT_TRUE(doc.makeUniqueObjectName(out, sizeof out, base.c_str()));
    EXPECT_EQ(std::string(out), base.substr(0, 60) + "1");
}

TEST_F(ObjectListTest, SetUniqueNameStartsFromTheCurrentObject)
{
    MObject* box = Add("box3");
    MObject* other = Add("other");
    doc.setCurrentObjectIndex(0);

    // The flag asks for the current object's name as the base: box3 is current, so other becomes
    // box4.
    doc.setUniqueObjectName(other, true);
    EXPECT_STREQ(other->name, "box4");
    doc.setUniqueObjectName(box, true);
    EXPECT_STREQ(box->name, "obj1") << "the current object itself gives no base";
    // Without the flag the base is "obj", and obj1 was just given to the former box3, so the
    // number goes on to 2.
    doc.setUniqueObjectName(other, false);
    EXPECT_STREQ(other->name, "obj2");
}

// --- global matrices and the hierarchy capture ------------------------------------

void ExpectMatrixNear(const float* actual, const float* expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
}

MPoint Transform(const float m[16], const MPoint& p)
{
    // The point is a row vector multiplied from the left, so the translation sits in entries 12 to
    // 14. In a product the matrix applied first stands on the left, the child before its parent.
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

TEST_F(ObjectListTest, GlobalMatricesMultiplyFromTheObjectUp)
{
    MObject* parent = Add("parent", 0);
    MObject* child = Add("child", 1);
    parent->SetTransform({2, 2, 2}, ZRAngle(90, 0, 0), {10, 0, 0});
    child->SetTransform({1, 1, 1}, ZRAngle(0, 0, 0), {1, 0, 0});

    float global[16];
    doc.getGlobalMatrix(global, child);
    // Moved by the child to (1, 0, 0), scaled to (2, 0, 0), turned by the
    // head to (0, 0, -2), moved to (10, 0, -2).
    const MPoint origin = Transform(global, {0, 0, 0});
    EXPECT_NEAR(origin.x, 10.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.z, -2.0f, 1e-5f);

    double globalDouble[16];
    // The float matrix must equal the double one rounded at the end, entry by entry. Multiplying
    // in float along the way could differ in the last bits.
    doc.getGlobalMatrixDouble(globalDouble, child);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(global[i], float(globalDouble[i]));

    float inverse[16], product[16];
    doc.getGlobalInverseMatrix(inverse, child);
    MultiplyMatrix4x4(product, global, inverse);
    const ZRMatrix identity;
    ExpectMatrixNear(product, identity.m, 1e-5f);

    float rotation[16];
    // The parent also scales by 2 and moves by 10, and neither may show: the x axis must arrive at
    // z = -1, not -2, and the translation entry must be exactly 0.
    doc.getGlobalRotationMatrix(rotation, child);
    const MPoint x = Transform(rotation, {1, 0, 0});
    EXPECT_NEAR(x.z, -1.0f, 1e-6f) << "only the parent's head turns it";
    EXPECT_NEAR(rotation[12], 0.0f, 0.0f);

    doc.getGlobalMatrix(global, nullptr);
    ExpectMatrixNear(global, identity.m, 0.0f);
    MObject outside;
    outside.SetTransform({1, 1, 1}, ZRAngle(0, 0, 0), {3, 4, 5});
    doc.getGlobalMatrix(global, &outside);
    EXPECT_EQ(global[12], 3.0f) << "an object outside the list has no parent";
}

TEST_F(ObjectListTest, RestructuringKeepsEveryObjectInPlace)
{
    struct Case {
        const char* what;
        void (*change)(MDocument&);
        Slots expected;
    };
    const Case cases[] = {
        {"delete the parent", [](MDocument& d) { d.deleteObject(1); },
         {"root:0", "-", "kid:1", "grandkid:2", "other:0"}},
        {"promote a child to the top", [](MDocument& d) { d.objects[2]->depth = 0; d.objects[3]->depth = 1; },
         {"root:0", "parent:1", "kid:0", "grandkid:1", "other:0"}},
        {"adopt under another object",
         [](MDocument& d) {
             // The swap puts other in slot 1 and parent in slot 4. With both at depth 1, the kid
             // behind slot 1 now finds other as its nearest earlier object one level up, and
             // parent ends up without children.
             d.swapObject(1, 4);
             d.objects[1]->depth = 1;
             d.objects[4]->depth = 1;
         },
         {"root:0", "other:1", "kid:2", "grandkid:3", "parent:1"}},
        {"delete the root", [](MDocument& d) { d.deleteObject(0); },
         {"-", "parent:0", "kid:1", "grandkid:2", "other:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.clearObject();
        Build({{"root", 0}, {"parent", 1}, {"kid", 2}, {"grandkid", 3}, {"other", 0}});
        // Scaling is uniform for every object here. Under a rotated parent with unequal scaling
        // the product could contain shear, which scaling, angles and translation cannot express,
        // and no local transform would restore the old placement.
        Named("root")->SetTransform({1.5f, 1.5f, 1.5f}, ZRAngle(20, 10, 5), {5, 0, 0});
        Named("parent")->SetTransform({2, 2, 2}, ZRAngle(30, -15, 40), {1, 2, 3});
        Named("kid")->SetTransform({0.5f, 0.5f, 0.5f}, ZRAngle(-60, 25, 10), {-4, 1, 2});
        Named("grandkid")->SetTransform({1, 1, 1}, ZRAngle(45, 0, 0), {0, 3, 0});
        Named("other")->SetTransform({3, 3, 3}, ZRAngle(0, 80, 0), {0, 0, 7});

        const char* names[] = {"root", "parent", "kid", "grandkid", "other"};
        std::vector<std::vector<float>> before;
        for (const char* name : names) {
            float m[16];
            doc.getGlobalMatrix(m, Named(name));
            before.emplace_back(m, m + 16);
        }
        // This pointer stays valid because no case deletes grandkid. Its parent is kid in every
        // case, so its own transform must stay exactly as it was while kid's may be rewritten.
        const MObject* grandkid = Named("grandkid");
        const MPoint grandkidScale = grandkid->scaling;

        // The capture has to record the global matrices before the change, since afterwards the
        // old parents can no longer be found from the depths. Objects may be deleted between
        // capture and restore.
        MObjectHierarchy capture(&doc);
        c.change(doc);
        capture.KeepGlobalMatrix();

        EXPECT_EQ(Layout(), c.expected);
        for (size_t i = 0; i < 5; ++i) {
            MObject* object = Named(names[i]);
            if (!object)
                continue; // deleted
            SCOPED_TRACE(names[i]);
            float m[16];
            doc.getGlobalMatrix(m, object);
            ExpectMatrixNear(m, before[i].data(), 2e-4f);
        }
        EXPECT_EQ(grandkid->scaling, grandkidScale) << "an object whose parent stayed is not touched";
    }
}

// The run moved by neighbour rotation with every placement captured before
// and restored after: what MoveRun must give, bit for bit.
void ReferenceMove(MDocument& d, int first, int end, int before, int shift)
{
    // Taken before the depths are shifted, because a new depth alone can already give an object
    // another parent.
    MObjectHierarchy capture(&d);
    for (int s = first; s < end; ++s)
        if (d.objects[s])
            d.objects[s]->depth += shift;
    // The position before counts slots of the old list and lies outside the run, so one rotation
    // suffices in either direction. Moving slots 1 and 2 before 5 rotates 1 to 4 into the order 3,
    // 4, 1, 2. When before equals first or end, the order stays and only the depths change.
    if (before <= first)
        std::rotate(d.objects + before, d.objects + first, d.objects + end);
    else
        std::rotate(d.objects + first, d.objects + end, d.objects + before);
    // Rotation moves only the pointers. The stored indices are renewed before the restore, so that
    // it works on a list whose indices match the slots.
    for (int i = 0; i < d.objectCount; ++i)
        if (d.objects[i])
            d.objects[i]->index = i;
    capture.KeepGlobalMatrix();
}

// The bits of the object's transform.
std::string TransformBits(const MObject& o)
{
    std::string out;
    const float values[] = {o.scaling.x,     o.scaling.y,    o.scaling.z,     o.rotation.head, o.rotation.pitch,
                            o.rotation.bank, o.translation.x, o.translation.y, o.translation.z};
    // Comparing bits is stricter than comparing floats: 0 and -0 count as different, so even a
    // rewrite that gives an equal value is noticed.
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out += " " + std::to_string(bits);
    }
    return out;
}

// Every slot's name, depth, index and transform bits.
std::vector<std::string> Snapshot(const MDocument& d)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.objectCount; ++i) {
        const MObject* o = d.objects[i];
        out.push_back(o ? std::string(o->name) + ":" + std::to_string(o->depth) + ":" + std::to_string(o->index) +
                              TransformBits(*o)
                        : "-");
    }
    return out;
}

TEST_F(ObjectListTest, MovingARunMatchesRotationWithEveryPlacementKept)
{
    // A fixed seed makes a failing round repeatable with the same build; the round number in the
    // trace tells which one it was.
    std::mt19937 random(29);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int roundsReplaced = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        // Depths one step down or any way up, sometimes skipping a level;
        // some slots empty; the current object anywhere.
        const int count = pick(2, 9);
        struct Entry {
            int depth;
            bool empty;
            MPoint scale, move;
            ZRAngle angle;
        };
        std::vector<Entry> entries;
        int depth = 0;
        for (int i = 0; i < count; ++i) {
            // The step ranges from two levels up to one level down, or to two levels down in about
            // one round of the draw in four, which makes a skipped level possible. Results below 0
            // are held at 0.
            depth = i == 0 ? pick(0, 1) : std::max(0, depth + pick(-2, pick(0, 3) == 0 ? 2 : 1));
            entries.push_back({depth, pick(0, 7) == 0, {uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)},
                               {uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)},
                               ZRAngle(uniform(-180, 180), uniform(-90, 90), uniform(-180, 180))});
        }
        // Both documents are built from the same entries: the first is changed by MoveRun, the
        // second by the reference.
        MDocument docs[2];
        for (MDocument& d : docs) {
            d.clearObject();
            for (int i = 0; i < count; ++i) {
                auto* object = new MObject(&d);
                object->SetName(("o" + std::to_string(i)).c_str());
                ASSERT_GE(d.addObject(object, nullptr, false), 0);
                object->SetTransform(entries[size_t(i)].scale, entries[size_t(i)].angle, entries[size_t(i)].move);
            }
            for (int i = 0; i < count; ++i)
                if (entries[size_t(i)].empty)
                    d.deleteObject(i);
            // Depths are set only after the deletions, because deleting an object would promote
            // those below it and the lists would lose the drawn depths.
            for (int i = 0; i < count; ++i)
                if (d.objects[i])
                    d.objects[i]->depth = entries[size_t(i)].depth;
        }
        const int first = pick(0, count - 1);
        const int end = pick(first + 1, count);
        // Collects the targets outside the run's interior. For a run from 1 to 3 in a list of 4
        // these are 0, 1, 3 and 4; 2 would split the run.
        std::vector<int> befores;
        for (int b = 0; b <= count; ++b)
            if (b <= first || b >= end)
                befores.push_back(b);
        const int before = befores[size_t(pick(0, int(befores.size()) - 1))];
        int lowest = INT_MAX;
        for (int s = first; s < end; ++s)
            if (docs[0].objects[s])
                lowest = std::min(lowest, docs[0].objects[s]->depth);
        // The shift may raise the run by at most its lowest depth, so no object goes below 0: with
        // a lowest depth of 1 it is drawn from -1 to 2. A run of empty slots has no depth to
        // protect.
        const int shift = lowest == INT_MAX ? pick(-1, 2) : pick(-lowest, 2);
        const int current = pick(0, count - 1);
        const MObject* currentObject = docs[0].objects[current];
        // Written directly, since setCurrentObjectIndex would turn the choice of an empty slot
        // into -1 and that starting state would not be tried.
        for (MDocument& d : docs)
            d.currentObject = current;
        std::vector<std::string> transforms;
        for (int i = 0; i < count; ++i)
            transforms.push_back(docs[0].objects[i] ? TransformBits(*docs[0].objects[i]) : "");

        ReferenceMove(docs[1], first, end, before, shift);
        docs[0].objectListChanged = false;
        ASSERT_TRUE(MObjectHierarchy::MoveRun(docs[0], first, end, before, shift));
        ASSERT_EQ(Snapshot(docs[0]), Snapshot(docs[1])) << first << " " << end << " " << before << " " << shift;
        EXPECT_TRUE(docs[0].objectListChanged);
        if (currentObject) {
            EXPECT_EQ(docs[0].getCurrentObject(), currentObject);
        }
        bool replaced = false;
        for (int i = 0; i < count; ++i)
            if (const MObject* o = docs[0].objects[i])
                replaced |= TransformBits(*o) != transforms[size_t(std::stoi(o->name + 1))];
        roundsReplaced += replaced;
    }
    // The table reaches the placements kept under a new parent often.
    EXPECT_GT(roundsReplaced, 500);
}

TEST_F(ObjectListTest, MovingARunIntoItselfOrOutsideTheListChangesNothing)
{
    Build({{"a", 0}, {"b", 1}, {"c", 0}, {"d", 0}});
    const Slots layout = Layout();
    // Each row is first, end and before in a list of four. Two targets lie inside the run, then
    // come a start below 0, an end past the list, an empty run, and targets past the end and below
    // 0.
    const int moves[][3] = {{0, 2, 1}, {1, 3, 2}, {-1, 1, 3}, {2, 5, 0}, {2, 2, 0}, {0, 1, 5}, {0, 1, -1}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move[0] * 100 + move[1] * 10 + move[2]);
        doc.objectListChanged = false;
        // The shift of 1 is part of the check: if depths were changed before the range was
        // refused, the layout would show it.
        EXPECT_FALSE(MObjectHierarchy::MoveRun(doc, move[0], move[1], move[2], 1));
        EXPECT_EQ(Layout(), layout);
        EXPECT_FALSE(doc.objectListChanged);
    }
}

} // namespace
