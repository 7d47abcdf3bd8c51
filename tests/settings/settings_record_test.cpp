/*
 * Checks the settings record MIniInfo: the built-in defaults, the values derived from memory,
 * system version and screen height, the fields SetDefaults must leave alone, and who deletes the
 * global script list. The plain defaults are kept in tables of name, accessor and expected value,
 * which one test spoils, resets and compares. Derived values are tested by setting the input
 * field, or the screen height source, before calling SetDefaults. Tests that change
 * gScriptShortcuts put the previous pointer back, since later tests share it.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "settings/machine_facts.h"
#include "settings/primary_screen.h"
#include "settings/script_shortcut.h"

namespace {

// Each field is first spoiled, so that a default which happens to equal the
// zero start still has to be written by SetDefaults.
template <typename T>
struct FieldDefault {
    // Holds the spelling of the field, so that a failure in a loop says which setting is wrong.
    const char* name;
    // A function returning a reference can reach an array element such as VisibleFlag[0], which a
    // pointer to member cannot name. The same accessor serves for spoiling and for checking.
    T& (*field)(MIniInfo&);
    T expected;
};

// Separate from FieldDefault because text fields are character arrays: a span carries the length
// of the array, and the comparison must be of text, not of whole buffers.
struct TextDefault {
    const char* name;
    std::span<wchar_t> (*field)(MIniInfo&);
    const wchar_t* expected;
};

// Expands to two initializers, the name and the accessor, so a table row adds only the expected
// value. The returned reference must match the table's type exactly: an int field put into the
// bool table does not compile.
#define FIELD(expr) #expr, [](MIniInfo& info) -> auto& { return info.expr; }
// The array converts to a span over its full length, including the place for the terminator.
#define TEXT(expr) #expr, [](MIniInfo& info) -> std::span<wchar_t> { return info.expr; }

// A new bool setting with a built-in default needs a row here; nothing else in this test would
// notice that it is missing.
const FieldDefault<bool> kBoolDefaults[] = {
    {FIELD(AutoBackup), false},
    {FIELD(ManualFileNumber), false},
    {FIELD(CheckUpdate), true},
    {FIELD(CommandPanelScroll), true},
    {FIELD(Menu), true},
    {FIELD(WindowMaximize), false},
    {FIELD(WindowSavePos), true},
    {FIELD(PanelsInMainWindow), true},
    {FIELD(GroupSystem), true},
    {FIELD(GroupEdit), true},
    {FIELD(GroupCommand), false},
    {FIELD(GroupOption), false},
    {FIELD(GroupView), false},
    {FIELD(GroupLight), true},
    {FIELD(BasicMode), true},
    {FIELD(PreciousView), true},
    {FIELD(ShowTexture), true},
    {FIELD(FaceCurrent), false},
    {FIELD(LineCurrent), false},
    {FIELD(LineCurrentHighlight), false},
    {FIELD(Gouraud), true},
    {FIELD(OverwriteFace), false},
    {FIELD(EditSnapWorld), false},
    {FIELD(EditSnapScreen), true},
    {FIELD(EditPoint), true},
    {FIELD(EditLine), true},
    {FIELD(EditFace), true},
    {FIELD(EditRect), false},
    {FIELD(EditRope), false},
    {FIELD(EditCurObj), false},
    {FIELD(EditGrid), false},
    {FIELD(EditSymmetry), false},
    {FIELD(PersMeshXY), false},
    {FIELD(PersMeshYZ), false},
    {FIELD(PersMeshZX), true},
    {FIELD(PersAxis), true},
    {FIELD(View3Mesh), true},
    {FIELD(ObjectPanelVisible), false},
    {FIELD(ObjectPanelDocking), false},
    {FIELD(MaterialPanelVisible), false},
    {FIELD(MaterialPanelDocking), false},
    {FIELD(EditPanelVisible), false},
    {FIELD(ShowColor), false},
    {FIELD(Direct3DEnable), true},
    {FIELD(Direct3DBilinear), true},
    {FIELD(Direct3DAntiAlias), false},
    {FIELD(OpenGLEnable), true},
    {FIELD(OpenGLBilinear), true},
    {FIELD(GLUseBGRATexture), true},
    {FIELD(EnableSubImage), false},
    {FIELD(WheelInverse), false},
    {FIELD(EnableEnterSelect), true},
    {FIELD(RotateTrackball), false},
    {FIELD(InverseMouseZoom), false},
    {FIELD(SelectOption), true},
    {FIELD(NoElementUnsel), true},
    {FIELD(FaceLineSelect), true},
    {FIELD(HandleHover), true},
    {FIELD(HighlightOver), true},
    {FIELD(FaceLineHighlight), false},
    {FIELD(LoopPich), false},
    {FIELD(MeshAuto), true},
    {FIELD(SnapSymmetryCenter), false},
};

// Only element 0 of VisibleFlag has a row. A later test sets element 3 and expects it to survive
// SetDefaults.
const FieldDefault<int> kIntDefaults[] = {
    {FIELD(UndoMax), 100},
    {FIELD(DropFile), 0},
    {FIELD(ImportScale), 0},
    {FIELD(ZROFormat), 0},
    {FIELD(CheckUpdateDays), 7},
    {FIELD(CheckUpdatePrevious), 0},
    {FIELD(HelpFormat), 1},
    {FIELD(CommandPanel), 1},
    {FIELD(StatusBar), 2},
    {FIELD(PointSizePixels), 2},
    {FIELD(WindowLeft), 0},
    {FIELD(WindowTop), 0},
    {FIELD(WindowWidth), 0},
    {FIELD(WindowHeight), 0},
    {FIELD(PanelDockWidth), 0},
    {FIELD(VisibleFlag[0]), 39},
    {FIELD(SetViewPersType), 104},
    {FIELD(ObjectPanelLeft), 0},
    {FIELD(ObjectPanelTop), 0},
    {FIELD(ObjectPanelWidth), 0},
    {FIELD(ObjectPanelHeight), 162},
    {FIELD(MaterialPanelLeft), 32},
    {FIELD(MaterialPanelTop), 32},
    {FIELD(MaterialPanelWidth), 0},
    {FIELD(MaterialPanelHeight), 162},
    {FIELD(EditPanelLeft), 64},
    {FIELD(EditPanelTop), 64},
    {FIELD(OptionPanelLeft), 64},
    {FIELD(OptionPanelTop), 64},
    {FIELD(ZRRBpp), 16},
    {FIELD(Direct3DMaxTextureSize), 1024},
    {FIELD(OpenGLMaxTextureSize), 1024},
    {FIELD(Right), 100},
    {FIELD(RightLeft), 104},
    {FIELD(Middle), 101},
    {FIELD(AltLeft), 0},
    {FIELD(AltMiddle), 0},
    {FIELD(AltRight), 0},
    {FIELD(Wheel), 104},
    {FIELD(ChangeCursor), 1},
    {FIELD(ViewIconType), 0},
    {FIELD(ZoomIconAction), 104},
    {FIELD(FitAction), 104},
    {FIELD(WorldGround), 1},
    {FIELD(ViewCenterSelect), 0},
    {FIELD(GridAxis), 7},
    {FIELD(RotateHandle), 1},
    {FIELD(KeyViewF1), 3},
    {FIELD(KeyViewF2), 1},
    {FIELD(KeyViewF3), 2},
    {FIELD(F13Type), 0},
};

// Colours are single numbers with red in the low byte: 255 is pure red and 16711680, or 0xFF0000,
// pure blue. A separate test below splits some of them into components.
const FieldDefault<uint32_t> kColorDefaults[] = {
    {FIELD(GDIBackColor), 16777215},
    {FIELD(PreviewBackColor), 5914910},
    {FIELD(ColorObject), 11698149},
    {FIELD(ColorSelect), 11724159},
    {FIELD(ColorTemp), 14270285},
    {FIELD(ColorHighlight), 65535},
    {FIELD(ColorUnactive), 10973039},
    {FIELD(ColorMeshYZ), 6645109},
    {FIELD(ColorMeshZX), 5990747},
    {FIELD(ColorMeshXY), 8351599},
    {FIELD(ColorBlobPlus), 32767},
    {FIELD(ColorBlobMinus), 16383},
    {FIELD(ColorUV), 14270285},
    {FIELD(ColorAxisX), 255},
    {FIELD(ColorAxisY), 52224},
    {FIELD(ColorAxisZ), 16711680},
    {FIELD(ColorAxisW), 65535},
    {FIELD(ColorAxisActive), 16776960},
};

// Compared with plain equality later, so a default has to be the very float written here, not one
// computed to nearly the same value.
const FieldDefault<float> kFloatDefaults[] = {
    {FIELD(PointSize), 2.5f},
    {FIELD(BackLineOpacity), 0.5f},
    {FIELD(WheelZoom), 1.6f},
    {FIELD(ViewRotateSpeed), 100.0f},
    {FIELD(SymmetryDistance), 5.0f},
    {FIELD(GridSize), 10.0f},
    {FIELD(MeshSize2), 500.0f},
    {FIELD(MeshInterval), 50.0f},
    {FIELD(HandleSize), 1.0f},
};

const FieldDefault<double> kDoubleDefaults[] = {
    {FIELD(BlobGrid), 25.0},
};

// LatestFile is listed element by element, because an accessor yields one text buffer.
const TextDefault kTextDefaults[] = {
    {TEXT(LatestFile[0]), L""},
    {TEXT(LatestFile[1]), L""},
    {TEXT(LatestFile[2]), L""},
    {TEXT(LatestFile[3]), L""},
    {TEXT(LatestFile[4]), L""},
    {TEXT(StyleFile), L"DefSmall.style"},
    {TEXT(Language), L""},
    {TEXT(DefaultFont), L"Tahoma"},
};

// Fills the buffer to its end with x, so an empty default also has to be written. The last place
// stays a terminator, which keeps the text readable if SetDefaults misses the field. The span must
// not be empty, as size() - 1 would wrap around.
void Spoil(std::span<wchar_t> text)
{
    for (wchar_t& c : text.first(text.size() - 1))
        c = L'x';
    text.back() = L'\0';
}

TEST(MIniInfoDefaults, EverySettingGetsItsBuiltInDefault)
{
    // Passing false makes an instance that does not own the global script list, so its destruction
    // leaves that list alone.
    MIniInfo info(false);
    for (const auto& d : kBoolDefaults)
        d.field(info) = !d.expected;
    // One more than the default always differs, and with 1024 as the largest value in the table it
    // cannot overflow.
    for (const auto& d : kIntDefaults)
        d.field(info) = d.expected + 1;
    // Flips the 24 colour bits, so the result differs in all three components, and leaves the top
    // byte zero: 65535 becomes 0xFF0000.
    for (const auto& d : kColorDefaults)
        d.field(info) = d.expected ^ 0x00FFFFFFu;
    for (const auto& d : kFloatDefaults)
        d.field(info) = d.expected + 1.0f;
    for (const auto& d : kDoubleDefaults)
        d.field(info) = d.expected + 1.0;
    for (const auto& d : kTextDefaults)
        Spoil(d.field(info));

    // The one call under test; it has to bring back what the loops above spoiled.
    info.SetDefaults();

    for (const auto& d : kBoolDefaults)
        EXPECT_EQ(d.field(info), d.expected) << d.name;
    for (const auto& d : kIntDefaults)
        EXPECT_EQ(d.field(info), d.expected) << d.name;
    for (const auto& d : kColorDefaults)
        EXPECT_EQ(d.field(info), d.expected) << d.name;
    for (const auto& d : kFloatDefaults)
        EXPECT_EQ(d.field(info), d.expected) << d.name;
    for (const auto& d : kDoubleDefaults)
        EXPECT_EQ(d.field(info), d.expected) << d.name;
    // The text is read up to its first terminator, so x characters left behind a shorter default
    // do not matter.
    for (const auto& d : kTextDefaults)
        EXPECT_EQ(std::wstring(d.field(info).data()), d.expected) << d.name;
}

// The colour table lists each default with its three components.
TEST(MIniInfoDefaults, ColoursKeepRedInTheLowByte)
{
    struct Rgb {
        // A pointer to member is enough here, since the rows name whole fields and no array
        // elements.
        uint32_t MIniInfo::*field;
        int r, g, b;
    };
    const Rgb colours[] = {
        {&MIniInfo::PreviewBackColor, 30, 65, 90},
        {&MIniInfo::ColorObject, 229, 127, 178},
        {&MIniInfo::ColorTemp, 77, 191, 217},
        {&MIniInfo::ColorBlobMinus, 255, 63, 0},
        {&MIniInfo::ColorAxisY, 0, 204, 0},
        {&MIniInfo::ColorAxisActive, 0, 255, 255},
    };
    MIniInfo info(false);
    info.SetDefaults();
    for (const Rgb& c : colours) {
        // For PreviewBackColor, 5914910 is 0x5A411E: the low byte 0x1E is 30, the next 0x41 is 65
        // and the third 0x5A is 90. The top byte has to be zero.
        const uint32_t v = info.*c.field;
        EXPECT_EQ(int(v & 0xFF), c.r);
        EXPECT_EQ(int((v >> 8) & 0xFF), c.g);
        EXPECT_EQ(int((v >> 16) & 0xFF), c.b);
        EXPECT_EQ(v >> 24, 0u);
    }
}

// Fields without a built-in default, the machine facts, the UI font and the
// new-material group are the ini reader's, the constructor's or the main
// window's: SetDefaults leaves them as they were.
TEST(MIniInfoDefaults, LeavesFieldsWithoutDefaultUntouched)
{
    MIniInfo info(false);
    // These are views of the fields themselves, not copies, so the loop after SetDefaults reads
    // what is then in the record.
    const std::span<wchar_t> folders[] = {info.TextureDir, info.AlphaDir, info.BumpDir, info.HLSLDir,
                                          info.MapFolder4, info.MapFolder5, info.SusieDir, info.BackupDir};
    SetFixedText(info.TextureDir, L"/kept/");
    SetFixedText(info.AlphaDir, L"/kept/");
    SetFixedText(info.BumpDir, L"/kept/");
    SetFixedText(info.HLSLDir, L"/kept/");
    SetFixedText(info.MapFolder4, L"/kept/");
    SetFixedText(info.MapFolder5, L"/kept/");
    SetFixedText(info.SusieDir, L"/kept/");
    SetFixedText(info.BackupDir, L"/kept/");
    SetFixedText(info.UiFont.FaceName, L"Kept Sans");
    info.PaneLayout = 5;
    info.PaneView[2] = 6;
    // Element 0 of the same array does get a default, so SetDefaults may not write the whole
    // array.
    info.VisibleFlag[3] = 7;
    // The version, and the memory size on the next line, are inputs from which SetDefaults derives
    // the renderers and the undo size; it may read them but not change them.
    info.OsVersion = 0x610;
    info.PhysicalMemoryMB = 300;
    info.ProcessorCount = 3;
    info.ClipboardFormat = 0xC123;

    info.MaterialShader = 9;
    info.MaterialVertexColor = 8;
    // Lists nine fields; the loops below count to 9 and must change together with this array.
    float* materialFloats[] = {&info.ColorR, &info.ColorG, &info.ColorB, &info.Alpha, &info.Diffuse,
                               &info.Ambient, &info.Emission, &info.Specular, &info.Power};
    // Gives each field a different value, from 0.25 to 2.25, so exchanged fields would show.
    // Multiples of a quarter are exact in binary, which makes the plain comparison afterwards
    // valid.
    for (int i = 0; i < 9; ++i)
        *materialFloats[i] = 0.25f * float(i + 1);

    info.SetDefaults();

    for (std::span<wchar_t> folder : folders)
        EXPECT_EQ(std::wstring(folder.data()), L"/kept/");
    EXPECT_EQ(std::wstring(info.UiFont.FaceName), L"Kept Sans");
    EXPECT_EQ(info.PaneLayout, 5);
    EXPECT_EQ(info.PaneView[2], 6);
    EXPECT_EQ(info.VisibleFlag[3], 7);
    EXPECT_EQ(info.OsVersion, 0x610);
    EXPECT_EQ(info.PhysicalMemoryMB, 300);
    EXPECT_EQ(info.ProcessorCount, 3);
    EXPECT_EQ(info.ClipboardFormat, 0xC123u);
    EXPECT_EQ(info.MaterialShader, 9);
    EXPECT_EQ(info.MaterialVertexColor, 8);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(*materialFloats[i], 0.25f * float(i + 1)) << "material value " << i;
}

TEST(MIniInfoDefaults, UndoSizeFollowsInstalledMemory)
{
    // The steps are 16 MiB below 256 MB of memory, 32 MiB from 256, 64 MiB from 512 and 128 MiB
    // from 1024 on. The rows sit on both sides of each limit, and the last one shows that the size
    // does not grow further.
    const struct {
        int memoryMB;
        int undoSize;
    } cases[] = {
        {0, 16777216},   {255, 16777216},  {256, 33554432},  {511, 33554432},
        {512, 67108864}, {1023, 67108864}, {1024, 134217728}, {65536, 134217728},
    };
    for (const auto& c : cases) {
        MIniInfo info(false);
        // Replaces the measured value and has to precede SetDefaults, which computes UndoSize from
        // it.
        info.PhysicalMemoryMB = c.memoryMB;
        info.SetDefaults();
        EXPECT_EQ(info.UndoSize, c.undoSize) << c.memoryMB << " MB";
    }
}

// Vista and later (at least 0x600) choose Direct3D and keep the OpenGL
// library loaded. 0x800 lacks bit 0x200, which only the 6.x codes share.
TEST(MIniInfoDefaults, RenderersFollowTheVersionCode)
{
    // Codes hold the major version above the low byte, so 0x521 is still below the 0x600 limit and
    // 0x612 above it. A code of 0 falls on the lower side.
    const struct {
        int code;
        int render;
        bool reserveDll;
    } cases[] = {
        {0, 1, false},     {0x140, 1, false}, {0x400, 1, false}, {0x521, 1, false},
        {0x600, 2, true},  {0x612, 2, true},  {0x630, 2, true},  {0x800, 2, true},
        {kOsVersionCode, 2, true},
    };
    // A fresh record for each code keeps the result of one case from standing in for the next.
    for (const auto& c : cases) {
        MIniInfo info(false);
        info.OsVersion = c.code;
        info.SetDefaults();
        EXPECT_EQ(info.Render, c.render) << std::hex << c.code;
        EXPECT_EQ(info.Render3, c.render) << std::hex << c.code;
        EXPECT_EQ(info.ReserveDLL, c.reserveDll) << std::hex << c.code;
    }
}

class PickDistances : public ::testing::Test {
protected:
    // The height source is global; without this reset a height set here would still scale the
    // distances in later tests.
    void TearDown() override { SetPrimaryScreenHeightSource(nullptr); }
};

TEST_F(PickDistances, ScaleWithTheScreenHeight)
{
    // Both distances are proportional to the height, with 768 giving 7.2 and 6.4. At 1080 that
    // makes 1080 / 768 * 7.2 = 10.125 and 1080 / 768 * 6.4 = 9.
    const struct {
        int height;
        float vertex;
        float line;
    } cases[] = {
        {768, 7.2f, 6.4f},
        {480, 4.5f, 4.0f},
        {1080, 10.125f, 9.0f},
        {2160, 20.25f, 18.0f},
    };
    for (const auto& c : cases) {
        // Copies the height into the lambda, which stays installed after c has moved to the next
        // case.
        SetPrimaryScreenHeightSource([h = c.height] { return h; });
        MIniInfo info(false);
        info.SetDefaults();
        // Compares with a tolerance of a few float steps, as a scaled value need not be exactly
        // the literal.
        EXPECT_FLOAT_EQ(info.SelectVertexDistance, c.vertex) << c.height;
        EXPECT_FLOAT_EQ(info.SelectLineDistance, c.line) << c.height;
    }
}

TEST_F(PickDistances, WithoutAScreenAssumeTheFallbackHeight)
{
    // No source is installed at this point, and the result equals that of a height of 768.
    MIniInfo info(false);
    info.SetDefaults();
    EXPECT_FLOAT_EQ(info.SelectVertexDistance, 7.2f);

    SetPrimaryScreenHeightSource([] { return 0; });
    // Clears the value from the first call, which would otherwise let the second check pass
    // without any new computation. Scaling by the reported height of 0 would leave 0 here.
    info.SelectVertexDistance = 0.0f;
    info.SetDefaults();
    EXPECT_FLOAT_EQ(info.SelectVertexDistance, 7.2f) << "a source that reports no screen";
}

// Looks at the global record rather than a fresh one. The major version sits above the low byte,
// so 0xA00 >> 8 gives 10. The font must not be made yet, which is why the ownership test below
// resets UiFont before it ends.
TEST(MIniInfoMachine, FactsOfThisMachine)
{
    EXPECT_EQ(gIniInfo.OsVersion, 0xA00);
    EXPECT_EQ(gIniInfo.OsMajorVersion, 10);
    EXPECT_EQ(gIniInfo.OsMinorVersion, 0);
    EXPECT_EQ(gIniInfo.OsVersion >> 8, gIniInfo.OsMajorVersion);
    EXPECT_GT(gIniInfo.PhysicalMemoryMB, 0);
    EXPECT_GE(gIniInfo.ProcessorCount, 1);
    EXPECT_EQ(gIniInfo.ClipboardFormat, kZorvaneObjectClipboardFormat);
    EXPECT_TRUE(gIniInfo.OwnsScriptList);
    EXPECT_FALSE(gIniInfo.UiFont.IsMade());
}

// What the configuration dialog's Default button does.
TEST(MIniInfoOwnership, ATemporaryInstanceDisturbsNothingGlobal)
{
    auto* list = new MScriptShortcut;
    list->Items.Add(new MScriptShortcut::ShortcutItem{L"tool.py", L"Tool"});
    // The previous pointer is put aside so that the test can install its own list and restore the
    // old one at the end.
    MScriptShortcut* const saved = gScriptShortcuts;
    gScriptShortcuts = list;
    SetFixedText(gIniInfo.UiFont.FaceName, L"Main Window Font");
    gIniInfo.UiFont.PixelHeight = 12;
    const int memory = gIniInfo.PhysicalMemoryMB;
    const int processors = gIniInfo.ProcessorCount;
    // 33 differs from the default of 100, so a SetDefaults that reached the global record would be
    // noticed below.
    gIniInfo.UndoMax = 33;

    {
        // The inner block makes the destructor run before the checks, so construction, SetDefaults
        // and destruction are all covered.
        MIniInfo defaults(false);
        EXPECT_FALSE(defaults.OwnsScriptList);
        defaults.SetDefaults();
        EXPECT_EQ(defaults.UndoMax, 100);
    }

    // The pointer check alone is not enough: the list could have been deleted or emptied behind
    // it, so its content is read as well.
    EXPECT_EQ(gScriptShortcuts, list);
    ASSERT_EQ(list->Items.GetCount(), 1);
    EXPECT_EQ(list->Items[0]->Title, L"Tool");
    EXPECT_EQ(std::wstring(gIniInfo.UiFont.FaceName), L"Main Window Font");
    EXPECT_EQ(gIniInfo.UiFont.PixelHeight, 12);
    EXPECT_EQ(gIniInfo.OsVersion, kOsVersionCode);
    EXPECT_EQ(gIniInfo.PhysicalMemoryMB, memory);
    EXPECT_EQ(gIniInfo.ProcessorCount, processors);
    EXPECT_EQ(gIniInfo.UndoMax, 33);

    // No owner took this list over, so the test deletes it before putting the previous pointer
    // back.
    delete list;
    gScriptShortcuts = saved;
    gIniInfo.UiFont = MFontDescription{};
}

// The leak checker sees the list and its items if the owner fails to delete
// them.
TEST(MIniInfoOwnership, TheOwnerDeletesTheScriptList)
{
    // The owner below deletes whatever the global points to, so the program's own list has to be
    // out of reach first.
    MScriptShortcut* const saved = gScriptShortcuts;
    gScriptShortcuts = new MScriptShortcut;
    gScriptShortcuts->Items.Add(new MScriptShortcut::ShortcutItem{L"a.py", L"A"});
    gScriptShortcuts->Items.Add(new MScriptShortcut::ShortcutItem{L"b.py", L"B"});
    {
        // Passing true makes this instance the owner: its destructor deletes the global list and
        // sets the pointer to null.
        MIniInfo owner(true);
    }
    EXPECT_EQ(gScriptShortcuts, nullptr);

    {
        // Starts with the pointer already null, so the owner's destructor has to cope with having
        // no list to delete.
        MIniInfo ownerWithoutList(true);
    }
    EXPECT_EQ(gScriptShortcuts, nullptr);
    gScriptShortcuts = saved;
}

} // namespace
