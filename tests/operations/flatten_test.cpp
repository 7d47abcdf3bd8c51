/*
 * Checks the flatten operation, which moves selected vertices towards the average of their
 * neighbours by a weight, or away from it if the weight is negative. A scripted dialog takes the
 * place of the user: it previews weights through the engine it is handed, then accepts or cancels.
 * The grid is flat but for its centre vertex, so each expected height can be worked out by hand.
 */
#include "operations/flatten.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class FlattenTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        // The weight is kept outside the operation from one run to the next, so each test starts
        // from a known value.
        flattenWeight = 0.5f;
        // A 3 x 3 grid of quads' corners, vertex 3y + x at (x, y, 0); the
        // centre vertex 4 raised by 2.
        grid = AddObject(doc, "grid");
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                grid->AddVertex({float(x), float(y), x == 1 && y == 1 ? 2.0f : 0.0f});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                // The quad's corner with the lowest index; for x = y = 1 the face is (4, 5, 8, 7).
                const int v = 3 * y + x;
                grid->AddFace4(4, v, v + 1, v + 4, v + 3);
            }
    }
    // Runs flatten with a dialog that previews the given weights and then
    // answers OK with the last one, or cancels.
    EditCallbackInfo RunWith(std::vector<float> previews, bool ok, float* shown = nullptr)
    {
        ScopedDialog<MFlattenValues> dialog(FlattenDialog(), [&](const MFlattenValues& v) {
            if (shown)
                *shown = v.weight;
            for (float w : previews)
                v.engine->ApplyWeight(w);
            // Without previews the weight on offer is returned unchanged, as if the user had
            // pressed OK at once.
            MFlattenValues out = v;
            if (!previews.empty())
                out.weight = previews.back();
            return ok ? std::optional(out) : std::nullopt;
        });
        return Run(GetProcessFlatten());
    }
    float Z(int v) const { return grid->vertices[v].pos.z; }

    MObject* grid = nullptr;
};

TEST_F(FlattenTest, TheWeightMovesTheVertexTowardsOrAwayFromItsNeighbours)
{
    // The neighbours 1, 3, 5 and 7 lie at 0, so the height becomes 2 - 2 * weight: 0.5 gives 1 and
    // -1 gives 4.
    doc.addSelectVertex({0, 4}, true);
    const struct {
        float weight;
        float z;
    } cases[] = {{1.0f, 0.0f}, {0.5f, 1.0f}, {-1.0f, 4.0f}, {0.0f, 2.0f}};
    for (const auto& c : cases) {
        grid->SetVertexPos(4, {1, 1, 2});
        // The preview of 0.3 must leave no trace. If weights added up, 0.5 applied after it would
        // give 0.7 instead of 1.
        const EditCallbackInfo info = RunWith({0.3f, c.weight}, true);
        EXPECT_TRUE(info.updateUndo);
        EXPECT_EQ(info.redrawMask, 15);
        EXPECT_FLOAT_EQ(Z(4), c.z) << c.weight;
        EXPECT_EQ(grid->vertices[4].pos.x, 1.0f);
    }
}

TEST_F(FlattenTest, ANeighbourSharedByTwoFacesCountsOnce)
{
    // Vertex 1 on the border has neighbours 0, 2 and the raised 4.
    doc.addSelectVertex({0, 1}, true);
    grid->SetVertexPos(1, {1, 0, 0});
    RunWith({1.0f}, true);
    // The average of 0, 0 and 2. Counting vertex 4 once for each of the two faces would give 1.
    EXPECT_FLOAT_EQ(Z(1), 2.0f / 3.0f);
}

TEST_F(FlattenTest, SelectedFacesMoveTheirCornersAndAnUnusedVertexStays)
{
    const int lone = grid->AddVertex({7, 7, 7});
    doc.addSelectFace({0, 0}, true);
    doc.addSelectVertex({0, lone}, true);
    RunWith({1.0f}, true);
    // Vertex 4 goes to the average of 1, 3, 5 and 7 (all at 0); vertex 0 to
    // that of 1 and 3.
    EXPECT_FLOAT_EQ(Z(4), 0.0f);
    // Averages use the heights from before the operation: vertex 4 still counts as 2 here although
    // it moves to 0 itself.
    EXPECT_FLOAT_EQ(Z(1), 2.0f / 3.0f);
    EXPECT_EQ(grid->vertices[lone].pos, (MPoint{7, 7, 7}));
}

TEST_F(FlattenTest, CancelRestoresExactlyAndRecordsNothing)
{
    doc.addSelectVertex({0, 4}, true);
    doc.addSelectVertex({0, 0}, true);
    const MPoint before4 = grid->vertices[4].pos, before0 = grid->vertices[0].pos;
    const EditCallbackInfo info = RunWith({0.7f, -0.3f, 1.0f}, false);
    EXPECT_FALSE(info.updateUndo);
    // Compared exactly: undoing the previews may not leave any rounding behind.
    EXPECT_EQ(grid->vertices[4].pos, before4);
    EXPECT_EQ(grid->vertices[0].pos, before0);
    EXPECT_EQ(flattenWeight, 0.5f);
}

TEST_F(FlattenTest, OkWithTheShownWeightAppliesItAndTheWeightIsRemembered)
{
    doc.addSelectVertex({0, 4}, true);
    float shown = 0.0f;
    // Nothing was previewed, so OK itself has to apply the weight.
    RunWith({}, true, &shown);
    EXPECT_EQ(shown, 0.5f);
    EXPECT_FLOAT_EQ(Z(4), 1.0f);
    RunWith({0.25f}, true);
    EXPECT_EQ(flattenWeight, 0.25f);
    // Cancelled on purpose; this run only reads the weight that the dialog is offered.
    RunWith({}, false, &shown);
    EXPECT_EQ(shown, 0.25f);
}

TEST_F(FlattenTest, LockedObjectsAreNotMoved)
{
    grid->lock = 1;
    doc.addSelectVertex({0, 4}, true);
    RunWith({1.0f}, true);
    EXPECT_FLOAT_EQ(Z(4), 2.0f);
}

} // namespace
