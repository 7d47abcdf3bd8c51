/*
 * Reads the library line by line, with "newmtl" choosing the material that the following
 * statements change. Statements before the first one are skipped, as are unknown ones. Materials
 * are added to the document at once, so they remain whatever follows.
 */
#include "formats/import/mtl_reader.h"

#include <cstring>
#include <memory>

#include "formats/import/text_import.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/material.h"
#include "platform/files.h"

bool ReadMTLFile(MDocument* document, const wchar_t* path, bool utf8Names)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    const bool utf8 = SkipUtf8Mark(file) || utf8Names;
    FileStringSeparator lines(file);
    // Names keep ':', '(', ... : only blanks and tabs separate.
    lines.SetSeparators(nullptr);
    MMaterial* current = nullptr;
    while (lines.ReadLine() >= 0) {
        if (lines.MatchCommand("newmtl", 2)) {
            auto material = std::make_unique<MMaterial>();
            material->SetName(DocumentName(lines.Token(1), utf8).c_str());
            if (document->addMaterial(material.get()) < 0)
                continue;
            current = material.release();
        } else if (!current) {
            continue;
        } else if (lines.MatchCommand("Kd", 4)) {
            // These forms don't give plain RGB numbers, so the material keeps its colour.
            if (std::strcmp(lines.Token(1), "spectral") == 0 || std::strcmp(lines.Token(1), "xyz") == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                current->color[c] = ReadCoordinate(lines, c + 1);
            current->changed = true;
        } else if (lines.MatchCommand("map_Kd", 2)) {
            // Options may stand between the command and the file name, so the last token is taken:
            // "map_Kd -s 2 2 wood.png" gives "wood.png".
            current->textureName = WideFileName(lines.Token(lines.TokenCount() - 1), utf8);
            current->changed = true;
        }
    }
    std::fclose(file);
    return true;
}
