/* A plug-in of the tests' own, written against plugin/zrplugin.h alone. One
 * source builds every variant: the kind it is (ZRT_COMMAND, ZRT_MENU,
 * ZRT_STATION, ZRT_IMPORT, ZRT_EXPORT_KIND, and ZRT_ECHO_MENU and
 * ZRT_ECHO_FILE, which enumerate texts they are given) or the fault it has (ZRT_OLDVERSION,
 * ZRT_NOID, ZRT_DUPLICATE, ZRT_INITFAIL, ZRT_NOENUM, ZRT_NULLNAME). The tests
 * read what it saw through zrt_state, which they reach by opening the file
 * themselves (the open keeps its statics alive between the host's loads). */
#include <stddef.h>
#include <string.h>

#include "plugin/zrplugin.h"
#include "tests/plugin/zrt_state.h"

#if defined(_WIN32)
#define ZRT_EXPORT __declspec(dllexport)
#else
/* Keeps the entry points visible to a lookup by name even when the build hides symbols by default. */
#define ZRT_EXPORT __attribute__((visibility("default")))
#endif


/* Starts as all zeros, so by default ZROnEvent answers 0, nothing is committed on release and a
   save adds no XML. */
static ZrtState state;

/* The pointer leads straight into this library's static data: a test can both read results and set
   switches through it, but only while the library stays loaded. */
ZRT_EXPORT ZrtState* zrt_state(void)
{
    return &state;
}

#if defined(ZRT_COMMAND)
/* ZRT_TYPE is compared by the preprocessor further down, so the ZR_PLUGIN_ names must be macros.
   Enum constants would count as 0 there, and every variant would then be built with ZRCreate. */
#define ZRT_TYPE ZR_PLUGIN_COMMAND
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 7u
#elif defined(ZRT_STATION)
#define ZRT_TYPE ZR_PLUGIN_STATION
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 6u
#elif defined(ZRT_IMPORT)
#define ZRT_TYPE ZR_PLUGIN_IMPORT
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 1u
#elif defined(ZRT_EXPORT_KIND)
#define ZRT_TYPE ZR_PLUGIN_EXPORT
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 2u
#elif defined(ZRT_ECHO_MENU)
#define ZRT_TYPE ZR_PLUGIN_CREATE
#define ZRT_PRODUCT 0x5A525402u
#define ZRT_ID 0x3Eu
#elif defined(ZRT_ECHO_FILE)
#define ZRT_TYPE ZR_PLUGIN_IMPORT
#define ZRT_PRODUCT 0x5A525402u
#define ZRT_ID 0x1Eu
#elif defined(ZRT_DUPLICATE)
/* The menu plug-in's IDs from another file. */
#define ZRT_TYPE ZR_PLUGIN_CREATE
/* This pair has to stay equal to the one in the last branch, or there is no duplicate left to
   detect. */
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 3u
#elif defined(ZRT_INITFAIL)
#define ZRT_TYPE ZR_PLUGIN_CREATE
/* No other variant uses this pair, so a clash of IDs cannot hide the failure of ZRInit. */
#define ZRT_PRODUCT 0x5A525401u
#define ZRT_ID 0x30u
#else
/* The plain menu plug-in, and also the variants with a fault that have no branch above. Those
   differ only in the functions that follow. */
#define ZRT_TYPE ZR_PLUGIN_CREATE
#define ZRT_PRODUCT 0x5A525400u
#define ZRT_ID 3u
#endif

ZRT_EXPORT uint32_t ZRCheckVersion(uint32_t version)
{
#if defined(ZRT_OLDVERSION)
    (void)version;
    return 0;
#else
    /* Answers with the version this plug-in was built for if the caller's is at least as high, and
       with 0 as a refusal if the caller is older. */
    return version >= ZR_INTERFACE_VERSION ? ZR_INTERFACE_VERSION : 0;
#endif
}

ZRT_EXPORT ZRBOOL ZRInit(const char* programPath)
{
    (void)programPath;
    /* Counted before the result is chosen, so a failing start is counted too. */
    ++state.inits;
#if defined(ZRT_INITFAIL)
    return 0;
#else
    return 1;
#endif
}

#if !defined(ZRT_NOID)
/* Left out entirely in the ZRT_NOID variant, so looking the name up in that file finds nothing. */
ZRT_EXPORT void ZRGetPlugInID(uint32_t* productId, uint32_t* pluginId)
{
    *productId = ZRT_PRODUCT;
    *pluginId = ZRT_ID;
}
#endif

ZRT_EXPORT int32_t ZRGetPlugInType(void)
{
    return ZRT_TYPE;
}

#if defined(ZRT_ECHO_MENU) || defined(ZRT_ECHO_FILE)
/* The texts the enumerators give, set by whoever loaded the file: display
 * names, file type descriptions and extension lists, each list ended by a
 * null. */
ZRT_EXPORT const char* zrt_echo[3][5];

static const char* Echo(int list, int32_t index)
{
    /* The bound ends a list that fills all five places: index 5 gives null without reading past
       the row. */
    return index >= 0 && index < 5 ? zrt_echo[list][index] : NULL;
}

ZRT_EXPORT const char* ZREnumString(int32_t index)
{
    return Echo(0, index);
}

ZRT_EXPORT const char* ZREnumFileType(int32_t index)
{
    return Echo(1, index);
}

ZRT_EXPORT const char* ZREnumFileExt(int32_t index)
{
    return Echo(2, index);
}
#elif defined(ZRT_IMPORT) || defined(ZRT_EXPORT_KIND)
ZRT_EXPORT const char* ZREnumFileType(int32_t index)
{
    return index == 0 ? "desc" : NULL;
}

ZRT_EXPORT const char* ZREnumFileExt(int32_t index)
{
    /* One entry carries two extensions separated by a semicolon. It shares index 0 with the
       description above, which pairs the two lists. */
    return index == 0 ? "bmp;jpg" : NULL;
}
#elif !defined(ZRT_NOENUM)
ZRT_EXPORT const char* ZREnumString(int32_t index)
{
#if defined(ZRT_NULLNAME)
    (void)index;
    /* The function exists but has no name even for index 0, unlike ZRT_NOENUM, where the function
       itself is absent. */
    return NULL;
#elif defined(ZRT_COMMAND)
    return index == 0 ? "Plug Tool" : NULL;
#elif defined(ZRT_STATION)
    return index == 0 ? "Plug Station" : NULL;
#else
    static const char* names[] = {"Plug Box", "Plug Two", "Plug Three"};
    return index >= 0 && index < 3 ? names[index] : NULL;
#endif
}
#endif

static void KeepMouse(void* option)
{
    const ZROption* pair;
    /* The list ends at an entry without a name, and a null option counts as an empty list. The
       scene is held in the value itself; for the other names the value is the address of a number,
       32 bits wide except for the key, which has 16. Reading with the wrong width would take in
       neighbouring bytes. */
    for (pair = (const ZROption*)option; pair && pair->name; ++pair) {
        if (strcmp(pair->name, "scene") == 0)
            state.lastScene = pair->value;
        else if (strcmp(pair->name, "button_state") == 0)
            state.lastButtonState = *(const int32_t*)pair->value;
        else if (strcmp(pair->name, "mouse_pos_x") == 0)
            state.lastX = *(const int32_t*)pair->value;
        else if (strcmp(pair->name, "mouse_pos_y") == 0)
            state.lastY = *(const int32_t*)pair->value;
        else if (strcmp(pair->name, "mouse_wheel") == 0)
            state.lastWheel = *(const int32_t*)pair->value;
        else if (strcmp(pair->name, "key") == 0)
            state.lastKey = *(const uint16_t*)pair->value;
    }
}

/* Returns the address of the value and not the value, so that a missing name (null) can be told
   from a value of 0. The address is good only as long as the caller's list. */
static intptr_t* Slot(void* option, const char* name)
{
    ZROption* pair;
    for (pair = (ZROption*)option; pair && pair->name; ++pair)
        if (strcmp(pair->name, name) == 0)
            return &pair->value;
    return NULL;
}

static void Commit(void)
{
    /* Carries the same IDs that ZRGetPlugInID reports. The record lives on this stack frame and is
       gone once Commit returns. */
    ZRMessage record = {ZRT_PRODUCT, ZRT_ID, 0, NULL};
    ZR_SendMessage(301, &record);
}

/* Moves the first vertex of the current object by x pixels / 10. */
static void MoveFirstVertex(ZRDocument document)
{
    /* Without a current object, or with one that has no vertices, the release changes nothing. */
    ZRObject object = ZRDoc_GetObject(document, ZRDoc_GetCurrentObjectIndex(document));
    float p[3];
    if (!object || ZRObj_GetVertexCount(object) < 1)
        return;
    ZRObj_GetVertex(object, 0, p);
    /* The step is a fixed 1.0 whatever the mouse did: a vertex at (0, 0, 0) goes to (1, 0, 0). */
    p[0] += 1.0f;
    ZRObj_SetVertex(object, 0, p);
}

ZRT_EXPORT ZRBOOL ZROnEvent(ZRDocument document, int32_t event, void* option)
{
    /* After 256 events the list stops growing, but the fields below still follow the newest event. */
    if (state.eventCount < 256)
        state.events[state.eventCount++] = event;
    state.lastDocument = document;
    /* What option points at depends on the event: a single number for activation, a list of named
       values for mouse and keys. The range test needs the codes from the left button press to the
       key release to be contiguous. */
    if (event == ZR_EVENT_ACTIVATE)
        state.lastActive = *(const int32_t*)option;
    else if (event >= ZR_EVENT_LBUTTON_DOWN && event <= ZR_EVENT_KEY_UP)
        KeepMouse(option);
    /* The vertex moves first, so the message goes out when the edit is already in the document. */
    if (event == ZR_EVENT_LBUTTON_UP && state.commitOnRelease) {
        MoveFirstVertex(document);
        Commit();
    }
    if (event == ZR_EVENT_MESSAGE)
        ++state.messages;
    if (event == ZR_EVENT_LOAD_XML || event == ZR_EVENT_SAVE_XML) {
        intptr_t* slot = Slot(option, "xml_elem");
        /* Set to null when the list has no element, so an element from an earlier event is not
           taken for this one. */
        state.lastElement = slot ? (ZRXmlElement)*slot : NULL;
        if (event == ZR_EVENT_SAVE_XML && state.lastElement) {
            ZRXmlValue value = {0, 0, 0};
            if (state.xmlMode == 1) {
                value.first = (intptr_t) "Data";
                ZRXmlElem_Value(state.lastElement, 257, &value);
            } else if (state.xmlMode == 2) {
                value.first = (intptr_t) "size";
                value.second = (intptr_t) "12";
                ZRXmlElem_Value(state.lastElement, 1027, &value);
            }
        }
    }
    /* A test picks the answer by event code, for example eventResult[202] = 1. Codes outside the
       table get 0 instead of a read beyond it. */
    return event >= 0 && event < 256 ? state.eventResult[event] : 0;
}

#if ZRT_TYPE == ZR_PLUGIN_CREATE
/* Counts each check but keeps only the first failing line, since later failures may follow from
   it. The do-while makes the macro a single statement. */
#define ZRT_CHECK(condition)                                \
    do {                                                    \
        ++state.checked;                                    \
        if (!(condition) && state.firstFailedLine == 0)     \
            state.firstFailedLine = __LINE__;               \
    } while (0)

/* The interface's edge cases as a plug-in meets them. */
static void CheckEdgeCases(ZRDocument document)
{
    ZRFileOption option = {{0, 0}, 2.0f, NULL, 0, 4, 3};
    float p[3] = {1, 2, 3};
    float matrix[16] = {0};
    float srt[9] = {1, 1, 1, 90, 0, 0, 0, 0, 0};
    float angles[3];
    char buffer[8] = "keep";
    ZRMessage record = {ZRT_PRODUCT, ZRT_ID, 1, NULL};
    ZRObject object = ZR_CreateObject();
    int32_t count = ZRDoc_GetObjectCount(document);

    /* The factor 2 applies both ways, so export does not undo import. Import takes (1, 2, 3) to
       (2, -6, 4): y is -(3*2) and z is 2*2. Export takes that to (4, 8, 12): y is 4*2 and z is
       6*2. */
    ZR_ImportAxis(&option, p, 1);
    ZRT_CHECK(p[0] == 2 && p[1] == -6 && p[2] == 4);
    ZR_ExportAxis(&option, p, 1);
    ZRT_CHECK(p[0] == 4 && p[1] == 8 && p[2] == 12);
    /* With this value the points must come back untouched, still (4, 8, 12). */
    option.axisZ = 6;
    ZR_ImportAxis(&option, p, 1);
    ZRT_CHECK(p[0] == 4 && p[1] == 8 && p[2] == 12);

    /* The count is one past the last index, so the document should report no current object, -1. */
    ZRDoc_SetCurrentObjectIndex(document, count);
    ZRT_CHECK(ZRDoc_GetCurrentObjectIndex(document) == -1);
    ZRT_CHECK(ZRDoc_GetScene(document, 4) == NULL);
    ZRT_CHECK(ZRDoc_GetScene(document, 2) != NULL);
    ZRT_CHECK(ZR_GetSystemPath(buffer, sizeof buffer, 6) == 0 && strcmp(buffer, "keep") == 0);
    ZRT_CHECK(ZR_SendMessage(102, &record) == 0);
    ZRT_CHECK(ZR_SendMessage(300, NULL) == 0);

    /* The object is still empty here. A refused patch type must not be stored, visibility keeps
       only its low four bits (0xFF reads back as 0x0F), and reads of vertices that do not exist
       give zeros. */
    ZRObj_SetPatchType(object, 4);
    ZRT_CHECK(ZRObj_GetPatchType(object) != 4);
    ZRObj_SetVisible(object, 0xFF);
    ZRT_CHECK(ZRObj_GetVisible(object) == 0x0F);
    ZRT_CHECK(ZRObj_GetVertexWeight(object, 0) == 0.0f);
    ZRObj_GetVertex(object, 3, p);
    ZRT_CHECK(p[0] == 0 && p[1] == 0 && p[2] == 0);
    ZRObj_GetName(object, buffer, 0);
    ZRT_CHECK(strcmp(buffer, "keep") == 0);
    ZRObj_Delete(object);
    ZRT_CHECK(ZRObj_GetVertexCount(object) == 0);

    /* The rotation of 90 goes in as the fourth float and comes back as the first angle. The
       comparison leaves 0.01 of room for rounding. */
    ZRMatrix_FloatValue(matrix, 516, srt);
    ZRMatrix_FloatValue(matrix, 258, angles);
    ZRT_CHECK(angles[0] > 89.99f && angles[0] < 90.01f);
    ZRT_CHECK(ZRDoc_GetObjectCount(document) == count);
}

/* A unit quad in a new object and a red material, both added to the
 * document; the handles stay with the plug-in. */
ZRT_EXPORT ZRBOOL ZRCreate(int32_t index, ZRDocument document)
{
    static const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    static const float red[3] = {1, 0, 0};
    int32_t vertices[4];
    int i;
    ZRObject object;
    ZRMaterial material;
    ++state.entryCalls;
    state.lastIndex = index;
    /* Index 1 runs the checks and adds nothing to the document. Any other index builds the quad. */
    if (index == 1) {
        CheckEdgeCases(document);
        return 1;
    }
    object = ZR_CreateObject();
    if (!object)
        return 0;
    ZRObj_SetName(object, "plugquad");
    for (i = 0; i < 4; ++i)
        vertices[i] = ZRObj_AddVertex(object, corners[i]);
    ZRObj_AddFace(object, 4, vertices);
    material = ZR_CreateMaterial();
    ZRMat_SetName(material, "plugred");
    ZRMat_SetColor(material, red);
    /* Adding the material yields the index that the face needs, so it happens inside this call.
       Face 0 is the quad, the object's only face. */
    ZRObj_SetFaceMaterial(object, 0, ZRDoc_AddMaterial(document, material));
    /* A negative index means the document did not take the object, so it is deleted here and no
       handles are kept. */
    if (ZRDoc_AddObject(document, object) < 0) {
        ZRObj_Delete(object);
        return 0;
    }
    state.keptObject = object;
    state.keptMaterial = material;
    state.keptScene = ZRDoc_GetScene(document, 0);
    state.keptDocument = document;
    return 1;
}
#endif

#if defined(ZRT_STATION)
/* A large triangle in a new object and a new material, neither named;
 * reports what the option points at. */
static ZRBOOL AddTriangle(ZRDocument document, void* option)
{
    static const float corners[3][3] = {{-150, -150, 0}, {150, -150, 0}, {0, 150, 0}};
    int32_t vertices[3];
    int i;
    ZRObject object = ZR_CreateObject();
    if (!object)
        return 0;
    for (i = 0; i < 3; ++i)
        vertices[i] = ZRObj_AddVertex(object, corners[i]);
    ZRObj_AddFace(object, 3, vertices);
    ZRObj_SetFaceMaterial(object, 0, ZRDoc_AddMaterial(document, ZR_CreateMaterial()));
    if (ZRDoc_AddObject(document, object) < 0) {
        ZRObj_Delete(object);
        return 0;
    }
    /* The caller's number is returned only after the triangle has been added, so a result of 0
       reports failure for an edit that was made. */
    return *(const ZRBOOL*)option;
}

/* What the station's own window does when the user asks it for an edit:
 * the triangle, run as a tool, reporting result. */
ZRT_EXPORT ZRBOOL zrt_station_edit(ZRBOOL result)
{
    /* Passes the address of a parameter, so AddTriangle has to run before ZR_StationCallback
       returns. */
    return ZR_StationCallback(AddTriangle, &result);
}
#endif

/* Reads and writes every vertex of an object once: the benchmark's loop. */
ZRT_EXPORT void zrt_touch_vertices(ZRObject object)
{
    /* The count is read once, which holds because the loop neither adds nor removes vertices. */
    const int32_t count = ZRObj_GetVertexCount(object);
    int32_t i;
    float p[3];
    for (i = 0; i < count; ++i) {
        ZRObj_GetVertex(object, i, p);
        p[1] += 1.0f;
        ZRObj_SetVertex(object, i, p);
    }
}
