// link: zr_script
// Scripts are outside input that holds wrappers across anything the
// document does. Each input byte picks one step: a script snippet using or
// keeping wrappers, or a change the program makes behind the script's back
// (deleting, compacting, undoing, replacing the document). Whatever the
// order, a stale wrapper must raise and nothing may touch freed memory.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/document.h"
#include "model/object.h"
#include "plugin/script/script_host.h"
#include "plugin/script/script_module.h"

// The interpreter keeps blocks of its own for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpython3\n";
}

namespace {

const char* const kSnippets[] = {
    "o = newObject()",
    "o.addVertex(1, 2, 3); o.addVertex(newPoint(0, 1, 0)); o.addVertex(0, 0, 1)",
    "o.addFace([0, 1, 2]); o.addFace([o.numVertex - 1, 0])",
    "d.addObject(o)",
    "d.deleteObject(d.numObject - 1)",
    "v = o.vertex[o.numVertex - 1]",
    "p = v.pos",
    "p.x = 5; p.normalize(); v.pos = p + newPoint(1, 1, 1)",
    "f = o.face[o.numFace - 1]",
    "c = f.color[0]; c.red = 2; c.blue = -1",
    "f.setAlpha(0, 0.5); f.alpha[1] = 0.3; f.coord[0] = newCoord(1, 1); f.material = 3",
    "m = newMaterial(); d.addMaterial(m)",
    "mc = m.color; mc.green = 0.5; m.diffuse = 2; m.mapAngle = newAngle(1, 2, 3)",
    "d.deleteMaterial(d.numMaterial - 1)",
    "o = d.getObject(d.numObject - 1)",
    "o.deleteVertex(0, 1)",
    "o.deleteFace(0, 1)",
    "v.select = 1; f.select = 1",
    "s = d.getScene(0); s.head = 10; s.globalDirectionalLight = newPoint(1, 2, 3); s.fov = 45",
    "d = getDocument()",
    "vs = o.vertex; fs = o.face; [x.pos for x in vs]; [list(x.index) for x in fs]",
    "d.getParentObject(o); d.getChildObjectCount(o); d.getGlobalMatrix(o); d.getObjectIndex(o)",
    "d.addObject(newObject(), o)",
    "d.clearSelect(); d.addSelectVertex(0, 0); d.addSelectFace(d.numObject - 1, 0)",
    "o.name = 'n'; o.visible = 0; o.typeName = 'PointLight'; o.patchType = 3",
    "ci = f.index; cc = f.color; len(ci); cc[0] = newColor(1, 1, 1)",
    "objects = d.object; mats = d.material; [x.name for x in objects]; [x.name for x in mats]",
};
constexpr int kSnippetCount = int(sizeof kSnippets / sizeof kSnippets[0]);
// The changes the program makes, after the snippets.
constexpr int kStepCount = kSnippetCount + 6;

std::unique_ptr<MDocument> gDocument;

void RunSnippet(PyObject* globals, const char* snippet)
{
    const std::string code = std::string("try:\n    ") + snippet + "\nexcept Exception:\n    pass\n";
    PyObject* result = PyRun_String(code.c_str(), Py_file_input, globals, globals);
    if (!result) {
        // Only errors that are not Exceptions get here; none may.
        PyErr_Print();
        std::abort();
    }
    Py_DECREF(result);
}

void ChangeDocument(int change)
{
    MDocument& d = *gDocument;
    switch (change) {
    case 0:
        for (int i = 0; i < d.objectCount; ++i)
            if (MObject* o = d.objects[i])
                o->Compact(true);
        break;
    case 1:
        d.deleteObject(d.objectCount - 1);
        break;
    case 2:
        gDocument = std::make_unique<MDocument>();
        break;
    case 3:
        d.UpdateUndo(L"edit");
        d.Undo();
        break;
    case 4:
        d.Redo();
        break;
    default:
        d.deleteMaterial(0);
        d.swapObject(0, d.objectCount - 1);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        RegisterZRSystemModule();
        Py_InitializeEx(0);
        SetScriptDocumentProvider([] { return gDocument.get(); });
        return true;
    }();
    (void)started;

    gDocument = std::make_unique<MDocument>();
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    RunSnippet(globals, "from ZRSystem import *; d = getDocument(); o = d.getObject(0)");
    for (size_t i = 0; i < size && i < 64; ++i) {
        const int step = data[i] % kStepCount;
        if (step < kSnippetCount)
            RunSnippet(globals, kSnippets[step]);
        else
            ChangeDocument(step - kSnippetCount);
    }
    Py_DECREF(globals);
    gDocument.reset();
    return 0;
}
