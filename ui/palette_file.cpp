/*
 * Reads and writes palettes as tokenised text. ReadPalette checks the header, then walks the
 * top-level lines, passing Palette blocks to ReadPaletteBlock and stepping over other blocks.
 * LoadPaletteFile wraps it so that the caller's list changes only on success, and FormatPalette
 * writes the layout that the reader expects.
 */
#include "ui/palette_file.h"

#include "foundation/text_blocks.h"
#include "foundation/tokenizer.h"
#include "platform/files.h"

namespace {

uint8_t LowByte(int value)
{
    // Values outside 0-255 wrap instead of failing: 256 becomes 0 and -1 becomes 255.
    return uint8_t(unsigned(value) & 0xFF);
}

bool ReadHeader(StringSeparator& tokens)
{
    if (tokens.ReadLine() < 2 || !tokens.MatchToken(0, "Zorvane") || !tokens.MatchToken(1, "Palette"))
        return false;
    return tokens.ReadLine() >= 4 && tokens.MatchToken(0, "Format") && tokens.MatchToken(1, "Text") &&
           tokens.MatchToken(2, "Ver") && tokens.GetFloat(3) == 1.0;
}

// After the opening line of a Palette block; false when the file ends inside.
bool ReadPaletteBlock(StringSeparator& tokens, std::vector<PaletteEntry>& entries)
{
    // ReadLine gives the token count, 0 for a line without tokens and a negative number at the
    // end. The count on the Palette line is not consulted; the block ends at "}".
    for (int n; (n = tokens.ReadLine()) >= 0;) {
        if (n == 0)
            continue;
        if (tokens.MatchToken(0, "}"))
            return true;
        if (n < 5)
            continue;
        entries.push_back({LowByte(tokens.GetInt(0)), LowByte(tokens.GetInt(1)), LowByte(tokens.GetInt(2)),
                           LowByte(tokens.GetInt(3)), LowByte(tokens.GetInt(4))});
    }
    return false;
}

} // namespace

bool ReadPalette(FILE* file, std::vector<PaletteEntry>& entries)
{
    AsciiFileString tokens(file);
    if (!ReadHeader(tokens))
        return false;
    for (int n; (n = tokens.ReadLine()) >= 0;) {
        if (n == 0)
            continue;
        const bool opens = tokens.MatchToken(n - 1, "{");
        if (n >= 2 && tokens.MatchToken(0, "Palette")) {
            if (!opens || !ReadPaletteBlock(tokens, entries))
                return false;
        } else if (opens) {
            SkipBraceBlock(tokens);
        } else if (n >= 3 && tokens.MatchToken(n - 3, "[") && tokens.MatchToken(n - 1, "]")) {
            // The raw bytes must be passed over before the next ReadLine, or they would be read as
            // text lines. For "[ 16 ]" the count is the token before the last.
            if (!SkipFileBytes(file, tokens.GetInt(n - 2)))
                return false;
        }
    }
    return true;
}

bool LoadPaletteFile(const std::wstring& path, std::vector<PaletteEntry>& entries)
{
    if (!FileExists(path))
        return false;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    std::vector<PaletteEntry> read;
    // A read error can look like the end of the file, so ferror is asked too, before fclose ends
    // the stream's life.
    const bool ok = ReadPalette(file, read) && !std::ferror(file);
    std::fclose(file);
    if (ok)
        entries = std::move(read);
    return ok;
}

std::string FormatPalette(const std::vector<PaletteEntry>& entries)
{
    std::string text = "Zorvane Palette\r\nFormat Text Ver 1.0\r\n\r\n";
    text += "Palette " + std::to_string(entries.size()) + " {\r\n";
    for (const PaletteEntry& e : entries)
        text += "\t" + std::to_string(e.red) + " " + std::to_string(e.green) + " " + std::to_string(e.blue) + " " +
                std::to_string(e.alpha) + " " + std::to_string(e.bump) + "\r\n";
    text += "}\r\n";
    return text;
}

bool SavePaletteFile(const std::wstring& path, const std::vector<PaletteEntry>& entries)
{
    return WriteFileReplacing(path, FormatPalette(entries));
}
