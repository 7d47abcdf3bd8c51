/*
 * Follows the running script's line and writes its errors to the script window's log. While a
 * script runs, ScriptTraceFunc stores line numbers in a ZRTrace object, which the getters read
 * back. After a failure, ReportScriptError takes the pending exception from the interpreter, logs
 * the description of its type and, for a syntax error, also marks the line in the window. Errors
 * met while reporting are cleared, so that they do not stay pending.
 */
#include "plugin/script/script_report.h"

#include <charconv>

#include "plugin/script/script_host.h"
#include "plugin/script/script_types.h"

PyTypeObject PyZRTrace_Type{};

namespace {

PyZRTrace* AsTrace(PyObject* self)
{
    return reinterpret_cast<PyZRTrace*>(self);
}

void TraceDealloc(PyObject* self)
{
    PyObject_Free(self);
}

void AppendLog(const std::wstring& line)
{
    // With no script window open the line is dropped.
    if (MScriptWindow* window = GetScriptWindow())
        window->AppendLogLine(line);
}

// An attribute of the error value, or null with no error left pending.
PyObject* ErrorAttribute(PyObject* value, const char* name)
{
    // This is a new reference, which the caller has to release.
    PyObject* attribute = PyObject_GetAttrString(value, name);
    if (!attribute)
        PyErr_Clear();
    return attribute;
}

long IntegerAttribute(PyObject* value, const char* name)
{
    PyObject* attribute = ErrorAttribute(value, name);
    long result = 0;
    // A missing attribute, one that is None and a number too large for a long all end as 0.
    if (attribute && PyLong_Check(attribute)) {
        result = PyLong_AsLong(attribute);
        // -1 is also a valid value, so only a pending exception tells a failed conversion from a
        // real -1.
        if (result == -1 && PyErr_Occurred()) {
            PyErr_Clear();
            result = 0;
        }
    }
    Py_XDECREF(attribute);
    return result;
}

void ReportSyntaxError(PyObject* value)
{
    const long line = IntegerAttribute(value, "lineno");
    const long column = IntegerAttribute(value, "offset");
    if (line > 0) {
        if (MScriptWindow* window = GetScriptWindow()) {
            window->SetCaret(int(line - 1), int(column));
            window->SetErrorLine(int(line - 1));
        }
    }
    PyObject* text = ErrorAttribute(value, "text");
    // The text may be None when the source line is not available.
    if (text && PyUnicode_Check(text)) {
        std::wstring line = ToLogText(text);
        // The interpreter keeps the line's own break.
        while (!line.empty() && line.back() == L'\n')
            line.pop_back();
        AppendLog(L"Text : " + line);
    }
    Py_XDECREF(text);
}

} // namespace

bool ReadyTraceType()
{
    InitScriptType(PyZRTrace_Type, "ZRTrace", sizeof(PyZRTrace), TraceDealloc);
    return PyType_Ready(&PyZRTrace_Type) == 0;
}

PyObject* NewZRTrace()
{
    PyZRTrace* trace = NewWrapper<PyZRTrace>(PyZRTrace_Type);
    if (!trace)
        return nullptr;
    trace->line = 0;
    trace->exceptionLine = 0;
    return reinterpret_cast<PyObject*>(trace);
}

// Called by the interpreter for each trace event; only line and exception events are recorded. The
// trace must come from NewZRTrace, as the cast is unchecked. An exception that the script catches
// itself is recorded too.
int ScriptTraceFunc(PyObject* trace, PyFrameObject* frame, int what, PyObject*)
{
    if (what == PyTrace_LINE)
        AsTrace(trace)->line = PyFrame_GetLineNumber(frame);
    else if (what == PyTrace_EXCEPTION)
        AsTrace(trace)->exceptionLine = PyFrame_GetLineNumber(frame);
    // Any other result would count as an error raised by the trace function.
    return 0;
}

int GetTraceLine(PyObject* trace)
{
    return AsTrace(trace)->line;
}

int GetTraceExceptionLine(PyObject* trace)
{
    return AsTrace(trace)->exceptionLine;
}

// Logs one line per string or integer and descends into nested tuples: ("a", (1, 2)) gives the
// lines a, 1 and 2. Items of other types are passed over by the check at the top.
void PrintTupleToLog(PyObject* object)
{
    if (!PyTuple_Check(object))
        return;
    const Py_ssize_t n = PyTuple_Size(object);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyTuple_GetItem(object, i);
        if (!item)
            continue;
        if (PyUnicode_Check(item)) {
            AppendLog(ToLogText(item));
        } else if (PyLong_Check(item)) {
            const long long value = PyLong_AsLongLong(item);
            // An integer beyond 64 bits is skipped, and its error is cleared so that the loop can
            // go on.
            if (value == -1 && PyErr_Occurred()) {
                PyErr_Clear();
                continue;
            }
            // The longest 64-bit value takes 20 characters with its sign. No terminator is
            // written, so the end pointer marks the length.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            AppendLog(std::wstring(digits, end));
        } else {
            PrintTupleToLog(item);
        }
    }
}

std::wstring ToLogText(PyObject* text)
{
    std::wstring wide;
    if (!WideFromPy(text, wide)) {
        PyErr_Clear();
        return {};
    }
    std::wstring out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        // Drops a carriage return only when a line feed follows, so "a\r\nb" becomes "a\nb" and a
        // lone one is kept.
        if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n')
            continue;
        out += wide[i];
    }
    return out;
}

void ReportScriptError()
{
    PyObject *type, *value, *traceback;
    // Takes the exception out of the interpreter, which leaves none pending and makes the three
    // references ours to release.
    PyErr_Fetch(&type, &value, &traceback);
    // Normalised first: an error raised without a value gets its instance.
    if (type)
        PyErr_NormalizeException(&type, &value, &traceback);
    if (!type || !value) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return;
    }
    PyObject* doc = ErrorAttribute(type, "__doc__");
    if (doc && PyUnicode_Check(doc))
        AppendLog(ToLogText(doc));
    Py_XDECREF(doc);
    // Matches subclasses as well, so an IndentationError also marks its line.
    if (PyErr_GivenExceptionMatches(type, PyExc_SyntaxError))
        ReportSyntaxError(value);
    Py_DECREF(type);
    Py_DECREF(value);
    Py_XDECREF(traceback);
}
