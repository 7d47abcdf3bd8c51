// ZRObject, ZRVertex, ZRFace and the corner views as scripts use them.
#include "model/object.h"
#include "model/undo_buffer.h"
#include "tests/plugin/script/script_test_host.h"

namespace {

using ScriptMeshTest = ScriptTest;

// A free object with the four corners of a unit square and the triangle f
// over the first three.
#define SQUARE                                                                                                         \
    "o = newObject()\n"                                                                                                \
    "for p in ((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)): o.addVertex(*p)\n"                                         \
    "f = o.face[o.addFace([0, 1, 2])]\n"

// Each row starts from a new square, so deletions in one row do not show in the next. SQUARE is a
// string literal, and setup text written after it is joined to it by the compiler.
TEST_F(ScriptMeshTest, AddingAndDeletingVerticesAndFaces)
{
    // A face takes two to four corners: one or five raise, while an index with no vertex, such as
    // 9, returns -1. A failed addFace must not leave a partial face, so numFace stays 1. ref reads
    // 2 for a corner of the triangle and 1 for an unused vertex. That is why deleteVertex(0)
    // returns 0; with a second argument of 1 it succeeds and leaves the face with no corners.
    ExpectCases({
        {SQUARE, "o.numVertex, o.numFace, f.numVertex, list(f.index)", "(4, 1, 3, [0, 1, 2])"},
        {SQUARE, "o.addVertex(newPoint(5, 5, 5)), o.vertex[4].pos", "(4, [5.000, 5.000, 5.000])"},
        {SQUARE, "o.addVertex(1, 2)", "TypeError: function takes exactly 3 arguments (2 given)"},
        {SQUARE, "o.addFace([0])", "IndexError: addFace() illegal number of vertices"},
        {SQUARE, "o.addFace([0, 1, 2, 3, 0])", "IndexError: addFace() illegal number of vertices"},
        {SQUARE, "o.face[o.addFace([2, 3])].numVertex", "2"},
        {SQUARE, "o.addFace((0, 1, 2))", "TypeError: argument 1 must be list, not tuple"},
        {SQUARE, "o.addFace([0, 1, 9])", "-1"},
        {SQUARE "try: o.addFace([0, 'a', 3])\nexcept ValueError: pass\n", "o.numFace", "1"},
        {SQUARE, "o.deleteVertex(4)", "IndexError: deleteVertex() index out of range"},
        {SQUARE, "o.deleteVertex(0), o.vertex[0].ref", "(0, 2)"},
        {SQUARE, "o.deleteVertex(0, 1), o.face[0].numVertex", "(1, 0)"},
        {SQUARE, "o.deleteFace(1)", "IndexError: deleteFace() index out of range"},
        {SQUARE, "o.deleteFace(0, 1), o.vertex[0].ref, o.vertex[3].ref", "(1, 0, 1)"},
        {SQUARE, "o.getVertexIndexFromUniqueID(o.vertex[2].id), o.getFaceIndexFromUniqueID(999)", "(2, -1)"},
        {SQUARE, "[v.pos.x for v in o.vertex]", "[0.0, 1.0, 1.0, 0.0]"},
        {SQUARE, "o.vertex[4]", "IndexError: vertex index out of range"},
        {SQUARE, "o.face[1]", "IndexError: block index out of range"},
        {SQUARE, "o.vertex.count", "AttributeError: 'ZRVertexArray' object has no attribute 'count'"},
    });
}

TEST_F(ScriptMeshTest, ObjectSettingsKeepTheirRanges)
{
    // Assignments in the setup column must not raise, because ExpectCases expects the setup to
    // finish without error; those that should raise are setattr calls in the expression. Out of
    // range values are handled in two ways: patchType ignores 7 and -1 and keeps 2, while
    // smoothAngle clamps 200 to 180 and -5 to 0. Flags turn any of the tried nonzero values into
    // 1, even 257. typeName ignores case, and assigning 'Object' to a light is accepted but leaves
    // the type as it was. Names are cut to 63 characters.
    ExpectCases({
        {"o = newObject()\no.patchType = 2", "o.patchType", "2"},
        {"o = newObject()\no.patchType = 2\no.patchType = 7\no.patchType = -1", "o.patchType", "2"},
        {"o = newObject()\no.smoothAngle = 200", "o.smoothAngle", "180.0"},
        {"o = newObject()\no.smoothAngle = -5", "o.smoothAngle", "0.0"},
        {"o = newObject()\no.typeName = 'spotlight'", "o.typeName", "'SpotLight'"},
        {"o = newObject()\no.typeName = 'DirLight'\no.typeName = 'Object'", "o.typeName", "'DirLight'"},
        {"o = newObject()", "setattr(o, 'typeName', 'Lamp')", "ValueError: 'typeName' must be Object, PointLight, DirLight or SpotLight."},
        {"o = newObject()", "setattr(o, 'typeName', 3)", "TypeError: 'typeName' must be set string."},
        {"o = newObject()\no.visible = 0", "o.visible", "0"},
        {"o = newObject()\no.visible = 0\no.visible = 5", "o.visible", "1"},
        {"o = newObject()\no.name = 'x' * 100", "len(o.name)", "63"},
        {"o = newObject()", "setattr(o, 'name', 5)", "TypeError: 'name' must be set string."},
        {"o = newObject()", "setattr(o, 'id', 5)", "AttributeError: id"},
        {"o = newObject()", "setattr(o, 'scaling', newAngle())", "TypeError: 'scaling' must be set ZRPoint."},
        {"o = newObject()", "setattr(o, 'rotation', newPoint())", "TypeError: 'rotation' must be set ZRAngle."},
        {"o = newObject()", "setattr(o, 'translation', 1)", "TypeError: 'translation' must be set ZRPoint."},
        {"o = newObject()\no.rotation = newAngle(10, 20, 30)\no.translation = newPoint(1, 2, 3)", "o.rotation, o.translation", "([10.000, 20.000, 30.000], [1.000, 2.000, 3.000])"},
        {"o = newObject()\no.color = newColor(0.25, 0.5, 1)\no.colorValid = 7", "o.colorValid, o.color", "(1, [0.250, 0.500, 1.000])"},
        {"o = newObject()\no.mirrorAxisX = 0\no.mirrorAxisY = 1\no.mirrorAxisLocal = 1", "o.mirrorAxisX, o.mirrorAxisY, o.mirrorAxisZ, o.mirrorAxisLocal", "(0, 1, 0, 1)"},
        {"o = newObject()\no.shading = 257\no.folding = 3\no.lock = 2", "o.shading, o.folding, o.lock", "(1, 1, 1)"},
        {"o = newObject()", "delattr(o, 'name')", "TypeError: 'name' cannot be deleted"},
    });
}

// The 0.5 rows cannot tell the two roundings apart: 0.5 * 255 is 127.5, and 128 is both the value
// away from zero and the even one. The 0.3 rows can: 76.5 becomes 77 in setAlpha and 76 through
// the view. Both forms limit the result to the byte range, so 1.5 and 2.0 give 255 and -3 gives 0.
TEST_F(ScriptMeshTest, CornerAlphasRoundAsEachFormSays)
{
    // setAlpha rounds halves away from zero; the alpha view rounds to even.
    ExpectCases({
        {SQUARE "f.setAlpha(0, 0.5)", "round(f.getAlpha(0) * 255)", "128"},
        {SQUARE "f.alpha[0] = 0.5", "round(f.alpha[0] * 255)", "128"},
        {SQUARE "f.setAlpha(0, 0.3)", "round(f.getAlpha(0) * 255)", "77"},
        {SQUARE "f.alpha[0] = 0.3", "round(f.alpha[0] * 255)", "76"},
        {SQUARE "f.setAlpha(0, 1.5)", "round(f.getAlpha(0) * 255)", "255"},
        {SQUARE "f.setAlpha(0, 2.0)", "round(f.getAlpha(0) * 255)", "255"},
        {SQUARE "f.alpha[1] = -3", "f.alpha[1]", "0.0"},
        {SQUARE, "f.setAlpha(0, 'x')", "TypeError: setAlpha() value must be a number"},
        {SQUARE, "f.setAlpha(3, 0.5)", "IndexError: vertex index out of range"},
        {SQUARE, "f.alpha.__setitem__(3, 1)", "IndexError: alpha assignment index out of range"},
        {SQUARE, "f.alpha.__delitem__(0)", "TypeError: 'item' cannot be deleted"},
    });
}

TEST_F(ScriptMeshTest, CornerColoursClampAndKeepTheAlphaByte)
{
    // Colours are stored as bytes, so 0.5 becomes 128 and reads back as 128 / 255, or 0.502. An
    // item of f.color writes through to the face, but getColor returns a separate copy whose
    // changes stay local. In the row that sets red to 7 the face stores the clamped 1.0 while the
    // wrapper itself goes on showing 7.0. The __setitem__ calls stand in for assignments, which
    // Eval cannot run.
    ExpectCases({
        {SQUARE "f.setAlpha(0, 0.5)\nf.setColor(0, newColor(2, 0.5, -1))", "f.getColor(0), round(f.getAlpha(0) * 255)", "([1.000, 0.502, 0.000], 128)"},
        {SQUARE "f.setColor(2, newColor(0.2, 0.4, 0))\nf.setAlpha(2, 0.5)\nc = f.color[2]\nc.blue = 1", "f.getColor(2), round(f.getAlpha(2) * 255)", "([0.200, 0.400, 1.000], 128)"},
        {SQUARE "f.color[1] = newColor()\nc = f.color[1]\nc.red = 7", "f.getColor(1), c.red", "([1.000, 0.000, 0.000], 7.0)"},
        {SQUARE "f.color[1] = newColor()\nc = f.getColor(1)\nc.red = 1", "f.getColor(1)", "[0.000, 0.000, 0.000]"},
        {SQUARE "f.color[0] = newColor(0, 1, 0)", "f.getColor(0)", "[0.000, 1.000, 0.000]"},
        {SQUARE, "f.color.__setitem__(0, newPoint())", "TypeError: not ZRColor"},
        {SQUARE, "f.color.__setitem__(3, newColor())", "IndexError: color assignment index out of range"},
        {SQUARE "f.coord[1] = newCoordinate(0.5, 0.25)", "f.getCoord(1), f.coord[1]", "([0.5000, 0.2500], [0.5000, 0.2500])"},
        {SQUARE "f.setCoord(2, newCoord(1, 1))", "list(f.coord)", "[[0.0000, 0.0000], [0.0000, 0.0000], [1.0000, 1.0000]]"},
        {SQUARE, "f.coord.__setitem__(0, newColor())", "TypeError: not ZRCoordinate"},
        {SQUARE, "f.coord.__setitem__(3, newCoord())", "IndexError: vertex assignment index out of range"},
        {SQUARE, "f.index[3]", "IndexError: block index out of range"},
        {SQUARE, "f.getVertex(3)", "IndexError: vertex index out of range"},
        {SQUARE "f.material = 4", "f.material", "4"},
    });
}

TEST_F(ScriptMeshTest, BoundPointsMoveTheirVertex)
{
    // A point read from a vertex writes its changes back, including those made by normalize(): (1,
    // 1, 0) has length 1.414, giving 0.707 twice. The sum of two such points is bound to neither,
    // so setting its x to 9 leaves both vertices at 1.0.
    ExpectCases({
        {SQUARE "p = o.vertex[1].pos\np.y = 0.5", "o.vertex[1].pos", "[1.000, 0.500, 0.000]"},
        {SQUARE "p = o.vertex[2].pos\np.normalize()", "o.vertex[2].pos", "[0.707, 0.707, 0.000]"},
        {SQUARE "p = o.vertex[1].pos + o.vertex[2].pos\np.x = 9", "o.vertex[1].pos.x, o.vertex[2].pos.x", "(1.0, 1.0)"},
        {SQUARE "o.vertex[3].pos = newPoint(0, 2, 0)", "o.vertex[3].getPos()", "[0.000, 2.000, 0.000]"},
        {SQUARE "o.vertex[3].setPos(0, 3, 0)", "o.vertex[3].pos", "[0.000, 3.000, 0.000]"},
        {SQUARE "o.vertex[3].setPos(newPoint(0, 4, 0))", "o.vertex[3].pos", "[0.000, 4.000, 0.000]"},
        {SQUARE, "setattr(o.vertex[3], 'pos', (1, 2, 3))", "TypeError: 'pos' must be set ZRPoint."},
        {SQUARE, "setattr(o.vertex[3], 'select', 'yes')", "TypeError: 'select' must be set integer."},
    });
}

TEST_F(ScriptMeshTest, ViewsOfVanishedSlotsFailToReadAndIgnoreAssignments)
{
    MObject* o = document->getObject(0);
    // Vertex i lies at x = i, and the two faces use vertices 0 to 2 and 5 to 7, leaving 3 and 4 in
    // no face.
    for (int i = 0; i < 8; ++i)
        o->AddVertex(MPoint{float(i), 0.0f, 0.0f});
    o->AddFace4(3, 0, 1, 2, -1);
    o->AddFace4(3, 5, 6, 7, -1);
    // The wrappers are taken on the last vertex slot and the last face slot, which are the ones
    // compacting removes.
    ASSERT_EQ(Exec("o = getDocument().getObject(0)\nv = o.vertex[7]\np = v.pos\nf = o.face[1]\ni = f.index"), "");
    o->DeleteFace(1, true);
    ASSERT_TRUE(o->Compact(true));
    // Only the three vertices of the remaining face are left, so slot 7 and face slot 1 now lie
    // past the end. The object itself still exists, hence IndexError below and not the
    // ReferenceError of a deleted object.
    ASSERT_EQ(o->vertexSlots, 3);
    ASSERT_EQ(o->faceSlots, 1);

    EXPECT_EQ(Eval("v.pos"), "IndexError: vertex index out of range");
    EXPECT_EQ(Eval("v.select"), "IndexError: vertex index out of range");
    EXPECT_EQ(Eval("v.setPos(1, 2, 3)"), "IndexError: vertex index out of range");
    // Writing to a vanished slot raises nothing, unlike reading it or calling setPos.
    EXPECT_EQ(Exec("v.pos = newPoint(1, 1, 1)\nv.select = 1\np.x = 42"), "");
    // The point keeps its own copy of the value, so it shows 42 although no vertex received it.
    EXPECT_EQ(Eval("p.x"), "42.0");
    EXPECT_EQ(Eval("f.numVertex"), "IndexError: face index out of range");
    EXPECT_EQ(Eval("f.getVertex(0)"), "IndexError: face index out of range");
    // The two uses of the index view fail with different texts: an item reports the block, the
    // length reports the face.
    EXPECT_EQ(Eval("i[0]"), "IndexError: block index out of range");
    EXPECT_EQ(Eval("len(i)"), "IndexError: face index out of range");
    EXPECT_EQ(Exec("f.material = 3\nf.select = 1"), "");
    // Face 0 is the one left, and its untouched fields show that the ignored writes did not land
    // on a neighbouring slot.
    EXPECT_EQ(o->faces[0].material, -1);
    EXPECT_EQ(o->faces[0].select, 0);
}

TEST_F(ScriptMeshTest, SelectionGoesThroughTheDocumentWithUndo)
{
    MObject* o = document->getObject(0);
    for (int i = 0; i < 4; ++i)
        o->AddVertex(MPoint{float(i), 0.0f, 0.0f});
    o->AddFace4(3, 0, 1, 2, -1);
    // Takes the snapshot that Undo returns to later. The selections made after it decide what that
    // snapshot contains.
    document->UpdateUndo(L"build");

    // Vertex 1 and the face are selected through their wrappers, vertex 2 through the document's
    // own method. In the live object all three look alike; only the undo below tells them apart.
    ASSERT_EQ(Exec("d = getDocument()\no = d.getObject(0)\no.vertex[1].select = 1\nd.addSelectVertex(0, 2)\n"
                   "o.face[0].select = 1"),
              "");
    EXPECT_EQ(Eval("d.isSelectVertex(0, 1), d.isSelectVertex(0, 2), o.vertex[2].select, d.isSelectFace(0, 0)"),
              "(1, 1, 1, 1)");

    // The binding's own selections reach the current undo snapshot, the
    // document's methods do not: undoing the next edit keeps only the first.
    o->SetVertexX(3, 9.0f);
    // Moving vertex 3 and marking the object as modified gives the second snapshot a real edit for
    // Undo to take back.
    o->SetModified();
    document->UpdateUndo(L"move");
    ASSERT_TRUE(document->Undo());
    // The object is fetched again, so the checks do not depend on Undo keeping it at the same
    // address.
    MObject* restored = document->getObject(0);
    // Selection is bit 0 of the field, so the checks mask it and ignore the other bits.
    EXPECT_NE(restored->vertices[1].select & 1, 0);
    EXPECT_EQ(restored->vertices[2].select & 1, 0);
    EXPECT_NE(restored->faces[0].select & 1, 0);

    // The script's o was bound before the undo and must still work after it.
    ASSERT_EQ(Exec("o.vertex[1].select = 0\nd.clearSelect()"), "");
    // clearSelect() returns 1 even though the call just before it had already cleared the
    // selection.
    EXPECT_EQ(Eval("d.clearSelect(), o.vertex[1].select"), "(1, 0)");
}

TEST_F(ScriptMeshTest, FreeObjectsSelectInTheirOwnRecords)
{
    // This object was never added to a document, so there is no document selection or undo to go
    // through. Selecting one vertex must leave its neighbour alone.
    ASSERT_EQ(Exec(SQUARE "o.vertex[1].select = 1\nf.select = 1"), "");
    EXPECT_EQ(Eval("o.vertex[1].select, o.vertex[0].select, f.select"), "(1, 0, 1)");
    ASSERT_EQ(Exec("o.vertex[1].select = 0"), "");
    EXPECT_EQ(Eval("o.vertex[1].select"), "0");
}

TEST_F(ScriptMeshTest, TypeNamesAndTheObjectList)
{
    MObject* o = document->getObject(0);
    // The number 5 matches none of the type names, and reading typeName then gives an empty string
    // rather than an error.
    o->type = 5;
    EXPECT_EQ(Eval("getDocument().getObject(0).typeName"), "''");
    // The flag is reset before each assignment, so what is read afterwards comes from that
    // assignment alone.
    document->objectListChanged = false;
    ASSERT_EQ(Exec("getDocument().getObject(0).visible = 1"), "");
    // A script writes and reads visible as 0 or 1, but the model stores 15 for shown. Code that
    // compares the field with 1 would miss it.
    EXPECT_EQ(o->visible, 15);
    EXPECT_TRUE(document->objectListChanged);
    document->objectListChanged = false;
    ASSERT_EQ(Exec("getDocument().getObject(0).smoothAngle = 30"), "");
    // smoothAngle does not mark the object list as changed, whereas visible does.
    EXPECT_FALSE(document->objectListChanged);
}

} // namespace
