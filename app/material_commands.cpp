/*
 * Changes a document's material list for the panel in a common order: check the slots, ask where a
 * question belongs, change, then return the commit. A command that stops before its change is done
 * returns an empty commit, so no undo step is recorded for it. New and cloned materials share one
 * helper that names, stores and selects them, and the two bulk deletions share one sweep over the
 * faces, driven by a flag per slot. List slots can be empty, which is why the loops test each one
 * for a valid material.
 */
#include "app/material_commands.h"

#include <memory>
#include <vector>

#include "model/document.h"
#include "model/material.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"

namespace {

// An empty text would read as nothing done, since Recorded() looks only at the name.
MMaterialCommit Commit(const char* key, const wchar_t* text, bool facesChanged)
{
    return {GetLangText(key, text), facesChanged};
}

void ShowMemoryError()
{
    ShowMessageBox(GetLangText("MemoryErr", L"メモリが不足しています。"), L"Zorvane", MBoxIcon::Warning);
}

// Stores material in a new slot and makes it current; false, after the
// memory box, when the list cannot take it (the material is freed then).
bool AddAsCurrent(MDocument& document, std::unique_ptr<MMaterial> material)
{
    document.setUniqueMaterialName(material.get());
    const int slot = document.addMaterial(material.get());
    if (slot < 0) {
        ShowMemoryError();
        return false;
    }
    // The list holds the pointer now; without the release the unique_ptr would free a material the
    // document still uses.
    material.release();
    document.setCurrentMaterialIndex(slot);
    return true;
}

// Deletes every valid material whose flag is set in one pass over the
// faces, which then name no material; deleting them one by one would walk
// the faces once per material. The current material moves as with
// MDocument::deleteMaterial. Returns how many were deleted.
int DeleteMaterials(MDocument& document, const std::vector<char>& doomed)
{
    // Slots are nulled, not removed, so this count and all indices hold through the whole call.
    // doomed needs at least as many flags.
    const int count = document.materialCount;
    std::vector<char> deleted(size_t(count), 0);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!doomed[size_t(i)] || !document.isValidMaterial(i))
            continue;
        // The mappings are released first, as their numbers are read from the material that is
        // about to be freed.
        const MMaterial* material = document.materials[i];
        for (int mapping : {material->textureMapping, material->alphaMapping, material->bumpMapping})
            document.releaseMapping(mapping);
        delete material;
        document.materials[i] = nullptr;
        // The face pass goes by deleted, not doomed: a flag set on an empty slot deletes nothing
        // and must not clear any face.
        deleted[size_t(i)] = 1;
        ++n;
    }
    if (n == 0)
        return 0;
    for (int i = 0; i < document.objectCount; ++i) {
        MObject* object = document.objects[i];
        if (!object)
            continue;
        bool changed = false;
        for (int f = 0; f < object->faceSlots; ++f) {
            int32_t& material = object->faces[f].material;
            // The range test guards the lookup in deleted, since a face can hold -1 for no
            // material. Objects without a cleared face are not marked modified.
            if (object->faces[f].numVertex >= 1 && material >= 0 && material < count && deleted[size_t(material)]) {
                material = -1;
                changed = true;
            }
        }
        if (changed)
            object->SetModified();
    }
    // The nearest valid slot after the current one wins, then the nearest before it. With slots 0
    // to 4, 2 current and 2 and 3 deleted, 4 becomes current; had 4 gone too, it would be 1. With
    // none left the index is -1.
    const int from = document.currentMaterial;
    if (from >= 0 && from < count && deleted[size_t(from)]) {
        int next = -1;
        for (int i = from + 1; i < count && next < 0; ++i)
            if (document.isValidMaterial(i))
                next = i;
        for (int i = from - 1; i >= 0 && next < 0; --i)
            if (document.isValidMaterial(i))
                next = i;
        document.currentMaterial = next;
    }
    // Set by hand, because the slots were emptied here directly and not through
    // MDocument::deleteMaterial.
    document.materialListChanged = true;
    return n;
}

} // namespace

// The counterpart of StoreDefaultMaterial: a property added to one belongs in the other too. The
// name and the mappings are left alone.
void ApplyDefaultMaterial(MMaterial* material, const MIniInfo& s)
{
    if (!material)
        return;
    material->color[0] = s.ColorR;
    material->color[1] = s.ColorG;
    material->color[2] = s.ColorB;
    material->alpha = s.Alpha;
    material->diffuse = s.Diffuse;
    material->ambient = s.Ambient;
    material->emissive = s.Emission;
    material->specular = s.Specular;
    material->power = s.Power;
}

void StoreDefaultMaterial(const MMaterial& material, MIniInfo& s)
{
    s.ColorR = material.color[0];
    s.ColorG = material.color[1];
    s.ColorB = material.color[2];
    s.Alpha = material.alpha;
    s.Diffuse = material.diffuse;
    s.Ambient = material.ambient;
    s.Emission = material.emissive;
    s.Specular = material.specular;
    s.Power = material.power;
}

MMaterialCommit CreateMaterialItem(MDocument& document, const MIniInfo& settings)
{
    auto material = std::make_unique<MMaterial>();
    material->InitDefault();
    // Comes after InitDefault, so that the user's values replace the built-in ones and not the
    // other way round.
    ApplyDefaultMaterial(material.get(), settings);
    if (!AddAsCurrent(document, std::move(material)))
        return {};
    return Commit("UndoMaterialCreate", L"新規材質", false);
}

MMaterialCommit CloneMaterialItem(MDocument& document, int data)
{
    if (data < 0 || !document.isValidMaterial(data))
        return {};
    std::unique_ptr<MMaterial> copy(MMaterial::Clone(document.getMaterial(data, false)));
    if (!copy) {
        ShowMemoryError();
        return {};
    }
    // The copy is named afresh, whatever the source is called.
    copy->name[0] = '\0';
    if (!AddAsCurrent(document, std::move(copy)))
        return {};
    return Commit("UndoMaterialClone", L"材質の複製", false);
}

MMaterialCommit DeleteMaterialItem(MDocument& document, int data)
{
    // The order matters: deleteMaterial is reached only with a checked slot, and its refusal also
    // ends in an empty commit.
    if (data < 0 || !document.isValidMaterial(data) || !document.deleteMaterial(data))
        return {};
    return Commit("UndoMaterialDelete", L"材質の削除", true);
}

MMaterialCommit DropMaterialItem(MDocument& document, int source, int target, bool onto, bool ctrl)
{
    if (!onto) {
        if (!document.moveMaterialIndex(source, target))
            return {};
        return Commit("UndoMaterialMove", L"材質の移動", false);
    }
    const MMaterial* from = document.getMaterial(source, false);
    const MMaterial* to = document.getMaterial(target, false);
    if (!from || !to)
        return {};
    if (!ctrl) {
        const std::wstring question =
            FormatLangText("MergeMat", L"%1を%2に合成しますか？",
                           {MultiByteToWide(CodePage::Ansi, from->name), MultiByteToWide(CodePage::Ansi, to->name)});
        if (AskQuestion(question, GetLangText("Material", L"確認"), MBoxButtons::YesNo) != MBoxAnswer::Yes)
            return {};
    }
    // With ctrl this is reached without the question. A refused merge records nothing.
    if (!document.mergeMaterial(source, target))
        return {};
    // The merge can leave no material current. The search starts from the source's slot, upwards
    // first: after merging 2 of the slots 0 to 3 it takes 3, and 1 only when 3 is empty.
    if (document.currentMaterial < 0) {
        int next = -1;
        for (int i = source + 1; i < document.materialCount && next < 0; ++i)
            if (document.isValidMaterial(i))
                next = i;
        for (int i = source - 1; i >= 0 && next < 0; --i)
            if (document.isValidMaterial(i))
                next = i;
        document.setCurrentMaterialIndex(next);
    }
    return Commit("UndoMaterialMerge", L"材質の結合", true);
}

MMaterialCommit DeleteUnusedMaterials(MDocument& document)
{
    // Every flag starts as used: a count that finds no memory leaves them
    // so and returns 0, which the flags then contradict, and deletes none.
    std::vector<char> used(size_t(document.materialCount) + 1, 1);
    if (document.countUsedMaterial(false, used.data()) == 0 && document.materialCount > 0 && used[0]) {
        ShowMemoryError();
        return {};
    }
    // Empty slots may be flagged here as well; DeleteMaterials skips them and leaves them out of
    // its count.
    std::vector<char> doomed(size_t(document.materialCount), 0);
    for (int i = 0; i < document.materialCount; ++i)
        doomed[size_t(i)] = !used[size_t(i)];
    if (DeleteMaterials(document, doomed) == 0) {
        ShowMessageBox(GetLangText("NoUnusedMat", L"未使用材質はありません"), GetLangText("Material", L"材質"),
                       MBoxIcon::Information);
        return {};
    }
    // No live face used what was deleted, so the faces are reported as unchanged.
    return Commit("UndoMaterialDeleteUnused", L"未使用材質の削除", false);
}

MMaterialCommit DeleteAllMaterials(MDocument& document)
{
    if (AskQuestion(GetLangText("DelAllMat", L"すべての材質を削除しますか？"), GetLangText("Material", L"材質"),
                    MBoxButtons::YesNo) != MBoxAnswer::Yes)
        return {};
    const std::vector<char> all(size_t(document.materialCount), 1);
    // A list without valid materials gives 0, and no step is recorded although the question was
    // answered with yes.
    if (DeleteMaterials(document, all) == 0)
        return {};
    return Commit("UndoMaterialDeleteAll", L"すべての材質の削除", true);
}
