// Who owns what a wrapper reaches, and wrappers that outlive what they hold:
// every use of a stale wrapper raises, and nothing is freed twice.
#include "model/material.h"
#include "model/object.h"
#include "plugin/script/script_types.h"
#include "tests/plugin/script/script_test_host.h"

#if ZR_SEES_FREED_MEMORY
#include <sanitizer/asan_interface.h>
#endif

namespace {

using ScriptLifetimeTest = ScriptTest;

// Leaves one wrapper of each kind bound to a name, so a test can remove the owner and then try
// them all. A new document already holds one object, so index becomes 1; the material is the first
// and gets index 0.
const char* const kKeepWrappers =
    "d = getDocument()\n"
    "o = newObject(); o.name = 'box'\n"
    "for p in ((0, 0, 0), (1, 0, 0), (1, 1, 0)): o.addVertex(*p)\n"
    "o.addFace([0, 1, 2])\n"
    "index = d.addObject(o)\n"
    "v = o.vertex[1]; p = v.pos; f = o.face[0]; c = f.color[0]; corners = f.index; vs = o.vertex\n"
    "m = newMaterial(); d.addMaterial(m); mc = m.color\n";

// Shared checks for objects deleted by different routes. The uses reach the object directly,
// through a vertex, a face or a corner, and through the document, and all must give the same
// error. Writes are spelled setattr because Eval accepts expressions only.
class StaleObjects : public ScriptLifetimeTest {
protected:
    // Each use of a wrapper whose object is gone.
    void ExpectObjectUsesRaise()
    {
        for (const char* use : {"o.name", "v.pos", "p.normalize()", "setattr(p, 'x', 1)", "f.numVertex", "len(vs)",
                                "vs[0]", "corners[0]", "setattr(c, 'red', 1)", "o.addVertex(1, 2, 3)",
                                "f.getColor(0)", "setattr(o, 'visible', 0)", "d.getObjectIndex(o)"})
            EXPECT_EQ(Eval(use), "ReferenceError: the object no longer exists") << use;
    }
};

TEST_F(StaleObjects, AfterTheScriptDeletesTheObject)
{
    ASSERT_EQ(Exec(kKeepWrappers), "");
    // This deletion goes through the binding itself, using the index that addObject returned.
    ASSERT_EQ(Eval("d.deleteObject(index)"), "1");
    ExpectObjectUsesRaise();
}

TEST_F(StaleObjects, AfterACommandDeletesTheObject)
{
    ASSERT_EQ(Exec(kKeepWrappers), "");
    // Here the deletion is made on the C++ document, with no script call involved, so the wrappers
    // have to find out for themselves at their next use.
    ASSERT_TRUE(document->deleteObject(1));
    ExpectObjectUsesRaise();
    // A new object in the freed slot is not mistaken for the old one.
    ASSERT_TRUE(document->replaceObject(1, new MObject()));
    EXPECT_EQ(Eval("o.name"), "ReferenceError: the object no longer exists");
}

TEST_F(ScriptLifetimeTest, DeletedMaterialsRaise)
{
    ASSERT_EQ(Exec(kKeepWrappers), "");
    // Both the material wrapper and the colour taken from it go stale. Adding the stale material
    // again raises too, unlike adding a living one twice, which returns -1.
    ASSERT_TRUE(document->deleteMaterial(0));
    const std::string stale = "ReferenceError: the material no longer exists";
    EXPECT_EQ(Eval("m.diffuse"), stale);
    EXPECT_EQ(Eval("setattr(mc, 'red', 1)"), stale);
    EXPECT_EQ(Eval("m.getTextureMapPath()"), stale);
    EXPECT_EQ(Eval("d.addMaterial(m)"), stale);
    ASSERT_EQ(Exec("m2 = newMaterial(); d.addMaterial(m2)"), "");
    // m2 was added last, so numMaterial - 1 is its index.
    ASSERT_EQ(Eval("d.deleteMaterial(d.numMaterial - 1)"), "1");
    EXPECT_EQ(Eval("m2.name"), stale);
}

TEST_F(ScriptLifetimeTest, ReplacedDocumentsRaise)
{
    ASSERT_EQ(Exec(kKeepWrappers + std::string("s = d.getScene(0); objects = d.object; mats = d.material\n")), "");
    // The new document is built before the old one is destroyed, so the two cannot share an
    // address. The provider looks up the current document at each call, so getDocument() finds the
    // new one while d still refers to the old.
    ReplaceDocument();
    const std::string gone = "ReferenceError: the document no longer exists";
    // Wrappers of objects and materials must name the document as what is gone, not the object or
    // material itself.
    for (const char* use : {"d.numObject", "d.getObject(0)", "s.head", "setattr(s, 'fov', 40)", "objects[0]",
                            "len(mats)", "o.name", "v.pos", "f.numVertex", "m.name", "setattr(mc, 'red', 1)"})
        EXPECT_EQ(Eval(use), gone) << use;
    EXPECT_EQ(Eval("getDocument().getObject(0).name"), "'obj1'");
}

TEST_F(ScriptLifetimeTest, WrappersFollowTheirObjectThroughMoves)
{
    ASSERT_EQ(Exec(kKeepWrappers), "");
    // The box moves from index 1 to index 0. A wrapper that remembered only the index would now
    // show the other object; v must still read the box's second vertex, (1, 0, 0).
    ASSERT_TRUE(document->swapObject(0, 1));
    EXPECT_EQ(Eval("o.name, d.getObjectIndex(o), v.pos"), "('box', 0, [1.000, 0.000, 0.000])");
}

TEST_F(ScriptLifetimeTest, AddedObjectsBelongToTheDocument)
{
    // Deleting o drops the script's last reference while the document lives on, so the object must
    // survive in the document.
    ASSERT_EQ(Exec("d = getDocument()\no = newObject(); o.name = 'kept'\nd.addObject(o)\ndel o"), "");
    ASSERT_EQ(document->objectCount, 2);
    EXPECT_STREQ(document->getObject(1)->name, "kept");
    EXPECT_EQ(Eval("d.getObject(1).name"), "'kept'");

    // A second wrapper of a stored object goes without taking the object.
    ASSERT_EQ(Exec("x = d.getObject(1)\ndel x"), "");
    EXPECT_STREQ(document->getObject(1)->name, "kept");
}

TEST_F(ScriptLifetimeTest, FreeObjectsGoWithTheirLastWrapper)
{
#if ZR_SEES_FREED_MEMORY
    ASSERT_EQ(Exec("o = newObject()\nv = o.vertex\nm = newMaterial()"), "");
    // The raw pointers are read while the wrappers still exist, since the names are gone after the
    // del. They serve only as addresses to ask the sanitizer about and are not dereferenced later.
    const MObject* object = reinterpret_cast<PyZRObject*>(Global("o"))->owned;
    const MMaterial* material = reinterpret_cast<PyZRMaterial*>(Global("m"))->owned;
    ASSERT_NE(object, nullptr);
    // No view was taken of the material, so it is freed at once, while v keeps the object until it
    // is deleted as well.
    ASSERT_EQ(Exec("del o\ndel m"), "");
    EXPECT_FALSE(__asan_address_is_poisoned(object)) << "the vertex view keeps the object";
    EXPECT_TRUE(__asan_address_is_poisoned(material));
    ASSERT_EQ(Exec("del v"), "");
    EXPECT_TRUE(__asan_address_is_poisoned(object));
#endif

    // The views hold the object wrapper: the object lives until the last
    // of them goes (a leak or a double free would show under the sanitizers).
    ASSERT_EQ(Exec("vs = newObject().vertex\nn = len(vs)\np = None\n"
                   "o = newObject(); o.addVertex(1, 2, 3); p = o.vertex[0].pos\ndel o"),
              "");
    // Nothing but vs holds the first object, and nothing but p the second, yet both can still be
    // read.
    EXPECT_EQ(Eval("n, p.x"), "(0, 1.0)");
    ASSERT_EQ(Exec("p.x = 5\ndel p\ndel vs\nm = newMaterial(); c = m.color\ndel m"), "");
    EXPECT_EQ(Eval("c"), "[1.000, 1.000, 1.000]");
}

TEST_F(ScriptLifetimeTest, NoSecondOwner)
{
    ASSERT_EQ(Exec("a = getDocument()\nm = newMaterial()\nfirst = a.addMaterial(m)"), "");
    // The second addMaterial returns -1 and the count stays at 1, so the document never lists one
    // material twice.
    EXPECT_EQ(Eval("first, a.addMaterial(m), a.numMaterial"), "(0, -1, 1)");
    EXPECT_EQ(Eval("a.addObject(a.getObject(0))"), "0");

    // The same object offered to another document is refused.
    auto other = std::make_unique<MDocument>();
    // Swapping rather than replacing keeps the first document alive, so a and m stay valid while
    // getDocument() returns the second.
    std::swap(document, other);
    ASSERT_EQ(Exec("b = getDocument()"), "");
    // b still has just the object it started with and no material, so the refused calls left no
    // trace.
    EXPECT_EQ(Eval("b.addObject(a.getObject(0)), b.addMaterial(m), b.numObject, b.numMaterial"), "(-1, -1, 1, 0)");
    // After swapping back, document is the first one again and other the second, which the two
    // counts below rely on.
    std::swap(document, other);
    EXPECT_EQ(other->materialCount, 0);
    EXPECT_EQ(document->materialCount, 1);
}

} // namespace
