/*
 * Prepares the options an importer's dialog opens with, and applies the chosen ones to the
 * imported document. MakeImportOptionValues fills the record from the format's setup row and the
 * settings; RunImportDialog adds the model's measurements, lets the registered host change the
 * record, then moves the vertices and inverts the faces by it. SaveImportOptionValues stores the
 * OBJ and DXF choices, which the next MakeImportOptionValues reads back.
 */
#include "formats/import/import_dialog.h"

#include <algorithm>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/object.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// Directions: 0 left, 1 right, 2 up, 3 down, 4 front, 5 back.
const MImportDialogSetup kSetups[] = {
    {"TImpCobDlg", L"COB Import", L"trueSpace", 0, 4, 2, true, 0},
    {"TImpDxfDlg", L"DXF Import", nullptr, 1, 2, 4, false, 0},
    {"TImpLwoDlg", L"LWO Import", L"LightWave3D", 1, 2, 5, true, 0},
    {"TImpObjDlg", L"OBJ Import", nullptr, 1, 2, 4, false, 1},
    {"TImpRokDlg", L"ROK Import", L"\u516d\u89d2\u5927\u738b", 1, 5, 2, false, 0},
    {"TImpSufDlg", L"SUF Import", L"DoGA CGA System", 4, 1, 2, true, 0},
};

constexpr wchar_t kObjSection[] = L"Wavefront OBJ";
constexpr wchar_t kDxfSection[] = L"DXF";

MImportDialogHost* gImportDialogHost = nullptr;

// Every live vertex moved to to(position), as SetVertexPos moves it; in
// ranges on the pool when there is no octree to keep up with the moves.
template <typename To>
void MapVertices(MObject& o, const To& to)
{
    // Moves that the octree must follow go through SetVertexPos one at a time on this thread. A
    // slot with refCount 0 holds no live vertex and is passed over.
    if (o.octree) {
        for (int v = 0; v < o.vertexSlots; ++v)
            if (o.vertices[v].refCount != 0)
                o.SetVertexPos(v, to(o.vertices[v].pos));
        return;
    }
    // Ranges may run at the same time, so to must not change anything shared; a range writes only
    // its own vertices.
    RunOverRanges(o.vertexSlots, 1 << 15, [&](int from, int end) {
        for (int v = from; v < end; ++v) {
            MVertex& vertex = o.vertices[v];
            if (vertex.refCount != 0) {
                vertex.pos = to(vertex.pos);
                vertex.changed = 1;
            }
        }
    });
    // The direct writes above went round SetVertexPos, so the change is counted here, once for the
    // object, and not at all if no vertex was live.
    if (o.liveVertexCount > 0)
        o.RaiseChangeCount();
}

void ReportIniFailure(const MIniFile& ini)
{
    DebugPrint((L"Import option: cannot read or write " + ini.FileName() + L"\r\n").c_str(), 1);
}

} // namespace

const MImportDialogSetup& GetImportDialogSetup(MImportDialogKind kind)
{
    // The rows stand in the order of MImportDialogKind, so a new kind needs its row at the
    // matching place.
    return kSetups[int(kind)];
}

MImportOptionValues MakeImportOptionValues(MImportDialogKind kind)
{
    const MImportDialogSetup& setup = GetImportDialogSetup(kind);
    MImportOptionValues v;
    v.kind = kind;
    v.scaleMode = gIniInfo.ImportScale == 1 ? 1 : 0;
    v.axisX = setup.axisX;
    v.axisY = setup.axisY;
    v.axisZ = setup.axisZ;
    v.checkFlipX = setup.checkFlipX;
    if (setup.templateName)
        v.templateName = setup.templateName;
    // Read after the setup row so that the stored choice wins: DXF has no template in its row and
    // takes ImportAxis, or an empty name. If the ini file cannot be loaded, the record keeps the
    // values it has.
    if (kind == MImportDialogKind::Obj || kind == MImportDialogKind::Dxf) {
        MIniFile ini(gIniPath);
        if (!ini.IsLoaded())
            ReportIniFailure(ini);
        else if (kind == MImportDialogKind::Obj) {
            v.checkInvertV = ini.ReadBool(kObjSection, L"InvertV", false);
            v.checkJoinVertex = ini.ReadBool(kObjSection, L"JoinVertex", true);
        } else {
            v.templateName = ini.ReadString(kDxfSection, L"ImportAxis", L"");
        }
    }
    return v;
}

void SaveImportOptionValues(const MImportOptionValues& values)
{
    if (values.kind != MImportDialogKind::Obj && values.kind != MImportDialogKind::Dxf)
        return;
    MIniFile ini(gIniPath);
    bool ok = ini.IsLoaded();
    // The first failure stops the writes that follow and UpdateFile too, so the file is updated
    // only when all the values were taken, and one report covers any failure.
    if (ok && values.kind == MImportDialogKind::Obj) {
        ok = ini.WriteBool(kObjSection, L"InvertV", values.checkInvertV) &&
             ini.WriteBool(kObjSection, L"JoinVertex", values.checkJoinVertex);
    } else if (ok) {
        ok = ini.WriteString(kDxfSection, L"ImportAxis", values.templateName);
    }
    if (!ok || !ini.UpdateFile())
        ReportIniFailure(ini);
}

void SetImportDialogHost(MImportDialogHost* host)
{
    gImportDialogHost = host;
}

MImportDialogHost* GetImportDialogHost()
{
    return gImportDialogHost;
}

bool RunImportDialog(MImportOptionValues& values, MDocument* document, int faceFlag)
{
    MBoundingBox box;
    for (int i = 0; i < document->objectCount; ++i)
        if (const MObject* o = document->objects[i])
            o->GetBoundingBox(box);
    if (!box.IsValid())
        return false;
    const float size = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
    // Put this way round, the test also turns away a NaN size, which size <= 0 would let through.
    // It keeps the division below from meeting zero.
    if (!(size > 0.0f))
        return false;

    values.modelSize = size;
    values.fitScale = 200.0f / size;
    values.scale = 1.0f;
    values.checkCenter = false;
    // Worked out before the host is asked, so that without a host the conversion still matches the
    // opening axes.
    values.conversion = UpdateConversion(values.axisX, values.axisY, values.axisZ, values.checkFlipX,
                                         values.checkInvertFace);
    if (gImportDialogHost)
        gImportDialogHost->RunImportOptionDialog(values);

    const float scale = values.scale;
    // Taken in the file's own axes, before the mapping; when centring is off it is the origin and
    // the subtraction changes nothing.
    const MPoint centre = values.checkCenter ? (box.min + box.max) * 0.5f : MPoint{};
    const MFileConversion& c = values.conversion;
    for (int i = 0; i < document->objectCount; ++i)
        if (MObject* o = document->objects[i])
            MapVertices(*o, [&](const MPoint& p) {
                const MPoint d = p - centre;
                // Each row is scaled by one file coordinate and the three are summed. With x from
                // 2 to 6, centring on and a scale of 50, a vertex at x = 6 has d.x = 2 and gets
                // 100 times rowX from it.
                return (c.rowX * d.x + c.rowY * d.y + c.rowZ * d.z) * scale;
            });
    // With a faceFlag of 1 the faces are inverted when flipFaces is false; with 0, when it is
    // true.
    if (faceFlag != int(c.flipFaces)) {
        for (int i = 0; i < document->objectCount; ++i)
            if (MObject* o = document->objects[i])
                o->InvertAllFaces();
    }
    return true;
}
