/*
 * Gives the script types their common ground: setting up static type records, turning Python
 * values into C++ ones and back, and raising errors in the form each slot expects. Failures come
 * back as false, null or -1, with a Python exception set, except that ToNumber() and
 * ParseNumberArgs() can also fail without one. The text helpers pass through wide strings, with
 * the ANSI forms built on top of them.
 */
#include <charconv>
#include <cstring>

#include "foundation/text_encoding.h"
#include "plugin/script/script_types.h"

// Must run before PyType_Ready(); callers add their own slots in between. The default flags leave
// out subclassing from scripts.
void InitScriptType(PyTypeObject& type, const char* name, Py_ssize_t size, destructor dealloc)
{
    // A static type record lives for the whole run.
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = name;
    type.tp_basicsize = size;
    type.tp_dealloc = dealloc;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
}

// Takes only ints and floats, bools included as ints. False with no exception means another type;
// false with one means an int too large for a double.
bool ToNumber(PyObject* value, double& out)
{
    if (PyLong_Check(value)) {
        out = PyLong_AsDouble(value);
        return !(out == -1.0 && PyErr_Occurred());
    }
    if (PyFloat_Check(value)) {
        out = PyFloat_AsDouble(value);
        return true;
    }
    return false;
}

// The count must be 2 or 3. The items are borrowed from the tuple, so nothing is released.
bool ParseNumberArgs(PyObject* args, int count, float out[3])
{
    PyObject* items[3] = {};
    const bool parsed = count == 2 ? PyArg_ParseTuple(args, "OO", &items[0], &items[1])
                                   : PyArg_ParseTuple(args, "OOO", &items[0], &items[1], &items[2]);
    if (!parsed)
        return false;
    for (int i = 0; i < count; ++i) {
        double value;
        if (!ToNumber(items[i], value))
            return false;
        out[i] = float(value);
    }
    return true;
}

// Looser than ToNumber(): anything float() takes will do, even the string "0.5". On failure out is
// untouched.
bool AssignedFloat(PyObject* value, double& out)
{
    PyObject* converted = PyNumber_Float(value);
    if (!converted)
        return false;
    out = PyFloat_AsDouble(converted);
    Py_DECREF(converted);
    return true;
}

bool AssignedInt(PyObject* value, long& out)
{
    PyObject* converted = PyNumber_Long(value);
    if (!converted)
        return false;
    out = PyLong_AsLong(converted);
    Py_DECREF(converted);
    // -1 is also a valid result, so only a pending exception marks failure.
    return !(out == -1 && PyErr_Occurred());
}

bool NameIs(const char* name, const char* attribute)
{
    return std::strcmp(name, attribute) == 0;
}

const char* AttributeName(PyObject* name)
{
    if (!PyUnicode_Check(name)) {
        PyErr_SetString(PyExc_TypeError, "attribute name must be a string");
        return nullptr;
    }
    // The UTF-8 text belongs to the string object and lasts only as long as it does.
    return PyUnicode_AsUTF8(name);
}

int RefuseAttribute(const char* name)
{
    PyErr_SetString(PyExc_AttributeError, name);
    return -1;
}

int RefuseDeletion(const char* name)
{
    PyErr_Format(PyExc_TypeError, "'%s' cannot be deleted", name);
    return -1;
}

PyObject* FailWith(PyObject* errorClass, const char* message)
{
    PyErr_SetString(errorClass, message);
    return nullptr;
}

int FailAssign(PyObject* errorClass, const char* message)
{
    PyErr_SetString(errorClass, message);
    return -1;
}

bool WideFromPy(PyObject* text, std::wstring& out)
{
    Py_ssize_t size = 0;
    wchar_t* chars = PyUnicode_AsWideCharString(text, &size);
    if (!chars)
        return false;
    out.assign(chars, size_t(size));
    PyMem_Free(chars);
    // The model's texts end at a NUL, as the original's did.
    out.resize(std::wcslen(out.c_str()));
    return true;
}

bool AnsiFromPy(PyObject* text, std::string& out)
{
    std::wstring wide;
    if (!WideFromPy(text, wide))
        return false;
    ConvertWideToAnsi(out, wide.c_str());
    return true;
}

PyObject* PyFromWide(const std::wstring& text)
{
    return PyUnicode_FromWideChar(text.c_str(), Py_ssize_t(text.size()));
}

PyObject* PyFromAnsi(const char* text)
{
    return PyFromWide(AnsiToWide(text));
}

std::string FormatList(const double* values, int count, int decimals)
{
    std::string out = "[";
    // The longest double has 309 digits before the point, so with sign and point there is room for
    // up to 89 decimals.
    char number[400];
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ", ";
        const auto result =
            std::to_chars(number, number + sizeof number, values[i], std::chars_format::fixed, decimals);
        // to_chars() writes no closing NUL; result.ptr marks the end.
        out.append(number, result.ptr);
    }
    out += "]";
    return out;
}

PyObject* CompareResult(int order, int op)
{
    Py_RETURN_RICHCOMPARE(order, 0, op);
}
