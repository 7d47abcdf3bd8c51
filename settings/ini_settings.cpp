/*
 * Moves the settings record between memory and its ini file. Two tables name the keys with
 * section, field and sometimes a default, and hand them to a visitor: KeyReader fills the fields
 * on one walk, KeyWriter stores them on another. Both walks must meet the texts in the same order,
 * because the writer takes the texts that the reader kept by position. LoadIniSettings puts the
 * defaults in place first, since many keys fall back on what their field holds, then reads, writes
 * back and saves. SaveIniSettings opens the file afresh and stores the record over it.
 */
#include "settings/ini_settings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "platform/debug_output.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

constexpr wchar_t kSystem[] = L"System";

// The five data folders. They are read only while the program stays where it
// was last saved from; after a move they point into the new program folder.
template <typename Info, typename Visit>
void ForEachDataFolder(Info& r, Visit&& key)
{
    // Info is MIniInfo for reading and const MIniInfo for writing, so one table serves both
    // directions. The last argument is a folder below the program folder, not a whole path:
    // ReadIniSettings puts gProgramFolder before it, so D:/App gives D:/App/Texture/, and the
    // writer ignores it.
    key(kSystem, L"TextureDir", r.TextureDir, L"/Texture/");
    key(kSystem, L"AlphaDir", r.AlphaDir, L"/Alpha/");
    key(kSystem, L"BumpDir", r.BumpDir, L"/Bump/");
    key(kSystem, L"HLSLDir", r.HLSLDir, L"/HLSL/");
    key(kSystem, L"BackupDir", r.BackupDir, L"/backup/");
}

// Every other key, in the order of the file. A key without a default is read
// with the value its field holds: the built-in one, just put in place.
template <typename Info, typename Visit>
void ForEachKey(Info& r, Visit&& key)
{
    key(kSystem, L"SusieDir", r.SusieDir, L"");
    key(kSystem, L"UndoMax", r.UndoMax);
    key(kSystem, L"UndoSize", r.UndoSize);
    key(kSystem, L"BlobGrid", r.BlobGrid);
    key(kSystem, L"MeshAuto", r.MeshAuto);
    key(kSystem, L"MeshSize2", r.MeshSize2);
    key(kSystem, L"MeshInterval", r.MeshInterval);
    key(kSystem, L"DropFile", r.DropFile);
    key(kSystem, L"LatestFile0", r.LatestFile[0], L"");
    key(kSystem, L"LatestFile1", r.LatestFile[1], L"");
    key(kSystem, L"LatestFile2", r.LatestFile[2], L"");
    key(kSystem, L"LatestFile3", r.LatestFile[3], L"");
    key(kSystem, L"LatestFile4", r.LatestFile[4], L"");
    key(kSystem, L"AutoBackup", r.AutoBackup);
    key(kSystem, L"ManualFileNumber", r.ManualFileNumber);
    key(kSystem, L"ImportScale", r.ImportScale);
    key(kSystem, L"ZROFormat", r.ZROFormat);
    key(kSystem, L"CheckUpdate", r.CheckUpdate);
    key(kSystem, L"CheckUpdateDays", r.CheckUpdateDays);
    key(kSystem, L"CheckUpdatePrevious", r.CheckUpdatePrevious);
    key(kSystem, L"HelpFormat", r.HelpFormat);

    constexpr wchar_t kInterface[] = L"Interface";
    key(kInterface, L"StyleFile", r.StyleFile);
    key(kInterface, L"Language", r.Language, L"");
    key(kInterface, L"DefaultFont", r.DefaultFont);
    key(kInterface, L"WindowMaximize", r.WindowMaximize);
    key(kInterface, L"WindowSavePos", r.WindowSavePos);
    key(kInterface, L"WindowLeft", r.WindowLeft);
    key(kInterface, L"WindowTop", r.WindowTop);
    key(kInterface, L"WindowWidth", r.WindowWidth);
    key(kInterface, L"WindowHeight", r.WindowHeight);
    key(kInterface, L"PanelsInMainWindow", r.PanelsInMainWindow);
    key(kInterface, L"GroupSystem", r.GroupSystem);
    key(kInterface, L"GroupEdit", r.GroupEdit);
    key(kInterface, L"GroupCommand", r.GroupCommand);
    key(kInterface, L"GroupOption", r.GroupOption);
    key(kInterface, L"GroupView", r.GroupView);
    key(kInterface, L"GroupLight", r.GroupLight);
    key(kInterface, L"BasicMode", r.BasicMode);
    // The key strings are the stored format, odd spellings included. With a string changed here,
    // the value in an existing file is no longer found, the field gets its default, and the old
    // line stays behind as one that no key owns.
    key(kInterface, L"PreciousView", r.PreciousView);
    key(kInterface, L"ShowTexture", r.ShowTexture);
    key(kInterface, L"FaceCurrent", r.FaceCurrent);
    key(kInterface, L"LineCurrent", r.LineCurrent);
    key(kInterface, L"LineCurrentHighlight", r.LineCurrentHighlight);
    key(kInterface, L"Gouraud", r.Gouraud);
    key(kInterface, L"OverwriteFace", r.OverwriteFace);
    key(kInterface, L"EditSnapWorld", r.EditSnapWorld);
    key(kInterface, L"EditSnapScreen", r.EditSnapScreen);
    key(kInterface, L"EditPoint", r.EditPoint);
    key(kInterface, L"EditLine", r.EditLine);
    key(kInterface, L"EditFace", r.EditFace);
    key(kInterface, L"EditRect", r.EditRect);
    key(kInterface, L"EditRope", r.EditRope);
    key(kInterface, L"EditCurObj", r.EditCurObj);
    key(kInterface, L"EditGrid", r.EditGrid);
    key(kInterface, L"EditSymmetry", r.EditSymmetry);
    key(kInterface, L"Render", r.Render);
    key(kInterface, L"Render3", r.Render3);
    key(kInterface, L"PersMeshYZ", r.PersMeshYZ);
    key(kInterface, L"PersMeshZX", r.PersMeshZX);
    key(kInterface, L"PersMeshXY", r.PersMeshXY);
    key(kInterface, L"PersAxis", r.PersAxis);
    key(kInterface, L"View3Mesh", r.View3Mesh);
    key(kInterface, L"PanelDockWidth", r.PanelDockWidth);

    // Only element 0 of VisibleFlag goes through the file; no other element is read or written
    // here.
    key(L"View", L"VisibleFlag0", r.VisibleFlag[0]);
    key(L"View", L"SetViewPersType", r.SetViewPersType);

    constexpr wchar_t kObjectPanel[] = L"ObjectPanel";
    key(kObjectPanel, L"Visible", r.ObjectPanelVisible);
    key(kObjectPanel, L"Docking", r.ObjectPanelDocking);
    key(kObjectPanel, L"Left", r.ObjectPanelLeft);
    key(kObjectPanel, L"Top", r.ObjectPanelTop);
    key(kObjectPanel, L"Width", r.ObjectPanelWidth);
    key(kObjectPanel, L"Height", r.ObjectPanelHeight);
    key(kObjectPanel, L"ShowColor", r.ShowColor);

    constexpr wchar_t kMaterialPanel[] = L"MaterialPanel";
    key(kMaterialPanel, L"Visible", r.MaterialPanelVisible);
    key(kMaterialPanel, L"Docking", r.MaterialPanelDocking);
    key(kMaterialPanel, L"Left", r.MaterialPanelLeft);
    key(kMaterialPanel, L"Top", r.MaterialPanelTop);
    key(kMaterialPanel, L"Width", r.MaterialPanelWidth);
    key(kMaterialPanel, L"Height", r.MaterialPanelHeight);

    key(L"EditPanel", L"Visible", r.EditPanelVisible);
    key(L"EditPanel", L"Left", r.EditPanelLeft);
    key(L"EditPanel", L"Top", r.EditPanelTop);
    key(L"OptionPanel", L"Left", r.OptionPanelLeft);
    key(L"OptionPanel", L"Top", r.OptionPanelTop);

    constexpr wchar_t kScreen[] = L"Screen";
    key(kScreen, L"CommandPanel", r.CommandPanel);
    key(kScreen, L"CommandPanelScroll", r.CommandPanelScroll);
    key(kScreen, L"Menu", r.Menu);
    key(kScreen, L"StatusBar", r.StatusBar);
    key(kScreen, L"GDIBackColor", r.GDIBackColor);
    key(kScreen, L"PreviewBackColor", r.PreviewBackColor);
    key(kScreen, L"ColorObject", r.ColorObject);
    key(kScreen, L"ColorSelect", r.ColorSelect);
    key(kScreen, L"ColorTemp", r.ColorTemp);
    key(kScreen, L"ColorHighlight", r.ColorHighlight);
    key(kScreen, L"ColorUnactive", r.ColorUnactive);
    key(kScreen, L"ColorMeshYZ", r.ColorMeshYZ);
    key(kScreen, L"ColorMeshZX", r.ColorMeshZX);
    key(kScreen, L"ColorMeshXY", r.ColorMeshXY);
    key(kScreen, L"ColorBlobPlus", r.ColorBlobPlus);
    key(kScreen, L"ColorBlobMinus", r.ColorBlobMinus);
    key(kScreen, L"ColorUV", r.ColorUV);
    key(kScreen, L"ColorAxisX", r.ColorAxisX);
    key(kScreen, L"ColorAxisY", r.ColorAxisY);
    key(kScreen, L"ColorAxisZ", r.ColorAxisZ);
    key(kScreen, L"ColorAxisW", r.ColorAxisW);
    key(kScreen, L"ColorAxisActive", r.ColorAxisActive);
    key(kScreen, L"PointSize", r.PointSize);
    key(kScreen, L"BackLineOpacity", r.BackLineOpacity);

    key(L"ZRR", L"ZRRBpp", r.ZRRBpp);

    constexpr wchar_t kDirect3D[] = L"Direct3D";
    key(kDirect3D, L"Enable", r.Direct3DEnable);
    key(kDirect3D, L"Bi-linear", r.Direct3DBilinear);
    key(kDirect3D, L"AntiAlias", r.Direct3DAntiAlias);
    key(kDirect3D, L"MaxTextureSize", r.Direct3DMaxTextureSize);

    constexpr wchar_t kOpenGL[] = L"OpenGL";
    key(kOpenGL, L"Enable", r.OpenGLEnable);
    key(kOpenGL, L"ReserveDLL", r.ReserveDLL);
    key(kOpenGL, L"Bi-linear", r.OpenGLBilinear);
    key(kOpenGL, L"GLUseBGRATexture", r.GLUseBGRATexture);
    key(kOpenGL, L"EnableSubImage", r.EnableSubImage);
    key(kOpenGL, L"MaxTextureSize", r.OpenGLMaxTextureSize);

    constexpr wchar_t kMouse[] = L"Mouse";
    key(kMouse, L"Right", r.Right);
    key(kMouse, L"RightLeft", r.RightLeft);
    key(kMouse, L"Middle", r.Middle);
    key(kMouse, L"AltLeft", r.AltLeft);
    key(kMouse, L"AltMiddle", r.AltMiddle);
    key(kMouse, L"AltRight", r.AltRight);
    key(kMouse, L"Wheel", r.Wheel);
    key(kMouse, L"WheelInverse", r.WheelInverse);
    key(kMouse, L"WheelZoom", r.WheelZoom);
    key(kMouse, L"ChangeCursor", r.ChangeCursor);
    key(kMouse, L"ViewIconType", r.ViewIconType);
    key(kMouse, L"ZoomIconAction", r.ZoomIconAction);
    key(kMouse, L"FitAction", r.FitAction);
    key(kMouse, L"EnableEnterSelect", r.EnableEnterSelect);
    key(kMouse, L"RotateTrackball", r.RotateTrackball);
    key(kMouse, L"InverseMouseZoom", r.InverseMouseZoom);

    constexpr wchar_t kAction[] = L"Action";
    key(kAction, L"WorldGround", r.WorldGround);
    key(kAction, L"SelectOption", r.SelectOption);
    key(kAction, L"NoElementUnsel", r.NoElementUnsel);
    key(kAction, L"SelectVertexDistance", r.SelectVertexDistance);
    key(kAction, L"SelectLineDistance", r.SelectLineDistance);
    key(kAction, L"FaceLineSelect", r.FaceLineSelect);
    key(kAction, L"HighlightOver", r.HighlightOver);
    key(kAction, L"FaceLineHighlight", r.FaceLineHighlight);
    key(kAction, L"ViewRotateSpeed", r.ViewRotateSpeed);
    key(kAction, L"LoopPich", r.LoopPich);
    key(kAction, L"ViewCenterSelect", r.ViewCenterSelect);
    key(kAction, L"SymmetryDistance", r.SymmetryDistance);
    key(kAction, L"GridAxis", r.GridAxis);
    key(kAction, L"GridSize", r.GridSize);
    key(kAction, L"RotateHandle", r.RotateHandle);
    key(kAction, L"HandleSize", r.HandleSize);
    key(kAction, L"SnapSymmetryCenter", r.SnapSymmetryCenter);

    constexpr wchar_t kKeyboard[] = L"Keyboard";
    key(kKeyboard, L"KeyViewF1", r.KeyViewF1);
    key(kKeyboard, L"KeyViewF2", r.KeyViewF2);
    key(kKeyboard, L"KeyViewF3", r.KeyViewF3);
    key(kKeyboard, L"F13Type", r.F13Type);

    // The new material: SetDefaults leaves these alone, so the reader brings
    // its own defaults.
    constexpr wchar_t kMaterial[] = L"Material";
    key(kMaterial, L"MaterialShader", r.MaterialShader, 3);
    key(kMaterial, L"MaterialVertexColor", r.MaterialVertexColor, 0);
    key(kMaterial, L"ColorR", r.ColorR, 1.0);
    key(kMaterial, L"ColorG", r.ColorG, 1.0);
    key(kMaterial, L"ColorB", r.ColorB, 1.0);
    key(kMaterial, L"Alpha", r.Alpha, 1.0);
    key(kMaterial, L"Diffuse", r.Diffuse, 0.8);
    key(kMaterial, L"Ambient", r.Ambient, 0.6);
    key(kMaterial, L"Emission", r.Emission, 0.0);
    key(kMaterial, L"Specular", r.Specular, 0.0);
    key(kMaterial, L"Power", r.Power, 5.0);
}

void LogKey(const wchar_t* fault, const wchar_t* section, const wchar_t* key)
{
    const std::wstring line = std::wstring(L"MIniInfo : [") + section + L"] " + key + L" " + fault + L"\r\n";
    OutputDebugStringW(line.c_str());
}

// Reads each key into its field. Texts are kept as read, since the
// write-back stores them as the file had them even where a field refused one.
struct KeyReader {
    // The overloads below are chosen by the field's exact type, since a non-const reference to int
    // does not bind to a bool or a float. A field of a type without an overload fails to compile
    // instead of being read through a conversion.
    const MIniFile& ini;
    std::vector<std::wstring>& texts;

    template <typename T>
    void operator()(const wchar_t* section, const wchar_t* key, T& field)
    {
        const T current = field;
        (*this)(section, key, field, current);
    }
    template <size_t N>
    void operator()(const wchar_t* section, const wchar_t* key, wchar_t (&field)[N])
    {
        // Copied out of the array, since the call below may overwrite the array before it needs
        // the default: a text that is too long falls back on this copy.
        const std::wstring current = field;
        (*this)(section, key, field, current.c_str());
    }

    void operator()(const wchar_t* section, const wchar_t* key, int& field, int defaultValue)
    {
        field = ini.ReadInteger(section, key, defaultValue);
    }
    void operator()(const wchar_t* section, const wchar_t* key, uint32_t& field, uint32_t defaultValue)
    {
        // The file stores these as signed 32-bit numbers, so the default is cast to signed and the
        // result cast back without losing bits: 0xFFFF0000 goes through as -65536 and returns as
        // 0xFFFF0000.
        field = static_cast<uint32_t>(ini.ReadInteger(section, key, static_cast<int32_t>(defaultValue)));
    }
    void operator()(const wchar_t* section, const wchar_t* key, bool& field, bool defaultValue)
    {
        field = ini.ReadBool(section, key, defaultValue);
    }
    void operator()(const wchar_t* section, const wchar_t* key, double& field, double defaultValue)
    {
        field = ini.ReadFloat(section, key, defaultValue);
    }
    void operator()(const wchar_t* section, const wchar_t* key, float& field, double defaultValue)
    {
        // Reads in double and narrows afterwards. A number such as 1e39 is a valid double but
        // beyond FLT_MAX, and casting it to float would be undefined, so the default is taken. The
        // value written back is then the default too.
        const double value = ini.ReadFloat(section, key, defaultValue);
        field = static_cast<float>(std::fabs(value) <= FLT_MAX ? value : defaultValue);
    }
    template <size_t N>
    void operator()(const wchar_t* section, const wchar_t* key, wchar_t (&field)[N], const wchar_t* defaultValue)
    {
        // Kept before the length is tested, so the list gets its entry even when the field refuses
        // the text. Without that the writer's position would slip and later texts would be stored
        // under the wrong keys.
        texts.push_back(ini.ReadString(section, key, defaultValue));
        // A text cut to its field would name another file or folder.
        if (!SetFixedText(field, texts.back())) {
            LogKey(L"is too long for its field; the default is kept.", section, key);
            // The default can be too long as well, for instance a data folder below a long program
            // folder; the field is then emptied.
            if (!SetFixedText(field, defaultValue))
                SetFixedText(field, L"");
        }
    }
};

// Writes each field's value; texts as read when the reader's list is given.
struct KeyWriter {
    MIniFile& ini;
    // Null means that the fields themselves are the source, as in WriteIniSettings. Otherwise it
    // must be the list that a KeyReader filled from the same keys in the same order.
    const std::vector<std::wstring>* texts = nullptr;
    // Position of the next kept text. It runs on across both table walks, which works because the
    // tables take the visitor by reference; a copy for each walk would start at 0 again and store
    // folder texts under later keys.
    size_t nextText = 0;

    template <typename T, typename D>
    void operator()(const wchar_t* section, const wchar_t* key, const T& field, const D&)
    {
        (*this)(section, key, field);
    }
    void operator()(const wchar_t* section, const wchar_t* key, const int& field)
    {
        Check(ini.WriteInteger(section, key, field), section, key);
    }
    void operator()(const wchar_t* section, const wchar_t* key, const uint32_t& field)
    {
        Check(ini.WriteInteger(section, key, static_cast<int32_t>(field)), section, key);
    }
    void operator()(const wchar_t* section, const wchar_t* key, const bool& field)
    {
        Check(ini.WriteBool(section, key, field), section, key);
    }
    void operator()(const wchar_t* section, const wchar_t* key, const double& field)
    {
        Check(ini.WriteFloat(section, key, field), section, key);
    }
    void operator()(const wchar_t* section, const wchar_t* key, const float& field)
    {
        Check(ini.WriteFloat(section, key, field), section, key);
    }
    template <size_t N>
    void operator()(const wchar_t* section, const wchar_t* key, const wchar_t (&field)[N])
    {
        // Only texts are taken from the list. Numbers are written from their fields, so a number
        // that could not be read is replaced in the file by its default, while a text too long for
        // its field stays in the file whole.
        const wchar_t* text = texts ? (*texts)[nextText++].c_str() : field;
        Check(ini.WriteString(section, key, text), section, key);
    }

    static void Check(bool written, const wchar_t* section, const wchar_t* key)
    {
        // A refused value is only logged: the other keys are still written, and the file keeps its
        // earlier line for this one, if it had any.
        if (!written)
            LogKey(L"cannot be held by the ini file and is left as it was.", section, key);
    }
};

// Where PointSize cannot be drawn as a whole number of pixels the drawing
// keeps the largest that can.
int TruncateToInt(float value)
{
    // Written as not greater, rather than less or equal, so that NaN is caught here too and gives
    // INT_MIN; a cast of NaN to int is undefined.
    if (!(value > float(INT_MIN)))
        return INT_MIN;
    // float(INT_MAX) rounds up to 2147483648, which an int cannot hold. The largest float below it
    // is 2147483520, so whatever passes this test fits.
    if (!(value < float(INT_MAX)))
        return INT_MAX;
    // Cuts toward zero: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int>(value);
}

} // namespace

void ReadIniSettings(MIniFile& ini, MIniInfo& info)
{
    std::vector<std::wstring> texts;
    KeyReader reader{ini, texts};

    // Empty on the first run; the program folder of the last save otherwise.
    const std::wstring previous = ini.ReadString(kSystem, L"PreviousExecute", L"");
    // The comparison is exact. Only WriteIniSettings stores PreviousExecute, so after a move each
    // load derives the folders anew until the settings are saved once; from then on the stored
    // folders are read again.
    const bool stayed = previous.empty() || previous == gProgramFolder;
    ForEachDataFolder(info, [&](const wchar_t* section, const wchar_t* key, auto& field, const wchar_t* sub) {
        // With previous C:/Old and gProgramFolder D:/New, TextureDir becomes D:/New/Texture/
        // whatever the file says. When nothing moved, the same path is only the default for a
        // missing key.
        const std::wstring folder = gProgramFolder + sub;
        if (stayed)
            reader(section, key, field, folder.c_str());
        else if (!SetFixedText(field, folder))
            SetFixedText(field, L"");
    });
    ForEachKey(info, reader);
    // Derived from PointSize and not stored, so it has to be set again after every read.
    info.PointSizePixels = TruncateToInt(info.PointSize);

    // Every key was read before anything is written, so a file that cannot
    // be saved still gives all of its values.
    KeyWriter writer{ini, &texts};
    // After a move the reader took no folder texts, so the writer must not ask for them: the list
    // then starts with SusieDir, and a walk over the folders would store that text under
    // TextureDir. The folder lines in the file stay untouched.
    if (stayed)
        ForEachDataFolder(std::as_const(info), writer);
    ForEachKey(std::as_const(info), writer);
}

void WriteIniSettings(MIniFile& ini, const MIniInfo& info)
{
    KeyWriter writer{ini};
    // The program folder is stored along with the data folders, so that the next read can tell
    // whether they still belong to it. It stands in neither table and therefore needs its own
    // call.
    KeyWriter::Check(ini.WriteString(kSystem, L"PreviousExecute", gProgramFolder), kSystem, L"PreviousExecute");
    ForEachDataFolder(info, writer);
    ForEachKey(info, writer);
}

void LoadIniSettings()
{
    MIniFile ini(gIniPath);
    gIniInfo.SetDefaults();
    ReadIniSettings(ini, gIniInfo);
    if (!ini.UpdateFile())
        OutputDebugStringW(L"LoadIniSettings() : The defaults could not be written back to the ini file.\r\n");
}

bool SaveIniSettings()
{
    // The file is read again rather than kept since the load, so lines that dialogs or other
    // programs wrote to it meanwhile are still there after the save.
    MIniFile ini(gIniPath);
    WriteIniSettings(ini, gIniInfo);
    if (ini.UpdateFile())
        return true;
    const std::wstring line = L"SaveIniSettings() : The settings could not be saved to " + gIniPath + L".\r\n";
    DebugPrint(line.c_str(), 0);
    return false;
}
