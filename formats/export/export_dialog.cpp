#include "formats/export/export_dialog.h"

#include "foundation/debug_print.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"

namespace {

// Directions: 0 left, 1 right, 2 up, 3 down, 4 front, 5 back.
const MExportDialogSetup kSetups[] = {
    {"TExpSufDlg", L"SUF Export", "ExportSUF", L"SUF", L"DoGA CGA System", 4, 1, 2, true, 1.0f, 0.01, 0.001,
     L"%.3lf", L"export.htm#SUF"},
    {"TExpDxfDlg", L"DXF Export", "ExportDXF", L"DXF", nullptr, 1, 2, 4, false, 1.0f, 0.01, 0.001, L"%.3lf",
     L"export.htm#DXF"},
    {"TExpCobDlg", L"COB Export", "ExportCOB", L"trueSpace", L"trueSpace", 0, 4, 2, true, 0.01f, 0.0001, 0.0001,
     L"%.4lf", L"export.htm#COB"},
    {"TExpXDlg", L"X Export", "ExportX", L"Direct3D", L"Direct3D", 1, 2, 5, true, 0.01f, 0.001, 0.0001, L"%.4lf",
     L"export.htm#X"},
    {"TExpSceDlg", L"SCE Export", "ExportSCE", L"SCE", L"SoftF/X", 0, 5, 2, false, 1.0f, 0.01, 0.001, L"%.3lf",
     L"export.htm#SCE"},
    {"TExpRdsDlg", L"RDS Export", "ExportRDS", L"RDS", L"RayDream", 0, 4, 2, true, 0.1f, 0.01, 0.001, L"%.3lf",
     L"export.htm#RDS"},
    {"TExpPovDlg", L"POV Export", "ExportPOV", L"POV", L"POV-Ray", 1, 2, 5, true, 1.0f, 0.01, 0.001, L"%.3lf",
     L"export.htm#POV"},
};

// The SUF dialog opens with the scale of the last SUF export of the run.
float gSufExportScale = 1.0f;

MExportDialogHost* gExportDialogHost = nullptr;

void ReportIniFailure(const MIniFile& ini)
{
    DebugPrint((L"Export option: cannot read or write " + ini.FileName() + L"\r\n").c_str(), 1);
}

// Reads (save false) or writes (save true) the dialog's keys, one table for
// both directions so the two never disagree. False when a write failed.
bool TransferKeys(MIniFile& ini, MExportOptionValues& v, bool save)
{
    const wchar_t* section = GetExportDialogSetup(v.kind).iniSection;
    bool ok = true;
    auto flag = [&](const wchar_t* key, bool& value, bool fallback) {
        if (save)
            ok = ini.WriteBool(section, key, value) && ok;
        else
            value = ini.ReadBool(section, key, fallback);
    };
    auto number = [&](const wchar_t* key, int& value, int fallback) {
        if (save)
            ok = ini.WriteInteger(section, key, value) && ok;
        else
            value = ini.ReadInteger(section, key, fallback);
    };
    auto text = [&](const wchar_t* key, std::wstring& value) {
        if (save)
            ok = ini.WriteString(section, key, value) && ok;
        else
            value = ini.ReadString(section, key, L"");
    };
    switch (v.kind) {
    case MExportDialogKind::Cob:
        flag(L"VisibleOnly", v.checkVisible, false);
        text(L"TexturePath", v.texturePath);
        text(L"BumpPath", v.bumpPath);
        number(L"Unit", v.unit, 1);
        break;
    case MExportDialogKind::Dxf:
        flag(L"VisibleOnly", v.checkVisible, false);
        flag(L"LayerName", v.checkLayerName, false);
        flag(L"4-Points", v.checkQuad, false);
        number(L"ReturnCode", v.returnCode, 1);
        text(L"ExportAxis", v.templateName);
        break;
    case MExportDialogKind::Pov:
        flag(L"VisibleOnly", v.checkVisible, false);
        flag(L"UVMapping", v.checkUVMapping, false);
        break;
    case MExportDialogKind::Rds:
        flag(L"OutUV", v.checkUV, true);
        break;
    case MExportDialogKind::Sce:
        flag(L"OutUV", v.checkUV, false);
        text(L"TexturePath", v.texturePath);
        break;
    case MExportDialogKind::Suf:
        flag(L"VisibleOnly", v.checkVisible, false);
        flag(L"ExportATR", v.checkAtr, true);
        flag(L"Normal", v.checkNormal, true);
        flag(L"UV", v.checkUV, true);
        break;
    case MExportDialogKind::X:
        flag(L"VisibleOnly", v.checkVisible, false);
        flag(L"Normal", v.checkNormal, false);
        flag(L"OutUV", v.checkUV, false);
        flag(L"VertexColor", v.checkVertCol, false);
        break;
    }
    return ok;
}

} // namespace

const MExportDialogSetup& GetExportDialogSetup(MExportDialogKind kind)
{
    return kSetups[int(kind)];
}

MExportOptionValues MakeExportOptionValues(MExportDialogKind kind)
{
    const MExportDialogSetup& setup = GetExportDialogSetup(kind);
    MExportOptionValues v;
    v.kind = kind;
    v.axisX = setup.axisX;
    v.axisY = setup.axisY;
    v.axisZ = setup.axisZ;
    v.checkFlipX = setup.checkFlipX;
    v.scale = kind == MExportDialogKind::Suf ? gSufExportScale : setup.scale;
    if (setup.templateName)
        v.templateName = setup.templateName;
    MIniFile ini(gIniPath);
    if (!ini.IsLoaded())
        ReportIniFailure(ini);
    TransferKeys(ini, v, false);
    v.conversion = UpdateConversion(v.axisX, v.axisY, v.axisZ, v.checkFlipX, v.checkInvertFace);
    return v;
}

void SaveExportOptionValues(const MExportOptionValues& values)
{
    if (values.kind == MExportDialogKind::Suf)
        gSufExportScale = values.scale;
    MIniFile ini(gIniPath);
    MExportOptionValues v = values;
    if (!ini.IsLoaded() || !TransferKeys(ini, v, true) || !ini.UpdateFile())
        ReportIniFailure(ini);
}

void SetExportDialogHost(MExportDialogHost* host)
{
    gExportDialogHost = host;
}

MExportDialogHost* GetExportDialogHost()
{
    return gExportDialogHost;
}

bool RunExportDialog(MExportDialogKind kind, MExportOptionValues& values, bool* cancelled)
{
    values = MakeExportOptionValues(kind);
    const bool confirmed = gExportDialogHost && gExportDialogHost->RunExportOptionDialog(values);
    if (cancelled)
        *cancelled = !confirmed;
    if (confirmed)
        SaveExportOptionValues(values);
    return confirmed;
}
