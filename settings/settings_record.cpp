/*
 * Holds the global settings record and supplies its machine facts and built-in defaults. The
 * constructor takes the facts and leaves the settings at zero; SetDefaults later derives some
 * defaults from them, such as the undo size and the renderer, so the facts must be in place first.
 * Destroying the owning instance also frees gScriptShortcuts, the list that the settings XML code
 * creates and saves.
 */
#include "settings/settings_record.h"

#include "settings/machine_facts.h"
#include "settings/primary_screen.h"
#include "settings/script_shortcut.h"

// Passing true makes this instance the owner of the script list, which is therefore freed when
// global objects are destroyed at exit, after main has returned.
MIniInfo gIniInfo(true);

namespace {

// The undo snapshots may use more of a larger memory; the undo buffer applies
// its own upper bound.
int UndoSizeForMemory(int physicalMemoryMB)
{
    // The tests run from the largest size down and the first match wins: 768 MB fails the first,
    // passes the second and gives 64 << 20, or 67108864 bytes. A measurement of 0 falls through to
    // the smallest size.
    if (physicalMemoryMB >= 1024)
        return 128 << 20;
    if (physicalMemoryMB >= 512)
        return 64 << 20;
    if (physicalMemoryMB >= 256)
        return 32 << 20;
    return 16 << 20;
}

} // namespace

// Each instance measures for itself, so that building the Default button's
// instance disturbs nothing of gIniInfo, its UI font included.
MIniInfo::MIniInfo(bool ownsScriptList) : OwnsScriptList(ownsScriptList)
{
    // The system version comes from constants; only the memory and the processor count below are
    // measured at run time.
    OsVersion = kOsVersionCode;
    OsMajorVersion = kOsMajorVersion;
    OsMinorVersion = kOsMinorVersion;
    PhysicalMemoryMB = MeasurePhysicalMemoryMB();
    ProcessorCount = MeasureProcessorCount();
    ClipboardFormat = kZorvaneObjectClipboardFormat;
}

MIniInfo::~MIniInfo()
{
    // The list may be null, since it is created on demand. An instance built with false skips
    // this, so closing the configuration dialog does not take the list away from the running
    // program.
    if (OwnsScriptList && gScriptShortcuts) {
        delete gScriptShortcuts;
        // The pointer is a global that LoadSettingXml and SaveSettingXml test for null, so it must
        // not keep the address of the deleted list.
        gScriptShortcuts = nullptr;
    }
}

void MIniInfo::SetDefaults()
{
    // Decides the renderer of the panes and ReserveDLL below.
    const bool vistaOrLater = OsVersion >= kOsVersionVista;

    // [System]
    UndoMax = 100;
    UndoSize = UndoSizeForMemory(PhysicalMemoryMB);
    BlobGrid = 25.0;
    DropFile = 0;
    // Every entry is cleared and not just the first: an old path left further down would show in
    // the menu again once the entries before it were filled.
    for (auto& file : LatestFile)
        SetFixedText(file, L"");
    AutoBackup = false;
    ManualFileNumber = false;
    ImportScale = 0;
    ZROFormat = 0;
    CheckUpdate = true;
    CheckUpdateDays = 7;
    CheckUpdatePrevious = 0;
    HelpFormat = 1;

    // [Screen]
    CommandPanel = 1;
    CommandPanelScroll = true;
    Menu = true;
    StatusBar = 2;
    GDIBackColor = 16777215;    // 255, 255, 255
    // Red counts once, green 256 times and blue 65536 times: 30 + 65 * 256 + 90 * 65536 = 5914910.
    // The other colours are built the same way, so a changed number needs its comment changed too.
    PreviewBackColor = 5914910; // 30, 65, 90
    ColorObject = 11698149;     // 229, 127, 178
    ColorSelect = 11724159;     // 127, 229, 178
    ColorTemp = 14270285;       // 77, 191, 217
    ColorHighlight = 65535;     // 255, 255, 0
    ColorUnactive = 10973039;   // 111, 111, 167
    ColorMeshYZ = 6645109;      // 117, 101, 101
    ColorMeshZX = 5990747;      // 91, 105, 91
    ColorMeshXY = 8351599;      // 111, 111, 127
    ColorBlobPlus = 32767;      // 255, 127, 0
    ColorBlobMinus = 16383;     // 255, 63, 0
    ColorUV = 14270285;         // 77, 191, 217
    ColorAxisX = 255;           // 255, 0, 0
    ColorAxisY = 52224;         // 0, 204, 0
    ColorAxisZ = 16711680;      // 0, 0, 255
    ColorAxisW = 65535;         // 255, 255, 0
    ColorAxisActive = 16776960; // 0, 255, 255
    PointSize = 2.5f;
    // Derived from PointSize and so set after it: 2.5 becomes 2. Code that changes PointSize has
    // to set this field again.
    PointSizePixels = int(PointSize);
    BackLineOpacity = 0.5f;

    // [Interface]
    SetFixedText(StyleFile, L"DefSmall.style");
    // SettleLanguage fills this field of gIniInfo, so running SetDefaults on that instance
    // afterwards drops the language until it is set again.
    SetFixedText(Language, L"");
    SetFixedText(DefaultFont, L"Tahoma");
    WindowMaximize = false;
    WindowSavePos = true;
    WindowLeft = 0;
    WindowTop = 0;
    WindowWidth = 0;
    WindowHeight = 0;
    PanelsInMainWindow = true;
    GroupSystem = true;
    GroupEdit = true;
    GroupCommand = false;
    GroupOption = false;
    GroupView = false;
    GroupLight = true;
    BasicMode = true;
    PreciousView = true;
    ShowTexture = true;
    FaceCurrent = false;
    LineCurrent = false;
    LineCurrentHighlight = false;
    Gouraud = true;
    OverwriteFace = false;
    EditSnapWorld = false;
    EditSnapScreen = true;
    EditPoint = true;
    EditLine = true;
    EditFace = true;
    EditRect = false;
    EditRope = false;
    EditCurObj = false;
    EditGrid = false;
    EditSymmetry = false;
    // Direct3D from the Vista code on, the software renderer below it; the other panes follow the
    // same rule.
    Render = vistaOrLater ? 2 : 1;
    Render3 = vistaOrLater ? 2 : 1;
    PersMeshXY = false;
    PersMeshYZ = false;
    PersMeshZX = true;
    PersAxis = true;
    View3Mesh = true;
    PanelDockWidth = 0;

    // [View]: elements 1 to 3 are not stored.
    VisibleFlag[0] = 1 | 2 | 4 | 32;
    SetViewPersType = 104;

    // Side panels.
    ObjectPanelVisible = false;
    ObjectPanelDocking = false;
    ObjectPanelLeft = 0;
    ObjectPanelTop = 0;
    ObjectPanelWidth = 0;
    ObjectPanelHeight = 162;
    MaterialPanelVisible = false;
    MaterialPanelDocking = false;
    MaterialPanelLeft = 32;
    MaterialPanelTop = 32;
    MaterialPanelWidth = 0;
    MaterialPanelHeight = 162;
    EditPanelVisible = false;
    EditPanelLeft = 64;
    EditPanelTop = 64;
    OptionPanelLeft = 64;
    OptionPanelTop = 64;
    ShowColor = false;

    ZRRBpp = 16;

    Direct3DEnable = true;
    Direct3DBilinear = true;
    Direct3DAntiAlias = false;
    Direct3DMaxTextureSize = 1024;

    OpenGLEnable = true;
    // The original tested bit 0x200 of the code, which only the 6.x codes
    // share; the threshold says what was meant and holds for later codes.
    ReserveDLL = vistaOrLater;
    OpenGLBilinear = true;
    GLUseBGRATexture = true;
    EnableSubImage = false;
    OpenGLMaxTextureSize = 1024;

    // [Mouse]
    Right = kViewActionRotate;
    RightLeft = kViewActionDolly;
    Middle = kViewActionMove;
    AltLeft = kViewActionNone;
    AltMiddle = kViewActionNone;
    AltRight = kViewActionNone;
    Wheel = kViewActionDolly;
    WheelInverse = false;
    WheelZoom = 1.6f;
    ChangeCursor = 1;
    ViewIconType = 0;
    ZoomIconAction = kViewActionDolly;
    FitAction = kViewActionDolly;
    EnableEnterSelect = true;
    RotateTrackball = false;
    InverseMouseZoom = false;

    // [Action]
    const long double unit = PickDistanceUnit(GetPrimaryScreenHeight());
    WorldGround = 1;
    SelectOption = true;
    NoElementUnsel = true;
    // Both distances grow with the unit taken from the screen height. For a unit of 2 a vertex is
    // picked within 9 pixels and a line within 8, so vertices keep the slightly longer reach.
    SelectVertexDistance = float(4.5L * unit);
    SelectLineDistance = float(4.0L * unit);
    FaceLineSelect = true;
    HandleHover = true;
    HighlightOver = true;
    FaceLineHighlight = false;
    ViewRotateSpeed = 100.0f;
    LoopPich = false;
    ViewCenterSelect = 0;
    SymmetryDistance = 5.0f;
    // The bits of all three axes together, 7.
    GridAxis = 1 | 2 | 4;
    GridSize = 10.0f;
    MeshAuto = true;
    MeshSize2 = 500.0f;
    MeshInterval = 50.0f;
    RotateHandle = 1;
    HandleSize = 1.0f;
    SnapSymmetryCenter = false;

    // [Keyboard]
    KeyViewF1 = 3;
    // With 1 top, 2 front and 3 side, the three defaults 3, 1 and 2 name each view once.
    KeyViewF2 = 1;
    KeyViewF3 = 2;
    F13Type = 0;
}
