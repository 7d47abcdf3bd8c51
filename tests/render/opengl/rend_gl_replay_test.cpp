// Replay of unchanged objects on the recording table: the second frame with
// the same inputs records each pass of an object, the third replays it with
// the calls around it as they were, and any change of an input draws the
// pass again.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gl_recorder.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/opengl/rend_gl.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/opengl/rend_gl_replay.h"
#include "settings/settings_record.h"

namespace {

constexpr int kReplayW = 64, kReplayH = 48;
constexpr int kFull = kDrawFace | kDrawEdge | kDrawVertex | kDrawPrecise | kDrawSmooth;

// True for the calls that recording and replay add to a frame. glGetError is counted with them, so
// a drawn frame and a recorded one can be compared by what is left.
bool IsListCall(const std::string& name)
{
    return name == "glGenLists" || name == "glNewList" || name == "glEndList" || name == "glGetError" ||
           name == "glCallList" || name == "glDeleteLists";
}

class RendGLReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        gIniInfo.SetDefaults();
        doc.setCurrentView(2);
        doc.initSceneSize(kReplayW, kReplayH);
        ASSERT_TRUE(lib.Enable(&rec));
        // The first frame's capability queries are behind us.
        ASSERT_TRUE(lib.BeginPaint());
        lib.EndPaint();
        const int m = doc.addMaterial(new MMaterial);
        object = new MObject(&doc);
        // Lengths are divided by scale3D so the figure keeps its proportion to the view. The six
        // points make two quads side by side, (0, 1, 2, 3) and (3, 2, 4, 5), which share the edge
        // between 2 and 3.
        const float u = 8.0f / doc.currentScene->scale3D;
        const MPoint p[6] = {{-u, -u, 0}, {-u, u, 0}, {0, u, 0}, {0, -u, 0}, {u, u, 0}, {u, -u, 0}};
        for (const MPoint& q : p)
            object->AddVertex(q);
        object->faces[object->AddFace4(4, 0, 1, 2, 3)].material = m;
        object->faces[object->AddFace4(4, 3, 2, 4, 5)].material = m;
        doc.addObject(object, nullptr, false);
        object->SetCurrentView(doc.currentView);
    }

    // Empties the log first, so counts taken from rec afterwards cover this frame alone. The
    // result is a copy and outlives the next call, which lets a test hold several frames against
    // each other.
    std::vector<GLCall> Frame(int flags)
    {
        rec.calls.clear();
        EXPECT_TRUE(RendGLTL::Render(&lib, &doc, flags));
        return rec.calls;
    }
    // The lists replayed by the last frame.
    std::set<double> Replayed() const
    {
        std::set<double> out;
        for (const GLCall& c : rec.Of("glCallList"))
            out.insert(c.args[0]);
        return out;
    }
    // Frames until both passes replay, at most three (drawn, recorded,
    // replayed). Returns the names of the faces and the wire lists.
    std::pair<double, double> Settle(int flags)
    {
        for (int k = 0; k < 3; ++k) {
            Frame(flags);
            const std::vector<GLCall> calls = rec.Of("glCallList");
            if (calls.size() == 2)
                return {calls[0].args[0], calls[1].args[0]};
        }
        ADD_FAILURE() << "not replayed";
        return {0.0, 0.0};
    }
    // Element 12 is the x translation in OpenGL's matrix layout, so the object, its materials and
    // the settings stay as they were and only the view matrix differs.
    void Pan() { doc.currentScene->viewMatrix.m[12] += 3.0f; }

    // Members are built in this order, so the recorder has to stand before the library that is
    // constructed from it.
    GLRecorder rec;
    GLLib lib{rec};
    MDocument doc;
    MObject* object = nullptr;
};

TEST_F(RendGLReplayTest, TheSecondFrameRecordsAndTheThirdReplaysWithTheSameCallsAround)
{
    const std::vector<GLCall> drawn = Frame(kFull);
    EXPECT_EQ(rec.Count("glNewList") + rec.Count("glCallList"), 0u) << "a first sight is drawn";
    const std::vector<GLCall> recorded = Frame(kFull);
    ASSERT_EQ(rec.Count("glNewList"), 2u);
    // Compile and execute lets the recording frame show the picture too; with plain GL_COMPILE the
    // pass would be missing from that frame.
    EXPECT_EQ(rec.Of("glNewList")[0].args[1], GL_COMPILE_AND_EXECUTE);
    // Calling a list changes the driver's state but not the program's own record of it. The state
    // noted here, after the passes ran for real, is what a replay has to leave in gRenderGLInfo.
    const RendGLPassState afterRecording = RendGLPassState::Of(gRenderGLInfo);

    // Recording runs the very calls of the drawn frame (the error queries
    // of the frame's end aside).
    std::vector<std::string> plain, inRecording;
    for (const GLCall& c : drawn)
        if (!IsListCall(c.name))
            plain.push_back(c.name);
    for (const GLCall& c : recorded)
        if (!IsListCall(c.name))
            inRecording.push_back(c.name);
    EXPECT_EQ(inRecording, plain);

    // A replay stands in for each recorded stretch; the rest is unchanged.
    const std::vector<GLCall> replayed = Frame(kFull);
    std::vector<std::string> expected;
    // Turns the recorded frame into the one expected next: glNewList n becomes glCallList n, and
    // whatever follows up to glEndList is dropped. So glNewList 1, glBegin, glEnd, glEndList
    // shrinks to the single entry "glCallList 1".
    bool inside = false;
    for (const GLCall& c : recorded) {
        if (c.name == "glNewList") {
            expected.push_back("glCallList " + std::to_string(int(c.args[0])));
            inside = true;
        } else if (c.name == "glEndList") {
            inside = false;
        } else if (!inside && c.name != "glGenLists" && c.name != "glGetError") {
            expected.push_back(c.name);
        }
    }
    std::vector<std::string> actual;
    // The list's name is part of the entry, so the two passes replayed in the wrong order would
    // not compare equal.
    for (const GLCall& c : replayed)
        if (c.name != "glGetError")
            actual.push_back(c.name == "glCallList" ? c.name + " " + std::to_string(int(c.args[0])) : c.name);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(RendGLPassState::Of(gRenderGLInfo) == afterRecording);
    EXPECT_EQ(lib.replay->KeptLists(), 2);
}

TEST_F(RendGLReplayTest, AListThatRunsOutOfMemoryIsDroppedAndFailsTheFrame)
{
    Frame(kFull);
    rec.calls.clear();
    // Set after the first frame, so the error is met by the frame that records. It costs one of
    // the two lists, and Render returns false although both passes were run.
    rec.error = GL_OUT_OF_MEMORY;
    EXPECT_FALSE(RendGLTL::Render(&lib, &doc, kFull));
    EXPECT_EQ(lib.frameError, GLenum(GL_OUT_OF_MEMORY));
    EXPECT_EQ(rec.Count("glNewList"), 2u);
    EXPECT_EQ(rec.Count("glDeleteLists"), 1u);
    EXPECT_EQ(lib.replay->KeptLists(), 1) << "the other pass keeps its list";
}

TEST_F(RendGLReplayTest, AChangedInputDrawsThePassAgain)
{
    struct Case {
        const char* name;
        int flags;
        // Run once both passes replay, so the next frame differs from the settled one in this
        // input alone.
        std::function<void()> change;
        bool facesReplayed, wireReplayed;
    };
    const Case cases[] = {
        {"nothing", kFull, [] {}, true, true},
        {"a vertex moved", kFull, [this] { object->SetVertexX(0, -1.0f); }, false, false},
        {"a face selected", kFull,
         [this] {
             doc.addSelectFace({doc.getObjectIndex(object), 1}, false);
         },
         false, false},
        {"a material colour", kFull, [this] { doc.materials[0]->color[1] = 0.5f; }, false, false},
        {"the point size", kFull, [] { gIniInfo.PointSize = 4.0f; }, false, false},
        {"the object hidden in part", kFull, [this] { object->visible = 0x0C; }, false, false},
        {"the view panned, front flags unused", kFull, [this] { Pan(); }, true, true},
        {"the view panned, edges front only", kFull | kDrawFrontOnly, [this] { Pan(); }, true, false},
        {"the view panned, edges behind wires", kDrawEdge, [this] { Pan(); }, true, false},
        {"another object current", kFull, [this] { doc.setCurrentObjectIndex(-1); }, false, false},
    };
    // The cases share one object and document. Settings, visibility and the current object are put
    // back each time, but the moved vertex, the selected face, the colour and the pans stay;
    // Settle takes them in as the new starting point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gIniInfo.SetDefaults();
        object->visible = 15;
        doc.setCurrentObjectIndex(doc.getObjectIndex(object));
        const auto [faces, wire] = Settle(c.flags);
        c.change();
        Frame(c.flags);
        const std::set<double> replayed = Replayed();
        // Looks for the old list's name, not for a count of replays, so a pass recorded afresh
        // under another name would not pass for a replay.
        EXPECT_EQ(replayed.count(faces) == 1, c.facesReplayed);
        EXPECT_EQ(replayed.count(wire) == 1, c.wireReplayed);
        EXPECT_EQ(size_t(lib.replay->KeptLists()), replayed.size()) << "a changed pass drops its list";
        EXPECT_EQ(rec.Count("glNewList"), 0u) << "the frame after an edit only draws";
    }
}

TEST_F(RendGLReplayTest, AWheelNotchInPerspectiveReplaysBothPassesWithTheNewProjectionsLoadedBetween)
{
    doc.setCurrentView(0);
    doc.initSceneSize(kReplayW, kReplayH);
    object->SetCurrentView(doc.currentView);
    MScene* scene = doc.currentScene;
    size_t lists = 0;
    // Frames that draw leave lists at 0 and the frame that records is skipped, so the loop stops
    // at the first replaying frame, normally the third, with its number of glCallList calls.
    for (int k = 0; k < 3 && lists == 0; ++k) {
        Frame(kFull);
        if (rec.Count("glNewList") == 0)
            lists = rec.Count("glCallList");
    }
    // The faces in one list, the wire in five: cut at the loads of the line
    // projection and the restorings of the edges and of the points.
    ASSERT_EQ(lists, 1u + 5u);
    // Has to be copied now: gRenderGLInfo is global and the next frame overwrites it with the
    // projection for the new zoom.
    const float oldLine = gRenderGLInfo.lineProjection.m[0];
    scene->zoom *= 1.25f;
    scene->InitSize(kReplayW, kReplayH);
    Frame(kFull);
    EXPECT_EQ(rec.Count("glNewList"), 0u);
    EXPECT_EQ(rec.Count("glCallList"), lists) << "the notch replays both passes";
    const float newLine = gRenderGLInfo.lineProjection.m[0];
    ASSERT_NE(newLine, oldLine);
    // Between the lists: the projection selected, the new line projection,
    // then the frame's own.
    std::vector<double> loaded;
    // Matrix loads before the first list belong to the frame's setup and are passed over; those
    // after it must alternate between the line projection and the frame's own.
    bool afterList = false;
    for (const GLCall& c : rec.calls) {
        if (c.name == "glCallList")
            afterList = true;
        else if (afterList && c.name == "glLoadMatrixf")
            loaded.push_back(c.args[0]);
    }
    ASSERT_GE(loaded.size(), 4u);
    EXPECT_FLOAT_EQ(float(loaded[0]), newLine);
    EXPECT_FLOAT_EQ(float(loaded[1]), gRenderGLInfo.projection.m[0]);
    EXPECT_FLOAT_EQ(float(loaded[2]), newLine);
    EXPECT_FLOAT_EQ(float(loaded[3]), gRenderGLInfo.projection.m[0]);
    EXPECT_EQ(lib.replay->KeptLists(), 2);
}

TEST_F(RendGLReplayTest, APassThatThrowsWhileRecordedLeavesNoListAndRecordsNextTime)
{
    Frame(kFull);
    RendGLReplay& replay = *lib.replay;
    // A frame sees the pass, the next records it.
    replay.BeginFrame(&lib, &doc);
    // The same key is handed to both Pass calls below. An equal key in the following frame is what
    // makes the pass worth recording.
    const RendGLPassKey key = replay.Key(object, 0, kFull, RendGLReplay::kWire);
    replay.Pass(object, RendGLReplay::kWire, key, [] { return 0; });
    replay.EndFrame();
    rec.calls.clear();
    replay.BeginFrame(&lib, &doc);
    EXPECT_THROW(replay.Pass(object, RendGLReplay::kWire, key,
                             [&]() -> int {
                                 // A projection load during recording closes the open list and
                                 // starts another, which keeps the matrix itself out of the lists
                                 // and lets a replay load a new one. The throw therefore comes
                                 // with two lists made, and both must be closed and deleted.
                                 replay.LoadProjection(true);
                                 throw std::runtime_error("fault");
                             }),
                 std::runtime_error);
    EXPECT_EQ(rec.Count("glNewList"), 2u) << "the list and the one after the load";
    EXPECT_EQ(rec.Count("glEndList"), 2u);
    EXPECT_EQ(rec.Count("glDeleteLists"), 2u);
    // A load outside any pass leaves the lists alone.
    rec.calls.clear();
    replay.LoadProjection(true);
    EXPECT_EQ(rec.Count("glNewList") + rec.Count("glEndList"), 0u);
    replay.EndFrame();
    // Ordinary frames must come back to a replay after the fault, which shows that no
    // half-recorded state was left behind.
    Settle(kFull);
    EXPECT_EQ(lib.replay->KeptLists(), 2);
}

TEST_F(RendGLReplayTest, AnObjectNoLongerDrawnHasItsListsDeleted)
{
    const auto [faces, wire] = Settle(kFull);
    ASSERT_TRUE(doc.deleteObject(doc.getObjectIndex(object)));
    // The lists go in the next frame, when the object is no longer met, and not inside
    // deleteObject: Frame empties the log before it renders, so only deletions made while
    // rendering are counted.
    Frame(kFull);
    std::set<double> deleted;
    for (const GLCall& c : rec.Of("glDeleteLists"))
        deleted.insert(c.args[0]);
    EXPECT_EQ(deleted, (std::set<double>{faces, wire}));
    EXPECT_EQ(lib.replay->KeptLists(), 0);

    // The context going deletes what is kept while it is current.
    object = new MObject(&doc);
    object->AddVertex({0, 0, 0});
    doc.addObject(object, nullptr, false);
    // One vertex and no faces still settle at two lists, since a pass with nothing to draw is
    // recorded like any other.
    Settle(kDrawVertex);
    rec.calls.clear();
    lib.ContextLost();
    EXPECT_EQ(rec.Count("glDeleteLists"), 2u);
    EXPECT_EQ(lib.replay->KeptLists(), 0);
}

TEST_F(RendGLReplayTest, APassThatSendsTexelsIsNotKept)
{
    auto* colour = new DibStream;
    ASSERT_TRUE(colour->Create(8, 8, 32));
    auto* alpha = new DibStream;
    ASSERT_TRUE(alpha->Create(8, 8, 8));
    ASSERT_TRUE(doc.mappings.Add(new MTexture(colour)));
    ASSERT_TRUE(doc.mappings.Add(new MAlphaMap(alpha)));
    // Mappings are named by their index in doc.mappings, so 0 is the colour image and 1 the alpha
    // image, in the order they were added.
    doc.materials[0]->textureMapping = 0;
    doc.materials[0]->alphaMapping = 1;
    const int flags = kDrawFace | kDrawTexture | kDrawPrecise;
    Frame(flags);
    Frame(flags);
    ASSERT_EQ(rec.Count("glNewList"), 2u) << "the faces and the (empty) wire";
    const double faces = rec.Of("glNewList")[0].args[0];
    ASSERT_EQ(rec.Count("glDeleteLists"), 1u) << "the pair is uploaded inside the faces";
    EXPECT_EQ(rec.Of("glDeleteLists")[0].args[0], faces);
    // The faces are not tried again in later frames: no list is started, and the upload is
    // repeated each time as in plain drawing. A list would hold its own copy of the texels.
    for (int k = 0; k < 2; ++k) {
        Frame(flags);
        EXPECT_EQ(rec.Count("glNewList"), 0u);
        EXPECT_EQ(Replayed().count(faces), 0u);
        EXPECT_EQ(rec.Count("glTexImage2D"), 1u) << "once per frame, as drawn";
    }
}

} // namespace
