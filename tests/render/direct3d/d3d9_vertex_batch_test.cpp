/*
 * Checks how a vertex batch gets its memory and turns the vertices written into it into one draw.
 * Begin sets the primitive type and the capacity, Lock takes a vertex format and returns the place
 * to write, the caller sets vertexCount, and Flush draws and empties the batch. The type and
 * capacity outlast a Flush, so Lock may follow it directly. The draws are read back from a
 * recording back end.
 */
#include "render/direct3d/d3d9_vertex_batch.h"

#include <gtest/gtest.h>

#include "d3d9_fakes.h"

namespace {

class VertexBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = std::make_unique<TestBox>(platform, compiler);
        ASSERT_TRUE(box->CreateDevice());
        ASSERT_TRUE(box->BeginPaint());
        // The batch draws through this device, so it has to be set before the first Lock and
        // Flush.
        batch.device = box->FDevice;
    }
    RecordingBackend& Backend() { return *platform.last; }

    RecordingPlatform platform;
    FakeCompiler compiler;
    std::unique_ptr<TestBox> box;
    RenderD3D9VertexBuffer batch;
};

TEST_F(VertexBatchTest, InlineUpTo2048AndHeapOfExactlyCapacityTimesStrideBeyond)
{
    batch.Begin(D3DPT_TRIANGLELIST, 2048);
    uint8_t* inlineRegion = batch.Lock(0x012);
    ASSERT_NE(inlineRegion, nullptr);
    EXPECT_EQ(batch.heap, nullptr);
    batch.Flush();

    batch.Begin(D3DPT_TRIANGLELIST, 2049);
    uint8_t* heap = batch.Lock(0x012);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap, batch.heap);
    // 2049 vertices of position and normal, 24 bytes each, are 49176 bytes, with no rounding up.
    EXPECT_EQ(batch.heapSize, 2049u * 24u);
    batch.Flush();

    // A wider format needs more: a new block; a smaller request reuses it.
    batch.Begin(D3DPT_TRIANGLELIST, 2049);
    ASSERT_NE(batch.Lock(0x152), nullptr);
    // A colour of 4 bytes and a texture coordinate pair of 8 bring the stride to 36 and the block
    // to 73764 bytes.
    EXPECT_EQ(batch.heapSize, 2049u * 36u);
    uint8_t* wide = batch.heap;
    batch.Flush();
    // 3000 vertices of 16 bytes need 48000 bytes, which fit the block already there; its recorded
    // size does not shrink.
    batch.Begin(D3DPT_LINELIST, 3000);
    EXPECT_EQ(batch.Lock(0x042), wide);
    EXPECT_EQ(batch.heapSize, 2049u * 36u);
    batch.Flush();

    // A format that Lock refuses gives null and leaves the batch unlocked.
    EXPECT_EQ(batch.Lock(0x777), nullptr);
    EXPECT_FALSE(batch.locked);
}

TEST_F(VertexBatchTest, SevenTriangleVerticesDrawTwoTrianglesAndAnEmptyFlushDrawsNothing)
{
    batch.Begin(D3DPT_TRIANGLELIST, 64);
    ASSERT_NE(batch.Lock(0x012), nullptr);
    // With vertexCount still 0 there is neither a draw nor a declaration made.
    batch.Flush();
    EXPECT_TRUE(Backend().draws.empty());
    EXPECT_EQ(batch.declaration, nullptr);

    uint8_t* p = batch.Lock(0x012);
    for (int i = 0; i < 7; ++i) {
        float* v = reinterpret_cast<float*>(p + i * 24);
        for (int k = 0; k < 6; ++k)
            v[k] = static_cast<float>(i);
    }
    batch.vertexCount = 7;
    batch.Flush();
    ASSERT_EQ(Backend().draws.size(), 1u);
    EXPECT_EQ(Backend().draws[0].type, D3DPT_TRIANGLELIST);
    // Seven vertices hold two whole triangles, so the seventh is dropped.
    EXPECT_EQ(Backend().draws[0].vertexCount, 6u);
    EXPECT_EQ(Backend().draws[0].stride, 24u);
    ASSERT_NE(batch.declaration, nullptr);
    // The normal follows the three position floats, at byte 12.
    EXPECT_EQ(batch.declaration->normal, 12);
    EXPECT_EQ(batch.writePointer, nullptr);
    EXPECT_EQ(batch.vertexCount, 0);
}

TEST_F(VertexBatchTest, AFlushOfTheSameFormatReusesTheDeviceDeclaration)
{
    batch.Begin(D3DPT_LINELIST, 8);
    const IDirect3DVertexDeclaration9* declarations[2] = {};
    for (const IDirect3DVertexDeclaration9*& d : declarations) {
        // Two vertices of 16 bytes, one line.
        std::memset(batch.Lock(0x042), 0, 32);
        batch.vertexCount = 2;
        batch.Flush();
        d = batch.declaration;
    }
    EXPECT_NE(declarations[0], nullptr);
    EXPECT_EQ(declarations[0], declarations[1]);
    EXPECT_EQ(Backend().draws.size(), 2u);
}

} // namespace
