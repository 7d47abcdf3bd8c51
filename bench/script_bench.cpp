// link: zr_script
// A script moving every vertex of a 1M-vertex object through ZRSystem,
// beside the same loop over a Python list of 1M float triples, in one
// interpreter; the ratio of the two times is the binding's overhead.
#include <benchmark/benchmark.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <chrono>
#include <cstdio>

#include "model/document.h"
#include "model/object.h"
#include "plugin/script/script_host.h"
#include "plugin/script/script_module.h"

namespace {

// Builds the document in C++ first, then lets a setup script bind its object 0 and make a list of
// equal length, both kept in one globals dictionary. The benchmarks look up their function there
// by name, and Run passes the measured seconds to the benchmark library and keeps the best for the
// closing ratio.
constexpr int kVertices = 1000000;

// Each call moves the points on from where the last one left them, so positions drift between
// iterations while the work stays the same.
const char* const kSetup =
    "import ZRSystem\n"
    "o = ZRSystem.getDocument().getObject(0)\n"
    "d = ZRSystem.newPoint(1, 0.5, 0.25)\n"
    "pts = [(float(i), 0.0, 0.0) for i in range(o.numVertex)]\n"
    "def move_vertices():\n"
    "    for v in o.vertex:\n"
    "        v.pos = v.pos + d\n"
    "def move_list():\n"
    "    dx, dy, dz = 1.0, 0.5, 0.25\n"
    "    for i in range(len(pts)):\n"
    "        x, y, z = pts[i]\n"
    "        pts[i] = (x + dx, y + dy, z + dz)\n";

PyObject* gGlobals = nullptr;
// Best time of the object loop at 0 and the list loop at 1; zero means no successful measurement.
double gSeconds[2];

// Seconds of one call of the named function of the setup.
double TimeCall(const char* function)
{
    // A borrowed reference, so it is not released here, unlike the call's result.
    PyObject* f = PyDict_GetItemString(gGlobals, function);
    const auto start = std::chrono::steady_clock::now();
    PyObject* result = PyObject_CallNoArgs(f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result)
        PyErr_Print();
    Py_XDECREF(result);
    // The pointer is only tested for null after its release, never followed. The -1.0 tells Run
    // that the script raised an error.
    return result ? seconds : -1.0;
}

void Run(benchmark::State& state, const char* function, int which)
{
    double best = 0.0;
    for (auto _ : state) {
        const double seconds = TimeCall(function);
        if (seconds < 0.0) {
            // Returning here leaves this entry of gSeconds at zero, which suppresses the final
            // ratio.
            state.SkipWithError("the script failed");
            return;
        }
        state.SetIterationTime(seconds);
        best = best == 0.0 || seconds < best ? seconds : best;
    }
    gSeconds[which] = best;
    state.SetItemsProcessed(state.iterations() * int64_t(kVertices));
}

void BM_ScriptMovesObjectVertices(benchmark::State& state)
{
    Run(state, "move_vertices", 0);
}

void BM_ScriptMovesListTriples(benchmark::State& state)
{
    Run(state, "move_list", 1);
}

} // namespace

// Manual time makes the library report the seconds measured in TimeCall; three iterations mean
// three calls.
BENCHMARK(BM_ScriptMovesObjectVertices)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptMovesListTriples)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MDocument document;
    MObject* object = document.getObject(0);
    object->ResizeVertexBuffer(kVertices, true);
    for (int i = 0; i < kVertices; ++i)
        object->AddVertex(MPoint{float(i), 0.0f, 0.0f});
    // Set before the setup script runs, since its second line already asks for the document.
    SetScriptDocumentProvider([&document] { return &document; });

    RegisterZRSystemModule();
    Py_InitializeEx(0);
    gGlobals = PyDict_New();
    PyDict_SetItemString(gGlobals, "__builtins__", PyEval_GetBuiltins());
    PyObject* setup = PyRun_String(kSetup, Py_file_input, gGlobals, gGlobals);
    if (!setup) {
        PyErr_Print();
        return 1;
    }
    Py_DECREF(setup);
    benchmark::RunSpecifiedBenchmarks();
    // A benchmark filter can leave one loop unmeasured, and the ratio needs both.
    if (gSeconds[0] > 0.0 && gSeconds[1] > 0.0)
        std::printf("1M vertices: object %.3f s, list of triples %.3f s, object / list = %.2f (goal within 5)\n",
                    gSeconds[0], gSeconds[1], gSeconds[0] / gSeconds[1]);
    Py_DECREF(gGlobals);
    Py_FinalizeEx();
    // The provider refers to the local document, so it is cleared before that goes out of scope.
    SetScriptDocumentProvider(nullptr);
    benchmark::Shutdown();
    return 0;
}
