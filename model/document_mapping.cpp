// The document's mapping images: materials name their maps by file name, and
// the document resolves each name to a path and keeps one image per path and
// kind, counted by the materials that use it.
#include <string>

#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "settings/settings_record.h"

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A drive with its root, a share (two leading separators), or a path rooted
// in this system's one tree.
bool IsAbsoluteName(const wchar_t* name)
{
    if (IsDriveLetter(name[0]) && name[1] == L':' && IsSeparator(name[2]))
        return true;
    return name[0] == L'/' || (IsSeparator(name[0]) && IsSeparator(name[1]));
}

// The settings folder a kind's files are sought in; null for a kind without.
const wchar_t* KindFolder(int kind)
{
    switch (kind) {
    case 1: return gIniInfo.TextureDir;
    case 2: return gIniInfo.AlphaDir;
    case 3: return gIniInfo.BumpDir;
    case 4: return gIniInfo.MapFolder4;
    case 5: return gIniInfo.MapFolder5;
    default: return nullptr;
    }
}

// An empty image of the kind; kinds 4 and 5 resolve but have no image class.
MMapping* NewMapping(int kind)
{
    switch (kind) {
    case 1: return new MTexture;
    case 2: return new MAlphaMap;
    case 3: return new MBumpMap;
    default: return nullptr;
    }
}

// out = the folder of file + name, when file has a folder and that file
// exists.
bool FindBeside(std::wstring& out, const std::wstring& file, const wchar_t* name)
{
    std::wstring candidate;
    if (file.empty() || !GetFileDirectoryW(candidate, file.c_str()))
        return false;
    candidate += name;
    if (!FileExists(candidate))
        return false;
    out = std::move(candidate);
    return true;
}

} // namespace

bool MDocument::FileMappingFile(std::wstring& out, const wchar_t* name, int kind) const
{
    if (!name) {
        OutputDebugStringW(L"MDocument::FileMappingFile() : Illegal path.\r\n");
        return false;
    }
    if (IsAbsoluteName(name)) {
        out = name;
        return true;
    }
    if (FindBeside(out, fileName, name) || FindBeside(out, importFileName, name))
        return true;
    const wchar_t* folder = KindFolder(kind);
    if (!folder)
        return false;
    std::wstring path = folder;
    // A folder typed without its closing separator still names a folder.
    if (!path.empty() && !IsSeparator(path.back()))
        path += L'\\';
    out = path + name;
    return true;
}

int MDocument::loadMapping(const wchar_t* name, int kind)
{
    std::wstring path;
    if (!FileMappingFile(path, name, kind))
        return -1;
    const int found = findMapping(path.c_str(), kind);
    if (found >= 0) {
        mappings[found]->AddRef();
        return found;
    }
    MMapping* mapping = NewMapping(kind);
    if (!mapping)
        return -1;

    int slot = 0;
    while (slot < mappings.GetCount() && mappings[slot])
        ++slot;
    if (slot == mappings.GetCount() && !mappings.Add(nullptr)) {
        delete mapping;
        return -1;
    }
    mappings[slot] = mapping;
    if (mapping->Load(path.c_str()))
        return slot;
    mappings[slot] = nullptr;
    delete mapping;
    return -1;
}

MMapping* MDocument::getMapping(int index) const
{
    return index >= 0 && index < mappings.GetCount() ? mappings[index] : nullptr;
}

bool MDocument::releaseMapping(int index)
{
    MMapping* mapping = getMapping(index);
    if (!mapping)
        return false;
    // The last reference deletes the image itself.
    if (mapping->Release() == 0)
        mappings[index] = nullptr;
    return true;
}

int MDocument::findMapping(const wchar_t* path, int kind) const
{
    if (!path)
        return -1;
    for (int i = 0; i < mappings.GetCount(); ++i) {
        const MMapping* mapping = mappings[i];
        if (mapping && mapping->GetKind() == kind && CompareWideNoCase(mapping->fileName.c_str(), path) == 0)
            return i;
    }
    return -1;
}

void MDocument::SetTextureToMaterial(int materialIndex)
{
    MMaterial* material = getMaterial(materialIndex, true);
    if (!material) {
        OutputDebugStringW(L"MDocument::SetTextureToMaterial() : Illegal index of material.\r\n");
        return;
    }
    const auto bind = [this](const std::wstring& name, int kind) {
        return name.empty() ? -1 : loadMapping(name.c_str(), kind);
    };
    material->textureMapping = bind(material->textureName, 1);
    material->alphaMapping = bind(material->alphaName, 2);
    material->bumpMapping = bind(material->bumpName, 3);
    material->changed = true;
}

void MDocument::updateMapping()
{
    for (MMapping* mapping : mappings) {
        if (mapping)
            mapping->refCount = 0;
    }
    for (int i = 0; i < materialCount; ++i) {
        if (isValidMaterial(i))
            SetTextureToMaterial(i);
    }
    for (int k = 0; k < tempMaterials.GetCount(); ++k) {
        if (tempMaterials[k])
            SetTextureToMaterial(-2 - k);
    }
    for (MMapping*& mapping : mappings) {
        if (mapping && mapping->refCount <= 0) {
            delete mapping;
            mapping = nullptr;
        }
    }
}

int MDocument::reloadChangedMapping()
{
    // A reload that fails leaves the image without its picture, which
    // changes the drawing as much as one that succeeds: both are counted.
    int reloaded = 0;
    for (MMapping* mapping : mappings) {
        if (mapping && !mapping->edited && mapping->IsFileModified()) {
            mapping->Load(mapping->fileName.c_str());
            ++reloaded;
        }
    }
    return reloaded;
}
