/*
 * Checks that a constant table built from shader text finds the uniforms it supports, with their
 * sizes in floats, and that its setters pass values on to the device. Handles come from
 * GetConstantByName and are then given to a setter together with the device. The values are read
 * back from the device's state.
 */
#include "render/direct3d/zrlibd3d/d3dx_objects.h"

#include <gtest/gtest.h>

#include "d3d9_fakes.h"

namespace {

TEST(D3DXConstantTableTest, UniformsAreFoundByNameWithTheirSizesAndSetTheDeviceConstants)
{
    // Only A, f and WorldViewProj are to be found. The space before f's semicolon does no harm,
    // while the matrix array, the sampler, the word xuniform and the last declaration without a
    // name give no entry.
    const std::string text = "uniform vec4 A[4]; uniform mat4 M[2]; uniform float f ;uniform  vec3 v;\n"
                             "xuniform float g; uniform sampler2D Texture0; uniform mat4 WorldViewProj; uniform float";
    auto* table = new D3DXConstantTable(1, text);
    std::vector<std::pair<std::string, int>> found;
    for (const auto& c : table->Constants())
        found.emplace_back(c.name, c.floats);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"A", 16}, {"f", 1}, {"WorldViewProj", 16}}));
    EXPECT_EQ(table->GetConstantByName(nullptr, "v"), nullptr);
    // A lookup below another constant finds nothing, even for a name that exists at the top.
    EXPECT_EQ(table->GetConstantByName(table->GetConstantByName(nullptr, "f"), "f"), nullptr);

    RecordingPlatform platform;
    FakeCompiler compiler;
    TestBox box(platform, compiler);
    ASSERT_TRUE(box.CreateDevice());
    const D3DXVECTOR4 vectors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(table->SetVectorArray(box.FDevice, table->GetConstantByName(nullptr, "A"), vectors, 2), D3D_OK);
    EXPECT_EQ(table->SetFloat(box.FDevice, table->GetConstantByName(nullptr, "f"), 0.25f), D3D_OK);
    D3DMATRIX m{};
    EXPECT_EQ(table->SetMatrix(box.FDevice, table->GetConstantByName(nullptr, "f"), &m), D3DERR_INVALIDCALL)
        << "a matrix does not fit a float";
    const auto& constants = box.FDevice->State().constants[1];
    // The refused matrix, 16 floats for a constant of one, has left no entry behind.
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(constants[0].name, "A");
    // Two vectors give eight floats although A has room for 16, so the count follows the data
    // passed.
    EXPECT_EQ(constants[0].count, 8);
    EXPECT_EQ(constants[0].value[7], 8.0f);
    EXPECT_EQ(constants[1].count, 1);
    EXPECT_EQ(constants[1].value[0], 0.25f);
    table->Release();
}

} // namespace
