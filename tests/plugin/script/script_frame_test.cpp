// The module functions and what a host uses around a script run: the
// script window, system paths, the error report, line tracing, the log of a
// returned tuple and locale-free reprs.
#include <clocale>

#include "plugin/script/script_report.h"
#include "settings/settings_paths.h"
#include "tests/plugin/script/script_test_host.h"

namespace {

using ScriptFrameTest = ScriptTest;

// Evaluating the tuple runs the three calls from left to right, so the log must hold a before b.
// Each call returns 0 rather than None, and the Japanese text has to arrive in the window as the
// same wide characters.
TEST_F(ScriptFrameTest, WindowFunctionsReachTheScriptWindow)
{
    EXPECT_EQ(Eval("messageBox('\u7bb1\u3067\u3059'), println('a'), println('b')"), "(0, 0, 0)");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], L"\u7bb1\u3067\u3059");
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(Eval("clearLog()"), "0");
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(Eval("println(5)"), "TypeError: argument 1 must be str, not int");
    EXPECT_EQ(Eval("clearLog(1)"), "TypeError: function takes exactly 0 arguments (1 given)");
}

TEST_F(ScriptFrameTest, SystemPathsJoinTheProgramFolder)
{
    // getSystemPath reads these globals when it is called. ExpectCases rebuilds the document and
    // the namespace for each row but leaves the globals alone, so setting them once serves the
    // whole table.
    gProgramFolder = L"/opt/zorva";
    gProgramPath = L"/opt/zorva/zorva";
    gIniPath = L"/home/u/.config/ZorvaneLE/Zorva.ini";
    // Keys are case sensitive: 'Root' gives the folder while 'root' and the empty key give None,
    // with no exception.
    ExpectCases({
        {"", "getSystemPath('Root'), getSystemPath('ExeFile')", "('/opt/zorva', '/opt/zorva/zorva')"},
        {"", "getSystemPath('Data'), getSystemPath('Plugins')", "('/opt/zorva/Data', '/opt/zorva/Plugins')"},
        {"", "getSystemPath('IniFile')", "'/home/u/.config/ZorvaneLE/Zorva.ini'"},
        {"", "getSystemPath('root'), getSystemPath('')", "(None, None)"},
    });
}

// In the name rows the code page holds the Japanese character but not the accented e, which turns
// into a question mark. bumpMap keeps the same accented letters, so it does not share that loss.
// The doubled backslash leaves the escape for Python to decode, and the name then ends at the NUL:
// 'a'.
TEST_F(ScriptFrameTest, NamesCrossThroughTheAnsiCodePage)
{
    // The model keeps 8-bit names; a character the code page lacks becomes
    // its substitute.
    ExpectCases({
        {"o = newObject()\no.name = '\u7bb1'", "o.name", "'\u7bb1'"},
        {"m = newMaterial()\nm.name = '\u00e9t\u00e9'", "m.name", "'?t?'"},
        {"m = newMaterial()\nm.bumpMap = '\u00e9t\u00e9.png'", "m.bumpMap", "'\u00e9t\u00e9.png'"},
        {"o = newObject()\no.name = 'a\\x00b'", "o.name", "'a'"},
    });
}

TEST_F(ScriptFrameTest, ValueConstructorsTakeEitherForm)
{
    // One failing constructor turns the whole tuple into its error, so in the newCoordinate row
    // only the TypeError of newCoord(1) is seen. The row expecting one object named 'obj1' relies
    // on ExpectCases giving it a new document.
    ExpectCases({
        {"", "newColor(1, 0.5, 0), newColor()", "([1.000, 0.500, 0.000], [0.000, 0.000, 0.000])"},
        {"", "newColor(True, 0, 0)", "[1.000, 0.000, 0.000]"},
        {"", "newCoordinate(0.5, 2), newCoord(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"", "newAngle(10, 20, 30)", "[10.000, 20.000, 30.000]"},
        {"", "newObject(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"", "newObj().name, newMat().name, newObj().numVertex", "('', '', 0)"},
        {"", "getDoc().numObject, getDocument().getObject(0).name", "(1, 'obj1')"},
        {"", "type(newPoint()).__name__, type(getDoc().getScene(0)).__name__", "('ZRPoint', 'ZRScene')"},
    });
    // A class statement is no expression, so this goes through Exec. It runs in the namespace the
    // last table row left behind, where newPoint is already imported.
    EXPECT_EQ(Exec("class P(type(newPoint())): pass"), "TypeError: type 'ZRPoint' is not an acceptable base type");
}

TEST_F(ScriptFrameTest, ReprsIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer from setlocale may be overwritten by the next setlocale call, so the name is
    // copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so returning here through FAIL needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        FAIL() << "no comma locale; scripts/install-deps generates de_DE.UTF-8";
    // The German locale writes a decimal comma, so a repr that followed it would show 1,500. Both
    // checks are EXPECT, not ASSERT, so that the restore below runs even when they fail.
    EXPECT_EQ(Eval("repr(newPoint(1.5, -2.25, 0)), repr(newCoordinate(0.125, 1))"),
              "('[1.500, -2.250, 0.000]', '[0.1250, 1.0000]')");
    EXPECT_EQ(Eval("newMatrix()").substr(0, 14), "[[1.000, 0.000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(ScriptFrameTest, GetDocumentWithoutADocument)
{
    SetScriptDocumentProvider(nullptr);
    EXPECT_EQ(Eval("getDocument()"), "RuntimeError: no document is open");
}

// Compiles source as a script file; its error stays pending.
bool CompileFails(const char* source)
{
    // On a syntax error the result is null and Python's error stays set, which is what
    // ReportScriptError picks up next.
    PyObject* code = Py_CompileString(source, "script.py", Py_file_input);
    Py_XDECREF(code);
    return code == nullptr;
}

TEST_F(ScriptFrameTest, SyntaxErrorsMoveTheCaretToTheirLine)
{
    // The bad character is the third one on the fifth line. The row and the marked line are
    // expected as 4, counted from zero, but the column as 3, counted from one.
    ASSERT_TRUE(CompileFails("a = 1\nb = 2\nc = 3\nd = 4\nx $ 1\n"));
    ReportScriptError();
    EXPECT_FALSE(PyErr_Occurred());
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"Invalid syntax.", L"Text : x $ 1"}));
    EXPECT_EQ(window.row, 4);
    EXPECT_EQ(window.column, 3);
    EXPECT_EQ(window.errorLine, 4);
}

TEST_F(ScriptFrameTest, OtherErrorsLogTheirClassText)
{
    // The message given here never reaches the log: the expected line is the docstring of the
    // exception class. With no source line to point at, errorLine is -1.
    PyErr_SetString(PyExc_ZeroDivisionError, "division by zero");
    ReportScriptError();
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"Second argument to a division or modulo operation was zero."}));
    EXPECT_EQ(window.errorLine, -1);
    // An error without a value still reports its class.
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    ReportScriptError();
    EXPECT_EQ(window.log.back(), L"Program interrupted by user.");
    EXPECT_FALSE(PyErr_Occurred());
    // Nothing pending: nothing reported.
    ReportScriptError();
    // The two entries come from the two earlier reports, so the third call added nothing.
    EXPECT_EQ(window.log.size(), 2u);
}

TEST_F(ScriptFrameTest, TupleLogWalksNestedTuplesDepthFirst)
{
    PyObject* value = Py_BuildValue("(si(sd)i)", "a", 1, "b", 2.5, 3);
    PrintTupleToLog(value);
    Py_DECREF(value);
    // The double 2.5 is skipped: only the strings and integers of both levels show up, in reading
    // order.
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"a", L"1", L"b", L"3"}));

    window.log.clear();
    PyObject* text = PyUnicode_FromString("line one\r\nline two");
    // A value that is not a tuple logs nothing, even a plain string. The call does not take over
    // the reference, which is why text can still be used and released below.
    PrintTupleToLog(text);
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(ToLogText(text), L"line one\nline two");
    Py_DECREF(text);
}

TEST_F(ScriptFrameTest, TraceRecordsLinesAndExceptionLines)
{
    PyObject* trace = NewZRTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(GetTraceLine(trace), 0);
    EXPECT_EQ(GetTraceExceptionLine(trace), 0);
    // Tracing is on only while the script runs and is taken off before the trace object is
    // released.
    PyEval_SetTrace(ScriptTraceFunc, trace);
    const std::string result = Exec("a = 1\ntry:\n    b = 1 / 0\nexcept ZeroDivisionError:\n    c = 2\nd = 3\n");
    PyEval_SetTrace(nullptr, nullptr);
    EXPECT_EQ(result, "");
    EXPECT_EQ(GetTraceLine(trace), 6);
    EXPECT_EQ(GetTraceExceptionLine(trace), 3);
    Py_DECREF(trace);
}

} // namespace
