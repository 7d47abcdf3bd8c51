/*
 * Checks material defaults, resetting, transforms, cloning, naming, comparison and shading against
 * values worked out by hand. The tests share two helpers: one fills a material with non-default
 * values, the other asserts the full default set, so a reset or copy that misses a field shows up.
 * The shading tests build a light set, add lights to it, set the material's coefficients and then
 * read six floats back: three of lit colour followed by three of highlight. Most rely on material
 * defaults for whatever they leave unset, so changing a default also shifts expected shading
 * values. The naming test changes the process's code page while it runs and puts the earlier one
 * back at its end.
 */
#include "model/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "model/light.h"
#include "platform/codepage.h"

namespace {

// Compares the 16 elements for exact equality, with no tolerance. That holds only where both
// matrices come from the same calculation on the same inputs, or one is a copy of the other. The
// index is printed on a mismatch.
void ExpectSameMatrix(const ZRMatrix& a, const ZRMatrix& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << i;
}

// A material whose every value differs from the defaults.
void Customise(MMaterial& m)
{
    m.SetName("brass");
    m.textureName = L"wood.bmp";
    m.alphaName = L"mask.bmp";
    m.bumpName = L"grain.bmp";
    m.textureMapping = 2;
    m.alphaMapping = 3;
    m.bumpMapping = 4;
    m.shader = MMaterial::kBlinn;
    m.projectionType = MMaterial::kCylindrical;
    m.projectionPosition = {1.0f, 2.0f, 3.0f};
    m.projectionScale = {10.0f, 20.0f, 30.0f};
    m.projectionAngle = ZRAngle(30.0f, 45.0f, 60.0f);
    m.uvOffset = {0.25f, 0.5f};
    m.uvScale = {2.0f, 4.0f};
    // Has to follow the projection and UV assignments above: those are plain field writes, which
    // leave the stored matrices as they were until this call rebuilds them.
    m.UpdateTransforms();
    m.color[0] = 0.1f;
    m.color[1] = 0.2f;
    m.color[2] = 0.3f;
    m.alpha = 0.5f;
    m.diffuse = 0.7f;
    m.ambient = 0.4f;
    m.emissive = 0.2f;
    m.specular = 0.9f;
    m.power = 12.0f;
}

// Leaves out uid, type, state and document, because a reset must keep the first three and this
// check also runs after a reset. It does require the changed flag to be clear, so it can't be used
// on a material that has just been renamed or cloned.
void ExpectDefaults(const MMaterial& m)
{
    EXPECT_STREQ(m.name, "");
    EXPECT_TRUE(m.textureName.empty() && m.alphaName.empty() && m.bumpName.empty());
    EXPECT_EQ(m.textureMapping, -1);
    EXPECT_EQ(m.alphaMapping, -1);
    EXPECT_EQ(m.bumpMapping, -1);
    EXPECT_EQ(m.shader, 3);
    EXPECT_EQ(m.projectionType, 0);
    EXPECT_EQ(m.projectionPosition, (MPoint{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m.projectionScale, (MPoint{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(m.projectionAngle.head, 0.0f);
    EXPECT_EQ(m.projectionAngle.pitch, 0.0f);
    EXPECT_EQ(m.projectionAngle.bank, 0.0f);
    EXPECT_EQ(m.uvOffset, (MPoint2{0.0f, 0.0f}));
    EXPECT_EQ(m.uvScale, (MPoint2{1.0f, 1.0f}));
    // The projection of a default material scales by 100.
    EXPECT_EQ(m.projectionMatrix(0, 0), 100.0f);
    // The inverse holds the reciprocal of the scale, 1 / 100.
    EXPECT_EQ(m.projectionInverse(2, 2), 0.01f);
    // Scale 1 with offset 0 gives an identity UV transform, so its inverse has 1 on the diagonal
    // too.
    EXPECT_EQ(m.uvTransform.m00, 1.0f);
    EXPECT_EQ(m.uvInverse.m11, 1.0f);
    for (float c : m.color)
        EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(m.alpha, 1.0f);
    EXPECT_EQ(m.diffuse, 0.8f);
    EXPECT_EQ(m.ambient, 0.6f);
    EXPECT_EQ(m.emissive, 0.0f);
    EXPECT_EQ(m.specular, 0.0f);
    EXPECT_EQ(m.power, 5.0f);
    EXPECT_FALSE(m.changed);
}

TEST(MaterialTest, NewMaterialHasEveryDefault)
{
    MMaterial m;
    ExpectDefaults(m);
    EXPECT_EQ(m.document, nullptr);
    EXPECT_EQ(m.uid, 0);
    EXPECT_EQ(m.type, 0);
    EXPECT_EQ(m.state, 0);
    EXPECT_EQ(m.GetMemorySize(), 464u);
    ExpectDefaults(*GetDefaultMaterial());
    // Two calls must give the same address: the default material is one shared object, so a write
    // through this pointer would be seen by its other users.
    EXPECT_EQ(GetDefaultMaterial(), GetDefaultMaterial());
}

TEST(MaterialTest, InitDefaultResetsValuesButNotIdentity)
{
    MMaterial m;
    Customise(m);
    // Non-zero identity values, so that a reset which cleared them would be noticed.
    m.uid = 9;
    m.type = 2;
    m.state = 1;
    // Set by hand so that the false expected by ExpectDefaults can only come from InitDefault.
    m.changed = true;
    m.InitDefault();
    ExpectDefaults(m);
    EXPECT_EQ(m.uid, 9);
    EXPECT_EQ(m.type, 2);
    EXPECT_EQ(m.state, 1);
}

TEST(MaterialTest, TransformsAreRebuiltFromTheProjectionAndUVValues)
{
    MMaterial m;
    Customise(m);
    // The expected matrices are built directly from the same scale, angle and position, so the
    // test pins which values feed the projection and not only that something changed.
    ZRMatrix forward, inverse;
    forward.SetTransform(m.projectionScale, m.projectionAngle, m.projectionPosition);
    inverse.SetInverseTransform(m.projectionScale, m.projectionAngle, m.projectionPosition);
    ExpectSameMatrix(m.projectionMatrix, forward);
    ExpectSameMatrix(m.projectionInverse, inverse);
    // Scale (2, 4) and offset (0.25, 0.5) give m00 = 2 and ty = 0.5. The inverse has m11 = 1 / 4
    // and tx = -0.25 / 2 = -0.125. These are exact in binary, so plain equality works.
    EXPECT_EQ(m.uvTransform.m00, 2.0f);
    EXPECT_EQ(m.uvTransform.ty, 0.5f);
    EXPECT_EQ(m.uvInverse.m11, 0.25f);
    EXPECT_EQ(m.uvInverse.tx, -0.125f);
}

TEST(MaterialTest, CloneCopiesEveryValueButTheIdentity)
{
    MMaterial source;
    Customise(source);
    // The identity fields are non-zero here, so the zeros expected in the copy show that they were
    // not carried over.
    source.uid = 5;
    source.type = 2;
    source.state = 1;
    // Cleared so that the flag found set on the copy must have been raised by Clone and not copied
    // from the source.
    source.changed = false;

    MMaterial* copy = MMaterial::Clone(&source);
    // Stops the test on a null result, since the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "brass");
    EXPECT_EQ(copy->textureName, L"wood.bmp");
    EXPECT_EQ(copy->alphaName, L"mask.bmp");
    EXPECT_EQ(copy->bumpName, L"grain.bmp");
    EXPECT_EQ(copy->textureMapping, 2);
    EXPECT_EQ(copy->alphaMapping, 3);
    EXPECT_EQ(copy->bumpMapping, 4);
    EXPECT_EQ(copy->shader, MMaterial::kBlinn);
    EXPECT_EQ(copy->projectionType, MMaterial::kCylindrical);
    EXPECT_EQ(copy->projectionPosition, source.projectionPosition);
    EXPECT_EQ(copy->projectionScale, source.projectionScale);
    EXPECT_EQ(copy->projectionAngle.pitch, source.projectionAngle.pitch);
    EXPECT_EQ(copy->uvOffset, source.uvOffset);
    EXPECT_EQ(copy->uvScale, source.uvScale);
    ExpectSameMatrix(copy->projectionMatrix, source.projectionMatrix);
    ExpectSameMatrix(copy->projectionInverse, source.projectionInverse);
    EXPECT_EQ(copy->uvInverse.tx, source.uvInverse.tx);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(copy->color[c], source.color[c]);
    EXPECT_EQ(copy->alpha, 0.5f);
    EXPECT_EQ(copy->diffuse, 0.7f);
    EXPECT_EQ(copy->ambient, 0.4f);
    EXPECT_EQ(copy->emissive, 0.2f);
    EXPECT_EQ(copy->specular, 0.9f);
    EXPECT_EQ(copy->power, 12.0f);
    EXPECT_TRUE(copy->changed);
    EXPECT_EQ(copy->document, nullptr);
    EXPECT_EQ(copy->uid, 0);
    EXPECT_EQ(copy->type, 0);
    EXPECT_EQ(copy->state, 0);
    // The clone is a separate heap object that belongs to the caller, who has to delete it.
    delete copy;

    EXPECT_EQ(MMaterial::Clone(nullptr), nullptr);
}

TEST(MaterialTest, SetNameKeepsThirtyOneBytesOnACharacterBoundary)
{
    // The code page is a process-wide setting, so the current one is remembered here and set again
    // after the loop.
    const std::string previous = GetAnsiCodePageName();
    const std::string ascii31(31, 'a');
    // 30 bytes, then a double-byte character that would end at byte 32.
    const std::string sjis = std::string(30, 'b') + "\x83\x41";
    // 29 bytes, then a three-byte character that would end at byte 32.
    const std::string utf8 = std::string(29, 'c') + "\xe3\x81\x82";
    // The limit counts bytes, not characters. With 30 bytes plus a two-byte character, cutting at
    // 31 would keep half of it, so 30 remain. With 29 plus a three-byte character, 29 remain,
    // while 28 plus the same character is exactly 31 and stays whole.
    const struct {
        const char* codePage;
        std::string input, expected;
    } cases[] = {
        {"CP932", "", ""},
        {"CP932", ascii31, ascii31},
        {"CP932", ascii31 + "z", ascii31},
        {"CP932", sjis, std::string(30, 'b')},
        // A double-byte character that ends exactly at byte 31 stays.
        {"CP932", std::string(29, 'b') + "\x83\x41", std::string(29, 'b') + "\x83\x41"},
        {"UTF-8", utf8, std::string(29, 'c')},
        {"UTF-8", std::string(28, 'c') + "\xe3\x81\x82", std::string(28, 'c') + "\xe3\x81\x82"},
    };
    for (const auto& c : cases) {
        // Must come before SetName, which needs the active code page to tell where a character
        // begins.
        ASSERT_TRUE(SetAnsiCodePage(c.codePage));
        MMaterial m;
        m.SetName(c.input.c_str());
        EXPECT_EQ(std::string(m.name), c.expected) << c.codePage << " " << c.input.size();
        // Index 31 is kept for the terminator, even when the name uses all 31 bytes before it.
        EXPECT_EQ(m.name[31], 0);
        EXPECT_TRUE(m.changed);
    }
    SetAnsiCodePage(previous.c_str());

    MMaterial m;
    m.SetName("kept");
    // A null name is ignored and leaves the earlier one in place; it does not clear it.
    m.SetName(nullptr);
    EXPECT_STREQ(m.name, "kept");
}

TEST(MaterialTest, IsSameAsComparesColourCoefficientsAndMapFiles)
{
    const struct {
        const char* what;
        // Captureless lambdas convert to this plain function pointer, so a row can carry its own
        // edit.
        void (*change)(MMaterial&);
        bool same;
    } cases[] = {
        {"nothing", [](MMaterial&) {}, true},
        {"name", [](MMaterial& m) { m.SetName("other"); }, true},
        {"shader", [](MMaterial& m) { m.shader = MMaterial::kConstant; }, true},
        {"projection", [](MMaterial& m) { m.projectionType = MMaterial::kSpherical; m.projectionScale.x = 1; }, true},
        {"uv", [](MMaterial& m) { m.uvScale.x = 3; }, true},
        {"file case", [](MMaterial& m) { m.textureName = L"WOOD.BMP"; }, true},
        {"mapping index", [](MMaterial& m) { m.textureMapping = 7; }, true},
        {"red", [](MMaterial& m) { m.color[0] = 0.0f; }, false},
        {"blue", [](MMaterial& m) { m.color[2] = 0.5f; }, false},
        {"alpha", [](MMaterial& m) { m.alpha = 0.25f; }, false},
        {"diffuse", [](MMaterial& m) { m.diffuse = 0.5f; }, false},
        {"ambient", [](MMaterial& m) { m.ambient = 0.5f; }, false},
        {"emissive", [](MMaterial& m) { m.emissive = 0.5f; }, false},
        {"specular", [](MMaterial& m) { m.specular = 0.5f; }, false},
        {"power", [](MMaterial& m) { m.power = 6.0f; }, false},
        {"texture", [](MMaterial& m) { m.textureName = L"stone.bmp"; }, false},
        {"alpha map", [](MMaterial& m) { m.alphaName.clear(); }, false},
        {"bump map", [](MMaterial& m) { m.bumpName = L"x"; }, false},
        {"unstored", [](MMaterial& m) { m.state = 0; }, false},
    };
    for (const auto& c : cases) {
        MMaterial a, b;
        // Both materials start equal, with two map names filled in, so that the rows can change
        // letter case, swap a file or clear one. The bump name starts empty on both sides.
        a.textureName = b.textureName = L"wood.bmp";
        a.alphaName = b.alphaName = L"mask.bmp";
        // Equal values are not enough: the last row resets only b's state to 0 and the materials
        // stop matching. Without this line the rows expecting a match would fail.
        a.state = b.state = 1;
        c.change(b);
        EXPECT_EQ(MMaterial::IsSameAs(&a, &b), c.same) << c.what;
        // The comparison must give the same answer with its arguments swapped.
        EXPECT_EQ(MMaterial::IsSameAs(&b, &a), c.same) << c.what;
    }
    MMaterial stored;
    // State 1 rules out the state check as the cause, so the false results below come from the
    // null argument on either side.
    stored.state = 1;
    EXPECT_FALSE(MMaterial::IsSameAs(&stored, nullptr));
    EXPECT_FALSE(MMaterial::IsSameAs(nullptr, &stored));
}

// --- shading ---------------------------------------------------------------------

struct ShadeCase {
    const char* what;
    // A plain int and not the enum, so that rows can pass values outside the known shaders, such
    // as 99 and -1.
    int shader;
    float emissive, specular, power;
    // One infinite light towards this direction, or a point light there
    // with inverse-square attenuation when pointLight is set.
    MPoint light;
    bool pointLight;
    // Channels 0 to 2 are the lit colour and 3 to 5 the highlight, which Shade returns separately
    // and does not add in.
    float expected[6];
};

// Three different values, so that swapped or shared channels show up in the results.
constexpr float kBase[3] = {0.5f, 0.4f, 0.2f};

TEST(MaterialShadeTest, EachShaderFollowsItsFormula)
{
    // Ambient 0.2 × material ambient 0.6 gives 0.12 in every channel; the
    // normal and the view direction are (0, 0, 1); diffuse 0.8.
    const MPoint slanted{0.0f, 0.6f, 0.8f};
    const MPoint overhead{0.0f, 0.0f, 1.0f};
    const MPoint behind{0.0f, 0.0f, -1.0f};
    // The slanted light gives N · L = 0.8, times diffuse 0.8 is 0.64. Red is then 0.12 + 0.5 ×
    // 0.64 = 0.44.
    const float phong[3] = {0.12f + 0.5f * 0.64f, 0.12f + 0.4f * 0.64f, 0.12f + 0.2f * 0.64f};
    // Emissive scales the base colour and is added: red in the emissive Lambert row is 0.12 + 0.5
    // × 0.5 + 0.5 × 0.8 = 0.77. Classic blends the same parts instead: 0.25, then 0.25 + 0.75 ×
    // 0.12 = 0.34, then 0.34 + 0.66 × 0.4 = 0.604. Constant returns the base colour untouched,
    // whatever the light or emissive.
    const ShadeCase cases[] = {
        {"constant", 1, 0.5f, 0.5f, 2, slanted, false, {0.5f, 0.4f, 0.2f, 0, 0, 0}},
        {"lambert overhead", 2, 0, 0.5f, 2, overhead, false, {0.52f, 0.44f, 0.28f, 0, 0, 0}},
        {"lambert emissive", 2, 0.5f, 0, 2, overhead, false, {0.77f, 0.64f, 0.38f, 0, 0, 0}},
        {"lambert behind", 2, 0, 0, 2, behind, false, {0.12f, 0.12f, 0.12f, 0, 0, 0}},
        // R = 2 × 0.8 × N - L = (0, -0.6, 0.8): V · R = 0.8, 0.8² × 0.5.
        {"phong", 3, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.32f, 0.32f, 0.32f}},
        {"phong without specular", 3, 0, 0, 2, slanted, false, {phong[0], phong[1], phong[2], 0, 0, 0}},
        // H = (0, 0.6, 1.8) / |H|: N · H = 3 / sqrt(10), squared 0.9, × 0.5.
        {"blinn", 4, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.45f, 0.45f, 0.45f}},
        {"blinn power 5", 4, 0, 1.0f, 5, slanted, false,
         {phong[0], phong[1], phong[2], 0.7684334f, 0.7684334f, 0.7684334f}},
        // Saturating: 0.12 + 0.88 × B × 0.64.
        {"classic", 0, 0, 0.5f, 2, slanted, false, {0.4016f, 0.34528f, 0.23264f, 0.32f, 0.32f, 0.32f}},
        // c = B × 0.5, then c + (1 - c) × 0.12, then c + (1 - c) × B × 0.8.
        {"classic emissive", 0, 0.5f, 0, 2, overhead, false, {0.604f, 0.52128f, 0.33472f, 0, 0, 0}},
        // A light behind the surface neither lights nor shines on it.
        {"classic behind", 0, 0, 1.0f, 2, behind, false, {0.12f, 0.12f, 0.12f, 0, 0, 0}},
        {"phong behind", 3, 0, 1.0f, 2, behind, false, {0.12f, 0.12f, 0.12f, 0, 0, 0}},
        {"blinn behind", 4, 0, 1.0f, 2, {0.6f, 0.0f, -0.8f}, false, {0.12f, 0.12f, 0.12f, 0, 0, 0}},
        // Shaders 5 to 7, and values past the table, shade as Phong.
        {"shader 5", 5, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.32f, 0.32f, 0.32f}},
        {"shader 7", 7, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.32f, 0.32f, 0.32f}},
        {"shader 99", 99, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.32f, 0.32f, 0.32f}},
        {"shader -1", -1, 0, 0.5f, 2, slanted, false, {phong[0], phong[1], phong[2], 0.32f, 0.32f, 0.32f}},
        // 300 units away with factor 0.0001: a = 1 / 9 on both terms.
        {"attenuated lambert", 2, 0, 0, 2, {0.0f, 0.0f, 300.0f}, true,
         {0.12f + 0.4f / 9, 0.12f + 0.32f / 9, 0.12f + 0.16f / 9, 0, 0, 0}},
        {"attenuated phong", 3, 0, 0.9f, 2, {0.0f, 0.0f, 300.0f}, true,
         {0.12f + 0.4f / 9, 0.12f + 0.32f / 9, 0.12f + 0.16f / 9, 0.1f, 0.1f, 0.1f}},
    };
    const float ambient[3] = {0.2f, 0.2f, 0.2f};
    const MPoint point{0.0f, 0.0f, 0.0f};
    const MPoint normal{0.0f, 0.0f, 1.0f};
    for (const ShadeCase& c : cases) {
        // Built anew for each row, so lights from earlier rows do not add to this one.
        MShadingInfo info(ambient);
        if (c.pointLight) {
            // AddLight returns the base type; the cast is valid because it names the class
            // matching the kind just requested.
            auto* light = static_cast<MPointLight*>(info.AddLight(MLight::kPoint));
            light->position = c.light;
            // At 300 units the divisor is 0.0001 × 300² = 9. Red gets 0.5 × 0.8 / 9 and the
            // highlight 0.9 / 9 = 0.1, while the ambient 0.12 is not attenuated.
            light->attenuationKind = MLight::kInverseSquare;
        } else {
            static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite))->direction = c.light;
        }
        // Ambient 0.6 and diffuse 0.8 are left at their defaults, and the expected values depend
        // on both.
        MMaterial m;
        m.shader = c.shader;
        m.emissive = c.emissive;
        m.specular = c.specular;
        m.power = c.power;
        float out[6];
        m.Shade(out, &info, &point, &normal, kBase);
        // A tolerance is needed because the expected numbers are rounded decimals or sums taken in
        // another order than in Shade.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << c.what << " channel " << i;
    }
}

TEST(MaterialShadeTest, LightColoursAndSeveralLightsAddUp)
{
    const float ambient[3] = {0.0f, 0.0f, 0.0f};
    MShadingInfo info(ambient);
    // Its direction is not set: the expected full red relies on a new infinite light pointing
    // along (0, 0, 1).
    auto* red = static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite));
    red->diffuseColor[1] = red->diffuseColor[2] = 0.0f;
    // Highlight colour is separate from diffuse colour, so this light still adds full green and
    // blue highlights although it lights only red.
    red->specularColor[0] = 0.5f;
    auto* blue = static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite));
    blue->diffuseColor[0] = blue->diffuseColor[1] = 0.0f;
    blue->direction = {0.0f, 0.6f, 0.8f};

    MMaterial m;
    m.shader = MMaterial::kPhong;
    // With these three at 1 and a white base, the outputs are the bare dot products times the
    // light colours.
    m.diffuse = 1.0f;
    m.specular = 1.0f;
    m.power = 1.0f;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const MPoint point{0.0f, 0.0f, 0.0f};
    const MPoint normal{0.0f, 0.0f, 1.0f};
    float out[6];
    m.Shade(out, &info, &point, &normal, white);
    // Red from the overhead light, blue at 0.8 from the slanted one.
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    EXPECT_NEAR(out[2], 0.8f, 1e-6f);
    // Highlights: 1 × 0.5 and 0.8 × 1 from the two lights.
    EXPECT_NEAR(out[3], 0.5f + 0.8f, 1e-6f);
    // The sum passes 1: Phong highlights from several lights are added without clamping, so a
    // caller must expect values above 1.
    EXPECT_NEAR(out[4], 1.0f + 0.8f, 1e-6f);
    EXPECT_NEAR(out[5], 1.0f + 0.8f, 1e-6f);
}

// The hook halves every diffuse factor it is given.
bool HalveFactor(float* value, void* user)
{
    // The user pointer given to the shading info comes back here unchanged and points to the
    // test's call counter.
    ++*static_cast<int*>(user);
    *value *= 0.5f;
    return true;
}

TEST(MaterialShadeTest, TheHookChangesTheDiffuseFactorOfTheLambertFamilyOnly)
{
    const float ambient[3] = {0.0f, 0.0f, 0.0f};
    const MPoint point{0.0f, 0.0f, 0.0f};
    const MPoint normal{0.0f, 0.0f, 1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const struct {
        int shader;
        int calls;
        // Expected red channel of the lit colour and of the highlight, that is out[0] and out[3].
        float lit, highlight;
    } cases[] = {
        // d 0.8 halved to 0.4; the reflection still uses 0.8 (V · R = 0.8).
        {MMaterial::kLambert, 1, 0.4f, 0.0f},
        {MMaterial::kPhong, 1, 0.4f, 0.8f},
        {MMaterial::kBlinn, 1, 0.4f, 0.9486833f},
        // Classic and Constant never call it: 1 - (1 - 0) × ... = 0.8.
        {MMaterial::kClassic, 0, 0.8f, 0.8f},
        {MMaterial::kConstant, 0, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        MShadingInfo info(ambient);
        static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite))->direction = {0.0f, 0.6f, 0.8f};
        int calls = 0;
        info.lightHook = HalveFactor;
        // The counter starts at 0 for each row and must stay alive until Shade has returned. One
        // light means at most one call is expected.
        info.lightHookUser = &calls;
        MMaterial m;
        m.shader = c.shader;
        m.diffuse = 1.0f;
        m.specular = 1.0f;
        m.power = 1.0f;
        float out[6];
        m.Shade(out, &info, &point, &normal, white);
        EXPECT_EQ(calls, c.calls) << c.shader;
        EXPECT_NEAR(out[0], c.lit, 1e-6f) << c.shader;
        EXPECT_NEAR(out[3], c.highlight, 1e-6f) << c.shader;
    }
}

TEST(MaterialShadeTest, ClassicNeverLightsAChannelAboveOne)
{
    // A fixed seed repeats the same sequence on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
    const MPoint point{0.0f, 0.0f, 0.0f};
    for (int trial = 0; trial < 500; ++trial) {
        const float ambient[3] = {unit(random), unit(random), unit(random)};
        MShadingInfo info(ambient);
        // Cycles through 1 to 4 lights, since a sum could only creep past 1 as contributions pile
        // up.
        const int lights = 1 + trial % 4;
        for (int i = 0; i < lights; ++i) {
            auto* light = static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite));
            MPoint d{signedUnit(random), signedUnit(random), signedUnit(random)};
            // Shading expects unit vectors; a longer direction could push N · L over 1 and break
            // the bound being tested.
            NormalizeVector3(d);
            light->direction = d;
            for (float& c : light->diffuseColor)
                c = unit(random);
        }
        MMaterial m;
        // Blending with c + (1 - c) × x keeps c within 0 to 1 while x is in that range: 0.9 with x
        // = 0.8 gives 0.98, where adding would give 1.7.
        m.shader = MMaterial::kClassic;
        m.emissive = unit(random);
        m.ambient = unit(random);
        m.diffuse = unit(random);
        const float base[3] = {unit(random), unit(random), unit(random)};
        MPoint normal{signedUnit(random), signedUnit(random), signedUnit(random)};
        NormalizeVector3(normal);
        float out[6];
        m.Shade(out, &info, &point, &normal, base);
        for (int c = 0; c < 3; ++c) {
            // The bounds are checked with no tolerance, so even a rounding step past 1 would fail.
            // The highlight channels are not covered.
            EXPECT_LE(out[c], 1.0f) << trial;
            EXPECT_GE(out[c], 0.0f) << trial;
        }
    }
}

} // namespace
