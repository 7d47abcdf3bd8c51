// The value types ZRPoint, ZRColor, ZRCoordinate, ZRAngle and ZRMatrix as
// scripts use them.
#include "tests/plugin/script/script_test_host.h"

namespace {

using ScriptValuesTest = ScriptTest;

// A stored component reads back as the nearest 32-bit value, so 0.1 comes back as
// 0.10000000149011612. Results are then worked out from the stored components: the dot product is
// 1*4 + 2*5 + 3*6 = 32, and the first cross component is 2*6 - 3*5 = -3.
TEST_F(ScriptValuesTest, PointsNarrowToFloatAndComputeInDoubles)
{
    // The factory takes either nothing or three numbers. Both failing calls get the message of the
    // empty form, so the text says 0 arguments even when three were given and one was not a
    // number. normalize changes the point in place and returns None, and a point of length zero
    // stays zero. The string '2.5' is accepted for x because the write converts it to a number.
    ExpectCases({
        {"", "newPoint().x, newPoint(1, 2, 3).z", "(0.0, 3.0)"},
        // The numbers pass through 32-bit floats.
        {"", "newPoint(0.1, 0, 0).x", "0.10000000149011612"},
        {"", "newPoint(1, 2)", "TypeError: function takes exactly 0 arguments (2 given)"},
        {"", "newPoint(1, 'a', 3)", "TypeError: function takes exactly 0 arguments (3 given)"},
        {"p = newPoint(0, 0, 0)", "p.normalize(), p, p.getNormal()", "(None, [0.000, 0.000, 0.000], [0.000, 0.000, 0.000])"},
        {"p = newPoint(3, 4, 0)", "abs(p), p.getNormal()", "(5.0, [0.600, 0.800, 0.000])"},
        {"p = newPoint(0, 3, 4)\np.normalize()", "p", "[0.000, 0.600, 0.800]"},
        {"a = newPoint(1, 2, 3); b = newPoint(4, 5, 6)", "a.dotProduct(b), a.crossProduct(b)", "(32.0, [-3.000, 6.000, -3.000])"},
        {"a = newPoint(1, 2, 3); b = newPoint(4, 5, 6)", "a + b, a - b, a * b, -a, +a is a", "([5.000, 7.000, 9.000], [-3.000, -3.000, -3.000], [4.000, 10.000, 18.000], [-1.000, -2.000, -3.000], True)"},
        {"", "bool(newPoint()), bool(newPoint(0, 0, 1))", "(False, True)"},
        {"", "newPoint() + newColor()", "TypeError: unsupported operand type(s) for +: 'ZRPoint' and 'ZRColor'"},
        {"", "newPoint(1, 1, 1) * 2", "TypeError: unsupported operand type(s) for *: 'ZRPoint' and 'int'"},
        {"", "newPoint(1, 2, 3).dotProduct(newColor())", "TypeError: argument 1 must be ZRPoint, not ZRColor"},
        {"p = newPoint()", "p.w", "AttributeError: 'ZRPoint' object has no attribute 'w'"},
        {"p = newPoint()", "setattr(p, 'w', 1)", "AttributeError: w"},
        {"p = newPoint()\np.x = '2.5'", "p.x", "2.5"},
        {"p = newPoint()", "str(p) == repr(p)", "True"},
    });
}

// The first component that differs decides the order: (2, 0, 0) is greater than (1, 9, 9), and the
// angle (10, 0, 0) is greater than (5, 90, 0). Equality goes by value, so two separate equal
// colours are == but not the same object.
TEST_F(ScriptValuesTest, ComparisonsGiveAllSixOperatorsFromTheComponentOrder)
{
    // Mixed types behave differently by operator: == answers False, while < raises TypeError.
    ExpectCases({
        {"a = newPoint(1, 2, 3); b = newPoint(1, 2, 4)", "a < b, a <= b, a == b, a != b, a > b, a >= b", "(True, True, False, True, False, False)"},
        {"a = newPoint(2, 0, 0); b = newPoint(1, 9, 9)", "a > b", "True"},
        {"a = newColor(0.5, 0, 0); b = newColor(0.5, 0, 0)", "a == b, a is b", "(True, False)"},
        {"", "newCoordinate(1, 2) < newCoordinate(1, 3)", "True"},
        {"", "newAngle(10, 0, 0) > newAngle(5, 90, 0)", "True"},
        {"", "newPoint() == newColor()", "False"},
        {"", "newPoint() < newColor()", "TypeError: '<' not supported between instances of 'ZRPoint' and 'ZRColor'"},
    });
}

// Coordinates print four decimals, colours and angles three. Components of a coordinate cannot be
// assigned, those of an angle can, and an angle gives back 0.1 unchanged where a point would give
// the rounded float.
TEST_F(ScriptValuesTest, ColoursCoordinatesAndAngles)
{
    // The expected texts include the sign of a zero, so -0.000 and 0.000 do not match. A change in
    // the order of the arithmetic behind negation or getMatrix can fail these rows without
    // changing a value noticeably.
    ExpectCases({
        {"", "newColor(1, 0.5, 0)", "[1.000, 0.500, 0.000]"},
        {"", "newColor(1, 0.5, 0) + newColor(0, 0.25, 1), -newColor(1, 0, 0)", "([1.000, 0.750, 1.000], [-1.000, -0.000, -0.000])"},
        {"", "abs(newColor())", "TypeError: bad operand type for abs(): 'ZRColor'"},
        {"", "newCoordinate(3, 4), abs(newCoordinate(3, 4)), newCoord()", "([3.0000, 4.0000], 5.0, [0.0000, 0.0000])"},
        {"c = newCoordinate(1, 2)", "setattr(c, 'u', 5)", "AttributeError: u"},
        {"a = newAngle(10, 20, 30)\na.head = 0.1", "a.head, a", "(0.1, [0.100, 20.000, 30.000])"},
        {"", "newAngle(0, 0, 90).getMatrix()", "[[-0.000, 1.000, 0.000, 0.000] [-1.000, -0.000, 0.000, 0.000] [0.000, 0.000, 1.000, 0.000] [0.000, 0.000, 0.000, 1.000]]"},
        {"", "newAngle() + newAngle()", "TypeError: unsupported operand type(s) for +: 'ZRAngle' and 'ZRAngle'"},
    });
}

// Rows and columns count from 1 to 4. The set method narrows its value to a float, while writing
// _11 directly keeps the double, so the same 0.1 reads back differently by the two routes.
TEST_F(ScriptValuesTest, MatricesCheckRowsAndColumnsAndKeepDoubles)
{
    // The indices are checked before the value, so set(5, 1, 'x') raises IndexError, not
    // TypeError. transpose3 swaps only the upper left 3 x 3 part: _14 and _41 stay where they are.
    // mult adds the fourth row, giving (1+1, 1+2, 1+3) = (2, 3, 4), and mult3 leaves it out. In
    // the last row the inverse of scale 2 and shift 1 takes x = 3 to (3 - 1) / 2 = 1.
    ExpectCases({
        {"", "newMatrix()", "[[1.000, 0.000, 0.000, 0.000] [0.000, 1.000, 0.000, 0.000] [0.000, 0.000, 1.000, 0.000] [0.000, 0.000, 0.000, 1.000]]"},
        {"", "newMatrix(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"m = newMatrix()", "m.get(4, 4)", "1.0"},
        {"m = newMatrix()", "m.get(0, 1)", "IndexError: matrix row/col out of range"},
        {"m = newMatrix()", "m.get(1, 5)", "IndexError: matrix row/col out of range"},
        {"m = newMatrix()", "m.set(5, 1, 'x')", "IndexError: matrix row/col out of range"},
        {"m = newMatrix()\nm.set(1, 1, 0.1)", "m._11", "0.10000000149011612"},
        {"m = newMatrix()\nm._11 = 0.1", "m.get(1, 1)", "0.1"},
        {"m = newMatrix()", "m.set(1, 1, 'x')", "TypeError: set() value must be a number"},
        {"a = newMatrix(); b = newMatrix()\nb._41 = 5", "a == b", "True"},
        {"a = newMatrix(); b = newMatrix()\nb._34 = 5", "a == b, a < b", "(False, True)"},
        {"m = newMatrix()\nm._12 = 2; m._14 = 7; m._41 = 3\nm.transpose3()", "m._21, m._12, m._14, m._41", "(2.0, 0.0, 7.0, 3.0)"},
        {"m = newMatrix()\nm._12 = 2; m._23 = 0.5; m._34 = 9\nn = newMatrix(); n.setTransform(m)\nn.transpose3(); n.transpose3()", "n == m, n._34", "(True, 9.0)"},
        {"m = newMatrix()\nm._41 = 1; m._42 = 2; m._43 = 3", "m.mult(newPoint(1, 1, 1)), m.mult3(newPoint(1, 1, 1))", "([2.000, 3.000, 4.000], [1.000, 1.000, 1.000])"},
        {"m = newMatrix()\nm.setTransform(newPoint(2, 2, 2), newAngle(0, 0, 0), newPoint(0.1, 0, 0))", "m._11, m._41, m.getScaling(), m.getTranslation()", "(2.0, 0.10000000149011612, [2.000, 2.000, 2.000], [0.100, 0.000, 0.000])"},
        {"m = newMatrix()\nm.setTransform(newPoint(1, 2, 4), newAngle(30, 0, 0), newPoint(5, 6, 7))\ni = m.getInverseTransformMatrix()", "i.mult(m.mult(newPoint(1, 2, 3)))", "[1.000, 2.000, 3.000]"},
        {"m = newMatrix()\nm.setTransform(newPoint(1, 1, 1), newAngle(0, 0, 90), newPoint(0, 0, 0))", "m.getRotation()", "[0.000, -0.000, 90.000]"},
        {"m = newMatrix()\nm.identify()", "m.setTransform(newPoint())", "TypeError: argument 1 must be ZRMatrix, not ZRPoint"},
        {"m = newMatrix()\nm.setInverseTransform(newPoint(2, 2, 2), newAngle(), newPoint(1, 0, 0))", "m.mult(newPoint(3, 0, 0))", "[1.000, 0.000, 0.000]"},
    });
}

} // namespace
