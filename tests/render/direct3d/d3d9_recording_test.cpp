// Recordings and the indexing of drawn vertices: each distinct vertex once,
// indices that give back every drawn vertex in order, and recordings on one
// device that each replay their own draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3d9_fakes.h"
#include "platform/memory.h"
#include "render/direct3d/d3d9_vertex_batch.h"

namespace {

// A vertex of the position and colour format: 16 bytes.
struct ColouredVertex {
    // Three floats and a 32-bit colour leave no padding, so vertices can be compared as raw bytes.
    // The layout must stay that of D3DFVF_XYZ | D3DFVF_DIFFUSE, the format the fixture declares.
    float x, y, z;
    D3DCOLOR color;
};

// Byte for byte comparison also tells apart vertices whose colours differ in a single bit. An
// empty list gives an empty result.
std::vector<uint8_t> Bytes(const std::vector<ColouredVertex>& vertices)
{
    std::vector<uint8_t> out(vertices.size() * sizeof(ColouredVertex));
    std::memcpy(out.data(), vertices.data(), out.size());
    return out;
}

// A, B, C and D are the corners of a unit square and E and F carry it on to x = 2. All six share
// one colour, so they differ by position alone.
constexpr ColouredVertex A{0, 0, 0, 0xFF000000u}, B{1, 0, 0, 0xFF000000u}, C{1, 1, 0, 0xFF000000u},
    D{0, 1, 0, 0xFF000000u}, E{2, 0, 0, 0xFF000000u}, F{2, 1, 0, 0xFF000000u};
// A with another colour: equal in position only.
constexpr ColouredVertex A2{0, 0, 0, 0xFF000001u};

TEST(D3D9IndexVerticesTest, EachVertexEqualToOneOfTheLastFourIsDrawnByItsIndex)
{
    // run holds the vertices already written before the call, drawn the ones passed in, distinct
    // the whole run afterwards. The indices count from the start of the run, not from the first
    // new vertex.
    struct Case {
        const char* name;
        std::vector<ColouredVertex> run;
        std::vector<ColouredVertex> drawn;
        std::vector<ColouredVertex> distinct;
        std::vector<uint32_t> indices;
    };
    // In the quad, A, B and C take slots 0 to 2, the second A and C are found there and D takes
    // slot 3. In the five-back case the last four are B, C, D and E when A returns, so A is
    // written again as 5. In the continued run F is found at 1, A goes to 2 and E is found at 0.
    const Case cases[] = {
        {"a quad's two triangles share two corners", {}, {A, B, C, A, C, D}, {A, B, C, D}, {0, 1, 2, 0, 2, 3}},
        {"a vertex five back is written again", {}, {A, B, C, D, E, A}, {A, B, C, D, E, A}, {0, 1, 2, 3, 4, 5}},
        {"four back is still found", {}, {A, B, C, D, A}, {A, B, C, D}, {0, 1, 2, 3, 0}},
        {"a vertex differing in its colour alone stays apart", {}, {A, B, A2}, {A, B, A2}, {0, 1, 2}},
        {"a run goes on from its last vertices", {E, F}, {F, A, E}, {E, F, A}, {1, 2, 0}},
        {"nothing drawn leaves the run", {A}, {}, {A}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColouredVertex> run = c.run;
        // Room for the worst case, where no drawn vertex is shared; the run is cut to the returned
        // count below.
        run.resize(c.run.size() + c.drawn.size());
        // The filler is no valid index here, so an entry the call failed to write shows up in the
        // comparison.
        std::vector<uint32_t> indices(c.drawn.size(), 0xFFFFFFFFu);
        const std::vector<uint8_t> drawn = Bytes(c.drawn);
        // The count returned includes the vertices that were in the run before: with A in the run
        // and nothing drawn it is 1.
        const uint32_t unique =
            D3D9IndexVertices(drawn.data(), UINT(c.drawn.size()), sizeof(ColouredVertex),
                              reinterpret_cast<uint8_t*>(run.data()), uint32_t(c.run.size()), indices.data());
        ASSERT_EQ(unique, c.distinct.size());
        run.resize(unique);
        EXPECT_EQ(Bytes(run), Bytes(c.distinct));
        EXPECT_EQ(indices, c.indices);
    }
}

class D3D9RecordingTest : public ::testing::Test {
protected:
    // The declaration has to be set before DrawList is used, since DrawPrimitiveUP gets only a
    // stride and no format. The scene stays open until TearDown.
    void SetUp() override
    {
        box = std::make_unique<TestBox>(platform, compiler);
        ASSERT_TRUE(box->CreateDevice());
        device = box->FDevice;
        ASSERT_EQ(device->CreateVertexDeclaration(D3D9FormatElements(D3DFVF_XYZ | D3DFVF_DIFFUSE), &declaration),
                  D3D_OK);
        device->SetVertexDeclaration(declaration);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
    // Runs even when an ASSERT ended SetUp or the test early, so the allocation failure is lifted
    // first and both pointers are tested for null.
    void TearDown() override
    {
        StopFailingAllocations();
        if (device)
            device->EndScene();
        if (declaration)
            declaration->Release();
    }
    RecordingBackend& Backend() { return *platform.last; }
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void DrawList(D3DPRIMITIVETYPE type, const std::vector<ColouredVertex>& v)
    {
        const UINT n = UINT(v.size());
        // Six list vertices make two triangles, and so do four strip vertices. The last branch
        // fits triangle strips and fans only, and needs at least two vertices or the unsigned
        // subtraction wraps.
        const UINT primitives = type == D3DPT_TRIANGLELIST ? n / 3 : type == D3DPT_LINELIST ? n / 2 : n - 2;
        ASSERT_EQ(device->DrawPrimitiveUP(type, primitives, v.data(), sizeof(ColouredVertex)), D3D_OK);
    }
    // The draws of a replay of r, as the back end was given them.
    std::vector<RecordedDraw> Replayed(const D3D9Recording& r)
    {
        // Draws made while recording reach the back end too, so they are cleared to leave only
        // those of the replay.
        Backend().draws.clear();
        EXPECT_EQ(device->Replay(r), D3D_OK);
        return Backend().draws;
    }

    // The platform and the compiler are declared before the box built on them, so they are
    // destroyed after it.
    RecordingPlatform platform;
    FakeCompiler compiler;
    std::unique_ptr<TestBox> box;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
};

TEST_F(D3D9RecordingTest, RecordingsInARowEachReplayTheirOwnDraws)
{
    // Two list draws of one state are put together; a change of state and
    // a strip begin batches of their own.
    D3D9Recording big;
    device->BeginRecording(&big);
    DrawList(D3DPT_TRIANGLELIST, {A, B, C, A, C, D});
    DrawList(D3DPT_TRIANGLELIST, {D, C, E, D, E, F});
    // The device keeps this state to the end of the test, so the replay of the first batch must
    // bring back the earlier one.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    DrawList(D3DPT_TRIANGLELIST, {A, B, C});
    DrawList(D3DPT_TRIANGLESTRIP, {A, B, D, C});
    ASSERT_TRUE(device->EndRecording());
    ASSERT_EQ(big.Batches().size(), 3u);
    // The two lists draw twelve vertices: A, B, C and D are new in the first, E and F in the
    // second, and the rest are found among the last four.
    EXPECT_EQ(big.Batches()[0].distinctCount, 6u);

    // The next recording writes over the device's room from its start.
    D3D9Recording small;
    device->BeginRecording(&small);
    DrawList(D3DPT_TRIANGLELIST, {E, F, A2});
    ASSERT_TRUE(device->EndRecording());
    ASSERT_EQ(Backend().KeptCount(), 2u);

    // Replayed only after the second recording was made, so big must not depend on room that small
    // has since written over.
    const std::vector<RecordedDraw> first = Replayed(big);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].type, D3DPT_TRIANGLELIST);
    // The indices are resolved here: twelve vertices in drawn order, not the six distinct ones.
    EXPECT_EQ(first[0].vertices, Bytes({A, B, C, A, C, D, D, C, E, D, E, F}));
    EXPECT_NE(first[0].renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_ALWAYS));
    EXPECT_EQ(first[1].vertices, Bytes({A, B, C}));
    EXPECT_EQ(first[1].renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_ALWAYS));
    EXPECT_EQ(first[2].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(first[2].vertices, Bytes({A, B, D, C}));

    const std::vector<RecordedDraw> second = Replayed(small);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].vertices, Bytes({E, F, A2}));
}

TEST_F(D3D9RecordingTest, ARecordingWithoutRoomForItsVerticesIsNotKept)
{
    D3D9Recording r;
    device->BeginRecording(&r);
    // Set after BeginRecording, so that it is the draw that runs out of room and not the start of
    // the recording.
    FailAllocationsAfter(0, 1000);
    DrawList(D3DPT_TRIANGLELIST, {A, B, C});
    StopFailingAllocations();
    // The draw itself went on.
    EXPECT_EQ(Backend().draws.size(), 1u);
    // The failure is reported only at the end of the recording; nothing is kept, and a replay is
    // refused instead of drawing a part.
    EXPECT_FALSE(device->EndRecording());
    EXPECT_EQ(Backend().KeptCount(), 0u);
    EXPECT_EQ(device->Replay(r), D3DERR_INVALIDCALL);

    // The device records again once there is room.
    D3D9Recording next;
    device->BeginRecording(&next);
    DrawList(D3DPT_TRIANGLELIST, {A, B, C});
    ASSERT_TRUE(device->EndRecording());
    EXPECT_EQ(Replayed(next)[0].vertices, Bytes({A, B, C}));
}

} // namespace
