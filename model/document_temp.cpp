// The tools' temporary objects and materials and the on-screen labels. They
// sit beside the model so that every renderer draws them like real objects,
// but no file, undo snapshot or object count ever sees them. Groups of type
// bits let a tool remove all of its handles and previews at once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"

namespace {

// Render-mode bits every temporary object is drawn with.
constexpr int kTempRenderFlags = 0x400000 | 0x2;
// colorValid: drawn in the temporary colour of the settings.
constexpr int kTempColor = 2;

int TempIndex(int slot)
{
    return -2 - slot;
}

bool HasName(const MObject* object, const char* name)
{
    return object && std::strcmp(object->name, name) == 0;
}

// The number of slots up to the last filled one.
template <typename T>
int UsedLength(const MPtVector<T>& list)
{
    int n = list.GetCount();
    while (n > 0 && !list[n - 1])
        --n;
    return n;
}

// Drops the empty slots at the end; a buffer that cannot shrink keeps them,
// which the lists allow.
template <typename T>
void TrimList(MPtVector<T>& list)
{
    const int used = UsedLength(list);
    if (used == list.GetCount())
        return;
    if (used == 0)
        list.Clear();
    else
        list.SetCount(used);
}

} // namespace

// --- temporary objects -----------------------------------------------------------

MObject* MDocument::createTemp(const char* name, int type)
{
    MObject* object = new MObject(this);
    if (name)
        object->SetName(name);
    object->tempType = type;
    object->colorValid = kTempColor;
    object->renderFlagsOn |= kTempRenderFlags;
    object->SetCurrentView(currentView);
    object->index = TempIndex(tempObjects.GetCount());
    if (!tempObjects.Add(object)) {
        // Outside the list no deletion would reach it and no renderer draw it.
        delete object;
        return nullptr;
    }
    return object;
}

void MDocument::deleteTempByType(int typeMask)
{
    int j = 0;
    for (int i = 0; i < tempObjects.GetCount(); ++i) {
        MObject* object = tempObjects[i];
        if (!object)
            continue;
        tempObjects[i] = nullptr;
        if (object->tempType & typeMask) {
            delete object;
            continue;
        }
        tempObjects[j] = object;
        object->index = TempIndex(j);
        ++j;
    }
    trimTemp();
    deleteTempMaterialByType(typeMask);
}

bool MDocument::deleteTemp(const char* name)
{
    if (!name || !*name) {
        OutputDebugStringW(L"MDocument::deleteTemp() : Name is NULL.\r\n");
        return false;
    }
    for (int k = 0; k < tempObjects.GetCount(); ++k) {
        if (HasName(tempObjects[k], name)) {
            delete tempObjects[k];
            tempObjects[k] = nullptr;
            trimTemp();
            return true;
        }
    }
    const std::string message =
        std::string("MDocument::deleteTemp() : Not found temporary object '") + name + "'.\r\n";
    OutputDebugStringA(message.c_str());
    return false;
}

bool MDocument::deleteTemp(MObject* object)
{
    if (!object) {
        OutputDebugStringW(L"MDocument::deleteTemp() : The target object is NULL.\r\n");
        return false;
    }
    // Every operation here keeps the stored index, so no search is needed.
    const int k = TempIndex(object->index);
    if (k < 0 || k >= tempObjects.GetCount() || tempObjects[k] != object) {
        OutputDebugStringW(L"MDocument::deleteTemp() : Not found temporary object.\r\n");
        return false;
    }
    delete object;
    tempObjects[k] = nullptr;
    if (k == tempObjects.GetCount() - 1)
        tempObjects.RemoveAt(k);
    return true;
}

MObject* MDocument::getTemp(int k) const
{
    return k >= 0 && k < tempObjects.GetCount() ? tempObjects[k] : nullptr;
}

MObject* MDocument::findTemp(const char* name) const
{
    if (!name)
        return nullptr;
    for (MObject* object : tempObjects) {
        if (HasName(object, name))
            return object;
    }
    return nullptr;
}

void MDocument::trimTemp()
{
    TrimList(tempObjects);
}

void MDocument::clearTemp()
{
    tempObjects.Clear();
    tempMaterials.Clear();
    firstFreeTempMaterial = 0;
}

// --- temporary materials ---------------------------------------------------------

int MDocument::addTempMaterial(MMaterial* material)
{
    if (!material)
        return -1;
    const int count = tempMaterials.GetCount();
    int k = std::min(firstFreeTempMaterial, count);
    while (k < count && tempMaterials[k])
        ++k;
    if (k == count && !tempMaterials.Add(nullptr))
        return -1;
    if (material->type == 0)
        material->type = 1;
    tempMaterials[k] = material;
    firstFreeTempMaterial = k + 1;
    return TempIndex(k);
}

void MDocument::deleteTempMaterialByType(int typeMask)
{
    for (int k = 0; k < tempMaterials.GetCount(); ++k) {
        MMaterial* material = tempMaterials[k];
        if (material && (material->type & typeMask)) {
            tempMaterials[k] = nullptr;
            delete material;
            firstFreeTempMaterial = std::min(firstFreeTempMaterial, k);
        }
    }
    trimTempMaterial();
}

bool MDocument::deleteTempMaterial(MMaterial* material)
{
    if (!material) {
        OutputDebugStringW(L"MDocument::deleteTempMaterial() : The target material is NULL.\r\n");
        return false;
    }
    for (int k = 0; k < tempMaterials.GetCount(); ++k) {
        if (tempMaterials[k] == material) {
            tempMaterials[k] = nullptr;
            delete material;
            firstFreeTempMaterial = std::min(firstFreeTempMaterial, k);
            trimTempMaterial();
            return true;
        }
    }
    OutputDebugStringW(L"MDocument::deleteTempMaterial() : Not found temporary material.\r\n");
    return false;
}

MMaterial* MDocument::getTempMaterial(int index) const
{
    if (index > -2)
        return nullptr;
    const int64_t k = -2 - int64_t(index);
    return k < tempMaterials.GetCount() ? tempMaterials[int(k)] : nullptr;
}

void MDocument::trimTempMaterial()
{
    TrimList(tempMaterials);
}

// --- labels ----------------------------------------------------------------------

MStringObject* MDocument::addStringObject()
{
    auto* label = new MStringObject;
    if (!stringObjects.Add(label)) {
        delete label;
        return nullptr;
    }
    return label;
}

MStringObject* MDocument::getStringObject(int index) const
{
    return index >= 0 && index < stringObjects.GetCount() ? stringObjects[index] : nullptr;
}
