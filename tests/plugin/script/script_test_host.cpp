#include "tests/plugin/script/script_test_host.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "model/document.h"
#include "plugin/script/script_module.h"

// The interpreter keeps some blocks of its own past Py_FinalizeEx. The
// pattern also hides what the binding allocates below the interpreter's
// frames, so the ownership tests check freed memory directly.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpython3\n";
}

namespace {

// The interpreter lives for the whole test run, as in a host program.
class InterpreterEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterZRSystemModule());
        Py_InitializeEx(0);
    }
    void TearDown() override { Py_FinalizeEx(); }
};

[[maybe_unused]] const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InterpreterEnvironment);

// "Class: message" of the pending error, which is cleared.
std::string TakeError()
{
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = reinterpret_cast<PyTypeObject*>(type)->tp_name;
    if (PyObject* message = value ? PyObject_Str(value) : nullptr) {
        text += ": ";
        text += PyUnicode_AsUTF8(message);
        Py_DECREF(message);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return text;
}

} // namespace

void ScriptTest::SetUp()
{
    document = std::make_unique<MDocument>();
    SetScriptDocumentProvider([this] { return document.get(); });
    SetScriptWindow(&window);
    SetLightPanelUpdater([this] { ++lightPanelUpdates; });
    FreshNamespace();
}

void ScriptTest::TearDown()
{
    Py_XDECREF(static_cast<PyObject*>(globals));
    globals = nullptr;
    // Wrappers kept alive by a cycle go now, while the document lives.
    PyGC_Collect();
    SetScriptWindow(nullptr);
    SetScriptDocumentProvider(nullptr);
    SetLightPanelUpdater(nullptr);
    document.reset();
}

void ScriptTest::FreshNamespace()
{
    Py_XDECREF(static_cast<PyObject*>(globals));
    PyObject* dict = PyDict_New();
    PyDict_SetItemString(dict, "__builtins__", PyEval_GetBuiltins());
    globals = dict;
    ASSERT_EQ(Exec("import ZRSystem\nfrom ZRSystem import *"), "");
}

std::string ScriptTest::Exec(const std::string& code)
{
    PyObject* dict = static_cast<PyObject*>(globals);
    PyObject* result = PyRun_String(code.c_str(), Py_file_input, dict, dict);
    if (!result)
        return TakeError();
    Py_DECREF(result);
    return PyErr_Occurred() ? "pending error: " + TakeError() : "";
}

std::string ScriptTest::Eval(const std::string& expression)
{
    PyObject* dict = static_cast<PyObject*>(globals);
    PyObject* result = PyRun_String(expression.c_str(), Py_eval_input, dict, dict);
    if (!result)
        return TakeError();
    PyObject* text = PyObject_Repr(result);
    Py_DECREF(result);
    if (!text)
        return TakeError();
    std::string out = PyUnicode_AsUTF8(text);
    Py_DECREF(text);
    // A call that succeeds must not leave an error behind.
    return PyErr_Occurred() ? "pending error: " + TakeError() : out;
}

void* ScriptTest::Global(const char* name)
{
    return PyDict_GetItemString(static_cast<PyObject*>(globals), name);
}

void ScriptTest::ReplaceDocument()
{
    document = std::make_unique<MDocument>();
}

void ScriptTest::ExpectCases(const std::vector<ScriptCase>& cases)
{
    for (const ScriptCase& c : cases) {
        document = std::make_unique<MDocument>();
        FreshNamespace();
        const std::string setup = Exec(c.setup);
        EXPECT_EQ(setup, "") << "setup of: " << c.expression;
        EXPECT_EQ(Eval(c.expression), c.expected) << "setup: " << c.setup << "\nexpression: " << c.expression;
    }
}
