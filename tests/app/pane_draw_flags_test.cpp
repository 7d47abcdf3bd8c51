/*
 * Checks how the state of a pane's buttons and checks becomes one word of draw bits. A test fills
 * a PaneDrawState, calls PaneDrawFlags and compares the whole word or a masked part. Some bits
 * depend on more than their own switch: the simple bits on a master button, the precise view on
 * the pane, and the mesh planes on whether the view can turn.
 */
#include "app/pane_draw_flags.h"

#include <gtest/gtest.h>

#include "render/draw_flags.h"

namespace {

// The member pointer lets one loop set a different switch per row.
struct FlagCase {
    const char* name;
    bool PaneDrawState::*member;
    int bits;
};

TEST(PaneDrawFlags, EachButtonAndCheckSetsItsBits)
{
    const FlagCase cases[] = {
        {"point", &PaneDrawState::point, kDrawVertex},
        {"line", &PaneDrawState::line, kDrawEdge},
        {"face", &PaneDrawState::face, kDrawFace},
        {"front", &PaneDrawState::frontOnly, kDrawFrontOnly},
        {"image", &PaneDrawState::image, kDrawBackImage},
        {"texture", &PaneDrawState::showTexture, kDrawTexture},
        {"smooth", &PaneDrawState::smooth, kDrawSmooth},
        {"faceCurrent", &PaneDrawState::faceCurrent, kDrawFaceCurrent},
        {"hidden", &PaneDrawState::lineUncurrentHidden, kDrawUncurrentHidden},
        {"dark", &PaneDrawState::lineUncurrentDark, kDrawUncurrentDark},
        {"select", &PaneDrawState::showSelect, 0x03000000},
        {"overwrite", &PaneDrawState::overwriteFace, kDrawOverwriteFace},
        {"axis", &PaneDrawState::axis, kDrawAxis},
        {"meshXY", &PaneDrawState::meshXY, kDrawMeshXY},
        {"meshYZ", &PaneDrawState::meshYZ, kDrawMeshYZ},
        {"meshZX", &PaneDrawState::meshZX, kDrawMeshZX},
    };
    // A default state yields this one bit, which is therefore part of the expected value in the
    // cases below.
    EXPECT_EQ(PaneDrawFlags({}), kDrawTemp);
    for (const FlagCase& c : cases) {
        // A fresh state per row keeps earlier switches out, and comparing the whole word also
        // catches bits that should not be set.
        PaneDrawState state;
        state.*c.member = true;
        EXPECT_EQ(PaneDrawFlags(state), kDrawTemp | c.bits) << c.name;
    }
}

TEST(PaneDrawFlags, SimpleBitsOnlyWithTheSimpleButton)
{
    PaneDrawState state;
    state.simplePatch = state.simpleMirror = state.simpleBlob = state.simpleLathe = true;
    // The four choices have no effect while the master button is off.
    EXPECT_EQ(PaneDrawFlags(state), kDrawTemp);
    state.simple = true;
    EXPECT_EQ(PaneDrawFlags(state),
        kDrawTemp | kDrawSimplePatch | kDrawSimpleMirror | kDrawSimpleBlob | kDrawSimpleLathe);
    state.simpleMirror = false;
    EXPECT_EQ(PaneDrawFlags(state) & kDrawSimpleMirror, 0);
}

TEST(PaneDrawFlags, PreciseViewOnThePerspectivePaneOnly)
{
    PaneDrawState state;
    state.preciseView = true;
    // The default pane is the perspective one, so no pane is set before this check.
    EXPECT_EQ(PaneDrawFlags(state) & kDrawPrecise, kDrawPrecise);
    for (int pane : {1, 2, 3}) {
        state.pane = pane;
        EXPECT_EQ(PaneDrawFlags(state) & kDrawPrecise, 0) << pane;
    }
}

TEST(PaneDrawFlags, FixedViewsShowTheirOwnPlaneOnlyWithView3Mesh)
{
    // Masking with the three planes keeps the other bits out of the comparison.
    const int allPlanes = kDrawMeshXY | kDrawMeshYZ | kDrawMeshZX;
    const struct {
        int sceneType;
        int plane;
    } cases[] = {{2, kDrawMeshZX}, {5, kDrawMeshZX}, {3, kDrawMeshXY}, {6, kDrawMeshXY}, {4, kDrawMeshYZ},
        {7, kDrawMeshYZ}};
    for (const auto& c : cases) {
        PaneDrawState state;
        // Pane and rotatable together describe a fixed view; its scene type then picks the plane,
        // with two types sharing each one.
        state.pane = 1;
        state.rotatable = false;
        state.sceneType = c.sceneType;
        // The buttons speak for the turning views only.
        state.meshXY = state.meshYZ = state.meshZX = true;
        EXPECT_EQ(PaneDrawFlags(state) & allPlanes, 0) << c.sceneType;
        state.view3Mesh = true;
        EXPECT_EQ(PaneDrawFlags(state) & allPlanes, c.plane) << c.sceneType;
    }
    // In a turning view the roles swap: view3Mesh adds nothing and the mesh buttons decide.
    PaneDrawState turning;
    turning.view3Mesh = true;
    turning.meshZX = true;
    EXPECT_EQ(PaneDrawFlags(turning) & allPlanes, kDrawMeshZX);
}

} // namespace
