#include "app/document_open.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/file_kind.h"
#include "app/load_progress.h"
#include "app/unique_names.h"
#include "formats/import/import_entries.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/zro_format.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/progress.h"

namespace {

using Importer = MDocument* (*)(const wchar_t*, ImportProgressCallback, void*);

Importer ImporterOf(int kind)
{
    switch (kind) {
    case kFileKindSuf:
        return ImportSUFFile;
    case kFileKindDxf:
        return ImportDXFFile;
    case kFileKindLwo:
        return ImportLWOFile;
    case kFileKindRok:
        return ImportROKFile;
    case kFileKindCob:
        return ImportCOBFile;
    case kFileKindObj:
        return ImportOBJFile;
    default:
        return nullptr;
    }
}

bool ReportProgress(float fraction, void* user)
{
    return UpdateLoadProgress(fraction, static_cast<MProgress*>(user));
}

// Names in list order: the first carrier of a name keeps it. A made name is
// one no item carried, so the first carriers are known from the first pass.
template <class Item, class Rename>
void NameUniquely(Item* const* items, int count, const char* fallback, int size, Rename rename)
{
    MUniqueNamer namer;
    namer.Reserve(count);
    std::vector<uint8_t> first(size_t(count > 0 ? count : 0));
    // The items lie far apart in memory, so the lines each pass reads (the
    // name) and writes (the name and the modified mark at the start) are
    // fetched a few items ahead: a document of too many objects for the
    // cache otherwise waited on memory for every one.
    constexpr int kAhead = 8;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count && items[i + kAhead])
            __builtin_prefetch(items[i + kAhead]->name);
        if (items[i])
            first[i] = namer.Take(items[i]->name);
    }
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count && items[i + kAhead]) {
            const Item* ahead = items[i + kAhead];
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead->name, 1);
            __builtin_prefetch(ahead->name + sizeof ahead->name - 1, 1);
        }
        Item* item = items[i];
        if (!item || first[i])
            continue;
        const std::string name = namer.Make(item->name, fallback, size);
        if (!name.empty())
            rename(item, name);
    }
}

} // namespace

MDocument* LoadModelFile(const std::wstring& path, int& kind, std::wstring* includeXml)
{
    kind = ResolveFileKind(path, kind);
    if (kind == kFileKindNative)
        return LoadDocumentFile(path, kZroAllChunks, includeXml);
    const Importer importer = ImporterOf(kind);
    if (!importer)
        return nullptr;
    std::unique_ptr<MProgress> progress = CreateProgress();
    progress->SetRange(0, 100);
    return importer(path.c_str(), ReportProgress, progress.get());
}

void PrepareOpenedDocument(MDocument& document)
{
    NameUniquely(document.objects, document.objectCount, "obj", MDocument::kUniqueNameSize,
                 [](MObject* object, const std::string& name) { object->SetName(name.c_str()); });
    NameUniquely(document.materials, document.materialCount, "mat", MDocument::kUniqueMaterialNameSize,
                 [](MMaterial* material, const std::string& name) {
                     material->SetName(name.c_str());
                 });
    document.validateFaceMaterial();
    document.Compact(true);
    if (document.countObject() > 0)
        document.setCurrentObjectIndex(0);
    if (document.materialCount > 0)
        document.setCurrentMaterialIndex(0);
    // The faces learn their neighbours before the first snapshot, as the
    // first redraw would have them: the snapshot's faces are then those of
    // the document after any edit that keeps them, and the level of that
    // edit holds the same array.
    for (int i = 0; i < document.objectCount; ++i) {
        if (MObject* object = document.getObject(i))
            object->UpdateRelation(false);
    }
    document.ResetUndo();
    document.editCount = 0;
}
