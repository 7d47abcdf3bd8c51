/*
 * Turns the plug-in interface into a list of uniform calls that a test can loop over or pick from
 * by index. A caller fills one PluginCallArgs, takes entries from GetPluginCalls() and runs them
 * as call(args); the lambda spreads the record's fields over the real parameters. Return values
 * are dropped, save that the create and clone entries delete what they made. Outputs land in the
 * record, so one call's result can be the next call's input, and the order of calls matters.
 * Entries that need a buffer as large as the object first ask the interface for its size through
 * the record's helpers.
 */
#pragma once
// Every function of plugin/zrplugin.h, called with the handles, numbers and
// buffers of one argument record: the tests of stale and forged handles and
// the call-sequence fuzz target run the interface through it. The buffers
// are sized from the object's own counts, as a plug-in sizes them.
#include <cstdint>
#include <vector>

#include "plugin/zrplugin.h"

// The record owns its arrays and vectors but not what its handles and pointers refer to: it has no
// destructor that deletes an object or material, so that stays with the caller. The defaults give
// null handles and zero numbers, and a test sets just the fields its calls read. Calls also write
// here, so a reused record carries earlier results along.
struct PluginCallArgs {
    ZRDocument doc = nullptr;
    ZRObject obj = nullptr;
    // The second object of the entries that take two: the last argument of ZRDoc_InsertObject and
    // ZRObj_Merge, and the source of ZRObj_CopyVertexAttribute, where i[0] indexes obj and i[1]
    // indexes obj2.
    ZRObject obj2 = nullptr;
    ZRMaterial mat = nullptr;
    ZRScene scene = nullptr;
    ZRXmlElement xml = nullptr;
    // Integer parameters in the order the called function takes them, so the meaning changes from
    // entry to entry: an index, a type id, a flag or a count. For ZRDoc_AddSelectLine they are
    // three separate numbers; for ZRObj_AddFace i[0] is the number of points read from ints, so it
    // must not be above 64 there.
    int32_t i[3] = {};
    float real = 0.0f;
    uint32_t color = 0;
    // Used as a file name, an object or material name and a texture name alike. The record keeps
    // the bare pointer, so a string put here has to outlive the calls made with it.
    const char* name = "name";
    char text[64] = {};
    // Passed on as it is up to 64, so a test can try sizes that a function has to refuse: 0 stays
    // 0 and -1 stays -1, while 200 becomes 64 in TextSize().
    int32_t textSize = 64;
    // Input and output of the vector, matrix and float-array entries. Its 64 floats are the reason
    // for the limit in the axis entries: 21 points of three floats take 63, and a 22nd would run
    // past the end.
    float floats[64] = {};
    // Point indices, read by ZRObj_AddFace and written by ZRObj_GetFacePointArray. The latter is
    // given no size, so the faces of the objects under test may have at most 64 points.
    int32_t ints[64] = {};
    // Scale 1 and axis codes within 0..5, the range the axis functions accept, so by default those
    // entries get past the option check and do convert the floats.
    ZRFileOption fileOption{{0, 0}, 1.0f, nullptr, 0, 2, 4};
    // An option list ends at an entry with a null name, as XmlEventsTest builds it. Zeroed entries
    // therefore read as an empty list, and a test that fills some in should leave the last one
    // null, which allows three.
    ZROption options[4] = {};
    // Points at the options of this very record. A copied record would still point at the options
    // of the one it was copied from, so set the pointer again after a copy.
    ZRMessage message{0, 0, 0, options};
    // Three pointer-sized slots whose meaning depends on the type id in i[0]. Some ids read a slot
    // as a string or as the address of a result, so a plain number is not a fit value for those.
    ZRXmlValue xmlValue{0, 0, 0};
    // ZR_LoadImage gets this address for both of its pointer arguments, so if it writes both, the
    // later write is the one that stays.
    void* block = nullptr;
    void* option = nullptr;
    // These three vectors live in the record rather than in the helpers because the called
    // function writes to them after the helper has returned. A pointer from a helper holds until
    // the same helper runs again and refills its vector.
    std::vector<float> vertexFloats;
    std::vector<int32_t> related;
    std::vector<ZRBOOL> faceFlags;

    // At most the buffer; a plug-in that passes more is wrong beyond help.
    int32_t TextSize() const { return textSize < int32_t(sizeof text) ? textSize : int32_t(sizeof text); }
    // Three floats for each vertex and one more: 5 vertices give 16 floats, and none gives 1, so
    // the pointer is real even for an empty object or a handle that no longer resolves and counts
    // 0. The product is formed in size_t, which keeps a large count from overflowing int32_t.
    float* VertexFloats()
    {
        vertexFloats.assign(3 * size_t(ZRObj_GetVertexCount(obj)) + 1, 0.0f);
        return vertexFloats.data();
    }
    int32_t* RelatedFaces()
    {
        // With a null buffer the function just returns the number of faces, so the entry calls it
        // twice: here for the size and then for the indices.
        const int32_t n = ZRObj_GetVertexRelatedFaces(obj, i[0], nullptr);
        // A negative answer is taken as 0, as the cast to size_t would make it huge. The extra
        // element matters here: an empty vector may give a null data(), and null would turn the
        // real call into another size query.
        related.assign(size_t(n > 0 ? n : 0) + 1, 0);
        return related.data();
    }
    ZRBOOL* FaceFlags()
    {
        // One flag for each face of obj, not of the scene, since ZRScene_GetVisibleFace reports on
        // the object it is given. A quad alone gives 2 flags, the second being the spare one.
        faceFlags.assign(size_t(ZRObj_GetFaceCount(obj)) + 1, 0);
        return faceFlags.data();
    }
};

// The callback behind the ZR_StationCallback entry. It looks at neither argument, so the record's
// option pointer can hold anything, and it answers 1 whatever it is called with.
inline ZRBOOL CallTableStation(ZRDocument, void*)
{
    return 1;
}

// One row of the table. It holds two plain pointers, so rows are cheap to copy and need no
// cleanup.
struct PluginCall {
    // Spelled like the function that the row calls, so a test can say which call went wrong. Keep
    // the two in step when adding a row.
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing. Whatever a
    // call needs has to come in through the record.
    void (*call)(PluginCallArgs&);
};

// Rows that delete the record's own object or material leave the handle in the record. If the
// object belonged to no document, later rows then run with a stale handle, which is a case the
// tests want.
inline const std::vector<PluginCall>& GetPluginCalls()
{
    // Built once at the first call and shared by all source files that include this header, as the
    // function is inline. A caller that picks rows by index sees other functions behind its
    // numbers once a row is inserted in the middle. The axis rows turn a count outside 0..21 into
    // 21, so -1 and 500 both give 21 while 5 stays 5. The ZRMatrix_FloatValue row passes floats as
    // matrix and as values at once, so that function runs with overlapping arguments.
    static const std::vector<PluginCall> calls = {
        {"ZR_GetWindowHandle", [](PluginCallArgs&) { ZR_GetWindowHandle(); }},
        {"ZR_CreateObject", [](PluginCallArgs&) { ZRObj_Delete(ZR_CreateObject()); }},
        {"ZR_CreateMaterial", [](PluginCallArgs&) { ZRMat_Delete(ZR_CreateMaterial()); }},
        {"ZR_ShowFileDialog", [](PluginCallArgs& a) { ZR_ShowFileDialog(a.name, &a.fileOption); }},
        {"ZR_ImportAxis", [](PluginCallArgs& a) { ZR_ImportAxis(&a.fileOption, a.floats, a.i[0] < 0 || a.i[0] > 21 ? 21 : a.i[0]); }},
        {"ZR_ExportAxis", [](PluginCallArgs& a) { ZR_ExportAxis(&a.fileOption, a.floats, a.i[0] < 0 || a.i[0] > 21 ? 21 : a.i[0]); }},
        {"ZR_LoadImage", [](PluginCallArgs& a) { ZR_LoadImage(a.name, &a.block, &a.block, 0); }},
        {"ZR_GetSystemPath", [](PluginCallArgs& a) { ZR_GetSystemPath(a.text, a.TextSize(), a.i[0]); }},
        {"ZR_RefreshView", [](PluginCallArgs& a) { ZR_RefreshView(a.option); }},
        {"ZR_StationCallback", [](PluginCallArgs& a) { ZR_StationCallback(CallTableStation, a.option); }},
        {"ZR_SendMessage", [](PluginCallArgs& a) { ZR_SendMessage(a.i[0], &a.message); }},
        {"ZRDoc_GetObjectCount", [](PluginCallArgs& a) { ZRDoc_GetObjectCount(a.doc); }},
        {"ZRDoc_GetObject", [](PluginCallArgs& a) { ZRDoc_GetObject(a.doc, a.i[0]); }},
        {"ZRDoc_GetCurrentObjectIndex", [](PluginCallArgs& a) { ZRDoc_GetCurrentObjectIndex(a.doc); }},
        {"ZRDoc_SetCurrentObjectIndex", [](PluginCallArgs& a) { ZRDoc_SetCurrentObjectIndex(a.doc, a.i[0]); }},
        {"ZRDoc_AddObject", [](PluginCallArgs& a) { ZRDoc_AddObject(a.doc, a.obj); }},
        {"ZRDoc_InsertObject", [](PluginCallArgs& a) { ZRDoc_InsertObject(a.doc, a.obj, a.obj2); }},
        {"ZRDoc_DeleteObject", [](PluginCallArgs& a) { ZRDoc_DeleteObject(a.doc, a.i[0]); }},
        {"ZRDoc_GetObjectIndex", [](PluginCallArgs& a) { ZRDoc_GetObjectIndex(a.doc, a.obj); }},
        {"ZRDoc_GetMaterialCount", [](PluginCallArgs& a) { ZRDoc_GetMaterialCount(a.doc); }},
        {"ZRDoc_GetMaterial", [](PluginCallArgs& a) { ZRDoc_GetMaterial(a.doc, a.i[0]); }},
        {"ZRDoc_GetCurrentMaterialIndex", [](PluginCallArgs& a) { ZRDoc_GetCurrentMaterialIndex(a.doc); }},
        {"ZRDoc_SetCurrentMaterialIndex", [](PluginCallArgs& a) { ZRDoc_SetCurrentMaterialIndex(a.doc, a.i[0]); }},
        {"ZRDoc_AddMaterial", [](PluginCallArgs& a) { ZRDoc_AddMaterial(a.doc, a.mat); }},
        {"ZRDoc_DeleteMaterial", [](PluginCallArgs& a) { ZRDoc_DeleteMaterial(a.doc, a.i[0]); }},
        {"ZRDoc_FindMappingFile", [](PluginCallArgs& a) { ZRDoc_FindMappingFile(a.doc, a.text, a.TextSize(), a.name, a.i[0]); }},
        {"ZRDoc_Compact", [](PluginCallArgs& a) { ZRDoc_Compact(a.doc); }},
        {"ZRDoc_ClearSelect", [](PluginCallArgs& a) { ZRDoc_ClearSelect(a.doc, a.i[0]); }},
        {"ZRDoc_AddSelectVertex", [](PluginCallArgs& a) { ZRDoc_AddSelectVertex(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_DeleteSelectVertex", [](PluginCallArgs& a) { ZRDoc_DeleteSelectVertex(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_IsSelectVertex", [](PluginCallArgs& a) { ZRDoc_IsSelectVertex(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_AddSelectLine", [](PluginCallArgs& a) { ZRDoc_AddSelectLine(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_DeleteSelectLine", [](PluginCallArgs& a) { ZRDoc_DeleteSelectLine(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_IsSelectLine", [](PluginCallArgs& a) { ZRDoc_IsSelectLine(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_AddSelectFace", [](PluginCallArgs& a) { ZRDoc_AddSelectFace(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_DeleteSelectFace", [](PluginCallArgs& a) { ZRDoc_DeleteSelectFace(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_IsSelectFace", [](PluginCallArgs& a) { ZRDoc_IsSelectFace(a.doc, a.i[0], a.i[1]); }},
        {"ZRDoc_AddSelectUVVertex", [](PluginCallArgs& a) { ZRDoc_AddSelectUVVertex(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_DeleteSelectUVVertex", [](PluginCallArgs& a) { ZRDoc_DeleteSelectUVVertex(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_IsSelectUVVertex", [](PluginCallArgs& a) { ZRDoc_IsSelectUVVertex(a.doc, a.i[0], a.i[1], a.i[2]); }},
        {"ZRDoc_GetScene", [](PluginCallArgs& a) { ZRDoc_GetScene(a.doc, a.i[0]); }},
        {"ZRDoc_GetParentObject", [](PluginCallArgs& a) { ZRDoc_GetParentObject(a.doc, a.obj); }},
        {"ZRDoc_GetChildObjectCount", [](PluginCallArgs& a) { ZRDoc_GetChildObjectCount(a.doc, a.obj); }},
        {"ZRDoc_GetChildObject", [](PluginCallArgs& a) { ZRDoc_GetChildObject(a.doc, a.obj, a.i[0]); }},
        {"ZRDoc_GetGlobalMatrix", [](PluginCallArgs& a) { ZRDoc_GetGlobalMatrix(a.doc, a.obj, a.floats); }},
        {"ZRDoc_GetGlobalInverseMatrix", [](PluginCallArgs& a) { ZRDoc_GetGlobalInverseMatrix(a.doc, a.obj, a.floats); }},
        {"ZRScene_InitSize", [](PluginCallArgs& a) { ZRScene_InitSize(a.scene, a.i[0], a.i[1]); }},
        {"ZRScene_GetProjMatrix", [](PluginCallArgs& a) { ZRScene_GetProjMatrix(a.scene, a.floats); }},
        {"ZRScene_GetViewMatrix", [](PluginCallArgs& a) { ZRScene_GetViewMatrix(a.scene, a.floats); }},
        {"ZRScene_FloatValue", [](PluginCallArgs& a) { ZRScene_FloatValue(a.scene, a.i[0], a.floats); }},
        {"ZRScene_GetVisibleFace", [](PluginCallArgs& a) { ZRScene_GetVisibleFace(a.scene, a.obj, a.FaceFlags()); }},
        {"ZRObj_Delete", [](PluginCallArgs& a) { ZRObj_Delete(a.obj); }},
        {"ZRObj_Clone", [](PluginCallArgs& a) { ZRObj_Delete(ZRObj_Clone(a.obj)); }},
        {"ZRObj_Merge", [](PluginCallArgs& a) { ZRObj_Merge(a.obj, a.obj2); }},
        {"ZRObj_Freeze", [](PluginCallArgs& a) { ZRObj_Freeze(a.obj, a.i[0]); }},
        {"ZRObj_GetName", [](PluginCallArgs& a) { ZRObj_GetName(a.obj, a.text, a.TextSize()); }},
        {"ZRObj_SetName", [](PluginCallArgs& a) { ZRObj_SetName(a.obj, a.name); }},
        {"ZRObj_OptimizeVertex", [](PluginCallArgs& a) { ZRObj_OptimizeVertex(a.obj, a.real, nullptr); }},
        {"ZRObj_Compact", [](PluginCallArgs& a) { ZRObj_Compact(a.obj); }},
        {"ZRObj_GetVertexCount", [](PluginCallArgs& a) { ZRObj_GetVertexCount(a.obj); }},
        {"ZRObj_GetVertex", [](PluginCallArgs& a) { ZRObj_GetVertex(a.obj, a.i[0], a.floats); }},
        {"ZRObj_SetVertex", [](PluginCallArgs& a) { ZRObj_SetVertex(a.obj, a.i[0], a.floats); }},
        {"ZRObj_GetVertexArray", [](PluginCallArgs& a) { ZRObj_GetVertexArray(a.obj, a.VertexFloats()); }},
        {"ZRObj_AddVertex", [](PluginCallArgs& a) { ZRObj_AddVertex(a.obj, a.floats); }},
        {"ZRObj_DeleteVertex", [](PluginCallArgs& a) { ZRObj_DeleteVertex(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_GetVertexRefCount", [](PluginCallArgs& a) { ZRObj_GetVertexRefCount(a.obj, a.i[0]); }},
        {"ZRObj_GetVertexUniqueID", [](PluginCallArgs& a) { ZRObj_GetVertexUniqueID(a.obj, a.i[0]); }},
        {"ZRObj_GetVertexIndexFromUniqueID", [](PluginCallArgs& a) { ZRObj_GetVertexIndexFromUniqueID(a.obj, a.i[0]); }},
        {"ZRObj_GetVertexRelatedFaces", [](PluginCallArgs& a) { ZRObj_GetVertexRelatedFaces(a.obj, a.i[0], a.RelatedFaces()); }},
        {"ZRObj_GetVertexColor", [](PluginCallArgs& a) { ZRObj_GetVertexColor(a.obj, a.i[0]); }},
        {"ZRObj_SetVertexColor", [](PluginCallArgs& a) { ZRObj_SetVertexColor(a.obj, a.i[0], a.color); }},
        {"ZRObj_GetVertexWeight", [](PluginCallArgs& a) { ZRObj_GetVertexWeight(a.obj, a.i[0]); }},
        {"ZRObj_SetVertexWeight", [](PluginCallArgs& a) { ZRObj_SetVertexWeight(a.obj, a.i[0], a.real); }},
        {"ZRObj_CopyVertexAttribute", [](PluginCallArgs& a) { ZRObj_CopyVertexAttribute(a.obj, a.i[0], a.obj2, a.i[1]); }},
        {"ZRObj_GetFaceCount", [](PluginCallArgs& a) { ZRObj_GetFaceCount(a.obj); }},
        {"ZRObj_GetFacePointCount", [](PluginCallArgs& a) { ZRObj_GetFacePointCount(a.obj, a.i[0]); }},
        {"ZRObj_GetFacePointArray", [](PluginCallArgs& a) { ZRObj_GetFacePointArray(a.obj, a.i[0], a.ints); }},
        {"ZRObj_GetFaceCoordinateArray", [](PluginCallArgs& a) { ZRObj_GetFaceCoordinateArray(a.obj, a.i[0], a.floats); }},
        {"ZRObj_SetFaceCoordinateArray", [](PluginCallArgs& a) { ZRObj_SetFaceCoordinateArray(a.obj, a.i[0], a.floats); }},
        {"ZRObj_GetFaceMaterial", [](PluginCallArgs& a) { ZRObj_GetFaceMaterial(a.obj, a.i[0]); }},
        {"ZRObj_SetFaceMaterial", [](PluginCallArgs& a) { ZRObj_SetFaceMaterial(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_GetFaceUniqueID", [](PluginCallArgs& a) { ZRObj_GetFaceUniqueID(a.obj, a.i[0]); }},
        {"ZRObj_GetFaceIndexFromUniqueID", [](PluginCallArgs& a) { ZRObj_GetFaceIndexFromUniqueID(a.obj, a.i[0]); }},
        {"ZRObj_GetFaceVertexColor", [](PluginCallArgs& a) { ZRObj_GetFaceVertexColor(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_SetFaceVertexColor", [](PluginCallArgs& a) { ZRObj_SetFaceVertexColor(a.obj, a.i[0], a.i[1], a.color); }},
        {"ZRObj_GetFaceVisible", [](PluginCallArgs& a) { ZRObj_GetFaceVisible(a.obj, a.i[0]); }},
        {"ZRObj_SetFaceVisible", [](PluginCallArgs& a) { ZRObj_SetFaceVisible(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_AddFace", [](PluginCallArgs& a) { ZRObj_AddFace(a.obj, a.i[0], a.ints); }},
        {"ZRObj_DeleteFace", [](PluginCallArgs& a) { ZRObj_DeleteFace(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_InvertFace", [](PluginCallArgs& a) { ZRObj_InvertFace(a.obj, a.i[0]); }},
        {"ZRObj_GetVisible", [](PluginCallArgs& a) { ZRObj_GetVisible(a.obj); }},
        {"ZRObj_SetVisible", [](PluginCallArgs& a) { ZRObj_SetVisible(a.obj, a.i[0]); }},
        {"ZRObj_GetPatchType", [](PluginCallArgs& a) { ZRObj_GetPatchType(a.obj); }},
        {"ZRObj_SetPatchType", [](PluginCallArgs& a) { ZRObj_SetPatchType(a.obj, a.i[0]); }},
        {"ZRObj_GetPatchSegment", [](PluginCallArgs& a) { ZRObj_GetPatchSegment(a.obj); }},
        {"ZRObj_SetPatchSegment", [](PluginCallArgs& a) { ZRObj_SetPatchSegment(a.obj, a.i[0]); }},
        {"ZRObj_GetShading", [](PluginCallArgs& a) { ZRObj_GetShading(a.obj); }},
        {"ZRObj_SetShading", [](PluginCallArgs& a) { ZRObj_SetShading(a.obj, a.i[0]); }},
        {"ZRObj_GetSmoothAngle", [](PluginCallArgs& a) { ZRObj_GetSmoothAngle(a.obj); }},
        {"ZRObj_SetSmoothAngle", [](PluginCallArgs& a) { ZRObj_SetSmoothAngle(a.obj, a.real); }},
        {"ZRObj_GetMirrorType", [](PluginCallArgs& a) { ZRObj_GetMirrorType(a.obj); }},
        {"ZRObj_SetMirrorType", [](PluginCallArgs& a) { ZRObj_SetMirrorType(a.obj, a.i[0]); }},
        {"ZRObj_GetMirrorAxis", [](PluginCallArgs& a) { ZRObj_GetMirrorAxis(a.obj); }},
        {"ZRObj_SetMirrorAxis", [](PluginCallArgs& a) { ZRObj_SetMirrorAxis(a.obj, a.i[0]); }},
        {"ZRObj_GetMirrorDistance", [](PluginCallArgs& a) { ZRObj_GetMirrorDistance(a.obj); }},
        {"ZRObj_SetMirrorDistance", [](PluginCallArgs& a) { ZRObj_SetMirrorDistance(a.obj, a.real); }},
        {"ZRObj_GetLatheType", [](PluginCallArgs& a) { ZRObj_GetLatheType(a.obj); }},
        {"ZRObj_SetLatheType", [](PluginCallArgs& a) { ZRObj_SetLatheType(a.obj, a.i[0]); }},
        {"ZRObj_GetLatheAxis", [](PluginCallArgs& a) { ZRObj_GetLatheAxis(a.obj); }},
        {"ZRObj_SetLatheAxis", [](PluginCallArgs& a) { ZRObj_SetLatheAxis(a.obj, a.i[0]); }},
        {"ZRObj_GetLatheSegment", [](PluginCallArgs& a) { ZRObj_GetLatheSegment(a.obj); }},
        {"ZRObj_SetLatheSegment", [](PluginCallArgs& a) { ZRObj_SetLatheSegment(a.obj, a.i[0]); }},
        {"ZRObj_GetIntValue", [](PluginCallArgs& a) { ZRObj_GetIntValue(a.obj, a.i[0]); }},
        {"ZRObj_SetIntValue", [](PluginCallArgs& a) { ZRObj_SetIntValue(a.obj, a.i[0], a.i[1]); }},
        {"ZRObj_GetFloatArray", [](PluginCallArgs& a) { ZRObj_GetFloatArray(a.obj, a.i[0], a.floats); }},
        {"ZRObj_SetFloatArray", [](PluginCallArgs& a) { ZRObj_SetFloatArray(a.obj, a.i[0], a.floats); }},
        {"ZRMat_Delete", [](PluginCallArgs& a) { ZRMat_Delete(a.mat); }},
        {"ZRMat_GetName", [](PluginCallArgs& a) { ZRMat_GetName(a.mat, a.text, a.TextSize()); }},
        {"ZRMat_SetName", [](PluginCallArgs& a) { ZRMat_SetName(a.mat, a.name); }},
        {"ZRMat_GetColor", [](PluginCallArgs& a) { ZRMat_GetColor(a.mat, a.floats); }},
        {"ZRMat_SetColor", [](PluginCallArgs& a) { ZRMat_SetColor(a.mat, a.floats); }},
        {"ZRMat_GetAlpha", [](PluginCallArgs& a) { ZRMat_GetAlpha(a.mat); }},
        {"ZRMat_GetDiffuse", [](PluginCallArgs& a) { ZRMat_GetDiffuse(a.mat); }},
        {"ZRMat_GetAmbient", [](PluginCallArgs& a) { ZRMat_GetAmbient(a.mat); }},
        {"ZRMat_GetEmission", [](PluginCallArgs& a) { ZRMat_GetEmission(a.mat); }},
        {"ZRMat_GetSpecular", [](PluginCallArgs& a) { ZRMat_GetSpecular(a.mat); }},
        {"ZRMat_GetPower", [](PluginCallArgs& a) { ZRMat_GetPower(a.mat); }},
        {"ZRMat_SetAlpha", [](PluginCallArgs& a) { ZRMat_SetAlpha(a.mat, a.real); }},
        {"ZRMat_SetDiffuse", [](PluginCallArgs& a) { ZRMat_SetDiffuse(a.mat, a.real); }},
        {"ZRMat_SetAmbient", [](PluginCallArgs& a) { ZRMat_SetAmbient(a.mat, a.real); }},
        {"ZRMat_SetEmission", [](PluginCallArgs& a) { ZRMat_SetEmission(a.mat, a.real); }},
        {"ZRMat_SetSpecular", [](PluginCallArgs& a) { ZRMat_SetSpecular(a.mat, a.real); }},
        {"ZRMat_SetPower", [](PluginCallArgs& a) { ZRMat_SetPower(a.mat, a.real); }},
        {"ZRMat_GetTextureName", [](PluginCallArgs& a) { ZRMat_GetTextureName(a.mat, a.text, a.TextSize()); }},
        {"ZRMat_GetAlphaName", [](PluginCallArgs& a) { ZRMat_GetAlphaName(a.mat, a.text, a.TextSize()); }},
        {"ZRMat_GetBumpName", [](PluginCallArgs& a) { ZRMat_GetBumpName(a.mat, a.text, a.TextSize()); }},
        {"ZRMat_SetTextureName", [](PluginCallArgs& a) { ZRMat_SetTextureName(a.mat, a.name); }},
        {"ZRMat_SetAlphaName", [](PluginCallArgs& a) { ZRMat_SetAlphaName(a.mat, a.name); }},
        {"ZRMat_SetBumpName", [](PluginCallArgs& a) { ZRMat_SetBumpName(a.mat, a.name); }},
        {"ZRMat_GetIntValue", [](PluginCallArgs& a) { ZRMat_GetIntValue(a.mat, a.i[0]); }},
        {"ZRMat_SetIntValue", [](PluginCallArgs& a) { ZRMat_SetIntValue(a.mat, a.i[0], a.i[1]); }},
        {"ZRMat_GetFloatArray", [](PluginCallArgs& a) { ZRMat_GetFloatArray(a.mat, a.i[0], a.floats); }},
        {"ZRMat_SetFloatArray", [](PluginCallArgs& a) { ZRMat_SetFloatArray(a.mat, a.i[0], a.floats); }},
        {"ZRMatrix_FloatValue", [](PluginCallArgs& a) { ZRMatrix_FloatValue(a.floats, a.i[0], a.floats); }},
        {"ZRXmlElem_Value", [](PluginCallArgs& a) { ZRXmlElem_Value(a.xml, a.i[0], &a.xmlValue); }},
    };
    // The vector is const and lives until the program ends, so callers may keep references to its
    // rows.
    return calls;
}
