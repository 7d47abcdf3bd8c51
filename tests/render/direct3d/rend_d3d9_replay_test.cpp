// Replay of unchanged objects on the recording back end: the second frame
// with the same inputs records an object's draws, the third draws them
// again from the kept vertices with the same states, and a change of an
// input draws the object anew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "d3d9_fakes.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/direct3d/rend_d3d9_replay.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"

namespace {

constexpr int kFull = kDrawFace | kDrawEdge | kDrawVertex | kDrawPrecise | kDrawSmooth;

// The draws of a frame with consecutive list draws of one state put
// together, as a recording keeps them.
std::vector<RecordedDraw> Joined(const std::vector<RecordedDraw>& draws)
{
    std::vector<RecordedDraw> out;
    for (const RecordedDraw& d : draws) {
        // Lists can be put end to end without changing the picture; strips and fans share vertices
        // between primitives, so joining two would add triangles between them.
        const bool list = d.type == D3DPT_POINTLIST || d.type == D3DPT_LINELIST || d.type == D3DPT_TRIANGLELIST;
        if (list && !out.empty()) {
            RecordedDraw& last = out.back();
            // Shader constants are not compared here, so a joined draw carries those of its first
            // part.
            if (last.type == d.type && last.stride == d.stride &&
                std::memcmp(last.renderStates, d.renderStates, sizeof d.renderStates) == 0 &&
                std::memcmp(last.stageStates, d.stageStates, sizeof d.stageStates) == 0 &&
                std::memcmp(last.textures, d.textures, sizeof d.textures) == 0 &&
                last.vertexShader == d.vertexShader && last.pixelShader == d.pixelShader &&
                std::memcmp(&last.material, &d.material, sizeof d.material) == 0) {
                last.vertices.insert(last.vertices.end(), d.vertices.begin(), d.vertices.end());
                last.vertexCount += d.vertexCount;
                continue;
            }
        }
        out.push_back(d);
    }
    return out;
}

void ExpectSameDraws(const std::vector<RecordedDraw>& a, const std::vector<RecordedDraw>& b)
{
    // The sizes are asserted first since the loop indexes both lists with one counter; a failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].vertexCount, b[i].vertexCount);
        EXPECT_EQ(a[i].vertices, b[i].vertices);
        EXPECT_EQ(std::memcmp(a[i].renderStates, b[i].renderStates, sizeof a[i].renderStates), 0);
        EXPECT_EQ(std::memcmp(a[i].stageStates, b[i].stageStates, sizeof a[i].stageStates), 0);
        EXPECT_EQ(std::memcmp(&a[i].material, &b[i].material, sizeof a[i].material), 0);
        EXPECT_EQ(a[i].vertexShader, b[i].vertexShader);
        EXPECT_EQ(a[i].pixelShader, b[i].pixelShader);
        for (int kind = 0; kind < 2; ++kind) {
            // Constants are matched by position, so both frames must set them in the same order as
            // well as to the same values.
            ASSERT_EQ(a[i].constants[kind].size(), b[i].constants[kind].size());
            for (size_t c = 0; c < a[i].constants[kind].size(); ++c) {
                EXPECT_EQ(a[i].constants[kind][c].name, b[i].constants[kind][c].name);
                EXPECT_EQ(std::memcmp(a[i].constants[kind][c].value, b[i].constants[kind][c].value,
                                      sizeof(float) * 16),
                          0);
            }
        }
    }
}

class RendD3D9ReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        InstallImageLibrary();
        doc.setCurrentView(2);
        doc.initSceneSize(64, 48);
        box = std::make_unique<TestBox>(platform, compiler);
        // The device has to exist before the first Frame, because Backend() dereferences
        // platform.last, which is null until a device is made.
        ASSERT_TRUE(box->CreateDevice());
        const int lambert = AddMaterial(MMaterial::kLambert);
        const int blinn = AddMaterial(MMaterial::kBlinn);
        // The quads are 16 units wide before scaling, one from -18 to -2 and one from 2 to 18, so
        // the sign of a face vertex's x tells which object it belongs to.
        first = AddQuad(-10, lambert);
        second = AddQuad(10, blinn);
    }
    int AddMaterial(int shader)
    {
        auto* m = new MMaterial;
        m->shader = shader;
        m->color[0] = 0.8f, m->color[1] = 0.4f, m->color[2] = 0.2f;
        return doc.addMaterial(m);
    }
    MObject* AddQuad(float x, int material)
    {
        auto* o = new MObject(&doc);
        const float s = doc.currentScene->scale3D;
        const MPoint corners[4] = {
            {(x - 8) / s, -8 / s, 0}, {(x - 8) / s, 8 / s, 0}, {(x + 8) / s, 8 / s, 0}, {(x + 8) / s, -8 / s, 0}};
        int idx[4];
        for (int k = 0; k < 4; ++k)
            idx[k] = o->AddVertex(corners[k]);
        o->faces[o->AddFace(4, idx)].material = material;
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }
    RecordingBackend& Backend() { return *platform.last; }
    void Frame(int flags)
    {
        // Both records restart here, so a test reads the draws of the last frame alone.
        Backend().draws.clear();
        Backend().keptDraws = 0;
        RendD3D9::Render(box.get(), &doc, flags);
    }
    // The frame after the first finds the state the first left; then drawn,
    // recorded: the next frame replays.
    void Settle(int flags, int objects = 2)
    {
        Frame(flags);
        Frame(flags);
        Frame(flags);
        ASSERT_EQ(box->Replay().KeptRecordings(), objects);
    }

    MDocument doc;
    RecordingPlatform platform;
    FakeCompiler compiler;
    // Declared after the platform and compiler it is built from, so it is destroyed before them.
    std::unique_ptr<TestBox> box;
    MObject* first = nullptr;
    MObject* second = nullptr;
};

TEST_F(RendD3D9ReplayTest, AReplayedFrameDrawsWhatTheRecordedFrameDrew)
{
    for (int flags : {kFull, kFull | kDrawFrontOnly, kDrawFace | kDrawEdge, kDrawEdge | kDrawVertex}) {
        SCOPED_TRACE(flags);
        // Leaves the device in the state these flags end with, so the frames compared below start
        // alike; Forget then makes the next frame count as the first.
        Frame(flags);
        box->Replay().Forget();
        Frame(flags);
        const std::vector<RecordedDraw> drawn = Joined(Backend().draws);
        EXPECT_EQ(box->Replay().KeptRecordings(), 0) << "the first frame only draws";
        Frame(flags);
        const std::vector<RecordedDraw> recorded = Joined(Backend().draws);
        // The recording frame fills the buffers but still draws from fresh vertices, hence two
        // recordings and no kept draw.
        EXPECT_EQ(Backend().keptDraws, 0);
        EXPECT_EQ(box->Replay().KeptRecordings(), 2);
        EXPECT_EQ(Backend().KeptCount(), 2u);
        Frame(flags);
        EXPECT_GT(Backend().keptDraws, 0);
        EXPECT_EQ(size_t(Backend().keptDraws), Backend().draws.size()) << "every draw comes from kept vertices";
        // Replayed equals recorded and recorded equals drawn, so all three ways give the same
        // draws. Joined is needed because a recording merges draws that a plain frame issues one
        // by one.
        ExpectSameDraws(Joined(Backend().draws), recorded);
        ExpectSameDraws(recorded, drawn);
    }
}

TEST_F(RendD3D9ReplayTest, AChangedInputDrawsItsObjectAnew)
{
    struct Case {
        const char* name;
        // Run after Settle, when both objects have recordings, so without the change the next
        // frame would replay both.
        std::function<void()> change;
        // Which objects replay in the frame after the change.
        bool firstReplayed, secondReplayed;
    };
    const Case cases[] = {
        {"nothing", [] {}, true, true},
        {"a vertex of the second moved", [this] { second->SetVertexX(0, second->vertices[0].pos.x - 0.01f); },
         true, false},
        {"a face of the first selected", [this] { doc.addSelectFace({doc.getObjectIndex(first), 0}, false); },
         false, true},
        {"the second's edges hidden", [this] { second->visible = 0x0D; }, true, false},
        {"a material's colour", [this] { doc.materials[0]->color[1] = 0.9f; }, false, false},
        {"the point size", [] { gIniInfo.PointSize = 4.0f; }, false, false},
        {"another object current", [this] { doc.setCurrentObjectIndex(doc.getObjectIndex(second)); }, false,
         false},
        // The recordings hold world positions, drawn in the frame's view.
        {"the view turned", [this] { doc.currentScene->viewMatrix.m[12] += 0.5f; }, true, true},
        {"the light moved", [this] { doc.currentScene->lightDirView.x += 0.1f; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, visibility and the current object go back to a fixed start, but moved
        // vertices, the selected face and the colour stay as earlier cases left them; Settle takes
        // those as the new unchanged inputs.
        gIniInfo.SetDefaults();
        first->visible = second->visible = 15;
        doc.setCurrentObjectIndex(doc.getObjectIndex(first));
        Settle(kFull);
        c.change();
        Frame(kFull);
        // For the moved vertex of the second object this is 1: one recording and one buffer stay,
        // and some draws still come from kept vertices.
        const int replayed = int(c.firstReplayed) + int(c.secondReplayed);
        EXPECT_EQ(box->Replay().KeptRecordings(), replayed);
        EXPECT_EQ(Backend().KeptCount(), size_t(replayed)) << "a changed object's buffer goes";
        EXPECT_EQ(Backend().keptDraws > 0, replayed > 0);
        // The first object lies left of the view's centre, the second right.
        for (const RecordedDraw& d : Backend().draws)
            if (d.type == D3DPT_TRIANGLELIST) {
                // The first float of a vertex is its world x, which turning the view leaves alone,
                // so the sign still tells the objects apart in that case.
                const bool left = reinterpret_cast<const float*>(d.vertices.data())[0] < 0.0f;
                EXPECT_EQ(d.kept, left ? c.firstReplayed : c.secondReplayed) << (left ? "first" : "second");
            }
        // The changed frame was the first with the new inputs, so two more are enough for both
        // objects to hold recordings again.
        Frame(kFull);
        Frame(kFull);
        EXPECT_EQ(box->Replay().KeptRecordings(), 2) << "unchanged again, they record again";
    }
}

TEST_F(RendD3D9ReplayTest, ObjectsWhoseEdgesShowTheirFrontDrawAnewAfterAViewChange)
{
    // With kDrawFrontOnly the edges that are drawn depend on the view, so the same view change
    // that leaves recordings valid under plain kFull drops both here. Settle first proves that
    // both objects did have recordings.
    Settle(kFull | kDrawFrontOnly);
    doc.currentScene->viewMatrix.m[12] += 0.5f;
    Frame(kFull | kDrawFrontOnly);
    EXPECT_EQ(box->Replay().KeptRecordings(), 0);
    EXPECT_EQ(Backend().keptDraws, 0);
}

TEST_F(RendD3D9ReplayTest, ADrawThatThrowsWhileRecordedLeavesNoRecordingOnTheDevice)
{
    Frame(kFull);
    RendD3D9Replay& replay = box->Replay();
    const int index = doc.getObjectIndex(first);
    // A frame sees the object, the next records it.
    replay.BeginFrame(box.get(), &doc);
    replay.Pass(first, index, kFull, [] {});
    replay.EndFrame();
    replay.BeginFrame(box.get(), &doc);
    // The exception has to come out of Pass to the caller; EndFrame still closes the frame
    // afterwards, and the half-drawn object must not be kept.
    EXPECT_THROW(replay.Pass(first, index, kFull, [] { throw std::runtime_error("fault"); }), std::runtime_error);
    replay.EndFrame();
    EXPECT_EQ(replay.KeptRecordings(), 0);
    // The frames after it draw, record and replay as ever; the first draws
    // both objects anew.
    first->SetVertexX(0, first->vertices[0].pos.x - 0.01f);
    second->SetVertexX(0, second->vertices[0].pos.x - 0.01f);
    Settle(kFull);
    Frame(kFull);
    // Equal counts mean that not one draw used fresh vertices, so the earlier exception did not
    // keep either object from replaying.
    EXPECT_EQ(size_t(Backend().keptDraws), Backend().draws.size());
}

TEST_F(RendD3D9ReplayTest, ObjectsNoLongerDrawnAndALostDeviceFreeTheirBuffers)
{
    Settle(kFull);
    ASSERT_EQ(Backend().KeptCount(), 2u);
    ASSERT_TRUE(doc.deleteObject(doc.getObjectIndex(second)));
    // second must not be used from here on. A frame that does not draw an object gives up its
    // buffer, so one of the two remains.
    Frame(kFull);
    EXPECT_EQ(box->Replay().KeptRecordings(), 1);
    EXPECT_EQ(Backend().KeptCount(), 1u);

    first->visible = 0;
    Frame(kFull);
    EXPECT_EQ(Backend().KeptCount(), 0u) << "a hidden object is not drawn";

    first->visible = 15;
    Settle(kFull, 1);
    ASSERT_EQ(Backend().KeptCount(), 1u);
    // In Direct3D 9 this code means a lost device that is ready to be reset, so the next frame
    // resets it and then draws everything anew, with no kept draw.
    box->FDevice->cooperativeLevel = D3DERR_DEVICENOTRESET;
    Frame(kFull);
    EXPECT_EQ(Backend().KeptCount(), 0u) << "a reset drops every recording";
    EXPECT_EQ(Backend().keptDraws, 0);

    Settle(kFull, 1);
    // A shared copy keeps the back end alive past ReleaseDevice, so that its counters can still be
    // read.
    const std::shared_ptr<RecordingBackend> backend = platform.last;
    const int texturesBefore = backend->texturesGone;
    box->ReleaseDevice();
    EXPECT_EQ(backend->KeptCount(), 0u) << "the device going takes the buffers";
    EXPECT_EQ(box->Replay().KeptRecordings(), 0);
    EXPECT_GE(backend->texturesGone, texturesBefore);
}

} // namespace
