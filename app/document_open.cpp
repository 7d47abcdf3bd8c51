#include "app/document_open.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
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
#include "platform/files.h"
#include "platform/progress.h"
#include "settings/language.h"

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

bool HasFace(const MDocument& document)
{
    for (int i = 0; i < document.objectCount; ++i)
        if (document.objects[i] && document.objects[i]->CountFace(15) > 0)
            return true;
    return false;
}

bool ReportProgress(float fraction, void* user)
{
    return UpdateLoadProgress(fraction, static_cast<MProgress*>(user));
}

// The document a file of a resolved kind gives, and why there is none (an
// import without faces is read, yet refused).
MDocument* ReadModelFile(const std::wstring& path, int kind, std::wstring* includeXml, std::wstring& why)
{
    const Importer importer = ImporterOf(kind);
    if (kind != kFileKindNative && !importer) {
        why = GetLangText("UnreadableKind", L"この種類のファイルは読み込めません。");
        return nullptr;
    }
    // Tried first, so that a file that cannot be opened is told apart from
    // one that cannot be read.
    why = OpenFailureText(path);
    if (!why.empty())
        return nullptr;
    if (kind == kFileKindNative) {
        LoaderZRO loader;
        MDocument* document = loader.LoadDocument(path, kZroAllChunks);
        if (!document)
            why = NativeReadFailureText(loader.errorCode);
        else if (includeXml)
            *includeXml = loader.includeXml;
        return document;
    }
    std::unique_ptr<MProgress> progress = CreateProgress();
    progress->SetRange(0, 100);
    MDocument* document = importer(path.c_str(), ReportProgress, progress.get());
    if (!document)
        why = GetLangText("ImportBroken", L"ファイルの形式が正しくないか、壊れています。");
    else if (!HasFace(*document))
        why = kind == kFileKindDxf
                  ? GetLangText("DxfNo3DFace", L"3D面 (3DFACE) が見つかりません。読み込めるのは3D面だけです。")
                  : GetLangText("NoObjInFile", L"ファイルには有効なオブジェクトがありません。");
    return document;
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

MDocument* LoadModelFile(const std::wstring& path, int& kind, std::wstring* includeXml, std::wstring* failure)
{
    kind = ResolveFileKind(path, kind);
    std::wstring why;
    std::unique_ptr<MDocument> document(ReadModelFile(path, kind, includeXml, why));
    if (document && !why.empty())
        document.reset();
    if (!document && failure)
        *failure = why;
    return document.release();
}

std::wstring OpenFailureText(const std::wstring& path)
{
    FILE* file = OpenFileW(path, "rb");
    if (file) {
        std::fclose(file);
        return {};
    }
    switch (errno) {
    case ENOENT:
        return GetLangText("FileNotFound", L"ファイルが見つかりません。");
    case EACCES:
    case EPERM:
        return GetLangText("FileNoAccess", L"ファイルを読む権限がありません。");
    default:
        return GetLangText("FileOpenErr", L"ファイルを開けません。");
    }
}

std::wstring NativeReadFailureText(int code)
{
    switch (code) {
    case kZroBadFirstHeader:
        return GetLangText("ZroNotDocument", L"ゾルヴェインのドキュメントではありません。");
    case kZroBadSecondHeader:
        return GetLangText("ZroNewerFormat", L"このバージョンでは読めない形式のドキュメントです。");
    case kZroUnexpectedEnd:
        return GetLangText("ZroEndsEarly", L"ファイルがブロックの途中で終わっています。");
    case kZroCannotAdd:
        return GetLangText("ZroCannotAdd", L"メモリが不足しているか、面が存在しない頂点を指しています。");
    case kZroCannotOpen:
        return GetLangText("FileOpenErr", L"ファイルを開けません。");
    case kZroBadCount:
        return GetLangText("ZroBadCount",
                           L"ファイルが壊れています。ブロックの個数がファイルに収まる数を超えています。");
    default:
        return GetLangText("ZroBrokenBlock", L"ファイルが壊れています。ブロックの形が正しくありません。");
    }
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
