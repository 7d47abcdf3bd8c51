#pragma once
// The wrapper types of the ZRSystem module and the frame they share. Every
// wrapper is a Python object of a type that cannot be subclassed. Wrappers
// of document objects hold no pointer into a document that might go: a free
// object or material is owned by its wrapper, one stored in a document is
// held as the document (with its serial) and the uid, and every use checks
// the hold before touching the model. Views of vertices, faces and corners
// go through their object wrapper and so share its check.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <string>

class MDocument;
class MMaterial;
class MObject;
class MScene;
struct MFace;
struct MPoint;
struct ZRAngle;
struct ZRMatrix;

// A document pointer with the serial it had when taken.
struct ScriptDocumentRef {
    MDocument* document;
    uint64_t serial;
    // The document removal count when the hold was last found live.
    uint64_t checkedAt;
};

struct PyZRObject {
    PyObject_HEAD
    // Set while the object belongs to no document.
    MObject* owned;
    ScriptDocumentRef doc;
    uint32_t uid;
    // Where the object was last found in the document's list.
    int slot;
};

struct PyZRMaterial {
    PyObject_HEAD
    MMaterial* owned;
    ScriptDocumentRef doc;
    int uid;
    int slot;
};

struct PyZRDocument {
    PyObject_HEAD
    ScriptDocumentRef doc;
};

struct PyZRScene {
    PyObject_HEAD
    ScriptDocumentRef doc;
    int index;
};

struct PyZRPoint {
    PyObject_HEAD
    double x, y, z;
    PyZRObject* owner;
    int32_t vertex;
};

struct PyZRVertexColorArray;

struct PyZRColor {
    PyObject_HEAD
    double red, green, blue;
    PyZRMaterial* material;
    PyZRVertexColorArray* corners;
    int32_t corner;
};

struct PyZRCoordinate {
    PyObject_HEAD
    double u, v;
};

struct PyZRAngle {
    PyObject_HEAD
    double head, pitch, bank;
};

struct PyZRMatrix {
    PyObject_HEAD
    double m[16];
};

struct PyZRVertex {
    PyObject_HEAD
    PyZRObject* object;
    int32_t index;
};

struct PyZRFace {
    PyObject_HEAD
    PyZRObject* object;
    int32_t index;
};

// ZRVertexArray and ZRFaceArray.
struct PyZRObjectView {
    PyObject_HEAD
    PyZRObject* object;
};

// ZRFaceIndexArray, ZRVertexCoordArray, ZRVertexColorArray, ZRFaceAlphaArray.
struct PyZRCornerView {
    PyObject_HEAD
    PyZRFace* face;
};

struct PyZRVertexColorArray : PyZRCornerView {};

// ZRObjectArray and ZRMaterialArray.
struct PyZRDocumentView {
    PyObject_HEAD
    PyZRDocument* document;
};

struct PyZRTrace {
    PyObject_HEAD
    int32_t line;
    int32_t exceptionLine;
};

extern PyTypeObject PyZRPoint_Type, PyZRColor_Type, PyZRCoordinate_Type, PyZRAngle_Type,
    PyZRMatrix_Type, PyZRVertex_Type, PyZRVertexArray_Type, PyZRFaceIndexArray_Type,
    PyZRVertexCoordArray_Type, PyZRVertexColorArray_Type, PyZRFaceAlphaArray_Type, PyZRFace_Type,
    PyZRFaceArray_Type, PyZRObject_Type, PyZRDocument_Type, PyZRScene_Type, PyZRObjectArray_Type,
    PyZRMaterialArray_Type, PyZRMaterial_Type, PyZRTrace_Type;

// Fills each type record once and readies it; false with the interpreter's
// error when one cannot be readied.
bool ReadyPointType();
bool ReadyColorType();
bool ReadyCoordinateType();
bool ReadyAngleType();
bool ReadyMatrixType();
bool ReadyVertexTypes();
bool ReadyFaceTypes();
bool ReadyCornerTypes();
bool ReadyObjectType();
bool ReadyDocumentType();
bool ReadySceneType();
bool ReadyMaterialType();
bool ReadyTraceType();

// --- Frame (script_frame.cpp) ---------------------------------------------------

// The fields every type record shares: not subclassable, no documentation.
void InitScriptType(PyTypeObject& type, const char* name, Py_ssize_t size, destructor dealloc);
template <typename T>
T* NewWrapper(PyTypeObject& type)
{
    return PyObject_New(T, &type);
}
inline bool IsExactly(PyObject* value, const PyTypeObject& type)
{
    return Py_IS_TYPE(value, const_cast<PyTypeObject*>(&type));
}

// The numeric conversion: an int (bool included) or a float, subtypes too;
// false, with no error set, for anything else (strings are not numbers).
bool ToNumber(PyObject* value, double& out);
// Two or three numbers, narrowed to floats; false when the tuple does not
// hold that many numbers (an error of the parse may then be pending).
bool ParseNumberArgs(PyObject* args, int count, float out[3]);
// A second argument form is tried after the first failed: its error goes.
inline void DropFirstFormError()
{
    PyErr_Clear();
}

// PyNumber_Float / PyNumber_Long of an assigned value; false with the
// conversion's error.
bool AssignedFloat(PyObject* value, double& out);
bool AssignedInt(PyObject* value, long& out);

// Attribute names compare byte for byte.
bool NameIs(const char* name, const char* attribute);
// The attribute name as UTF-8, or null with the interpreter's error.
const char* AttributeName(PyObject* name);
// AttributeError with the name itself; -1 for the setattr slot.
int RefuseAttribute(const char* name);
// Deleting an attribute or a view item is never allowed.
int RefuseDeletion(const char* name);
// The errors a failure without a message of the Parts carries.
PyObject* FailWith(PyObject* errorClass, const char* message);
int FailAssign(PyObject* errorClass, const char* message);

// Text crossing the binding: Python text is wide; the model's 8-bit names are
// in the ANSI code page.
bool WideFromPy(PyObject* text, std::wstring& out);
bool AnsiFromPy(PyObject* text, std::string& out);
PyObject* PyFromWide(const std::wstring& text);
PyObject* PyFromAnsi(const char* text);

// "%.<decimals>f" of each value, joined by ", " inside brackets, whatever
// the locale says.
std::string FormatList(const double* values, int count, int decimals);

// Py_RETURN_RICHCOMPARE of a three-way result.
PyObject* CompareResult(int order, int op);
template <typename T>
int ThreeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// --- Holds on document objects (script_handles.cpp) ------------------------------

ScriptDocumentRef HoldDocument(MDocument* document);
// The document, or null with ReferenceError when it is gone.
MDocument* ResolveDocument(ScriptDocumentRef& ref);
// The object of a wrapper, or null with ReferenceError when it was deleted
// or its document is gone.
MObject* ResolveObject(PyZRObject* wrapper);
MMaterial* ResolveMaterial(PyZRMaterial* wrapper);
// The wrapper now holds object as stored in its document at slot.
void HoldStoredObject(PyZRObject* wrapper, MObject* object, int slot);
void HoldStoredMaterial(PyZRMaterial* wrapper, MMaterial* material, int slot);

// --- Constructors of new wrappers; null with the interpreter's error ----------------

PyObject* NewPoint(double x, double y, double z);
PyObject* NewPoint(const MPoint& p);
PyObject* NewBoundPoint(const MPoint& p, PyZRObject* owner, int vertex);
PyObject* NewColor(double red, double green, double blue);
PyObject* NewMaterialColor(PyZRMaterial* material);
PyObject* NewCornerColor(PyZRVertexColorArray* corners, int corner, uint32_t word);
PyObject* NewCoordinate(double u, double v);
PyObject* NewAngle(double head, double pitch, double bank);
PyObject* NewAngle(const ZRAngle& angle);
PyObject* NewMatrix(const double m[16]);
PyObject* NewMatrix(const ZRMatrix& m);
PyObject* NewIdentityMatrix();
// A free object or material owned by the new wrapper.
PyObject* NewFreeObject(MObject* object);
PyObject* NewFreeMaterial(MMaterial* material);
// Wrappers of what document holds at slot.
PyObject* NewStoredObject(MObject* object, int slot);
PyObject* NewStoredMaterial(MMaterial* material, int slot);
PyObject* NewDocument(MDocument* document);
// ZRVertexArray and ZRFaceArray of object; ZRFace of a face slot.
PyObject* NewObjectView(PyTypeObject& type, PyZRObject* object);
PyObject* NewFace(PyZRObject* object, int index);
// One of the four corner views of face.
PyObject* NewCornerView(PyTypeObject& type, PyZRFace* face);
PyObject* NewScene(const ScriptDocumentRef& doc, int index);

// Floats of the model from the doubles of the value wrappers.
MPoint PointValue(PyObject* point);
ZRAngle AngleValue(PyObject* angle);
ZRMatrix MatrixValue(PyObject* matrix);

// --- Corner colours (script_face.cpp) ---------------------------------------------

// The face a corner view or bound colour reaches, after the checks of its
// object and face index; null with the error.
MFace* ResolveFace(PyZRFace* face, MObject** object);
// A channel 0..1 as its byte, clamped, rounded to the nearest, halves to even.
uint32_t ChannelByte(double channel);
uint32_t PackCornerColor(double red, double green, double blue, uint32_t oldWord);
