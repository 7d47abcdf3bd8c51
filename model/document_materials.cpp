// The document's material list. Faces name their material by its slot, so
// every operation that empties or moves slots renumbers the face material
// indices of every object in the same step.
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

void ReportIndex(const wchar_t* format, int index)
{
    wchar_t line[128];
    std::swprintf(line, sizeof line / sizeof line[0], format, index);
    OutputDebugStringW(line);
}

void ReportIndexPair(const wchar_t* format, int a, int b)
{
    wchar_t line[128];
    std::swprintf(line, sizeof line / sizeof line[0], format, a, b);
    OutputDebugStringW(line);
}

// Calls renumber (material index) for the faces of every object in the list,
// with at least one vertex unless allFaces is set; renumber returns whether
// the face counts as changed, and an object with a changed face is marked
// modified.
template <typename Renumber>
void RenumberFaces(MDocument& doc, bool allFaces, Renumber renumber)
{
    // A big object's faces in pieces on the shared pool: renumber only
    // rewrites the index it is given.
    constexpr int kPieceFaces = 1 << 16;
    for (int i = 0; i < doc.objectCount; ++i) {
        MObject* object = doc.objects[i];
        if (!object)
            continue;
        MFace* faces = object->faces.GetItems();
        const int faceCount = object->faceSlots;
        const int changed = JoinOverRanges(faceCount, kPieceFaces, [&](int from, int to) {
            int any = 0;
            for (int f = from; f < to; ++f) {
                MFace& face = faces[f];
                if (allFaces || face.numVertex >= 1)
                    any |= int(renumber(face.material));
            }
            return any;
        });
        if (changed)
            object->SetModified();
    }
}

// Visits the material index of every face with at least one vertex.
template <typename Visit>
void ForEachFaceMaterial(const MDocument& doc, Visit visit)
{
    for (int i = 0; i < doc.objectCount; ++i) {
        const MObject* object = doc.objects[i];
        if (!object)
            continue;
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            if (face.numVertex >= 1)
                visit(face.material);
        }
    }
}

// The n of a name "mat<n>" in any case, written without leading zeros; 0 for
// any other name.
int64_t GeneratedNameNumber(const char* name)
{
    // Setting bit 5 folds exactly the two cases of a letter.
    if ((name[0] | 0x20) != 'm' || (name[1] | 0x20) != 'a' || (name[2] | 0x20) != 't')
        return 0;
    const char* digits = name + 3;
    if (*digits < '1' || *digits > '9')
        return 0;
    int64_t n = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9' || n > INT_MAX)
            return 0;
        n = n * 10 + (*p - '0');
    }
    return n;
}

} // namespace

bool MDocument::isValidMaterial(int index) const
{
    return index >= 0 && index < materialCount && materials[index] && materials[index]->state > 0;
}

MMaterial* MDocument::getMaterial(int index, bool allowSpecial) const
{
    if (isValidMaterial(index))
        return materials[index];
    if (index < 0 && allowSpecial) {
        if (index == -1)
            return GetDefaultMaterial();
        const int64_t temp = -2 - int64_t(index);
        if (temp < tempMaterials.GetCount() && tempMaterials[int(temp)])
            return tempMaterials[int(temp)];
    }
    ReportIndex(L"MDocument::getMaterial() : Illegal index %d.\r\n", index);
    return nullptr;
}

MMaterial* MDocument::getCurrentMaterial() const
{
    return currentMaterial < 0 ? nullptr : getMaterial(currentMaterial, false);
}

void MDocument::setCurrentMaterialIndex(int index)
{
    // Only a stored material can be current: a stale index would later be
    // taken for a slot that holds another material, or none.
    if (!isValidMaterial(index)) {
        ReportIndex(L"MDocument::setCurrentMaterialIndex() : Illegal index %d.\r\n", index);
        index = -1;
    }
    currentMaterial = index;
    materialListChanged = true;
}

int MDocument::addMaterial(MMaterial* material)
{
    if (material) {
        for (int i = 0; i < materialCount; ++i) {
            if (materials[i] == material) {
                OutputDebugStringW(L"MDocument::addMaterial() : Material already exists in the document.\r\n");
                return i;
            }
        }
    }
    if (materialCount == INT_MAX) {
        DebugPrint(L"MDocument::addMaterial : not enough memory.", 1);
        return -1;
    }
    void* grown = Realloc(materials, sizeof(MMaterial*) * (size_t(materialCount) + 1));
    if (!grown) {
        // The caller still owns the material.
        DebugPrint(L"MDocument::addMaterial : not enough memory.", 1);
        return -1;
    }
    materials = static_cast<MMaterial**>(grown);
    const int index = materialCount++;
    materials[index] = material;
    if (material) {
        material->state = 1;
        if (material->uid == 0)
            material->uid = nextMaterialUid++;
        else if (material->uid >= nextMaterialUid)
            nextMaterialUid = material->uid + 1;
        material->document = this;
        SetTextureToMaterial(index);
    }
    materialListChanged = true;
    return index;
}

bool MDocument::replaceMaterial(int index, MMaterial* material)
{
    MMaterial* old = getMaterial(index, false);
    if (!old) {
        ReportIndex(L"MDocument::replaceMaterial() : Invalid index %d.\r\n", index);
        return false;
    }
    if (material == old)
        return true;
    if (!material) {
        OutputDebugStringW(L"MDocument::replaceMaterial() : No material.\r\n");
        return false;
    }
    for (int i = 0; i < materialCount; ++i) {
        if (materials[i] == material) {
            OutputDebugStringW(L"MDocument::replaceMaterial() : Material already exists in the document.\r\n");
            return false;
        }
    }
    const int held[] = {old->textureMapping, old->alphaMapping, old->bumpMapping};
    delete old;
    materials[index] = material;
    material->state = 1;
    material->document = this;
    SetTextureToMaterial(index);
    // Released only after the new material is bound, so that an image both
    // use is never unloaded in between.
    for (int mapping : held)
        releaseMapping(mapping);
    materialListChanged = true;
    return true;
}

bool MDocument::deleteMaterial(int index)
{
    if (!isValidMaterial(index)) {
        ReportIndex(L"MDocument::deleteMaterial() : Illegal index %d.\r\n", index);
        return false;
    }
    return mergeMaterial(index, -1);
}

bool MDocument::mergeMaterial(int source, int dest)
{
    if (dest != -1 && !isValidMaterial(dest)) {
        ReportIndex(L"MDocument::mergeMaterial() : Illegal dest index %d.\r\n", dest);
        return false;
    }
    if (!getMaterial(source, false)) {
        ReportIndex(L"MDocument::mergeMaterial() : Illegal source index %d.\r\n", source);
        return false;
    }
    // Merged into itself, the material would be deleted while its faces
    // still named its slot.
    if (source == dest)
        return true;

    const MMaterial* merged = materials[source];
    for (int mapping : {merged->textureMapping, merged->alphaMapping, merged->bumpMapping})
        releaseMapping(mapping);
    delete merged;
    materials[source] = nullptr;

    RenumberFaces(*this, false, [&](int32_t& material) {
        if (material != source)
            return false;
        material = dest;
        return true;
    });

    if (currentMaterial == source) {
        currentMaterial = dest;
        if (dest == -1) {
            for (int i = source + 1; i < materialCount && currentMaterial < 0; ++i) {
                if (isValidMaterial(i))
                    currentMaterial = i;
            }
            for (int i = source - 1; i >= 0 && currentMaterial < 0; --i) {
                if (isValidMaterial(i))
                    currentMaterial = i;
            }
        }
    }
    materialListChanged = true;
    return true;
}

bool MDocument::moveMaterialIndex(int from, int to)
{
    if (from < 0 || from >= materialCount || to < 0 || to >= materialCount) {
        ReportIndexPair(L"MDocument::moveMaterialIndex() : Invalid index %d %d.\r\n", from, to);
        return false;
    }
    MMaterial* moved = materials[from];
    if (to < from)
        std::memmove(materials + to + 1, materials + to, sizeof(MMaterial*) * size_t(from - to));
    else
        std::memmove(materials + from, materials + from + 1, sizeof(MMaterial*) * size_t(to - from));
    materials[to] = moved;

    // The slot every index moves to; true when the index was from or moved.
    const auto renumber = [from, to](int32_t& index) {
        if (index == from) {
            index = to;
            return true;
        }
        if (to < from && index >= to && index < from) {
            ++index;
            return true;
        }
        if (to > from && index > from && index <= to) {
            --index;
            return true;
        }
        return false;
    };
    renumber(currentMaterial);
    RenumberFaces(*this, true, renumber);
    materialListChanged = true;
    return true;
}

void MDocument::compactMaterial()
{
    if (materialCount == 0) {
        HeapFreeBytes(materials);
        materials = nullptr;
        return;
    }

    std::vector<int> map(size_t(materialCount), -1);
    int current = -1;
    int kept = 0;
    for (int i = 0; i < materialCount; ++i) {
        MMaterial* material = materials[i];
        if (!material)
            continue;
        materials[i] = nullptr;
        if (material->state > 0) {
            materials[kept] = material;
            map[size_t(i)] = kept;
            if (i == currentMaterial)
                current = kept;
            ++kept;
        } else {
            delete material;
        }
    }
    currentMaterial = current;

    const int oldCount = materialCount;
    RenumberFaces(*this, false, [&](int32_t& material) {
        if (material < 0)
            return false;
        const int mapped = material < oldCount ? map[size_t(material)] : -1;
        if (mapped == material)
            return false;
        material = mapped;
        return true;
    });

    materialCount = kept;
    if (kept == 0) {
        HeapFreeBytes(materials);
        materials = nullptr;
    } else if (void* shrunk = Realloc(materials, sizeof(MMaterial*) * size_t(kept))) {
        // A failed shrink keeps the larger block, which still holds the list.
        materials = static_cast<MMaterial**>(shrunk);
    }
}

void MDocument::validateFaceMaterial()
{
    // Indices below -1 name temporary materials, which no stored face may
    // use: a damaged file must not bind a face to a tool's preview.
    RenumberFaces(*this, false, [this](int32_t& material) {
        if (material == -1 || isValidMaterial(material))
            return false;
        material = -1;
        return true;
    });
}

bool MDocument::isUsedMaterial(int index) const
{
    if (!isValidMaterial(index))
        return false;
    bool used = false;
    ForEachFaceMaterial(*this, [&](int material) { used |= material == index; });
    return used;
}

int MDocument::countMaterial(bool countNoMaterial) const
{
    int count = 0;
    for (int i = 0; i < materialCount; ++i)
        count += isValidMaterial(i);
    if (countNoMaterial) {
        bool none = false;
        ForEachFaceMaterial(*this, [&](int material) { none |= material < 0; });
        count += none;
    }
    return count;
}

int MDocument::countUsedMaterial(bool countNoMaterial, char* usedFlags) const
{
    const size_t slots = size_t(materialCount) + 1;
    auto* flags = static_cast<char*>(HeapAllocBytes(slots));
    if (!flags) {
        DebugPrint(L"[MDocument] countUsedMaterial : not enough memory.\n", 1);
        return 0;
    }
    std::memset(flags, 0, slots);
    const int count = materialCount;
    ForEachFaceMaterial(*this, [&](int material) {
        if (material < 0)
            flags[count] = 1;
        else if (material < count)
            flags[material] = 1;
    });

    int used = 0;
    for (int i = 0; i < count; ++i)
        used += flags[i];
    if (countNoMaterial)
        used += flags[count];
    if (usedFlags)
        std::memcpy(usedFlags, flags, size_t(count) + (countNoMaterial ? 1 : 0));
    HeapFreeBytes(flags);
    return used;
}

int MDocument::getMaterialIndexByName(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < materialCount; ++i) {
        if (isValidMaterial(i) && EqualNoCaseA(materials[i]->name, name))
            return i;
    }
    return -1;
}

bool MDocument::makeUniqueMaterialName(char* out, int size) const
{
    if (!out || size < 1)
        return false;
    // Only the names "mat<n>" can collide: mark their numbers, and the first
    // number left free wins. More numbers than materials are never needed.
    std::vector<bool> taken(size_t(materialCount) + 2, false);
    for (int i = 0; i < materialCount; ++i) {
        if (!isValidMaterial(i))
            continue;
        const int64_t n = GeneratedNameNumber(materials[i]->name);
        if (n > 0 && n < int64_t(taken.size()))
            taken[size_t(n)] = true;
    }
    size_t number = 1;
    while (taken[number])
        ++number;
    // Cut to size, the name would no longer be the one tested.
    const std::string candidate = "mat" + std::to_string(number);
    if (candidate.size() > size_t(size) - 1) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, candidate.c_str(), candidate.size() + 1);
    return true;
}

void MDocument::setUniqueMaterialName(MMaterial* material)
{
    if (!material)
        return;
    char name[kUniqueMaterialNameSize];
    if (makeUniqueMaterialName(name, kUniqueMaterialNameSize))
        material->SetName(name);
}
