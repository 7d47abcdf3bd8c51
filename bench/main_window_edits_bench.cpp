// link: zr_app_gui Qt6::Test Qt6::OpenGL
// The real main window under a display server (run it under xvfb-run with
// Mesa's llvmpipe) on a document of 1000 x 1000 quads with UVs, opened from
// its file as the program's argument: a wheel notch over the perspective
// pane, Select All (Ctrl+A), a click on the move tool's button, a drag on
// the mesh (the press, the step that starts the move, one more step, the
// release), and Undo (Ctrl+Z), each driven by key and mouse events on the
// window and timed until the window is idle again: no event left and the
// pane repainted. Each is printed beside one redraw of the same view (the
// window's redraw of every pane, the mesh drawn anew after a change), and
// beside llvmpipe's bare draw of the same triangles (one vertex buffer,
// glDrawElements, all its threads) in a pane-sized frame; and the process's
// resident memory after each beside the file's size.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QTest>
#include <QWheelEvent>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/fileio/document_writer.h"
#include "model/fileio/zro_format.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"
#include "ui/gui/max_button.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCells = 1000;
constexpr int kSide = kCells + 1;
// World units a cell spans: the grid fills most of the default camera's view.
constexpr float kStep = 0.8f;

// The end of the last event the application handled that did work: the
// window is idle once nothing but idle timers came for a while.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        const Clock::time_point begin = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const Clock::time_point end = Clock::now();
        if (event->type() != QEvent::Timer || end - begin > std::chrono::milliseconds(1))
            lastWork = end;
        return result;
    }
    Clock::time_point lastWork;
};

TimedApplication* app = nullptr;

// Runs the action, then handles events until none did work for a while;
// the time from the start to the end of the last that did.
template <typename Action>
double SecondsUntilIdle(const Action& action)
{
    constexpr auto quiet = std::chrono::milliseconds(250);
    const Clock::time_point start = Clock::now();
    action();
    app->lastWork = Clock::now();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (Clock::now() - app->lastWork > quiet)
            break;
    }
    return std::chrono::duration<double>(app->lastWork - start).count();
}

long ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "main_window_edits_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::filesystem::path folder(pattern);
    std::filesystem::copy(std::filesystem::path(ZR_SOURCE_DIR) / "data", folder / "Data",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / "Data" / "web.dat");
    return folder;
}

// The grid in the xz plane round the origin, a gentle wave in y, a UV per
// corner from its place on the grid.
void WriteGrid(const std::filesystem::path& path)
{
    MDocument document;
    MObject* o = document.getObject(0);
    o->ResizeVertexBuffer(kSide * kSide, true);
    o->ResizeFaceBuffer(kCells * kCells, true);
    const float half = kCells * kStep / 2;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float px = x * kStep - half, pz = y * kStep - half;
            o->AddVertex({px, 8.0f * std::sin(px * 0.02f) * std::cos(pz * 0.02f), pz});
        }
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const int v = y * kSide + x;
            MFace& face = o->faces[o->AddFace4(4, v, v + kSide, v + kSide + 1, v + 1)];
            const float u0 = float(x) / kCells, u1 = float(x + 1) / kCells;
            const float v0 = float(y) / kCells, v1 = float(y + 1) / kCells;
            face.uv[0] = {u0, v0};
            face.uv[1] = {u0, v1};
            face.uv[2] = {u1, v1};
            face.uv[3] = {u1, v0};
        }
    if (!SaveDocumentFile(path.wstring(), &document, kZroDocumentFlags, nullptr)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// llvmpipe drawing the pane's triangles bare: the corners as the pane's
// camera projects them, one light term from a normal per corner, from one
// vertex buffer with glDrawElements into a pane-sized frame.
class BareDraw {
public:
    BareDraw(const MObject& o, const MScene& scene) : width(scene.width), height(scene.height)
    {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        context.setFormat(format);
        surface.setFormat(format);
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
            return;
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        frame = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
        program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                        "#version 330 core\n"
                                        "layout(location = 0) in vec4 position;\n"
                                        "layout(location = 1) in vec3 normal;\n"
                                        "out float shade;\n"
                                        "void main() {\n"
                                        "  gl_Position = position;\n"
                                        "  shade = 0.25 + 0.75 * abs(dot(normal, vec3(0.3, 0.8, 0.5)));\n"
                                        "}\n");
        program.addShaderFromSourceCode(QOpenGLShader::Fragment, "#version 330 core\n"
                                                                 "in float shade;\n"
                                                                 "out vec4 color;\n"
                                                                 "void main() { color = vec4(vec3(shade), 1.0); }\n");
        if (!program.link())
            return;
        std::vector<float> corners;
        std::vector<uint32_t> indices;
        corners.reserve(size_t(o.faceSlots) * 4 * 7);
        indices.reserve(size_t(o.faceSlots) * 6);
        for (int f = 0; f < o.faceSlots; ++f) {
            const MFace& face = o.faces[f];
            if (face.numVertex != 4)
                continue;
            const MPoint a = o.vertices[face.index[0]].pos, b = o.vertices[face.index[1]].pos;
            const MPoint c = o.vertices[face.index[2]].pos;
            const MPoint u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
            MPoint n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (length > 0)
                n = {n.x / length, n.y / length, n.z / length};
            const uint32_t base = uint32_t(corners.size() / 7);
            for (int k = 0; k < 4; ++k) {
                MPoint s;
                float invZ = 1;
                scene.WorldToScreenW(o.vertices[face.index[k]].pos, nullptr, &s, &invZ);
                corners.insert(corners.end(), {s.x / (width / 2.0f), s.y / (height / 2.0f),
                                               std::clamp(1.0f - 2.0f * invZ * scene.nearZ, -1.0f, 1.0f), 1.0f,
                                               n.x, n.y, n.z});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        count = int(indices.size());
        QOpenGLExtraFunctions* gl = context.extraFunctions();
        gl->glGenVertexArrays(1, &vertexArray);
        gl->glBindVertexArray(vertexArray);
        gl->glGenBuffers(2, buffers);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * 4), corners.data(), GL_STATIC_DRAW);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(16));
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        ready = gl->glGetError() == GL_NO_ERROR;
        Draw();
        context.doneCurrent();
    }
    ~BareDraw()
    {
        if (context.makeCurrent(&surface)) {
            QOpenGLExtraFunctions* gl = context.extraFunctions();
            gl->glDeleteBuffers(2, buffers);
            gl->glDeleteVertexArrays(1, &vertexArray);
            frame.reset();
            context.doneCurrent();
        }
    }
    // The best of a few frames, finished; a negative time when llvmpipe could
    // not be had.
    double BestSeconds()
    {
        if (!ready || !context.makeCurrent(&surface))
            return -1;
        double best = 0;
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            Draw();
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            best = i == 0 || s < best ? s : best;
        }
        context.doneCurrent();
        return best;
    }
    int Triangles() const { return count / 3; }

private:
    void Draw()
    {
        QOpenGLExtraFunctions* gl = context.extraFunctions();
        frame->bind();
        gl->glViewport(0, 0, width, height);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glClearColor(0.5f, 0.5f, 0.5f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program.bind();
        gl->glBindVertexArray(vertexArray);
        gl->glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        gl->glFinish();
    }

    int width, height;
    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> frame;
    QOpenGLShaderProgram program;
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    int count = 0;
    bool ready = false;
};

constexpr int kRounds = 3;

struct Row {
    const char* action;
    double seconds;
    long residentMB;
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display server: run under xvfb-run\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_FONT_DPI", "96", 1);
    QApplication::setStyle("Fusion");
    TimedApplication application(argc, argv);
    app = &application;

    const std::filesystem::path folder = MakeFolder();
    const std::filesystem::path file = folder / "grid.zro";
    WriteGrid(file);
    const double fileMB = double(std::filesystem::file_size(file)) / (1024 * 1024);
    SetLanguageChoiceDialogFactory({});
    InitPathsAndLanguage((folder / "zorva").wstring());

    std::unique_ptr<TFormMain> window;
    // Each action's best time over the rounds; the resident memory after it
    // in the first round.
    std::vector<Row> rows;
    auto timed = [&](const char* name, const auto& action) {
        const double seconds = SecondsUntilIdle(action);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return std::strcmp(r.action, name) == 0; });
        if (row == rows.end())
            rows.push_back({name, seconds, ResidentMegabytes()});
        else
            row->seconds = std::min(row->seconds, seconds);
    };
    const long startMB = ResidentMegabytes();
    timed("open the file, window shown", [&] {
        window = std::make_unique<TFormMain>(nullptr, std::vector<std::wstring>{L"zorva", file.wstring()});
        window->resize(1024, 768);
        window->show();
        QApplication::setActiveWindow(window.get());
    });

    TFormMain::Pane& pane = window->panes[0];
    QWidget* display = pane.displayControl;
    MDocument* document = window->GetCurrentDocument();
    // The window's redraw of its panes, the mesh drawn anew or unchanged.
    auto redraw = [&](bool changed) {
        return SecondsUntilIdle([&] {
            if (changed)
                window->GetCurrentDocument()->getObject(0)->SetModified();
            window->RedrawView(0);
        });
    };
    double redrawChanged = 1e9, redrawSame = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        redrawChanged = std::min(redrawChanged, redraw(true));
        redrawSame = std::min(redrawSame, redraw(false));
    }
    rows.push_back({"after the redraws", 0, ResidentMegabytes()});

    const QPoint middle(display->width() / 2, display->height() / 2);
    for (int round = 0; round < kRounds; ++round) {
        if (round > 0) {
            // As the first round found the window: nothing selected, the
            // select tool current.
            SecondsUntilIdle([&] {
                QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
                QTest::mouseClick(window->FindButton("BtnComSelect"), Qt::LeftButton);
            });
        }
        // A wheel notch towards the viewer over the middle of the pane.
        timed("wheel notch", [&] {
            QWheelEvent wheel(QPointF(middle), QPointF(display->mapToGlobal(middle)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(display, &wheel);
        });
        timed("Select All (Ctrl+A)", [&] { QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier); });
        timed("choose the move tool",
              [&] { QTest::mouseClick(window->FindButton("BtnComMove"), Qt::LeftButton); });
        // The press on the mesh's middle, past the drag threshold, one more
        // step, the release.
        timed("move: press on the mesh",
              [&] { QTest::mousePress(display, Qt::LeftButton, Qt::NoModifier, middle); });
        timed("move: first drag step", [&] { QTest::mouseMove(display, middle + QPoint(6, 0)); });
        timed("move: one drag step", [&] { QTest::mouseMove(display, middle + QPoint(12, 0)); });
        timed("move: release",
              [&] { QTest::mouseRelease(display, Qt::LeftButton, Qt::NoModifier, middle + QPoint(12, 0)); });
        timed("Undo (Ctrl+Z)", [&] { QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier); });
    }

    BareDraw bare(*document->getObject(0), *document->scenes[0]);
    const double bareDraw = bare.BestSeconds();

    std::printf("%d quads, %.0f MB file, pane %d x %d, renderer kind %d; best of %d rounds\n",
                document->getObject(0)->liveFaceCount, fileMB, display->width(), display->height(),
                pane.rendererKind, kRounds);
    std::printf("peers: one redraw of the view %.1f ms after a change, %.1f ms unchanged; "
                "llvmpipe's bare draw of the %d triangles %.1f ms\n",
                redrawChanged * 1e3, redrawSame * 1e3, bare.Triangles(), bareDraw * 1e3);
    std::printf("%-30s %10s %8s %8s %8s %10s\n", "action", "ms", "/redraw", "/bare", "RSS MB", "RSS/file");
    std::printf("%-30s %10s %8s %8s %8ld %10.2f\n", "before the window", "", "", "", startMB, startMB / fileMB);
    for (const Row& row : rows) {
        if (row.seconds == 0) {
            std::printf("%-30s %10s %8s %8s %8ld %10.2f\n", row.action, "", "", "", row.residentMB,
                        row.residentMB / fileMB);
            continue;
        }
        std::printf("%-30s %10.1f %8.2f %8.2f %8ld %10.2f\n", row.action, row.seconds * 1e3,
                    row.seconds / redrawChanged, bareDraw > 0 ? row.seconds / bareDraw : 0.0, row.residentMB,
                    row.residentMB / fileMB);
    }

    window.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
