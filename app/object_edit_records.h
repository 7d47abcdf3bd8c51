#pragma once
// The object properties dialog's data: one record per slot of the object
// list, edited on copies and written back on OK, the name checks made before
// another object is shown, and the division edit's mapping to Catmull-Clark
// levels.
#include <string>
#include <vector>

class MDocument;
class MObject;

struct ObjectEditRecord {
    bool exists = false;
    std::string name;  // ANSI
    unsigned char visible = 15;
    unsigned char lock = 0;
    unsigned char patchType = 0;
    int patchSegments = 1;
    unsigned char smoothing = 0;
    float smoothAngle = 0.0f;
    float color[3] = {1.0f, 1.0f, 1.0f};
    int colorMode = 0;
    unsigned char mirrorType = 0;
    unsigned char mirrorAxes = 0;
    float mirrorDistance = 3.4e34f;
    unsigned char latheType = 0;
    unsigned char latheAxis = 0;
    int latheSegments = 16;
};

// A record per slot; an empty slot gives one with exists false.
std::vector<ObjectEditRecord> LoadObjectRecords(MObject* const* objects, int count);
// Every existing record whose slot still holds an object; patch types above
// 3 are not written.
void WriteBackObjectRecords(const std::vector<ObjectEditRecord>& records, MObject* const* objects, int count);

// The key of the message that refuses name for the record shown ("ObjNoName",
// "ObjDblQuotName", "ObjSameName"), or null when it passes. A name of blanks
// passes; a double quote anywhere (double-byte characters taken whole) and a
// name another existing record has, ignoring case, are refused.
const char* CheckObjectName(const std::vector<ObjectEditRecord>& records, int shown, const std::string& name);
// The message's text in the current language.
std::wstring ObjectNameErrorText(const char* key);

// The division shown for a record's segments, and the segments the shown
// division gives (Catmull-Clark keeps levels 1 to 4).
int PatchDivisionShown(int patchType, int segments);
int PatchSegmentsOfDivision(int patchType, double division);
