#pragma once
// What the writers share: the file they write through (a temporary file
// renamed over the target only when every write succeeded), the conversion
// of the dialog's answer, and the choice and preparation of the objects.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/point.h"
#include "foundation/text_output.h"
#include "platform/files.h"

class MObject;
struct MExportOptionValues;

// Text or bytes gathered in memory and written out in large pieces. A failed
// write is remembered; Commit then fails and the old file stays.
class MExportFile {
public:
    // False when no temporary file can be made beside path.
    bool Open(const wchar_t* path);
    MTextOutput& Out() { return out; }
    // Writes what Out holds once it has grown past a few hundred kilobytes.
    void Spill()
    {
        if (out.Size() >= kSpillBytes)
            Flush();
    }
    void Write(const void* bytes, size_t size);
    // False when any write failed; true after the rename.
    bool Commit();
    // Writes what Out holds; false when this or an earlier write failed.
    bool Flush();

private:
    static constexpr size_t kSpillBytes = 1 << 18;

    ReplacingFile file;
    FILE* stream = nullptr;
    MTextOutput out;
    bool failed = false;
};

// The dialog's conversion: document points and normals into the file's axes.
struct MExportConversion {
    explicit MExportConversion(const MExportOptionValues& values);

    MPoint Point(const MPoint& p) const { return {scale * rowX.Dot(p), scale * rowY.Dot(p), scale * rowZ.Dot(p)}; }
    MPoint Normal(const MPoint& n) const { return {rowX.Dot(n), rowY.Dot(n), rowZ.Dot(n)}; }

    MPoint rowX, rowY, rowZ;
    float scale;
    // The face-flip result of the dialog.
    bool flipFaces;
};

// A non-empty slot that passes the visible-only option.
bool IsChosenObject(const MObject* object, bool visibleOnly);

// What a writer does with an object whose patch, mirror or lathe fails to
// freeze.
enum class MFreezeFailure { Skip, WritePartial };

struct MPreparedObject {
    // The clone the writer writes, or null when it writes the object itself.
    std::unique_ptr<MObject> clone;
    const MObject* object = nullptr;
    // Set when memory was short: the export fails.
    bool outOfMemory = false;
};
// The object as the writer takes it: with alwaysClone or something to
// freeze, a clone frozen as far as it goes (its face lists rebuilt); with
// MFreezeFailure::Skip a failed freeze gives no object. removeShortFaces
// deletes the faces of one or two corners and compacts the clone.
MPreparedObject PrepareExportObject(const MObject* object, bool alwaysClone, MFreezeFailure onFailure,
                                    bool removeShortFaces);

class MDocument;

// The document's valid materials as a writer numbers them (in slot order,
// from 0) and the default material that faces without a valid one get: it
// is numbered after them and exists when some face of the document lacks a
// material.
class MExportMaterials {
public:
    explicit MExportMaterials(const MDocument* document);

    // The written number of a face's material slot.
    int Number(int material) const
    {
        return material >= 0 && material < int(numbers.size()) && numbers[size_t(material)] >= 0
                   ? numbers[size_t(material)]
                   : validCount;
    }
    // Faces naming a slot without a valid material need the default too.
    void NoteFaceMaterial(int material)
    {
        if (Number(material) == validCount)
            hasDefault = true;
    }

    int validCount = 0;
    bool hasDefault = false;
    // The slots of the written materials, in order.
    std::vector<int> slots;

private:
    std::vector<int> numbers;
};
