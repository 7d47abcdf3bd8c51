/*
 * Plain functions without shared state; the list reader opens a path and hands the stream to the
 * line reader, which can also be called alone.
 */
#include "ui/small_dialog_rules.h"

#include <cstdio>
#include <cstring>

#include "foundation/point.h"
#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/codepage.h"
#include "platform/files.h"

int SmallestExtentAxis(const MPoint& min, const MPoint& max)
{
    // Extents of 4, 2 and 2 give 1, because the strict comparisons let the earlier axis keep a
    // tie.
    const float x = max.x - min.x;
    const float y = max.y - min.y;
    const float z = max.z - min.z;
    if (y < x)
        return y > z ? 2 : 1;
    return x > z ? 2 : 0;
}

bool ReadLanguageList(const std::wstring& path, std::vector<std::wstring>& languages)
{
    // Cleared before the open, so a failure leaves no old entries; the line reader itself only
    // appends.
    languages.clear();
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    ReadLanguageLines(file, languages);
    std::fclose(file);
    return true;
}

void ReadLanguageLines(FILE* file, std::vector<std::wstring>& languages)
{
    AsciiFileString reader(file);
    while (reader.ReadLine() >= 0)
        if (reader.TokenCount() > 0)
            languages.push_back(AnsiToWide(reader.Token(0)));
}

bool IsJapaneseSystem()
{
    return std::strcmp(GetAnsiCodePageName(), "CP932") == 0;
}
