/*
 * Checks how a landscape is made: a 256 x 256 grey fractal is drawn from a random source, and a
 * grey map is turned into a grid of vertices and faces. A scripted source makes the first fractal
 * heights computable by hand. The operation test replaces the dialog with a fake that hands over a
 * finished object and follows that object into the document.
 */
#include "operations/landscape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/dib_stream.h"
#include "model/object.h"
#include "tests/operations/operation_fixture.h"

namespace {

// Draws the listed values in turn, over and over.
class ScriptedRandom : public MLandscapeRandom {
public:
    explicit ScriptedRandom(std::vector<uint32_t> values) : values(std::move(values)) {}
    // Starts again at the front when the list runs out. The list must not be empty, since the
    // remainder is taken by its size.
    uint32_t Next() override { return values[next++ % values.size()]; }
    std::vector<uint32_t> values;
    size_t next = 0;
};

std::unique_ptr<DibStream> Map(int width, int height, const std::vector<uint8_t>& pixels)
{
    // Pixels are listed row by row from row 0, and there must be at least width * height of them.
    auto map = std::make_unique<DibStream>();
    EXPECT_TRUE(map->Create(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map->GetRowPtr(y)[x] = pixels[size_t(y * width + x)];
    return map;
}

int H(const DibStream& map, int x, int y)
{
    // The masks wrap coordinates around a 256 x 256 map, so 256 reads column 0. They do not suit
    // other sizes.
    return map.GetRowPtr(y & 255)[x & 255];
}

TEST(LandscapeTest, FractalFollowsTheDrawsWrapsAndStaysInRange)
{
    ScriptedRandom random({1000, 77, 3, 250, 0x7FFFFFFF, 12345});
    DibStream map;
    ASSERT_TRUE(GenerateLandscapeFractal(&map, random));
    ASSERT_EQ(map.GetWidth(), 256);
    ASSERT_EQ(map.GetHeight(), 256);
    // Step 256: the square point from four copies of the seed, then the two
    // diamond points, each reaching across the opposite border for its
    // fourth neighbour.
    EXPECT_EQ(H(map, 0, 0), 128);
    // A new point is the draw modulo the step, plus the mean of four neighbours, less half the
    // step: 232 + 128 - 128.
    const int centre = 1000 % 256 + 128 - 128;  // 232
    EXPECT_EQ(H(map, 128, 128), centre);
    // The mean is (128 + 128 + 232 + 232) / 4 = 180, so this is 77 + 180 - 128 = 129.
    const int top = 77 + (128 + 128 + centre + centre) / 4 - 128;  // wraps to row 128
    EXPECT_EQ(H(map, 128, 0), top);
    // 3 + 180 - 128 = 55, so the lower limit is not reached here.
    const int left = std::max(0, 3 + (128 + 128 + centre + centre) / 4 - 128);
    EXPECT_EQ(H(map, 0, 128), left);
    // Step 128, first square point: draw 250 mod 128.
    EXPECT_EQ(H(map, 64, 64), std::clamp(250 % 128 + (128 + top + left + centre) / 4 - 64, 0, 255));

    // Every pixel is set (the seed region aside, all came from draws) and
    // the map differs from a second one that continues the sequence.
    DibStream again;
    // The same source goes on from its current position; a fresh one would repeat the first map.
    ASSERT_TRUE(GenerateLandscapeFractal(&again, random));
    int differing = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            differing += H(map, x, y) != H(again, x, y);
    EXPECT_GT(differing, 1000);
}

TEST(LandscapeTest, TwisterDrawsAreThirtyOneBitsAndContinue)
{
    MLandscapeRandom& random = GetLandscapeRandom();
    // One shared generator is returned each time, so its sequence runs on across callers.
    EXPECT_EQ(&random, &GetLandscapeRandom());
    uint32_t any = 0;
    for (int i = 0; i < 100; ++i) {
        const uint32_t r = random.Next();
        EXPECT_LT(r, 1u << 31);
        // Gathers the bits of the draws, so the result is 0 only if each draw was 0.
        any |= r;
    }
    EXPECT_NE(any, 0u);
}

TEST(LandscapeTest, OneCellTakesTheCornerPixels)
{
    // The 9s sit in the middle column, which a single cell must not read. The corners are 0, 255,
    // 51 and 102.
    const auto map = Map(3, 2, {0, 9, 255, 51, 9, 102});
    MLandscapeSize size;
    size.segU = size.segV = 1;
    // With height 255 a vertex's y equals its grey level, as y is grey * height / 255.
    size.height = 255;
    std::unique_ptr<MObject> object(CreateLandscapeObject(map.get(), size));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->CountVertex(), 4);
    EXPECT_EQ(object->liveFaceCount, 1);
    const float expected[4][3] = {{0, 0, 0}, {200, 255, 0}, {0, 51, 200}, {200, 102, 200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(object->vertices[i].pos.x, expected[i][0]) << i;
        EXPECT_NEAR(object->vertices[i].pos.y, expected[i][1], 1e-3f) << i;
        EXPECT_FLOAT_EQ(object->vertices[i].pos.z, expected[i][2]) << i;
    }
    // Clockwise seen from +Y: the normal points up.
    const MFace& face = object->faces[0];
    // Vertices are numbered row by row, so going around the cell means 0, 1, 3, 2.
    EXPECT_EQ(std::vector<int>(face.index, face.index + 4), (std::vector<int>{0, 1, 3, 2}));
    MPoint normal;
    object->GetFaceNormal(&normal, 0);
    EXPECT_GT(normal.y, 0.0f);
    // The third corner is vertex 3, the far end of the map in both directions.
    EXPECT_EQ(face.uv[2], (MCoordinate{1, 1}));
    EXPECT_EQ(face.material, -1);
}

TEST(LandscapeTest, WhiteIsFlatAtTheHeightBlackAtZeroAndNarrowMapsKeepRows)
{
    MLandscapeSize size;
    size.segU = 4;
    size.segV = 3;
    size.height = 100;
    for (const uint8_t grey : {uint8_t(255), uint8_t(0)}) {
        const auto map = Map(5, 5, std::vector<uint8_t>(25, grey));
        std::unique_ptr<MObject> object(CreateLandscapeObject(map.get(), size));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->CountVertex(), 5 * 4);
        EXPECT_EQ(object->liveFaceCount, 4 * 3);
        for (int i = 0; i < object->vertexSlots; ++i)
            EXPECT_FLOAT_EQ(object->vertices[i].pos.y, grey ? 100.0f : 0.0f);
        // With 4 faces to a row, face 5 is column 1 of row 1, hence 1/4 and 1/3.
        const MCoordinate uv = object->faces[5].uv[0];
        EXPECT_FLOAT_EQ(uv.u, 0.25f);
        EXPECT_FLOAT_EQ(uv.v, 1.0f / 3.0f);
    }
    // A map one pixel wide has no neighbour to blend with sideways. Its four rows meet the four
    // vertex rows exactly, so 85 gives 100 * 85 / 255 = 33.3.
    const auto column = Map(1, 4, {0, 85, 170, 255});
    size.segV = 3;
    std::unique_ptr<MObject> object(CreateLandscapeObject(column.get(), size));
    ASSERT_NE(object, nullptr);
    for (int row = 0; row <= 3; ++row)
        for (int j = 0; j <= 4; ++j)
            EXPECT_NEAR(object->vertices[row * 5 + j].pos.y, 100.0f * row / 3.0f, 1e-3f);
}

TEST(LandscapeTest, NothingWithoutPixels)
{
    // Create was not called, so there is a stream but no pixels; it gives null just as a null map
    // does.
    DibStream empty;
    EXPECT_EQ(CreateLandscapeObject(&empty, MLandscapeSize{}), nullptr);
    EXPECT_EQ(CreateLandscapeObject(nullptr, MLandscapeSize{}), nullptr);
}

class FakeLandscapeDialog : public MLandscapeDialog {
public:
    // Hands the object over once and forgets it, so ownership passes to the caller and a further
    // call answers null, as Cancel does.
    MObject* Ask() override { return std::exchange(made, nullptr); }
    MObject* made = nullptr;
};

class LandscapeOperationTest : public OperationTest {};

TEST_F(LandscapeOperationTest, OkAddsTheObjectAsCurrentAndCancelNothing)
{
    FakeLandscapeDialog dialog;
    // The operation object outlives this test and keeps a plain pointer to a local, so the pointer
    // is reset once the runs are done.
    GetProcessLandscape()->dialog = &dialog;
    const int before = doc.countObject();
    EditCallbackInfo info = Run(GetProcessLandscape());
    EXPECT_EQ(doc.countObject(), before);
    EXPECT_FALSE(info.updateUndo);

    const auto map = Map(2, 2, {0, 50, 100, 150});
    dialog.made = CreateLandscapeObject(map.get(), MLandscapeSize{});
    info = Run(GetProcessLandscape());
    GetProcessLandscape()->dialog = nullptr;
    EXPECT_EQ(doc.countObject(), before + 1);
    ASSERT_NE(doc.getCurrentObject(), nullptr);
    // The default size has 50 segments each way, which makes 51 vertices along each side.
    EXPECT_EQ(doc.getCurrentObject()->CountVertex(), 51 * 51);
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(std::string(doc.getCurrentObject()->name).rfind("obj", 0), 0u);
    EXPECT_TRUE(info.currentObjectChanged);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
}

} // namespace
