// ZRDocument, ZRScene and ZRMaterial as scripts use them.
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/plugin/script/script_test_host.h"

namespace {

using ScriptDocumentTest = ScriptTest;

// Covers both ways of reaching an element: the get methods give None for a bad index, while the
// object and material sequences raise IndexError.
TEST_F(ScriptDocumentTest, ListsScenesAndHierarchy)
{
    // Each row is a setup script, an expression and the expected text of its value or exception.
    // Scene indices run from 0 to 3. Setting currentObjectIndex to 5 in a document with one object
    // reads back as -1. In the hierarchy rows the child moves with its parent: (0, 1, 0) under a
    // parent at (5, 0, 0) is (5, 1, 0) globally, and the inverse matrix negates that. A child
    // added with addObject(c, p) gets the next free index, here 1.
    ExpectCases({
        {"d = getDoc()", "d.getScene(4), d.getScene(-1), d.getScene(0).ortho, d.getScene(1).ortho", "(None, None, 0, 1)"},
        {"d = getDoc()", "d.numObject, d.getObjectCount(), d.getObject(0).name, d.getObject(99)", "(1, 1, 'obj1', None)"},
        {"d = getDoc()", "d.object[99]", "IndexError: object index out of range"},
        {"d = getDoc()", "d.material[0]", "IndexError: material index out of range"},
        {"d = getDoc()", "[o.name for o in d.object]", "['obj1']"},
        {"d = getDoc()\nm = newMat(); m.name = 'red'\nd.addMaterial(m)", "d.numMaterial, d.getMaterial(0).name, d.material[0].id, d.getMaterial(3)", "(1, 'red', 1, None)"},
        {"d = getDoc()\nd.addMaterial(newMat())\nd.currentMaterialIndex = 0\nd.currentObjectIndex = 5", "d.currentMaterialIndex, d.currentObjectIndex", "(0, -1)"},
        {"d = getDoc()", "setattr(d, 'currentObjectIndex', 'x')", "TypeError: 'currentObjectIndex' must be set integer."},
        {"d = getDoc()", "setattr(d, 'numObject', 3)", "AttributeError: numObject"},
        {"d = getDoc()\np = d.getObject(0)\nc = newObject(); c.name = 'child'\nc.translation = newPoint(0, 1, 0)\np.translation = newPoint(5, 0, 0)\nd.addObject(c, p)",
         "d.getParentObject(c).name, d.getChildObjectCount(p), d.getChildObject(p, 0).name, d.getChildObject(p, 1), d.isAncestorObject(p, c), d.isAncestorObject(c, p)",
         "('obj1', 1, 'child', None, 1, 0)"},
        {"d = getDoc()\np = d.getObject(0)\nc = newObject()\nc.translation = newPoint(0, 1, 0)\np.translation = newPoint(5, 0, 0)\nd.addObject(c, p)",
         "d.getGlobalMatrix(c).getTranslation(), d.getGlobalInverseMatrix(c).getTranslation(), d.getObjectIndex(c), d.getParentObject(p)",
         "([5.000, 1.000, 0.000], [-5.000, -1.000, 0.000], 1, None)"},
        {"d = getDoc()", "d.addObject(newPoint())", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"d = getDoc()", "d.clearSelect(), d.deleteObject(7), d.deleteMaterial(0)", "(1, 0, 0)"},
    });
}

// Scripts read and write camera angles in degrees, and the rows set a value and then read it back
// through the attribute, the getter or both.
TEST_F(ScriptDocumentTest, SceneCamerasCrossInDegrees)
{
    // The range for fov is open, so 0 and 180 both raise while 179.9 is accepted. Scene 1 is
    // orthographic: assigning fov there raises nothing and it still reads 0.0. The attribute pich
    // is a second name for pitch. Setting head turns the view but leaves the camera position where
    // it was, within 1e-3. Colour and point are distinct types, so giving one where the other is
    // wanted raises TypeError.
    ExpectCases({
        {"s = getDoc().getScene(0)", "0 < s.fov < 180, s.fov == s.getFOV()", "(True, True)"},
        {"s = getDoc().getScene(0)", "setattr(s, 'fov', 0)", "ValueError: fov must be range of [0:180]."},
        {"s = getDoc().getScene(0)", "setattr(s, 'fov', 180)", "ValueError: fov must be range of [0:180]."},
        {"s = getDoc().getScene(0)\ns.fov = 179.9", "round(s.fov, 3)", "179.9"},
        {"s = getDoc().getScene(1)\ns.fov = 50", "s.fov, s.getFOV()", "(0.0, 0.0)"},
        {"s = getDoc().getScene(0)\ns.pich = 20", "round(s.pitch, 4), s.pich == s.pitch, round(s.getPitch(), 4)", "(20.0, True, 20.0)"},
        {"s = getDoc().getScene(0)\nc = s.getCameraPos()\ns.head = 30", "round(s.head, 4), abs(s.getCameraPos() - c) < 1e-3", "(30.0, True)"},
        {"s = getDoc().getScene(0)\ns.setCameraAngle(newAngle(10, 20, 0))", "s.getCameraAngle()", "[10.000, 20.000, 0.000]"},
        {"s = getDoc().getScene(0)\ns.setLookAtPos(newPoint(0, 0, 0))", "s.getLookAtPos(), s.getRotationCenter()", "([0.000, 0.000, 0.000], [0.000, 0.000, 0.000])"},
        {"s = getDoc().getScene(0)\ns.setRotationCenter(newPoint(1, 2, 3))", "s.getRotationCenter()", "[1.000, 2.000, 3.000]"},
        {"s = getDoc().getScene(0)", "setattr(s, 'ortho', 1)", "AttributeError: ortho"},
        {"s = getDoc().getScene(0)", "setattr(s, 'globalAmbientColor', newPoint())", "TypeError: 'globalAmbientColor' must be set ZRColor."},
        {"s = getDoc().getScene(0)\ns.globalAmbientColor = newColor(0.5, 0.25, 1)", "s.globalAmbientColor", "[0.500, 0.250, 1.000]"},
        {"s = getDoc().getScene(0)", "setattr(s, 'globalDirectionalLight', newColor())", "TypeError: 'globalDirectionalLight' must be set ZRPoint."},
    });
}

TEST_F(ScriptDocumentTest, DirectionalLightReadsBackNormalisedAndRefreshesThePanel)
{
    // The variable s stays defined for the later Exec and Eval calls of this test.
    ASSERT_EQ(Exec("s = getDoc().getScene(0)\ns.globalDirectionalLight = newPoint(0, 0, -2)"), "");
    EXPECT_EQ(Eval("s.globalDirectionalLight == newPoint(0, 0, -1)"), "True");
    // One assignment gives one panel update; the constructor and the reads add none.
    EXPECT_EQ(lightPanelUpdates, 1);
    // The camera is turned first to show that the direction reads back in the same axes it was
    // given in. (1, 2, 2) has length 3, so it comes back as (1/3, 2/3, 2/3).
    ASSERT_EQ(Exec("s.head = 40\ns.pitch = -25\ns.globalDirectionalLight = newPoint(1, 2, 2)"), "");
    EXPECT_EQ(Eval("s.globalDirectionalLight"), "[0.333, 0.667, 0.667]");
    // The model's own copy must have unit length too; its components are not compared.
    EXPECT_NEAR(document->lightDirections[0].Length(), 1.0f, 1e-6f);
}

// Values out of range are clamped without an error, whereas a wrong type raises TypeError.
TEST_F(ScriptDocumentTest, MaterialsClampTheirValues)
{
    // The surface factors are held to 0 through 1 and power to at most 100, so 1.5 becomes 1.0 and
    // 150 becomes 100.0. Names are cut to 31 characters. setColor takes either one point or three
    // numbers; a single ZRColor is rejected with the message about three arguments. The color
    // attribute gives a live view, so setting c.red changes the material as well. A bare texture
    // name is kept as given, but its path reads as None.
    ExpectCases({
        {"m = newMaterial()\nm.diffuse = 1.5", "m.diffuse", "1.0"},
        {"m = newMaterial()\nm.diffuse = -0.2", "m.diffuse", "0.0"},
        {"m = newMaterial()\nm.specular = 0.25\nm.power = 150", "m.power, m.specular", "(100.0, 0.25)"},
        {"m = newMaterial()\nm.alpha = 0.5\nm.ambient = 2\nm.emissive = 0.125", "m.alpha, m.ambient, m.emissive", "(0.5, 1.0, 0.125)"},
        {"m = newMaterial()\nm.name = 'n' * 40", "len(m.name)", "31"},
        {"m = newMaterial()", "setattr(m, 'name', 1)", "TypeError: 'name' must be set string."},
        {"m = newMaterial()", "setattr(m, 'color', newColor())", "AttributeError: color"},
        {"m = newMaterial()", "m.setColor(newColor(1, 0, 0))", "TypeError: function takes exactly 3 arguments (1 given)"},
        {"m = newMaterial()\nm.setColor(newPoint(1, 0, 0))", "m.color, m.getColor()", "([1.000, 0.000, 0.000], [1.000, 0.000, 0.000])"},
        {"m = newMaterial()\nm.setColor(0, 1, 0.5)", "m.color", "[0.000, 1.000, 0.500]"},
        {"m = newMaterial()\nm.setColor(0, 0, 0)\nc = m.color\nc.red = 0.5", "m.color", "[0.500, 0.000, 0.000]"},
        {"m = newMaterial()\nm.textureMap = 'wood.bmp'", "m.textureMap, m.getTextureMapPath(), m.getAlphaMapPath()", "('wood.bmp', None, None)"},
        {"m = newMaterial()\nm.mapType = 2\nm.mapScaling = newPoint(1, 2, 3)\nm.mapPosition = newPoint(4, 5, 6)\nm.mapAngle = newAngle(0, 90, 0)",
         "m.mapType, m.mapScaling, m.mapPosition, m.mapAngle", "(2, [1.000, 2.000, 3.000], [4.000, 5.000, 6.000], [0.000, 90.000, 0.000])"},
        {"m = newMaterial()", "setattr(m, 'mapAngle', newPoint())", "TypeError: 'mapAngle' must be set ZRAngle."},
        {"m = newMaterial()", "setattr(m, 'mapScaling', newAngle())", "TypeError: 'mapScaling' must be set ZRPoint."},
        {"m = newMaterial()", "setattr(m, 'mapPosition', 0)", "TypeError: 'mapPosition' must be set ZRPoint."},
    });
}

// The changed flag is cleared before each step whose effect on it is tested, so a flag left over
// from an earlier step cannot decide the result.
TEST_F(ScriptDocumentTest, ProjectionAssignmentsRebuildMatricesWithoutMarkingTheMaterial)
{
    // m is fetched from the document after the add, so the script and the pointer below work on
    // the same material.
    ASSERT_EQ(Exec("d = getDoc()\nd.addMaterial(newMaterial())\nm = d.getMaterial(0)"), "");
    MMaterial* material = document->getMaterial(0, false);
    ASSERT_NE(material, nullptr);
    material->changed = false;
    // Kept for the comparison after the assignment: the angle has to reach the matrix, not just
    // the stored attribute.
    const ZRMatrix before = material->projectionMatrix;
    ASSERT_EQ(Exec("m.mapAngle = newAngle(0, 90, 0)"), "");
    EXPECT_NE(before.m[5], material->projectionMatrix.m[5]);
    EXPECT_FALSE(material->changed);
    ASSERT_EQ(Exec("m.mapType = 1"), "");
    // Changing the map type does mark the material, unlike the angle above.
    EXPECT_TRUE(material->changed);

    material->changed = false;
    // Writing one component through m.color reaches the model and marks the material; red keeps
    // its 1.0.
    ASSERT_EQ(Exec("m.color.green = 0.5"), "");
    EXPECT_TRUE(material->changed);
    EXPECT_FLOAT_EQ(material->color[1], 0.5f);
    EXPECT_FLOAT_EQ(material->color[0], 1.0f);

    // An absolute name is returned as the path, where the bare 'wood.bmp' of the previous test
    // gave None.
    ASSERT_EQ(Exec("m.textureMap = '/tex/wood.bmp'"), "");
    EXPECT_EQ(Eval("m.getTextureMapPath()"), "'/tex/wood.bmp'");
}

} // namespace
