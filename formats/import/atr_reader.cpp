// ReadATRFile: the materials of a DoGA attribute file.
#include "formats/import/atr_reader.h"

#include <cstdio>
#include <cstring>

#include "formats/import/text_import.h"
#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/material.h"
#include "platform/files.h"

// Each entry has its own allocation, so the returned pointer stays valid while the vector grows,
// until Clear. Repeated names get separate entries, and Find returns the earliest.
ATRInfo* ATRInfos::Add(const char* name)
{
    auto info = std::make_unique<ATRInfo>();
    info->name = name;
    entries.push_back(std::move(info));
    return entries.back().get();
}

ATRInfo* ATRInfos::Find(const char* name) const
{
    for (const auto& info : entries)
        if (info->name == name)
            return info.get();
    return nullptr;
}

void ATRInfos::Clear()
{
    entries.clear();
}

namespace {

// One line inside a block: every keyword is tried, as the file's program
// does. Parentheses are tokens of their own, so "col ( 1 )" has the value
// at token 2.
void ReadBlockLine(const StringSeparator& line, MMaterial& material, ATRInfo* info)
{
    if (line.MatchCommand("col", 4)) {
        // In "col ( rgb ( 0.2 0.4 0.6 ) )" the tokens are col, (, rgb, (, then the three values at
        // 4 to 6, hence at least 7 tokens. The plain form "col ( 0.5 )" sets all three channels to
        // 0.5.
        if (line.MatchToken(2, "rgb") && line.TokenCount() >= 7) {
            for (int c = 0; c < 3; ++c)
                material.color[c] = ReadCoordinate(line, 4 + c);
        } else {
            const float grey = ReadCoordinate(line, 2);
            for (float& c : material.color)
                c = grey;
        }
    }
    // The file gives transparency, the material opacity: 0.3 becomes alpha 0.7.
    if (line.MatchCommand("tra", 4))
        material.alpha = 1.0f - ReadCoordinate(line, 2);
    if (line.MatchCommand("dif", 4))
        material.diffuse = ReadCoordinate(line, 2);
    if (line.MatchCommand("amb", 4))
        material.emissive = ReadCoordinate(line, 2);
    // "spc ( 0.5 0.2 )" gives specular 0.5 and power 20.
    if (line.MatchCommand("spc", 6)) {
        material.specular = ReadCoordinate(line, 2);
        material.power = ReadCoordinate(line, 3) * 100.0f;
    }
    if (line.MatchCommand("colormap", 4)) {
        // Kept as written: the document resolves either separator.
        material.textureName = AnsiToWide(line.Token(2));
        material.changed = true;
    }
    // Without a collector info is null and the line is ignored. A block lacking it keeps the
    // default 0, 0, 255, 255.
    if (line.MatchCommand("mapsize", 7) && info)
        for (int i = 0; i < 4; ++i)
            info->mapSize[i] = line.GetInt(2 + i);
}

} // namespace

MDocument* ReadATRFile(const wchar_t* path, ATRInfos* collect)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    auto document = std::make_unique<MDocument>();
    {
        // This scope destroys the line reader before the stream is closed.
        AsciiFileString lines(file);
        std::unique_ptr<MMaterial> material;
        ATRInfo* info = nullptr;
        for (;;) {
            const int count = lines.ReadLine();
            if (count < 0)
                break;
            if (count == 0)
                continue;
            // A null material means the reader is between blocks, where everything but an "atr"
            // line is skipped.
            if (!material) {
                if (lines.MatchCommand("atr", 2)) {
                    material = std::make_unique<MMaterial>();
                    material->SetName(lines.Token(1));
                    info = collect ? collect->Add(lines.Token(1)) : nullptr;
                }
                continue;
            }
            ReadBlockLine(lines, *material, info);
            if (lines.MatchCommand("}", 1)) {
                // Ownership passes to the document only when it accepts the material; otherwise
                // the reset below deletes it. The collected ATRInfo, added at the "atr" line,
                // stays either way.
                if (document->addMaterial(material.get()) >= 0)
                    material.release();
                material.reset();
                info = nullptr;
            }
        }
        // A block the file leaves open adds no material.
    }
    std::fclose(file);
    return document.release();
}
