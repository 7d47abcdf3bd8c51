#include "formats/export/export_support.h"

#include <algorithm>

#include "formats/export/export_dialog.h"
#include "model/document.h"
#include "model/object.h"

bool MExportFile::Open(const wchar_t* path)
{
    stream = file.Open(path);
    return stream != nullptr;
}

void MExportFile::Write(const void* bytes, size_t size)
{
    if (!Flush())
        return;
    if (size && std::fwrite(bytes, 1, size, stream) != size)
        failed = true;
}

bool MExportFile::Flush()
{
    if (!failed && out.Size()) {
        if (std::fwrite(out.Bytes().data(), 1, out.Size(), stream) != out.Size())
            failed = true;
    }
    out.Clear();
    return !failed;
}

bool MExportFile::Commit()
{
    // Without the commit the temporary file is removed and the target stays.
    return Flush() && std::ferror(stream) == 0 && file.Commit();
}

MExportConversion::MExportConversion(const MExportOptionValues& values)
    : rowX(values.conversion.rowX),
      rowY(values.conversion.rowY),
      rowZ(values.conversion.rowZ),
      scale(values.scale),
      flipFaces(values.conversion.flipFaces)
{
}

bool IsChosenObject(const MObject* object, bool visibleOnly)
{
    return object && (!visibleOnly || object->visible != 0);
}

MPreparedObject PrepareExportObject(const MObject* object, bool alwaysClone, MFreezeFailure onFailure,
                                    bool removeShortFaces)
{
    constexpr int kAllKinds = 7;
    MPreparedObject prepared;
    const bool freeze = object->CanFreeze(kAllKinds);
    if (!freeze && !alwaysClone) {
        prepared.object = object;
        return prepared;
    }
    prepared.clone.reset(object->Clone());
    if (!prepared.clone || !prepared.clone->RebuildFaceLists()) {
        prepared.clone.reset();
        prepared.outOfMemory = true;
        return prepared;
    }
    MObject* clone = prepared.clone.get();
    if (freeze && !clone->Freeze(kAllKinds) && onFailure == MFreezeFailure::Skip) {
        prepared.clone.reset();
        return prepared;
    }
    if (removeShortFaces) {
        for (int f = 0; f < clone->faceSlots; ++f)
            if (clone->faces[f].numVertex == 1 || clone->faces[f].numVertex == 2)
                clone->DeleteFace(f, false);
        if (!clone->Compact(false)) {
            prepared.clone.reset();
            prepared.outOfMemory = true;
            return prepared;
        }
    }
    prepared.object = clone;
    return prepared;
}

MExportMaterials::MExportMaterials(const MDocument* document)
{
    numbers.assign(size_t(std::max(document->materialCount, 0)), -1);
    for (int i = 0; i < document->materialCount; ++i) {
        if (document->isValidMaterial(i)) {
            numbers[size_t(i)] = validCount++;
            slots.push_back(i);
        }
    }
    hasDefault = document->countMaterial(true) > validCount;
}
