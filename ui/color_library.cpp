/*
 * Reads named colours from a text file into a list of categories, line by line; a colour goes to
 * the category opened last.
 */
#include "ui/color_library.h"

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/files.h"
#include "settings/language.h"

int ColorCategory::AddItem(const std::wstring& name, TColor color)
{
    Items.push_back({name, color});
    return Count() - 1;
}

void ReadColorLibrary(FILE* file, std::vector<ColorCategory>& categories)
{
    AsciiFileString tokens(file);
    // Null until this call meets a ":" line, so colours before it are not added to categories the
    // vector already held.
    ColorCategory* current = nullptr;
    for (int n; (n = tokens.ReadLine()) >= 0;) {
        if (n >= 2 && tokens.MatchToken(0, ":")) {
            categories.emplace_back();
            // Taken again after emplace_back, since growth may move the elements and leave an
            // older pointer dangling.
            current = &categories.back();
            current->Name = AnsiToWide(tokens.Token(1));
        } else if (n >= 4 && current) {
            current->AddItem(AnsiToWide(tokens.Token(0)),
                             RGB(tokens.GetInt(1), tokens.GetInt(2), tokens.GetInt(3)));
        }
    }
}

std::wstring GetColorLibraryPath()
{
    return GetLocalizedDataFilePath(L"ColorLib.txt");
}

bool LoadColorLibrary(std::vector<ColorCategory>& categories)
{
    FILE* file = OpenFileW(GetColorLibraryPath(), "rb");
    if (!file)
        return false;
    ReadColorLibrary(file, categories);
    std::fclose(file);
    return true;
}
