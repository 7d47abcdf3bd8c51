#pragma once
// MIniInfo: every user setting of the program with a few facts about the
// machine. The one instance gIniInfo lives for the whole run and is read and
// written directly by every subsystem; the configuration dialog builds a
// short-lived second instance for its Default button.
//
// Values arrive in three steps: the constructor measures the machine,
// SetDefaults puts the built-in defaults in place, and the ini reader
// overwrites them. Colours are 32-bit with red in the low byte (top byte 0).
// Texts are fixed arrays whose capacity counts the terminator; write them
// with SetFixedText so that nothing runs past a field.
#include <cstdint>

#include "settings/fixed_text.h"
#include "settings/font_description.h"

// View action codes of the mouse settings.
enum MViewAction {
    kViewActionNone = 0,
    kViewActionRotate = 100,
    kViewActionMove = 101,
    kViewActionZoom = 102,
    kViewActionPerspective = 103,
    kViewActionDolly = 104,
    kViewActionUndo = 1000, // offered for Right and Middle only
};

class MIniInfo {
public:
    static constexpr int kFolderCapacity = 264;
    static constexpr int kPathCapacity = 260;
    static constexpr int kFontNameCapacity = 64;
    static constexpr int kNameCapacity = 32;
    static constexpr int kLatestFileCount = 5;
    static constexpr int kPaneCount = 4;

    // Measures the machine into this instance; every setting starts zeroed
    // until SetDefaults. Only the owner deletes the script shortcut list.
    explicit MIniInfo(bool ownsScriptList);
    ~MIniInfo();
    // A copy would be a second owner of the script list.
    MIniInfo(const MIniInfo&) = delete;
    MIniInfo& operator=(const MIniInfo&) = delete;

    // Puts every built-in default in place. Leaves the machine facts, the UI
    // font, the fields without a default (the data folders, the backup
    // folder, the pane layout) and the new-material group as they were.
    void SetDefaults();

    bool OwnsScriptList = false;

    // Machine facts, measured by the constructor.
    int OsVersion = 0;
    int OsMajorVersion = 0;
    int OsMinorVersion = 0;
    int PhysicalMemoryMB = 0;
    int ProcessorCount = 0;
    uint32_t ClipboardFormat = 0;

    // [System]
    wchar_t TextureDir[kFolderCapacity] = {};
    wchar_t AlphaDir[kFolderCapacity] = {};
    wchar_t BumpDir[kFolderCapacity] = {};
    wchar_t HLSLDir[kFolderCapacity] = {};
    // Folders of mapping-file kinds 4 and 5; nothing sets them.
    wchar_t MapFolder4[kFolderCapacity] = {};
    wchar_t MapFolder5[kFolderCapacity] = {};
    wchar_t SusieDir[kFolderCapacity] = {};
    int UndoMax = 0;
    int UndoSize = 0; // bytes
    double BlobGrid = 0.0;
    int DropFile = 0; // 0 ask, 1 open, 2 insert as objects
    // Most recent first; the recent-files menu stops at the first empty one.
    wchar_t LatestFile[kLatestFileCount][kPathCapacity] = {};
    bool AutoBackup = false;
    bool ManualFileNumber = false;
    wchar_t BackupDir[kPathCapacity] = {};
    int ImportScale = 0; // 0 enlargement factor, 1 reduction factor
    int ZROFormat = 0;   // vertex blocks: 0 text, 1 binary
    bool CheckUpdate = false;
    int CheckUpdateDays = 0;
    int CheckUpdatePrevious = 0; // day number counted from 30 December 1899
    int HelpFormat = 0;          // 0 html, 1 chm

    // [Screen]
    int CommandPanel = 0; // 1 left, 2 right
    bool CommandPanelScroll = false;
    bool Menu = false;
    int StatusBar = 0; // 0 hidden, 1 bottom, 2 top
    uint32_t GDIBackColor = 0;
    uint32_t PreviewBackColor = 0;
    uint32_t ColorObject = 0;
    uint32_t ColorSelect = 0;
    uint32_t ColorTemp = 0;
    uint32_t ColorHighlight = 0;
    uint32_t ColorUnactive = 0;
    uint32_t ColorMeshYZ = 0;
    uint32_t ColorMeshZX = 0;
    uint32_t ColorMeshXY = 0;
    uint32_t ColorBlobPlus = 0;
    uint32_t ColorBlobMinus = 0;
    uint32_t ColorUV = 0;
    uint32_t ColorAxisX = 0;
    uint32_t ColorAxisY = 0;
    uint32_t ColorAxisZ = 0;
    uint32_t ColorAxisW = 0;
    uint32_t ColorAxisActive = 0;
    float PointSize = 0.0f;
    int PointSizePixels = 0; // PointSize truncated toward zero
    float BackLineOpacity = 0.0f;

    // [Interface]
    wchar_t StyleFile[kNameCapacity] = {};
    wchar_t Language[kNameCapacity] = {}; // empty: the built-in texts
    wchar_t DefaultFont[kFontNameCapacity] = {};
    // The font the main window made when it applied the settings; empty
    // until then. Set by the main window only.
    MFontDescription UiFont;
    bool WindowMaximize = false;
    bool WindowSavePos = false;
    int WindowLeft = 0;
    int WindowTop = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool PanelsInMainWindow = false;
    bool GroupSystem = false;
    bool GroupEdit = false;
    bool GroupCommand = false;
    bool GroupOption = false;
    bool GroupView = false;
    bool GroupLight = false;
    bool BasicMode = false;
    bool PreciousView = false;
    bool ShowTexture = false;
    bool FaceCurrent = false;
    bool LineCurrent = false;
    bool LineCurrentHighlight = false;
    bool Gouraud = false;
    bool OverwriteFace = false;
    bool EditSnapWorld = false;
    bool EditSnapScreen = false;
    bool EditPoint = false;
    bool EditLine = false;
    bool EditFace = false;
    bool EditRect = false;
    bool EditRope = false;
    bool EditCurObj = false;
    bool EditGrid = false;
    bool EditSymmetry = false;
    int Render = 0;  // perspective pane: 1 software, 2 Direct3D, 3 OpenGL
    int Render3 = 0; // other panes: 0 GDI, 1 software, 2 Direct3D, 3 OpenGL
    bool PersMeshXY = false;
    bool PersMeshYZ = false;
    bool PersMeshZX = false;
    bool PersAxis = false;
    bool View3Mesh = false;
    int PanelDockWidth = 0;
    // Nothing sets these; they stay 0.
    int PaneLayout = 0;
    int PaneView[kPaneCount] = {};

    // [View]
    // Bits of the perspective pane: 1 vertices, 2 edges, 4 faces, 8 simple
    // display, 16 front faces only, 32 background image. Only element 0 is
    // stored.
    int VisibleFlag[kPaneCount] = {};
    int SetViewPersType = 0; // 103 zoom and strength, 104 field of view and distance

    // Side panels.
    bool ObjectPanelVisible = false;
    bool ObjectPanelDocking = false;
    int ObjectPanelLeft = 0;
    int ObjectPanelTop = 0;
    int ObjectPanelWidth = 0;
    int ObjectPanelHeight = 0;
    bool MaterialPanelVisible = false;
    bool MaterialPanelDocking = false;
    int MaterialPanelLeft = 0;
    int MaterialPanelTop = 0;
    int MaterialPanelWidth = 0;
    int MaterialPanelHeight = 0;
    bool EditPanelVisible = false;
    int EditPanelLeft = 0;
    int EditPanelTop = 0;
    int OptionPanelLeft = 0;
    int OptionPanelTop = 0;
    bool ShowColor = false;

    // [ZRR]
    int ZRRBpp = 0;

    // [Direct3D]
    bool Direct3DEnable = false;
    bool Direct3DBilinear = false;
    bool Direct3DAntiAlias = false;
    int Direct3DMaxTextureSize = 0;

    // [OpenGL]
    bool OpenGLEnable = false;
    bool ReserveDLL = false; // takes effect at the next start
    bool OpenGLBilinear = false;
    bool GLUseBGRATexture = false;
    bool EnableSubImage = false;
    int OpenGLMaxTextureSize = 0;

    // [Mouse] view actions (MViewAction) and wheel.
    int Right = 0;
    int RightLeft = 0;
    int Middle = 0;
    int AltLeft = 0;
    int AltMiddle = 0;
    int AltRight = 0;
    int Wheel = 0;
    bool WheelInverse = false;
    float WheelZoom = 0.0f;
    int ChangeCursor = 0;   // 0 fixed arrow, 1 the command's arrow, 2 cross
    int ViewIconType = 0;   // 0 mouse, 1 tablet
    int ZoomIconAction = 0; // kViewActionZoom or kViewActionDolly
    int FitAction = 0;
    bool EnableEnterSelect = false;
    bool RotateTrackball = false;
    bool InverseMouseZoom = false;

    // [Action]
    int WorldGround = 0; // 0 XY, 1 XZ
    bool SelectOption = false;
    bool NoElementUnsel = false;
    float SelectVertexDistance = 0.0f; // pixels
    float SelectLineDistance = 0.0f;   // pixels
    bool FaceLineSelect = false;
    bool HandleHover = false; // no key: always on
    bool HighlightOver = false;
    bool FaceLineHighlight = false;
    float ViewRotateSpeed = 0.0f;
    bool LoopPich = false;
    int ViewCenterSelect = 0; // 0 set point, 1 selection, 2 screen centre
    float SymmetryDistance = 0.0f;
    int GridAxis = 0; // 1 X, 2 Y, 4 Z
    float GridSize = 0.0f;
    bool MeshAuto = false;
    float MeshSize2 = 0.0f;
    float MeshInterval = 0.0f;
    int RotateHandle = 0; // 0 three axes, 1 rings
    float HandleSize = 0.0f;
    bool SnapSymmetryCenter = false;

    // [Keyboard]
    int KeyViewF1 = 0; // 1 top, 2 front, 3 side
    int KeyViewF2 = 0;
    int KeyViewF3 = 0;
    int F13Type = 0;

    // [Material]: the new material. Only the ini reader fills these.
    int MaterialShader = 0;
    int MaterialVertexColor = 0;
    float ColorR = 0.0f;
    float ColorG = 0.0f;
    float ColorB = 0.0f;
    float Alpha = 0.0f;
    float Diffuse = 0.0f;
    float Ambient = 0.0f;
    float Emission = 0.0f;
    float Specular = 0.0f;
    float Power = 0.0f;
};

// Built before the program's entry routine runs, owning the script list.
extern MIniInfo gIniInfo;
