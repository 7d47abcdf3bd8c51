/*
 * Brings materials from a file into a document in separate stages: the kind is settled from filter
 * and extension, the file is read into a document of its own, and the materials are then cloned
 * from there. The open document takes no part in the reading, so a file that fails leaves it as it
 * was. A read failure comes back as text for the caller, while a failed join shows its own box.
 */
#include "app/material_file.h"

#include <memory>

#include "app/document_open.h"
#include "formats/export/export_entries.h"
#include "formats/import/atr_reader.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/document_writer.h"
#include "model/fileio/zro_format.h"
#include "model/material.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

// A dot before the last separator belongs to a folder: "C:\v1.2\red" gives an empty extension,
// "red.ZRO" gives "zro". Only A to Z are lowered, which is enough for the extensions compared
// here.
std::wstring LowerExtension(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"/\\");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return extension;
}

} // namespace

int MaterialFileKind(int filterIndex, const std::wstring& path)
{
    // Relies on the filter indices 2 to 4 being consecutive and doubling as the kinds. A specific
    // filter overrules the extension.
    if (filterIndex >= kMaterialFileZrm && filterIndex <= kMaterialFileAtr)
        return filterIndex;
    const std::wstring extension = LowerExtension(path);
    if (extension == L"atr")
        return kMaterialFileAtr;
    if (extension == L"zro")
        return kMaterialFileZro;
    if (extension == L"zrm")
        return kMaterialFileZrm;
    return 0;
}

MDocument* ReadMaterialFile(const std::wstring& path, int kind, std::wstring& why)
{
    if (kind != kMaterialFileZrm && kind != kMaterialFileZro && kind != kMaterialFileAtr) {
        why = GetLangText("UnreadableKind", L"この種類のファイルは読み込めません。");
        return nullptr;
    }
    // An empty text means that no obstacle was found, so why stays empty on success.
    why = OpenFailureText(path);
    if (!why.empty())
        return nullptr;
    std::unique_ptr<MDocument> loaded;
    if (kind == kMaterialFileAtr) {
        loaded.reset(ReadATRFile(path.c_str()));
        if (!loaded)
            why = GetLangText("FileOpenErr", L"ファイルを開けません。");
    } else {
        // The loader must outlive the call, as the reason for a failure is read from its
        // errorCode.
        LoaderZRO loader;
        loaded.reset(loader.LoadDocument(path, kZroChunkMaterial));
        if (!loaded)
            why = NativeReadFailureText(loader.errorCode);
    }
    if (loaded && loaded->countMaterial(false) == 0) {
        why = GetLangText("NoMatInFile", L"ファイルには材質がありません。");
        loaded.reset();
    }
    return loaded.release();
}

bool WriteMaterialFile(const std::wstring& path, int saveIndex, MDocument& document)
{
    if (saveIndex == kMaterialSaveAtr)
        return WriteATRFile(path.c_str(), &document);
    return SaveDocumentFile(path, &document, kZroMaterialFileFlags, nullptr);
}

bool AddLoadedMaterials(MDocument& document, const MDocument& loaded, const std::function<int(const char*)>& ask)
{
    // -1 asks at each clash, 0 keeps and 1 replaces for all the rest. An answer without a case,
    // kMatKeepThis among them, keeps this one and asks again next time.
    int answer = -1;
    bool ok = true;
    for (int i = 0; i < loaded.materialCount && ok; ++i) {
        if (!loaded.isValidMaterial(i))
            continue;
        const MMaterial* material = loaded.getMaterial(i, false);
        // Looked up anew for each material, so a second one of the same name in the file clashes
        // with the copy just added.
        const int existing = document.getMaterialIndexByName(material->name);
        bool replace = false;
        if (existing >= 0) {
            if (answer < 0) {
                switch (ask(material->name)) {
                case kMatReplaceThis: replace = true; break;
                case kMatReplaceAll: replace = true; answer = 1; break;
                case kMatKeepAll: answer = 0; break;
                default: break;
                }
            } else {
                replace = answer == 1;
            }
            if (!replace)
                continue;
        }
        // The copy stays owned here until the document has accepted it; on failure it is freed and
        // the loop ends.
        std::unique_ptr<MMaterial> copy(MMaterial::Clone(material));
        if (copy && existing >= 0 && document.replaceMaterial(existing, copy.get()))
            copy.release();
        else if (copy && existing < 0 && document.addMaterial(copy.get()) >= 0)
            copy.release();
        else
            ok = false;
    }
    if (!ok)
        ShowMessageBox(GetLangText("MemoryErr", L"メモリが不足しています。"), L"Zorvane", MBoxIcon::Warning);
    if (!document.getCurrentMaterial()) {
        for (int i = 0; i < document.materialCount; ++i)
            if (document.isValidMaterial(i)) {
                document.setCurrentMaterialIndex(i);
                break;
            }
    }
    return ok;
}
