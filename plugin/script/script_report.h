#pragma once
// What a host of the binding uses around a script run: line tracing, the
// log output of a returned tuple, and the report of the error a script ended
// with. All of them write to the registered script window.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

// A new ZRTrace with both lines 0, for PyEval_SetTrace with ScriptTraceFunc.
PyObject* NewZRTrace();
// The trace callback: a line event records the frame's line, an exception
// event the exception line; other events change nothing.
int ScriptTraceFunc(PyObject* trace, PyFrameObject* frame, int what, PyObject* arg);
// The lines a ZRTrace recorded.
int GetTraceLine(PyObject* trace);
int GetTraceExceptionLine(PyObject* trace);

// Each string and integer of a tuple as a log line, nested tuples depth
// first; other elements and non-tuples print nothing.
void PrintTupleToLog(PyObject* object);
// A str as log text: wide, with each line break a plain "\n" (the log
// control breaks lines itself).
std::wstring ToLogText(PyObject* text);
// Takes the pending error: its class text goes to the log; for a syntax
// error also "Text : " with the offending line, and the caret and error line
// of the script editor move to it.
void ReportScriptError();
