/*
 * Copies object properties into a vector of records indexed by slot, so edits touch the records
 * alone until they are written back. The slot index is the only link between a record and its
 * object, so the array given to the write must keep the order of the one that was loaded. The name
 * check reads the records, not the objects, and so compares against names edited but not yet
 * written. The two division functions translate between the stored segments and the number shown.
 */
#include "app/object_edit_records.h"

#include <cmath>

#include "model/object.h"
#include "platform/codepage.h"
#include "settings/language.h"

std::vector<ObjectEditRecord> LoadObjectRecords(MObject* const* objects, int count)
{
    std::vector<ObjectEditRecord> records(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        const MObject* object = objects[i];
        if (!object)
            continue;
        ObjectEditRecord& r = records[size_t(i)];
        r.exists = true;
        r.name = object->name;
        r.visible = object->visible;
        r.lock = object->lock ? 1 : 0;
        r.patchType = object->patchType;
        r.patchSegments = object->patchSegment;
        r.smoothing = object->shading;
        r.smoothAngle = object->smoothAngle;
        for (int c = 0; c < 3; ++c)
            r.color[c] = object->color[c];
        // A colorValid other than 1 loads as 0, and the write stores that 0 back.
        r.colorMode = object->colorValid == 1 ? 1 : 0;
        r.mirrorType = object->mirrorType;
        r.mirrorAxes = object->mirrorAxis;
        r.mirrorDistance = object->mirrorDistance;
        r.latheType = object->latheType;
        r.latheAxis = object->latheAxis;
        r.latheSegments = object->latheSegment;
    }
    return records;
}

void WriteBackObjectRecords(const std::vector<ObjectEditRecord>& records, MObject* const* objects, int count)
{
    for (int i = 0; i < count && size_t(i) < records.size(); ++i) {
        const ObjectEditRecord& r = records[size_t(i)];
        MObject* object = objects[i];
        // A slot that was empty at loading is skipped even if it holds an object by now, since its
        // record has only defaults.
        if (!r.exists || !object)
            continue;
        object->SetName(r.name.c_str());
        object->visible = r.visible;
        object->lock = r.lock;
        // With a type above 3 the object keeps its own type, while its segments and all other
        // values are still written.
        if (r.patchType <= 3)
            object->patchType = r.patchType;
        object->patchSegment = r.patchSegments;
        object->shading = r.smoothing;
        object->SetSmoothAngle(r.smoothAngle);
        object->SetObjectColor(r.color);
        object->colorValid = r.colorMode;
        object->mirrorType = r.mirrorType;
        object->mirrorAxis = r.mirrorAxes;
        object->mirrorDistance = r.mirrorDistance;
        object->latheType = r.latheType;
        object->latheAxis = r.latheAxis;
        object->latheSegment = r.latheSegments;
        object->SetModified();
    }
}

const char* CheckObjectName(const std::vector<ObjectEditRecord>& records, int shown, const std::string& name)
{
    if (name.empty())
        return "ObjNoName";
    for (const char* p = name.c_str(); *p; p = CharNextA(p))
        if (*p == '"')
            return "ObjDblQuotName";
    // The shown record is left out, so that an object may keep its own name.
    for (size_t i = 0; i < records.size(); ++i)
        if (int(i) != shown && records[i].exists && EqualNoCaseA(records[i].name.c_str(), name.c_str()))
            return "ObjSameName";
    return nullptr;
}

std::wstring ObjectNameErrorText(const char* key)
{
    const std::string k = key;
    if (k == "ObjNoName")
        return GetLangText("ObjNoName", L"名前をつけてください");
    if (k == "ObjDblQuotName")
        return GetLangText("ObjDblQuotName", L"名前に \" を含めることはできません");
    // Any key other than the two above gets this text.
    return GetLangText("ObjSameName", L"同名のオブジェクトが存在します");
}

int PatchDivisionShown(int patchType, int segments)
{
    if (patchType != 3)
        return segments;
    // Levels outside 1 to 4 are clamped: 0 shows 2, and 5 shows 16.
    return segments >= 4 ? 16 : segments == 3 ? 8 : segments == 2 ? 4 : 2;
}

int PatchSegmentsOfDivision(int patchType, double division)
{
    // Rounding comes before the bands: 7.5 becomes 8 and gives level 3, while 3.4 becomes 3 and
    // gives level 1. The shown values 2, 4, 8 and 16 map back to levels 1 to 4.
    const int n = int(std::lround(division));
    if (patchType != 3)
        return n;
    if (n > 15)
        return 4;
    if (n > 7)
        return 3;
    if (n < 4)
        return 1;
    return 2;
}
