// The Direct3D paint box's device side: the probe, the process-wide object,
// devices, frames, lost devices and the shaders of the compiler library.
#include <gtest/gtest.h>

#include <memory>

#include "d3d9_fakes.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// Runs the paint box's device code against the recording platform and the table compiler, so no
// graphics driver is needed. SetUp puts the process-wide settings back to their defaults and names
// a fixed shader folder. A test then sets switches on the fakes, makes a TestBox, calls
// CreateDevice, BeginPaint or EndPaint, and checks the box's fields, the compiler's call list and
// the captured log lines. The boxes are locals of the tests, so they are gone before the platform
// and compiler they refer to.
class D3D9BoxDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gIniInfo outlives a test, so a switch set by one, such as Direct3DAntiAlias, would reach
        // the next without this.
        gIniInfo.SetDefaults();
        SetFixedText(L"/shaders/");
    }
    // wcsncpy fills the rest of its count with zeros, so nothing of a longer earlier folder stays
    // behind the new one.
    static void SetFixedText(const wchar_t* folder) { std::wcsncpy(gIniInfo.HLSLDir, folder, kFolderCapacity - 1); }
    // Counted in wchar_t, not bytes; this holds only while HLSLDir is an array and not a pointer.
    static constexpr int kFolderCapacity = sizeof(gIniInfo.HLSLDir) / sizeof(wchar_t);

    RecordingPlatform platform;
    FakeCompiler compiler;
    LogCapture capture;
};

TEST_F(D3D9BoxDeviceTest, TheProbeAnswersTheLevelAndSaysWhenThereIsNone)
{
    EXPECT_EQ(CheckDirect3D9(platform), 0x902);
    // The log is checked before the switch is turned, so a message from a successful probe cannot
    // be taken for the failure's.
    EXPECT_TRUE(capture.log.empty());
    platform.available = false;
    EXPECT_EQ(CheckDirect3D9(platform), 0);
    EXPECT_TRUE(capture.Logged(L"DirectX 9 is not available on this PC.", 1));
}

TEST_F(D3D9BoxDeviceTest, BoxesShareOneDirect3DObjectWhichTheLastTakesAlong)
{
    // Held by pointer so that the test chooses when it goes; the second box ends with its block.
    // The shared object must survive that and vanish only with this one.
    auto first = std::make_unique<TestBox>(platform, compiler);
    IDirect3D9* d3d = D3D9BoxDevice::Direct3D();
    ASSERT_NE(d3d, nullptr);
    {
        TestBox second(platform, compiler);
        EXPECT_EQ(D3D9BoxDevice::Direct3D(), d3d);
        EXPECT_EQ(D3D9BoxDevice::BoxCount(), 2);
        // Index 0 is accepted and index 2 refused; the answer for 1 is not fixed here.
        EXPECT_TRUE(second.CheckDevice(0));
        EXPECT_FALSE(second.CheckDevice(2));
    }
    EXPECT_EQ(D3D9BoxDevice::Direct3D(), d3d);
    first.reset();
    EXPECT_EQ(D3D9BoxDevice::Direct3D(), nullptr);
    EXPECT_EQ(D3D9BoxDevice::BoxCount(), 0);
}

TEST_F(D3D9BoxDeviceTest, ADeviceTakesItsFormatsLimitsAndEveryShaderOfTheTable)
{
    // The size differs from TestBox's default 64 x 48, so a back buffer width of 120 must come
    // from this box's client size.
    TestBox box(platform, compiler, 120, 80);
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_EQ(box.FTextureFormat[0], D3DFMT_R8G8B8);
    EXPECT_EQ(box.FTextureFormat[1], D3DFMT_A8R8G8B8);
    EXPECT_EQ(box.FTextureFormat[2], D3DFMT_A8R8G8B8);
    // The value is the maxTextureSize that RecordingPlatform::Probe reports.
    EXPECT_EQ(box.FMaxTextureWidth, 4096);
    EXPECT_TRUE(box.FNonPowerOfTwo);
    EXPECT_TRUE(box.FShaderEnabled);
    EXPECT_EQ(box.FDevice->State().backBufferWidth, 120u);
    EXPECT_EQ(box.FDevice->State().renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_CCW));
    // One call for each shader, kept in call order as file:entry:profile, the form
    // FakeCompiler::Compile writes.
    ASSERT_EQ(compiler.calls.size(), 14u);
    EXPECT_EQ(compiler.calls[0], "vs.fx:VS:vs_2_0");
    EXPECT_EQ(compiler.calls[5], "ps_const.fx:PS:ps_2_0");
    for (const D3D9ShaderFile& row : ShaderFileTable) {
        TD3D9ShaderInfo* info = box.FindShader(row.key, false);
        ASSERT_NE(info, nullptr) << row.key;
        // The folder setting and the file name are joined without a separator, so the setting has
        // to end in a slash.
        EXPECT_EQ(info->path, std::wstring(L"/shaders/") + row.file);
        EXPECT_EQ(info->kind, row.kind);
        // A row of kind 0 must have a vertex shader object, a row of another kind a pixel shader
        // object.
        EXPECT_EQ(row.kind == 0 ? info->vertexShader != nullptr : info->pixelShader != nullptr, true);
    }
    // Here 5 is a key that no row uses, not an index as in compiler.calls[5] above.
    EXPECT_EQ(box.FindShader(5, false), nullptr);
    EXPECT_FALSE(platform.lastTwoSamples) << "AntiAlias is off by default";
}

TEST_F(D3D9BoxDeviceTest, ANewDeviceKeepsCompiledShadersAndRetriesFailedOnesWithTheirMessages)
{
    compiler.failing = {"blinn_t.fx"};
    TestBox box(platform, compiler);
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_EQ(box.shaders.size(), 13u);
    EXPECT_TRUE(capture.Logged(L"Failed to compile pixel shader.", 1));
    // The compiler's own message is logged with quiet value 0, the general line before it with 1.
    EXPECT_TRUE(capture.Logged(L"blinn_t.fx does not compile", 0));
    TD3D9ShaderInfo* phong = box.FindShader(8, false);
    IDirect3DPixelShader9* before = phong->pixelShader;
    // The extra reference keeps the old object alive past the second CreateDevice. Otherwise its
    // address could be used again for the new shader, and the comparison of the two pointers would
    // prove nothing.
    before->AddRef();

    // Emptied so that the list shows only what the second device compiles, which must be the one
    // file that failed before.
    compiler.calls.clear();
    compiler.failing.clear();
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_EQ(compiler.calls, (std::vector<std::string>{"blinn_t.fx:PS:ps_2_0"}));
    EXPECT_EQ(box.shaders.size(), 14u);
    EXPECT_EQ(phong->pixelShader, nullptr) << "the old device's object went with it";
    // Passing true makes the missing device object from the kept code; the lookup with false left
    // it null. The entry itself stays at the same address across devices.
    EXPECT_EQ(box.FindShader(8, true), phong);
    ASSERT_NE(phong->pixelShader, nullptr);
    EXPECT_NE(phong->pixelShader, before);
    EXPECT_NE(phong->code, nullptr);
    before->Release();
}

TEST_F(D3D9BoxDeviceTest, AMissingCompilerLibraryTurnsShadersOffAndSaysSo)
{
    // Load now returns null, yet CreateDevice must still succeed: the box works on without
    // shaders.
    compiler.present = false;
    TestBox box(platform, compiler);
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_FALSE(box.FShaderEnabled);
    EXPECT_TRUE(capture.Logged(L"Not found 'zrlibd3d.dll'", 0));
    EXPECT_TRUE(box.shaders.empty());
    EXPECT_EQ(box.FindShader(1, true), nullptr);

    // The program's own source looks in the program folder.
    const std::wstring saved = gProgramFolder;
    gProgramFolder = L"/nonexistent-folder";
    // An EXPECT, not an ASSERT, so that a failure here still reaches the line that restores the
    // global folder.
    EXPECT_EQ(ProgramCompilerSource().Load(), nullptr);
    gProgramFolder = saved;
}

TEST_F(D3D9BoxDeviceTest, AMissingExportIsNamedAndWithoutTheCompilerNothingIsMade)
{
    // Export names, not shader files; GetProc answers null for them. Each absent export gets its
    // own log line, and without CompileShaderFromFile no file is tried.
    compiler.missing = {"CompileShaderFromFile", "AssembleShaderFromFileW"};
    TestBox box(platform, compiler);
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_TRUE(capture.Logged(L"zrlibd3d:CompileShaderFromFile none.\n", 0));
    EXPECT_TRUE(capture.Logged(L"zrlibd3d:AssembleShaderFromFileW none.\n", 0));
    EXPECT_TRUE(compiler.calls.empty());
    EXPECT_TRUE(box.shaders.empty());
}

TEST_F(D3D9BoxDeviceTest, FramesClearInTheControlColourAndLostDevicesSkipThem)
{
    TestBox box(platform, compiler);
    EXPECT_FALSE(box.BeginPaint()) << "no device yet";
    EXPECT_FALSE(box.EndPaint());
    ASSERT_TRUE(box.CreateDevice());
    box.Color = 0x5A411E;
    ASSERT_TRUE(box.BeginPaint());
    EXPECT_TRUE(box.FInScene);
    // Color holds blue, green, red from the high byte down, D3DCOLOR alpha, red, green, blue. So
    // 0x5A411E becomes 0xFF1E415A: red 1E and blue 5A change places and alpha is full.
    EXPECT_EQ(platform.last->clears, (std::vector<D3DCOLOR>{0xFF1E415A}));
    EXPECT_TRUE(box.BeginPaint()) << "a frame never ended is closed first";
    EXPECT_TRUE(box.EndPaint());
    EXPECT_FALSE(box.FInScene);

    struct Case {
        HRESULT level, reset;
        bool begins;
        const wchar_t* line;
    };
    // A lost device, one whose reset fails, and one whose reset works. Only the last may begin a
    // frame, and no line is expected for it. The number in the second message is the reset's
    // HRESULT in hex.
    const Case cases[] = {
        {D3DERR_DEVICELOST, D3D_OK, false, L"Direct3D device lost."},
        {D3DERR_DEVICENOTRESET, D3DERR_INVALIDCALL, false, L"Failed to reset Direct3D9 device. (8876086c)"},
        {D3DERR_DEVICENOTRESET, D3D_OK, true, nullptr},
    };
    for (const Case& c : cases) {
        capture.log.clear();
        box.FDevice->cooperativeLevel = c.level;
        box.FDevice->resetResult = c.reset;
        EXPECT_EQ(box.BeginPaint(), c.begins) << std::hex << c.level;
        if (c.line) {
            EXPECT_TRUE(capture.Logged(c.line, 1)) << std::hex << c.level;
        }
        // A successful reset brings the level back to D3D_OK; after a failed one it stays as the
        // case set it.
        EXPECT_EQ(box.FDevice->TestCooperativeLevel(), c.begins ? D3D_OK : c.level);
        // Closes the frame of the case that began one; the result differs between the cases and is
        // not checked.
        box.EndPaint();
    }
    // A frame that could not begin still ends with EndScene and Present.
    box.FDevice->cooperativeLevel = D3DERR_DEVICELOST;
    // Emptied so that the line found below can only come from this EndPaint.
    capture.log.clear();
    EXPECT_FALSE(box.EndPaint());
    EXPECT_TRUE(capture.Logged(L"Direct3D device lost.", 1));
}

TEST_F(D3D9BoxDeviceTest, AntiAliasAsksForTwoSamplesAndNoDeviceMeansNoBackEnd)
{
    gIniInfo.Direct3DAntiAlias = true;
    TestBox box(platform, compiler);
    ASSERT_TRUE(box.CreateDevice());
    EXPECT_TRUE(platform.lastTwoSamples);
    // The box already has a device here, so the null FDevice shows that a failed CreateDevice does
    // not leave the old one in place.
    platform.canCreate = false;
    EXPECT_FALSE(box.CreateDevice());
    EXPECT_EQ(box.FDevice, nullptr);
}

} // namespace
