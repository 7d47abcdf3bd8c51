/* The plug-in interface of the modeller, for plug-ins written in C.
 *
 * A plug-in is a shared object that exports the entry points below (plain C
 * names). The host calls ZRCheckVersion with ZR_INTERFACE_VERSION, ZRInit at
 * every load, ZRGetPlugInID, ZRGetPlugInType and the enumerators when it
 * probes the file, and the type's own entry points afterwards. The functions
 * that the program exports (ZR_, ZRDoc_, ZRScene_, ZRObj_, ZRMat_,
 * ZRMatrix_, ZRXmlElem_) are resolved when the plug-in is loaded.
 *
 * Handles are opaque tokens, checked on every call: a handle whose object,
 * material, scene, element or document is gone gets a neutral result
 * (0, null, false), never a crash. 8-bit texts are in the program's ANSI
 * code page, XML texts in UTF-8. BOOL values are 32-bit ints.
 */
#ifndef ZRPLUGIN_H
#define ZRPLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZR_INTERFACE_VERSION 0x3004

typedef int32_t ZRBOOL;

typedef struct ZRDocumentTag* ZRDocument;
typedef struct ZRObjectTag* ZRObject;
typedef struct ZRMaterialTag* ZRMaterial;
typedef struct ZRSceneTag* ZRScene;
typedef struct ZRXmlElementTag* ZRXmlElement;
typedef struct ZRCursorTag* ZRCursor;

/* Plug-in types (the result of ZRGetPlugInType). */
#define ZR_PLUGIN_IMPORT 1
#define ZR_PLUGIN_EXPORT 2
#define ZR_PLUGIN_CREATE 3
#define ZR_PLUGIN_OBJECT 4
#define ZR_PLUGIN_SELECT 5
#define ZR_PLUGIN_STATION 6
#define ZR_PLUGIN_COMMAND 7

/* One named value; an array of them ends with a pair whose name is null.
 * The value is the datum itself for handles, else a pointer to it. */
typedef struct ZROption {
    const char* name;
    intptr_t value;
} ZROption;

/* The import/export option record of ZR_ShowFileDialog, ZR_ImportAxis and
 * ZR_ExportAxis. Axis values index the directions +X, -X, +Y, -Y, +Z, -Z. */
typedef struct ZRFileOption {
    int32_t reserved[2];
    float scale;
    const char* axisTemplate;
    int32_t axisX;
    int32_t axisY;
    int32_t axisZ;
} ZRFileOption;

/* The sender of ZR_SendMessage and its options (for message 100 a pointer
 * to an int). */
typedef struct ZRMessage {
    uint32_t productId;
    uint32_t pluginId;
    int32_t index;
    void* option;
} ZRMessage;

/* The in and out fields of ZRXmlElem_Value. */
typedef struct ZRXmlValue {
    intptr_t first;
    intptr_t second;
    intptr_t third;
} ZRXmlValue;

/* Events delivered to ZROnEvent. */
#define ZR_EVENT_INITIALIZE 1
#define ZR_EVENT_ACTIVATE 100
#define ZR_EVENT_MESSAGE 103
#define ZR_EVENT_LBUTTON_DOWN 120
#define ZR_EVENT_LBUTTON_MOVE 121
#define ZR_EVENT_LBUTTON_UP 122
#define ZR_EVENT_MBUTTON_DOWN 123
#define ZR_EVENT_MBUTTON_MOVE 124
#define ZR_EVENT_MBUTTON_UP 125
#define ZR_EVENT_RBUTTON_DOWN 126
#define ZR_EVENT_RBUTTON_MOVE 127
#define ZR_EVENT_RBUTTON_UP 128
#define ZR_EVENT_MOUSE_MOVE 129
#define ZR_EVENT_MOUSE_WHEEL 130
#define ZR_EVENT_KEY_DOWN 140
#define ZR_EVENT_KEY_UP 141
#define ZR_EVENT_LOAD_XML 200
#define ZR_EVENT_SAVE_XML 202

/* Bits of "button_state". */
#define ZR_BUTTON_LEFT 0x01
#define ZR_BUTTON_RIGHT 0x02
#define ZR_BUTTON_SHIFT 0x04
#define ZR_BUTTON_CTRL 0x08
#define ZR_BUTTON_MIDDLE 0x10
#define ZR_BUTTON_ALT 0x20

/* Entry points a plug-in exports. */
typedef uint32_t (*ZRCheckVersionProc)(uint32_t hostVersion);
typedef ZRBOOL (*ZRInitProc)(const char* programPath);
typedef void (*ZRGetPlugInIDProc)(uint32_t* productId, uint32_t* pluginId);
typedef int32_t (*ZRGetPlugInTypeProc)(void);
typedef const char* (*ZREnumStringProc)(int32_t index);
typedef const char* (*ZREnumFileTypeProc)(int32_t index);
typedef const char* (*ZREnumFileExtProc)(int32_t index);
typedef ZRBOOL (*ZRCreateProc)(int32_t index, ZRDocument document);
typedef ZRBOOL (*ZRModifyObjectProc)(int32_t index, ZRDocument document);
typedef ZRBOOL (*ZRModifySelectProc)(int32_t index, ZRDocument document);
typedef ZRBOOL (*ZROnEventProc)(ZRDocument document, int32_t event, void* option);

/* A station callback run as a temporary tool. */
typedef ZRBOOL (*ZRStationCallbackProc)(ZRDocument document, void* option);

/* ---- Application ---- */
void* ZR_GetWindowHandle(void);
ZRObject ZR_CreateObject(void);
ZRMaterial ZR_CreateMaterial(void);
void ZR_ShowFileDialog(const char* title, ZRFileOption* option);
void ZR_ImportAxis(const ZRFileOption* option, float* points, int32_t count);
void ZR_ExportAxis(const ZRFileOption* option, float* points, int32_t count);
/* The header (bitmap info and colours) and pixel blocks come from malloc;
 * free them with free. */
ZRBOOL ZR_LoadImage(const char* fileName, void** header, void** pixels, uint32_t reserved);
/* kind: 1 program folder, 2 program file, 3 settings file, 4 Data folder,
 * 5 Plugins folder. False when the path does not fit size bytes. */
ZRBOOL ZR_GetSystemPath(char* buffer, int32_t size, int32_t kind);
void ZR_RefreshView(void* option);
ZRBOOL ZR_StationCallback(ZRStationCallbackProc callback, void* option);
ZRBOOL ZR_SendMessage(int32_t message, ZRMessage* record);

/* ---- Document ---- */
int32_t ZRDoc_GetObjectCount(ZRDocument document);
ZRObject ZRDoc_GetObject(ZRDocument document, int32_t index);
int32_t ZRDoc_GetCurrentObjectIndex(ZRDocument document);
void ZRDoc_SetCurrentObjectIndex(ZRDocument document, int32_t index);
int32_t ZRDoc_AddObject(ZRDocument document, ZRObject object);
int32_t ZRDoc_InsertObject(ZRDocument document, ZRObject object, ZRObject reference);
ZRBOOL ZRDoc_DeleteObject(ZRDocument document, int32_t index);
int32_t ZRDoc_GetObjectIndex(ZRDocument document, ZRObject object);
int32_t ZRDoc_GetMaterialCount(ZRDocument document);
ZRMaterial ZRDoc_GetMaterial(ZRDocument document, int32_t index);
int32_t ZRDoc_GetCurrentMaterialIndex(ZRDocument document);
void ZRDoc_SetCurrentMaterialIndex(ZRDocument document, int32_t index);
int32_t ZRDoc_AddMaterial(ZRDocument document, ZRMaterial material);
ZRBOOL ZRDoc_DeleteMaterial(ZRDocument document, int32_t index);
/* kind: 1 texture, 2 alpha map, 3 bump map, 4 and 5 further folders. */
ZRBOOL ZRDoc_FindMappingFile(ZRDocument document, char* buffer, int32_t size, const char* fileName, int32_t kind);
void ZRDoc_Compact(ZRDocument document);
ZRBOOL ZRDoc_ClearSelect(ZRDocument document, int32_t flags);
ZRBOOL ZRDoc_AddSelectVertex(ZRDocument document, int32_t object, int32_t vertex);
ZRBOOL ZRDoc_DeleteSelectVertex(ZRDocument document, int32_t object, int32_t vertex);
ZRBOOL ZRDoc_IsSelectVertex(ZRDocument document, int32_t object, int32_t vertex);
ZRBOOL ZRDoc_AddSelectLine(ZRDocument document, int32_t object, int32_t face, int32_t corner);
ZRBOOL ZRDoc_DeleteSelectLine(ZRDocument document, int32_t object, int32_t face, int32_t corner);
ZRBOOL ZRDoc_IsSelectLine(ZRDocument document, int32_t object, int32_t face, int32_t corner);
ZRBOOL ZRDoc_AddSelectFace(ZRDocument document, int32_t object, int32_t face);
ZRBOOL ZRDoc_DeleteSelectFace(ZRDocument document, int32_t object, int32_t face);
ZRBOOL ZRDoc_IsSelectFace(ZRDocument document, int32_t object, int32_t face);
ZRBOOL ZRDoc_AddSelectUVVertex(ZRDocument document, int32_t object, int32_t face, int32_t corner);
ZRBOOL ZRDoc_DeleteSelectUVVertex(ZRDocument document, int32_t object, int32_t face, int32_t corner);
ZRBOOL ZRDoc_IsSelectUVVertex(ZRDocument document, int32_t object, int32_t face, int32_t corner);
/* view: 0 perspective, 1 top, 2 front, 3 left; it becomes current. */
ZRScene ZRDoc_GetScene(ZRDocument document, int32_t view);
ZRObject ZRDoc_GetParentObject(ZRDocument document, ZRObject object);
int32_t ZRDoc_GetChildObjectCount(ZRDocument document, ZRObject object);
ZRObject ZRDoc_GetChildObject(ZRDocument document, ZRObject object, int32_t index);
void ZRDoc_GetGlobalMatrix(ZRDocument document, ZRObject object, float matrix[16]);
void ZRDoc_GetGlobalInverseMatrix(ZRDocument document, ZRObject object, float matrix[16]);

/* ---- Scene ---- */
void ZRScene_InitSize(ZRScene scene, int32_t width, int32_t height);
void ZRScene_GetProjMatrix(ZRScene scene, float matrix[16]);
void ZRScene_GetViewMatrix(ZRScene scene, float matrix[16]);
void ZRScene_FloatValue(ZRScene scene, int32_t id, float* values);
/* flags: one BOOL per face slot (ZRObj_GetFaceCount). */
ZRBOOL ZRScene_GetVisibleFace(ZRScene scene, ZRObject object, ZRBOOL* flags);

/* ---- Object ---- */
void ZRObj_Delete(ZRObject object);
ZRObject ZRObj_Clone(ZRObject object);
ZRBOOL ZRObj_Merge(ZRObject object, ZRObject other);
ZRBOOL ZRObj_Freeze(ZRObject object, int32_t flags);
void ZRObj_GetName(ZRObject object, char* buffer, int32_t size);
void ZRObj_SetName(ZRObject object, const char* name);
int32_t ZRObj_OptimizeVertex(ZRObject object, float distance, const uint8_t* flags);
ZRBOOL ZRObj_Compact(ZRObject object);
int32_t ZRObj_GetVertexCount(ZRObject object);
void ZRObj_GetVertex(ZRObject object, int32_t index, float position[3]);
void ZRObj_SetVertex(ZRObject object, int32_t index, const float position[3]);
void ZRObj_GetVertexArray(ZRObject object, float* positions);
int32_t ZRObj_AddVertex(ZRObject object, const float position[3]);
ZRBOOL ZRObj_DeleteVertex(ZRObject object, int32_t index, ZRBOOL deleteFaces);
int32_t ZRObj_GetVertexRefCount(ZRObject object, int32_t index);
int32_t ZRObj_GetVertexUniqueID(ZRObject object, int32_t index);
int32_t ZRObj_GetVertexIndexFromUniqueID(ZRObject object, int32_t uid);
int32_t ZRObj_GetVertexRelatedFaces(ZRObject object, int32_t index, int32_t* faces);
uint32_t ZRObj_GetVertexColor(ZRObject object, int32_t index);
void ZRObj_SetVertexColor(ZRObject object, int32_t index, uint32_t color);
float ZRObj_GetVertexWeight(ZRObject object, int32_t index);
void ZRObj_SetVertexWeight(ZRObject object, int32_t index, float weight);
void ZRObj_CopyVertexAttribute(ZRObject object, int32_t index, ZRObject source, int32_t sourceIndex);
int32_t ZRObj_GetFaceCount(ZRObject object);
int32_t ZRObj_GetFacePointCount(ZRObject object, int32_t face);
void ZRObj_GetFacePointArray(ZRObject object, int32_t face, int32_t* vertices);
void ZRObj_GetFaceCoordinateArray(ZRObject object, int32_t face, float* uvs);
void ZRObj_SetFaceCoordinateArray(ZRObject object, int32_t face, const float* uvs);
int32_t ZRObj_GetFaceMaterial(ZRObject object, int32_t face);
void ZRObj_SetFaceMaterial(ZRObject object, int32_t face, int32_t material);
int32_t ZRObj_GetFaceUniqueID(ZRObject object, int32_t face);
int32_t ZRObj_GetFaceIndexFromUniqueID(ZRObject object, int32_t uid);
uint32_t ZRObj_GetFaceVertexColor(ZRObject object, int32_t face, int32_t corner);
void ZRObj_SetFaceVertexColor(ZRObject object, int32_t face, int32_t corner, uint32_t color);
ZRBOOL ZRObj_GetFaceVisible(ZRObject object, int32_t face);
void ZRObj_SetFaceVisible(ZRObject object, int32_t face, ZRBOOL visible);
int32_t ZRObj_AddFace(ZRObject object, int32_t count, const int32_t* vertices);
ZRBOOL ZRObj_DeleteFace(ZRObject object, int32_t face, ZRBOOL deleteVertices);
ZRBOOL ZRObj_InvertFace(ZRObject object, int32_t face);
int32_t ZRObj_GetVisible(ZRObject object);
void ZRObj_SetVisible(ZRObject object, int32_t visible);
int32_t ZRObj_GetPatchType(ZRObject object);
void ZRObj_SetPatchType(ZRObject object, int32_t type);
int32_t ZRObj_GetPatchSegment(ZRObject object);
void ZRObj_SetPatchSegment(ZRObject object, int32_t segments);
int32_t ZRObj_GetShading(ZRObject object);
void ZRObj_SetShading(ZRObject object, int32_t shading);
float ZRObj_GetSmoothAngle(ZRObject object);
void ZRObj_SetSmoothAngle(ZRObject object, float degrees);
int32_t ZRObj_GetMirrorType(ZRObject object);
void ZRObj_SetMirrorType(ZRObject object, int32_t type);
int32_t ZRObj_GetMirrorAxis(ZRObject object);
void ZRObj_SetMirrorAxis(ZRObject object, int32_t axis);
float ZRObj_GetMirrorDistance(ZRObject object);
void ZRObj_SetMirrorDistance(ZRObject object, float distance);
int32_t ZRObj_GetLatheType(ZRObject object);
void ZRObj_SetLatheType(ZRObject object, int32_t type);
int32_t ZRObj_GetLatheAxis(ZRObject object);
void ZRObj_SetLatheAxis(ZRObject object, int32_t axis);
int32_t ZRObj_GetLatheSegment(ZRObject object);
void ZRObj_SetLatheSegment(ZRObject object, int32_t segments);
int32_t ZRObj_GetIntValue(ZRObject object, int32_t id);
void ZRObj_SetIntValue(ZRObject object, int32_t id, int32_t value);
void ZRObj_GetFloatArray(ZRObject object, int32_t id, float* values);
void ZRObj_SetFloatArray(ZRObject object, int32_t id, const float* values);

/* ---- Material ---- */
void ZRMat_Delete(ZRMaterial material);
void ZRMat_GetName(ZRMaterial material, char* buffer, int32_t size);
void ZRMat_SetName(ZRMaterial material, const char* name);
void ZRMat_GetColor(ZRMaterial material, float rgb[3]);
void ZRMat_SetColor(ZRMaterial material, const float rgb[3]);
float ZRMat_GetAlpha(ZRMaterial material);
float ZRMat_GetDiffuse(ZRMaterial material);
float ZRMat_GetAmbient(ZRMaterial material);
float ZRMat_GetEmission(ZRMaterial material);
float ZRMat_GetSpecular(ZRMaterial material);
float ZRMat_GetPower(ZRMaterial material);
void ZRMat_SetAlpha(ZRMaterial material, float value);
void ZRMat_SetDiffuse(ZRMaterial material, float value);
void ZRMat_SetAmbient(ZRMaterial material, float value);
void ZRMat_SetEmission(ZRMaterial material, float value);
void ZRMat_SetSpecular(ZRMaterial material, float value);
void ZRMat_SetPower(ZRMaterial material, float value);
void ZRMat_GetTextureName(ZRMaterial material, char* buffer, int32_t size);
void ZRMat_GetAlphaName(ZRMaterial material, char* buffer, int32_t size);
void ZRMat_GetBumpName(ZRMaterial material, char* buffer, int32_t size);
void ZRMat_SetTextureName(ZRMaterial material, const char* fileName);
void ZRMat_SetAlphaName(ZRMaterial material, const char* fileName);
void ZRMat_SetBumpName(ZRMaterial material, const char* fileName);
int32_t ZRMat_GetIntValue(ZRMaterial material, int32_t id);
void ZRMat_SetIntValue(ZRMaterial material, int32_t id, int32_t value);
void ZRMat_GetFloatArray(ZRMaterial material, int32_t id, float values[3]);
void ZRMat_SetFloatArray(ZRMaterial material, int32_t id, const float values[3]);

/* ---- Matrix and XML element ---- */
void ZRMatrix_FloatValue(float matrix[16], int32_t id, float* values);
void ZRXmlElem_Value(ZRXmlElement element, int32_t id, ZRXmlValue* value);

#ifdef __cplusplus
}
#endif

#endif
