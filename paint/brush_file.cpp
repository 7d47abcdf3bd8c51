/*
 * Turns brush files into lists of figures and back. The reader takes text lines through the
 * tokenizer and raw bytes straight from the same FILE, so a figure's bytes or a counted block must
 * be consumed in full before the next ReadLine. LoadBrushFile wraps that reader around a path;
 * SaveBrushFile formats the whole list in memory before it writes.
 */
#include "paint/brush_file.h"

#include <memory>

#include "foundation/text_blocks.h"
#include "foundation/tokenizer.h"
#include "platform/files.h"

namespace {

// Only brackets and braces stand alone on a brush file's lines.
void SetBrushSeparators(StringSeparator& tokens)
{
    char table[128] = {};
    for (const char c : {'[', ']', '{', '}'})
        table[int(c)] = 1;
    tokens.SetSeparators(table);
}

bool ReadHeader(StringSeparator& tokens)
{
    // ReadLine gives the number of tokens, below 0 at the end, so a short or empty file fails
    // before a token is looked at.
    if (tokens.ReadLine() < 2 || !tokens.MatchToken(0, "Zorvane") || !tokens.MatchToken(1, "Brush"))
        return false;
    return tokens.ReadLine() >= 4 && tokens.MatchToken(0, "Format") && tokens.MatchToken(1, "Text") &&
           tokens.MatchToken(2, "Ver") && tokens.GetFloat(3) == 1.0;
}


// The figure of the current line and the bytes after it, or null.
std::unique_ptr<FigureOption> ReadFigure(const StringSeparator& tokens, FILE* file)
{
    const int width = tokens.GetInt(1), height = tokens.GetInt(2);
    // Checked before the buffer is sized, which limits it to 4096 x 4096 = 16,777,216 bytes.
    if (width < 1 || height < 1 || width > kMaxBrushSide || height > kMaxBrushSide)
        return nullptr;
    auto figure = std::make_unique<FigureOption>();
    figure->kind = kBrushPlain;
    figure->width = width;
    figure->height = height;
    figure->offsetX = tokens.GetInt(3);
    figure->offsetY = tokens.GetInt(4);
    const size_t bytes = size_t(width) * size_t(height);
    figure->values.resize(bytes);
    if (std::fread(figure->values.data(), 1, bytes, file) != bytes || !figure->MakeThumbnail())
        return nullptr;
    return figure;
}

}  // namespace

bool ReadBrushFile(FILE* file, FigureOptions& figures)
{
    AsciiFileString tokens(file);
    SetBrushSeparators(tokens);
    if (!ReadHeader(tokens))
        return false;
    for (int n; (n = tokens.ReadLine()) >= 0;) {
        if (n == 0)
            continue;
        // Eight tokens make the shortest full line: Figure, four numbers, bracket, count, bracket.
        // The brackets are looked up from the line's end.
        if (n >= 8 && tokens.MatchToken(0, "Figure")) {
            if (!tokens.MatchToken(n - 3, "[") || !tokens.MatchToken(n - 1, "]"))
                return false;
            std::unique_ptr<FigureOption> figure = ReadFigure(tokens, file);
            if (!figure)
                return false;
            figures.items.push_back(std::move(figure));
        } else if (tokens.MatchToken(n - 1, "{")) {
            SkipBraceBlock(tokens);
        } else if (n >= 3 && tokens.MatchToken(n - 3, "[") && tokens.MatchToken(n - 1, "]")) {
            // The raw bytes have to be jumped over, or they would be read as text lines.
            if (!SkipFileBytes(file, tokens.GetInt(n - 2)))
                return false;
        }
    }
    // Tells a read error from the plain end of the file.
    return !std::ferror(file);
}

bool LoadBrushFile(const std::wstring& path, FigureOptions& figures)
{
    if (!FileExists(path))
        return false;
    // Binary mode keeps line-end translation away from the coverage bytes.
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    const bool ok = ReadBrushFile(file, figures);
    std::fclose(file);
    return ok;
}

std::string FormatBrushFile(const FigureOptions& figures)
{
    std::string text = "Zorvane Brush\r\nFormat Text Ver 1.0\r\n\r\n";
    for (const auto& item : figures.items) {
        const BrushOption& f = *item;
        text += "Figure " + std::to_string(f.width) + " " + std::to_string(f.height) + " " +
                std::to_string(f.offsetX) + " " + std::to_string(f.offsetY) + " [" +
                std::to_string(int64_t(f.width) * f.height) + "]\r\n";
        // Appended by length, since coverage may contain zero bytes. The reader takes width x
        // height bytes, so values must hold exactly that many for the file to read back.
        text.append(reinterpret_cast<const char*>(f.values.data()), f.values.size());
        text += "\r\n\r\n";
    }
    return text;
}

bool SaveBrushFile(const std::wstring& path, const FigureOptions& figures)
{
    return WriteFileReplacing(path, FormatBrushFile(figures));
}
