/*
 * Builds the Python module ZRSystem, through which scripts reach the open document, create free
 * objects, materials and value types, and talk to the script window. Registration only puts
 * InitModule in the interpreter's table; the first import runs it, readies the wrapper types and
 * then creates the module from its function table. The types themselves are not added to the
 * module, so a script gets instances from these functions or from other wrappers. The functions
 * return null with a Python exception set when they fail.
 */
#include "plugin/script/script_module.h"

#include "model/material.h"
#include "model/object.h"
#include "plugin/script/script_host.h"
#include "plugin/script/script_types.h"
#include "settings/settings_paths.h"

namespace {

PyObject* GetDocument(PyObject*, PyObject*)
{
    MDocument* doc = GetScriptDocument();
    if (!doc)
        return FailWith(PyExc_RuntimeError, "no document is open");
    return NewDocument(doc);
}

PyObject* NewObjectFunction(PyObject*, PyObject* args)
{
    // The table passes an argument tuple to this function, so the empty format is what makes
    // newObject(1) raise instead of ignoring the 1.
    if (!PyArg_ParseTuple(args, ""))
        return nullptr;
    // The wrapper takes the new object over, even when creating the wrapper fails, so nothing is
    // left to delete here.
    return NewFreeObject(new MObject());
}

PyObject* NewMaterialFunction(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ""))
        return nullptr;
    return NewFreeMaterial(new MMaterial());
}

// The value constructors: count numbers, or none for all zeros.
bool ValueArgs(PyObject* args, int count, float out[3])
{
    if (ParseNumberArgs(args, count, out))
        return true;
    // The failed number form leaves its exception behind, which must go before the empty form is
    // tried.
    DropFirstFormError();
    if (!PyArg_ParseTuple(args, ""))
        return false;
    // All three elements are written even when count is 2, so a caller's array must hold three
    // floats.
    out[0] = out[1] = out[2] = 0.0f;
    return true;
}

PyObject* NewPointFunction(PyObject*, PyObject* args)
{
    float v[3];
    return ValueArgs(args, 3, v) ? NewPoint(v[0], v[1], v[2]) : nullptr;
}

PyObject* NewCoordinateFunction(PyObject*, PyObject* args)
{
    float v[3];
    return ValueArgs(args, 2, v) ? NewCoordinate(v[0], v[1]) : nullptr;
}

PyObject* NewColorFunction(PyObject*, PyObject* args)
{
    float v[3];
    return ValueArgs(args, 3, v) ? NewColor(v[0], v[1], v[2]) : nullptr;
}

PyObject* NewAngleFunction(PyObject*, PyObject* args)
{
    float v[3];
    return ValueArgs(args, 3, v) ? NewAngle(v[0], v[1], v[2]) : nullptr;
}

PyObject* NewMatrixFunction(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ""))
        return nullptr;
    return NewIdentityMatrix();
}

// One str argument as wide text.
bool TextArg(PyObject* args, std::wstring& out)
{
    PyObject* text;
    // The U format accepts only a str and lends its reference, so text must not be released here.
    return PyArg_ParseTuple(args, "U", &text) && WideFromPy(text, out);
}

PyObject* MessageBox(PyObject*, PyObject* args)
{
    std::wstring text;
    if (!TextArg(args, text))
        return nullptr;
    // With no script window the text is dropped and the script still gets 0, so a script can run
    // without the window.
    if (MScriptWindow* window = GetScriptWindow())
        window->ShowMessage(text);
    return PyLong_FromLong(0);
}

PyObject* Println(PyObject*, PyObject* args)
{
    std::wstring text;
    if (!TextArg(args, text))
        return nullptr;
    if (MScriptWindow* window = GetScriptWindow())
        window->AppendLogLine(text);
    return PyLong_FromLong(0);
}

PyObject* ClearLog(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ""))
        return nullptr;
    if (MScriptWindow* window = GetScriptWindow())
        window->ClearLog();
    return PyLong_FromLong(0);
}

// Names are matched exactly, case included. With the program folder /app, "Data" gives /app/Data,
// while an unknown name such as "data" gives None and no exception.
PyObject* GetSystemPath(PyObject*, PyObject* args)
{
    std::wstring name;
    if (!TextArg(args, name))
        return nullptr;
    if (name == L"Root")
        return PyFromWide(gProgramFolder);
    if (name == L"ExeFile")
        return PyFromWide(gProgramPath);
    if (name == L"IniFile")
        return PyFromWide(gIniPath);
    if (name == L"Data" || name == L"Plugins")
        return PyFromWide(gProgramFolder + L"/" + name);
    Py_RETURN_NONE;
}

// The short names share their function with the long ones. The null entry ends the table, which
// must stay alive as long as the module does.
PyMethodDef gFunctions[] = {
    {"getDocument", GetDocument, METH_NOARGS, nullptr},
    {"getDoc", GetDocument, METH_NOARGS, nullptr},
    {"newObject", NewObjectFunction, METH_VARARGS, nullptr},
    {"newObj", NewObjectFunction, METH_VARARGS, nullptr},
    {"newMaterial", NewMaterialFunction, METH_VARARGS, nullptr},
    {"newMat", NewMaterialFunction, METH_VARARGS, nullptr},
    {"newPoint", NewPointFunction, METH_VARARGS, nullptr},
    {"newCoordinate", NewCoordinateFunction, METH_VARARGS, nullptr},
    {"newCoord", NewCoordinateFunction, METH_VARARGS, nullptr},
    {"newColor", NewColorFunction, METH_VARARGS, nullptr},
    {"newAngle", NewAngleFunction, METH_VARARGS, nullptr},
    {"newMatrix", NewMatrixFunction, METH_VARARGS, nullptr},
    {"messageBox", MessageBox, METH_VARARGS, nullptr},
    {"println", Println, METH_VARARGS, nullptr},
    {"clearLog", ClearLog, METH_VARARGS, nullptr},
    {"getSystemPath", GetSystemPath, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 tells Python that the module keeps its state in globals and does not support
// sub-interpreters.
PyModuleDef gModule = {PyModuleDef_HEAD_INIT, "ZRSystem", nullptr, -1, gFunctions, nullptr, nullptr, nullptr,
                       nullptr};

PyObject* InitModule()
{
    // The chain stops at the first type that fails, and the null result then makes the import
    // raise that type's exception.
    const bool ready = ReadyPointType() && ReadyColorType() && ReadyCoordinateType() && ReadyAngleType() &&
                       ReadyMatrixType() && ReadyVertexTypes() && ReadyFaceTypes() && ReadyCornerTypes() &&
                       ReadyObjectType() && ReadyDocumentType() && ReadySceneType() && ReadyMaterialType() &&
                       ReadyTraceType();
    return ready ? PyModule_Create(&gModule) : nullptr;
}

} // namespace

bool RegisterZRSystemModule()
{
    // The name here must equal the one scripts import; the table keeps the pointer, which a
    // literal satisfies.
    return PyImport_AppendInittab("ZRSystem", InitModule) == 0;
}
