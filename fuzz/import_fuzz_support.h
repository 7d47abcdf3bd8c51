#pragma once
// What the model importers' fuzz targets share: a folder for the input's
// files, removed when the run ends, in which the ini file lives too; the
// writing of an input file; and the check that an imported document's faces
// name existing vertices (and, where asked, materials), and the check that
// its positions and texture coordinates are numbers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "model/document.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "settings/settings_paths.h"

namespace import_fuzz {

struct Folder {
    Folder()
    {
        char pattern[] = "/tmp/zr_import_fuzz_XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
        SetAnsiCodePage("CP932");
        gIniPath = Wide(path + "/Zorva.ini");
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    std::string path;
};

// The run's folder, made at the first call.
inline const Folder& TheFolder()
{
    static const Folder folder;
    return folder;
}

// Writes the bytes as the file name in the run's folder; gives its wide path.
inline std::wstring WriteInput(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = TheFolder().path + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return Folder::Wide(path);
}

// The part of the input before its first NUL, and the part after it: for
// formats whose model names a second file.
struct SplitInput {
    SplitInput(const uint8_t* data, size_t size)
    {
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
        firstSize = nul ? size_t(nul - data) : size;
        second = nul ? nul + 1 : data;
        secondSize = nul ? size - firstSize - 1 : 0;
    }
    size_t firstSize;
    const uint8_t* second;
    size_t secondSize;
};

// Aborts when a face names a vertex, or with checkMaterials a material, that
// the document lacks.
inline void CheckFaces(const MDocument& document, bool checkMaterials)
{
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        for (int f = 0; o && f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            for (int k = 0; k < face.numVertex; ++k)
                if (face.index[k] < 0 || face.index[k] >= o->vertexSlots)
                    std::abort();
            if (checkMaterials && (face.material < -1 || face.material >= document.materialCount))
                std::abort();
        }
    }
}

// Aborts when a live vertex lies at, or a face corner maps to, a value that
// is not a finite number: the readers that promise so filter them.
inline void CheckFiniteValues(const MDocument& document)
{
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        for (int v = 0; o && v < o->vertexSlots; ++v) {
            const MPoint& p = o->vertices[v].pos;
            if (o->vertices[v].refCount > 0 && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
                std::abort();
        }
        for (int f = 0; o && f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            for (int k = 0; k < face.numVertex; ++k)
                if (!std::isfinite(face.uv[k].u) || !std::isfinite(face.uv[k].v))
                    std::abort();
        }
    }
}

} // namespace import_fuzz
