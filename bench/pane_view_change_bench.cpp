// link: zr_app_gui
// A wheel notch and a small turn of the view on the real main window's
// perspective pane, drawn through OpenGL and through the Direct3D stand-in
// (with the program's shader compiler library beside it, as installed),
// over a 1000 x 1000 quad grid (2M triangles), seen whole and then zoomed
// in until it spans most of the pane: the time from the wheel or turn until
// the pane's picture is finished. The peer, in the same run and
// in turns with each case, is a bare OpenGL view of the pane's size on the
// same display drawing the same triangles from vertex buffers with
// glDrawElements under the pane's matrices (with the default display also
// the grid's edges and vertices); the medians are compared.
// Needs a display with OpenGL: run under
//   xvfb-run -a -s "-screen 0 1600x1000x24" env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWheelEvent>
#include <QWindow>

#include "app/gui/form_main.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/gui/rend_paint_box.h"
#include "ui/gui/max_button.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace fs = std::filesystem;

namespace {

// Times how soon the main window's pane shows a changed view, against a bare OpenGL widget with
// the same grid. main sets up a temporary installation, opens the window, fills the document's
// first object through FillGrid and shows a BareGridView, which copies that geometry into buffers.
// The run lambda then alternates a timed step of the window with a repaint of the peer, each ended
// by Finish, and stores the medians for the final table. Both sides read the same MScene, so the
// peer's repaint has to follow the window's step to draw the new view.
constexpr int kPaneWidth = 1280, kPaneHeight = 800;
constexpr int kCells = 1000;
// Odd, so Median returns a true middle time: of seven sorted values, the one at index 3.
constexpr int kTurns = 7;

constexpr unsigned kArrayBuffer = 0x8892, kElementArrayBuffer = 0x8893, kStaticDraw = 0x88E4;
constexpr unsigned kVertexArray = 0x8074, kNormalArray = 0x8075;
constexpr unsigned kTriangles = 0x0004, kLines = 0x0001, kPoints = 0x0000, kUnsignedInt = 0x1405, kFloat = 0x1406;
constexpr unsigned kDepthTest = 0x0B71, kCullFace = 0x0B44, kFront = 0x0404, kLighting = 0x0B50, kLight0 = 0x4000;
constexpr unsigned kPosition = 0x1203, kProjection = 0x1701, kModelView = 0x1700;
constexpr unsigned kColorBufferBit = 0x4000, kDepthBufferBit = 0x0100;

// The peer: the grid's corners and smooth normals in vertex buffers, drawn
// lit with glDrawElements under the matrices of scene; with wire also its
// edges (each once) and its vertices, unlit, as the default display adds.
class BareGridView final : public QOpenGLWidget {
public:
    // Borrows both pointers. The object needs its vertices, faces and corner normals in place
    // before the widget is first shown, as initializeGL copies them; the scene is read again at
    // each paint.
    BareGridView(const MObject* object, const MScene* scene) : object(object), scene(scene)
    {
        setFormat(TGLPaintBox::Format());
        setAttribute(Qt::WA_DontShowOnScreen, false);
        resize(kPaneWidth, kPaneHeight);
    }
    bool ready = false;

protected:
    void initializeGL() override
    {
        QOpenGLContext* c = context();
        // Stores the address with f's own pointer type and reports whether it was found, so the &&
        // chain below stops at the first missing function and leaves ready false.
        const auto get = [c](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(c->getProcAddress(name));
            return f != nullptr;
        };
        ready = get(genBuffers, "glGenBuffers") && get(bindBuffer, "glBindBuffer") &&
                get(bufferData, "glBufferData") && get(enableClientState, "glEnableClientState") &&
                get(vertexPointer, "glVertexPointer") && get(normalPointer, "glNormalPointer") &&
                get(drawElements, "glDrawElements") && get(matrixMode, "glMatrixMode") &&
                get(loadMatrixf, "glLoadMatrixf") && get(enable, "glEnable") && get(cullFace, "glCullFace") &&
                get(lightfv, "glLightfv") && get(clear, "glClear") && get(finish, "glFinish") &&
                get(disable, "glDisable") && get(disableClientState, "glDisableClientState") &&
                get(color3f, "glColor3f") && get(pointSize, "glPointSize");
        if (!ready)
            return;
        // Quads don't share corners, because each has its own four normals: a million quads give
        // 4,000,000 corner vertices and 6,000,000 triangle indices. Quad 2 starts at corner 8 and
        // yields the triangles 8, 9, 10 and 8, 10, 11.
        std::vector<float> positions, normals;
        std::vector<uint32_t> indices, edges, points;
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            const uint32_t base = uint32_t(positions.size() / 3);
            for (int k = 0; k < 4; ++k) {
                const MPoint& p = object->vertices[face.index[k]].pos;
                const MPoint& n = object->cornerNormals[f].normal[k];
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // The first two sides of every quad, and the last row's and
            // column's far sides: each edge of the grid once.
            edges.insert(edges.end(), {base, base + 1, base + 3, base});
            if (f % kCells == kCells - 1)
                edges.insert(edges.end(), {base + 1, base + 2});
            if (f / kCells == kCells - 1)
                edges.insert(edges.end(), {base + 2, base + 3});
        }
        // One more vertex per slot goes behind the corners, so the point indices start at 4 times
        // faceSlots. The normal is filler that keeps both arrays equally long; points are drawn
        // with the normal array off.
        for (int v = 0; v < object->vertexSlots; ++v) {
            const MPoint& p = object->vertices[v].pos;
            points.push_back(uint32_t(positions.size() / 3));
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
        }
        count = int(indices.size());
        edgeCount = int(edges.size());
        pointCount = int(points.size());
        // Buffer 0 holds the positions, 1 the normals, and 2 to 4 the indices of triangles, edges
        // and points; paintGL relies on this order. glBufferData copies its input, so the vectors
        // may go when the method ends. Floats and indices both take 4 bytes.
        genBuffers(5, buffers);
        bindBuffer(kArrayBuffer, buffers[0]);
        bufferData(kArrayBuffer, ptrdiff_t(positions.size() * 4), positions.data(), kStaticDraw);
        bindBuffer(kArrayBuffer, buffers[1]);
        bufferData(kArrayBuffer, ptrdiff_t(normals.size() * 4), normals.data(), kStaticDraw);
        bindBuffer(kElementArrayBuffer, buffers[2]);
        bufferData(kElementArrayBuffer, ptrdiff_t(indices.size() * 4), indices.data(), kStaticDraw);
        bindBuffer(kElementArrayBuffer, buffers[3]);
        bufferData(kElementArrayBuffer, ptrdiff_t(edges.size() * 4), edges.data(), kStaticDraw);
        bindBuffer(kElementArrayBuffer, buffers[4]);
        bufferData(kElementArrayBuffer, ptrdiff_t(points.size() * 4), points.data(), kStaticDraw);
    }
    void paintGL() override
    {
        if (!ready)
            return;
        // The two factors bring the scene's pixel scale to OpenGL's range of -1 to 1: at a width
        // of 1280 the factor is 2 / 1280, so 640 pixels from the centre become 1.
        ZRMatrix projection;
        scene->GetProjMatrix(projection);
        projection.m[0] *= 2.0f / float(scene->width);
        projection.m[5] *= 2.0f / float(scene->height);
        enable(kDepthTest);
        enable(kCullFace);
        cullFace(kFront);
        // Lighting and, further down, the normal array are switched on at each paint, because the
        // wire part leaves both off.
        enable(kLighting);
        enable(kLight0);
        matrixMode(kProjection);
        loadMatrixf(projection.m);
        matrixMode(kModelView);
        loadMatrixf(scene->viewMatrix.m);
        // glLightfv transforms the position by the model-view matrix current at the call, so this
        // has to come after that matrix is loaded. The fourth component, 0, makes it a direction
        // instead of a place.
        const float light[4] = {0.3f, 0.4f, -1.0f, 0.0f};
        lightfv(kLight0, kPosition, light);
        clear(kColorBufferBit | kDepthBufferBit);
        enableClientState(kVertexArray);
        enableClientState(kNormalArray);
        // A pointer call records the buffer bound to kArrayBuffer at that moment, and null then
        // means the buffer's first byte. Each bind therefore has to precede its own pointer call.
        bindBuffer(kArrayBuffer, buffers[0]);
        vertexPointer(3, kFloat, 0, nullptr);
        bindBuffer(kArrayBuffer, buffers[1]);
        normalPointer(kFloat, 0, nullptr);
        bindBuffer(kElementArrayBuffer, buffers[2]);
        drawElements(kTriangles, count, kUnsignedInt, nullptr);
        // Lines and points reuse the position pointer set above and change just the index buffer.
        // With lighting off the colour comes from color3f, so no normals are needed.
        if (wire) {
            disable(kLighting);
            disableClientState(kNormalArray);
            color3f(0.0f, 0.0f, 0.0f);
            bindBuffer(kElementArrayBuffer, buffers[3]);
            drawElements(kLines, edgeCount, kUnsignedInt, nullptr);
            pointSize(5.0f);
            bindBuffer(kElementArrayBuffer, buffers[4]);
            drawElements(kPoints, pointCount, kUnsignedInt, nullptr);
        }
    }

public:
    bool wire = false;

private:
    const MObject* object;
    const MScene* scene;
    unsigned buffers[5] = {};
    int count = 0, edgeCount = 0, pointCount = 0;
    void (*genBuffers)(int, unsigned*) = nullptr;
    void (*bindBuffer)(unsigned, unsigned) = nullptr;
    void (*bufferData)(unsigned, ptrdiff_t, const void*, unsigned) = nullptr;
    void (*enableClientState)(unsigned) = nullptr;
    void (*vertexPointer)(int, unsigned, int, const void*) = nullptr;
    void (*normalPointer)(unsigned, int, const void*) = nullptr;
    void (*drawElements)(unsigned, int, unsigned, const void*) = nullptr;
    void (*matrixMode)(unsigned) = nullptr;
    void (*loadMatrixf)(const float*) = nullptr;
    void (*enable)(unsigned) = nullptr;
    void (*cullFace)(unsigned) = nullptr;
    void (*lightfv)(unsigned, unsigned, const float*) = nullptr;
    void (*clear)(unsigned) = nullptr;
    void (*disable)(unsigned) = nullptr;
    void (*disableClientState)(unsigned) = nullptr;
    void (*color3f)(float, float, float) = nullptr;
    void (*pointSize)(float) = nullptr;

public:
    void (*finish)() = nullptr;
};

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so 1, 2,
// 3, 4 gives 3; an empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename Call>
double Seconds(const Call& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The view's work is done when its context has finished.
void Finish(QOpenGLWidget* view)
{
    // OpenGL may queue its commands, so without glFinish a timing could end when they were handed
    // over and not when they were drawn. The call needs the view's context to be current.
    view->makeCurrent();
    if (auto finish = reinterpret_cast<void (*)()>(view->context()->getProcAddress("glFinish")))
        finish();
    view->doneCurrent();
}

// Pumps events until the window system shows the widget, for at most 200 rounds with a 10 ms
// pause, then goes on either way. windowHandle can be null before the native window exists, so it
// is tested first.
void WaitExposed(QWidget* widget)
{
    for (int k = 0; k < 200 && !(widget->windowHandle() && widget->windowHandle()->isExposed()); ++k) {
        QApplication::processEvents();
        usleep(10000);
    }
    QApplication::processEvents();
}

// Builds a square grid centred on the origin, with a gentle wave in z. Its side is 1800 / zoom,
// taken from the scene at the time of the call: at zoom 1 it runs from -900 to 900 in steps of
// 1.8. The zoom must not be zero.
void FillGrid(MObject* o, const MScene* scene)
{
    const int side = kCells + 1;
    const float extent = 0.9f * 2000.0f / scene->zoom;
    const float step = extent / kCells;
    o->ResizeVertexBuffer(side * side, true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float px = -extent / 2 + x * step, py = -extent / 2 + y * step;
            o->AddVertex({px, py, 20.0f * std::sin(px * 0.01f) * std::cos(py * 0.01f)});
        }
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            // Vertices are numbered row by row, 1001 to a row: the cell x = 2, y = 1 has v = 1003
            // and the corners 1003, 2004, 2005, 1004.
            const int v = y * side + x;
            o->AddFace4(4, v, v + side, v + side + 1, v + 1);
        }
    o->shading = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != "xcb" || !TGLPaintBox::CanMakeContext()) {
        std::printf("needs a display with OpenGL: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1\n");
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / ("zorva_pane_bench_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
    fs::remove(folder / "Data" / "web.dat");
    fs::copy(fs::path(ZR_PROGRAM_DIR) / "libzrlibd3d.so", folder / "libzrlibd3d.so");
    fs::copy(fs::path(ZR_PROGRAM_DIR) / "HLSL", folder / "HLSL", fs::copy_options::recursive);
    SetLanguageChoiceDialogFactory({});
    InstallImageLibrary();
    InitPathsAndLanguage((folder / "zorva").wstring());

    auto window = std::make_unique<TFormMain>(nullptr);
    window->resize(kPaneWidth + 300, kPaneHeight + 200);
    window->show();
    WaitExposed(window.get());
    // Grows the window by what the pane lacks of its size.
    for (int k = 0; k < 3; ++k) {
        // The space around the pane isn't known beforehand, so the difference is measured again
        // after each layout: a pane of 1180 x 760 adds 100 x 40. Once the size fits, further
        // rounds add nothing.
        const QSize pane = window->panes[0].clientPanel->size();
        window->resize(window->size() + QSize(kPaneWidth - pane.width(), kPaneHeight - pane.height()));
        QApplication::processEvents();
    }
    for (const char* name : {"BtnMeshZX", "BtnMeshXY", "BtnMeshYZ", "BtnAxis"})
        window->FindButton(name)->SetDown(false);
    MDocument* doc = window->GetCurrentDocument();
    MScene* scene = doc->scenes[0];
    scene->SetAngle(0.0f, 0.0f, 0.0f);
    MObject* grid = doc->objects[0];
    // FillGrid reads the scene's zoom. The normals are updated after it and before the peer is
    // shown, because the peer copies cornerNormals when it sets up its context.
    FillGrid(grid, scene);
    grid->SetModified();
    grid->UpdateFaceNormal(nullptr);
    grid->UpdateGouraudNormal();
    const QSize pane = window->panes[0].clientPanel->size();
    std::printf("pane %d x %d, %d faces\n", pane.width(), pane.height(), grid->liveFaceCount);

    BareGridView peer(grid, scene);
    peer.show();
    WaitExposed(&peer);

    struct Row {
        std::string what;
        double ours, peer;
    };
    std::vector<Row> rows;
    // Sends one notch, 120 in Qt's units, to the middle of the pane, negative on even turns and
    // positive on odd ones. Events are pumped until the zoom differs, so a change made later than
    // the delivery is still inside the timing; the last round lets pending repaints run.
    const auto wheel = [&](int notch) {
        QWidget* view = window->panes[0].displayControl;
        const QPoint at(view->width() / 2, view->height() / 2);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, notch % 2 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        const float zoom = scene->zoom;
        QApplication::sendEvent(view, &event);
        while (scene->zoom == zoom)
            QApplication::processEvents();
        QApplication::processEvents();
    };
    // Swings the head by 0.02 back and forth. It changes the scene directly and not through an
    // event, so it has to ask for the redraw itself.
    const auto turn = [&](int notch) {
        scene->SetAngle(scene->head + (notch % 2 ? 0.02f : -0.02f), scene->pitch, scene->bank);
        scene->InitSize(scene->width, scene->height);
        window->RedrawView(0);
        QApplication::processEvents();
    };
    // An argument keeps only the cases whose name holds it.
    const std::string only = argc > 1 ? argv[1] : "";
    // The filter sees the name with its display suffix but without the step: "near" keeps the near
    // cases, an empty argument keeps all, and "wheel" matches none. A case left out doesn't switch
    // the renderer.
    const auto run = [&](const char* renderer, const std::function<void()>& choose) {
        if (std::string(renderer).find(only) == std::string::npos)
            return;
        choose();
        // Every case starts from the same view.
        const float zoom = scene->zoom;
        const float head = scene->head;
        QApplication::processEvents();
        for (int k = 0; k < 3; ++k)
            window->RedrawView(0);
        for (int step = 0; step < 2; ++step) {
            std::vector<double> ours, bare;
            for (int t = 0; t < kTurns; ++t) {
                auto* view = static_cast<QOpenGLWidget*>(window->panes[0].renderView);
                ours.push_back(Seconds([&] {
                    if (step == 0)
                        wheel(t);
                    else
                        turn(t);
                    Finish(view);
                }));
                // repaint draws at once, where update would wait for the event loop. Taking turns
                // within the loop spreads a slow spell of the machine over both sides.
                bare.push_back(Seconds([&] {
                    peer.repaint();
                    Finish(&peer);
                }));
            }
            rows.push_back({std::string(renderer) + (step == 0 ? ", wheel notch" : ", turn"), Median(ours),
                            Median(bare)});
            // Seven alternating steps leave one over: four of -0.02 and three of +0.02 end at
            // -0.02, and the wheel likewise ends one notch off. The next step must start from the
            // first view again.
            scene->zoom = zoom;
            scene->SetAngle(head, scene->pitch, scene->bank);
            scene->InitSize(scene->width, scene->height);
        }
    };
    // The grid's height on the pane, in pixels.
    const auto gridHeight = [&] {
        MPoint top, bottom;
        scene->WorldToScreen(grid->vertices[0].pos, nullptr, &bottom);
        scene->WorldToScreen(grid->vertices[grid->vertexSlots - 1].pos, nullptr, &top);
        return std::fabs(top.y - bottom.y);
    };
    const float distantHeight = gridHeight();
    // The distant pass comes first, since nothing puts the zoom back after the near one.
    for (const bool near : {false, true}) {
        // Near: zoomed in until the grid spans nine tenths of the pane.
        for (int k = 0; near && k < 3; ++k) {
            // Scales the zoom by the wanted height over the present one: in a pane 800 high, a
            // grid of 600 gives 720 / 600 = 1.2. Under perspective the height need not follow the
            // zoom exactly, so it is measured and corrected again.
            scene->zoom *= 0.9f * float(scene->height) / gridHeight();
            scene->InitSize(scene->width, scene->height);
        }
        for (const bool wire : {true, false}) {
            // Points and lines off: the faces alone, the peer's triangles.
            window->panes[0].buttons[0]->SetDown(wire);
            window->panes[0].buttons[1]->SetDown(wire);
            peer.wire = wire;
            const std::string display = std::string(wire ? "" : ", faces") + (near ? ", near" : "");
            run(("OpenGL" + display).c_str(), [&] { window->BtnOpenGLClick(); });
            run(("Direct3D" + display).c_str(), [&] { window->BtnD3DClick(); });
        }
    }

    // gridHeight() still sees the near zoom here, because run puts back the zoom it found.
    std::printf("Redraw of the main window's pane after a view change, default display (points, lines, faces) and faces alone, "
                "the grid %.0f pixels high, near %.0f; medians of %d turns (ratio = peer / ours, above 1 ours is faster):\n",
                distantHeight, gridHeight(), kTurns);
    for (const Row& r : rows)
        std::printf("%-32s ours %8.1f ms  peer %8.1f ms  ratio %5.2f\n", r.what.c_str(), r.ours * 1e3, r.peer * 1e3,
                    r.peer / r.ours);
    // The window goes first, so its folder is still there while it is torn down.
    window.reset();
    fs::remove_all(folder);
    return 0;
}
