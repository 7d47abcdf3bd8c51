/*
 * Picks a picture's reader or writer by comparing its extension with a fixed table, and builds the
 * filter strings of the file dialogs. Loading and saving both go through FormatOf; when it finds
 * no row, loading turns to the plug-ins while saving fails. The filter lists are kept apart from
 * the format table, so a new format needs an entry in both. Nothing here changes shared state of
 * its own: the tables are constant and each list is built afresh.
 */
#include "image/image_files.h"

#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "image/dib_stream.h"
#include "image/iff_file.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/pnm_file.h"
#include "image/susie_plugin.h"
#include "image/tga_file.h"

namespace {

// The one shape into which the table's lambdas bring readers and writers with different
// parameters. They capture nothing, which is what lets them convert to plain function pointers.
struct ImageFileFormat {
    const wchar_t* extension;
    bool (*load)(const wchar_t* path, DibStream* image);
    bool (*save)(const wchar_t* path, DibStream* image);
};

// Tried from the top; every reader and writer without progress.
const ImageFileFormat kFormats[] = {
    {L"bmp", [](const wchar_t* p, DibStream* d) { return d->LoadBmpFileW(p, 0x3F); },
     [](const wchar_t* p, DibStream* d) { return d->SaveBmpFileW(p); }},
    {L"ppm", [](const wchar_t* p, DibStream* d) { return LoadPnmFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SavePpmFileW(p, d, nullptr, 0); }},
    {L"tga", [](const wchar_t* p, DibStream* d) { return LoadTgaFileW(p, d, 0, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveTgaFileW(p, d, nullptr, 0); }},
    {L"png", [](const wchar_t* p, DibStream* d) { return LoadPngFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SavePngFileW(p, d, nullptr, 0); }},
    {L"jpg", [](const wchar_t* p, DibStream* d) { return LoadJpegFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveJpegFileW(p, d, nullptr, 0); }},
    {L"jpeg", [](const wchar_t* p, DibStream* d) { return LoadJpegFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveJpegFileW(p, d, nullptr, 0); }},
    {L"iff", [](const wchar_t* p, DibStream* d) { return LoadIffFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveIffFileW(p, d, 0, 0); }},
};

const ImageFileFormat* FormatOf(const wchar_t* path)
{
    std::wstring extension;
    GetFileExtensionW(extension, path);
    for (const ImageFileFormat& format : kFormats) {
        if (CompareWideNoCase(extension.c_str(), format.extension) == 0)
            return &format;
    }
    // Null is an ordinary answer, which both callers test before they use the row.
    return nullptr;
}

// The first entry must stay first, because the save list is made by skipping it. Its psd and tim
// patterns have no row in kFormats, so such files are read by the plug-ins.
const wchar_t* const kBuiltInFilters[] = {
    L"読込可能なすべてのファイル|*.bmp;*.ppm;*.tga;*.png;*.jpg;*.jpeg;*.psd;*.tim",
    L"Windowsビットマップ (*.bmp)|*.bmp",
    L"Portable Pixelmap (*.ppm)|*.ppm",
    L"Targa (*.tga)|*.tga",
    L"Portable Network Graphics (*.png)|*.png",
    L"Jpeg (*.jpg;*.jpeg)|*.jpg;*.jpeg",
    L"Amiga IFF (*.iff)|*.iff",
};

} // namespace

bool LoadImageFile(const wchar_t* path, DibStream* image)
{
    const ImageFileFormat* format = FormatOf(path);
    return format ? format->load(path, image) : GetSusiePlugIn().LoadImage(path, image);
}

bool SaveImageFile(const wchar_t* path, DibStream* image)
{
    const ImageFileFormat* format = FormatOf(path);
    return format && format->save(path, image);
}

std::vector<std::wstring> GetImageOpenFilters(const SusiePlugIn& plugIns)
{
    // The built-in entries come first, so their filter indexes stay the same whatever plug-ins are
    // present.
    std::vector<std::wstring> filters(std::begin(kBuiltInFilters), std::end(kBuiltInFilters));
    std::vector<std::string> descriptions;
    std::vector<std::string> patterns;
    plugIns.GetFilterList(descriptions, patterns);
    // The two lists run in parallel: descriptions[i] belongs to patterns[i], and the loop relies
    // on both having the same length.
    for (size_t i = 0; i < patterns.size(); ++i)
        filters.push_back(AnsiToWide(descriptions[i].c_str()) + L"|" + AnsiToWide(patterns[i].c_str()));
    return filters;
}

std::vector<std::wstring> GetImageSaveFilters()
{
    // Every built-in entry but the first, which names plug-in types.
    return std::vector<std::wstring>(std::begin(kBuiltInFilters) + 1, std::end(kBuiltInFilters));
}

int CorrectFilterIndex(int filterIndex, size_t filterCount)
{
    // The cast turns a negative index into a huge value, so it also becomes 1. With 7 filters, 7
    // stays, 8 gives 1 and 0 stays 0.
    return size_t(filterIndex) > filterCount ? 1 : filterIndex;
}
