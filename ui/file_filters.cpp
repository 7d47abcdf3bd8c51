/*
 * Builds and reads the file dialogs' filter text and settles which path and file type a save ends
 * up with. The dialog's string alternates descriptions and pattern lists between bars, while
 * ResolveSaveName works on the separate lines, splitting each at its first bar. It tries the typed
 * extension against the chosen type, then against the types in order, and only then adds one.
 */
#include "ui/file_filters.h"

#include "foundation/file_names.h"
#include "foundation/text_encoding.h"

std::wstring BuildFilterString(const std::vector<std::wstring>& lines)
{
    std::wstring filter;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            filter += L'|';
        filter += lines[i];
    }
    return filter;
}

std::wstring GetFilterByIndex(std::wstring_view filter, int index)
{
    if (index <= 0)
        return {};
    // The patterns of filter i follow the (2i - 1)-th bar.
    size_t at = 0;
    // In "A|*.a|B|*.b", index 2 skips three bars and lands on "*.b".
    for (int n = 2 * index - 1; n > 0; --n) {
        if (at >= filter.size())
            return {};
        const size_t bar = filter.find(L'|', at);
        if (bar == std::wstring_view::npos)
            return {};
        at = bar + 1;
    }
    const size_t end = filter.find(L'|', at);
    return std::wstring(filter.substr(at, end == std::wstring_view::npos ? std::wstring_view::npos : end - at));
}

std::wstring FilterExtension(std::wstring_view patterns)
{
    const size_t dot = patterns.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return {};
    const std::wstring_view extension = patterns.substr(dot);
    // Also rejects a lone dot, and a dot that belongs to an earlier pattern: "*.bmp;readme" would
    // otherwise give ".bmp;readme".
    if (extension.find_first_of(L"*?;\\/") != std::wstring_view::npos || extension.size() < 2)
        return {};
    return std::wstring(extension);
}

std::wstring ApplyFilterExtension(const std::wstring& name, const std::wstring& extension)
{
    if (name.empty() || extension.empty())
        return name;
    std::wstring result;
    ReplaceFileExtensionW(result, name.c_str(), extension.c_str());
    return result;
}

namespace {

// The patterns of a line "description|patterns".
std::wstring_view PatternsOf(const std::wstring& line)
{
    const size_t bar = line.find(L'|');
    return bar == std::wstring::npos ? std::wstring_view() : std::wstring_view(line).substr(bar + 1);
}

// Whether one of the patterns is "*." followed by extension.
bool ListsExtension(std::wstring_view patterns, const std::wstring& extension)
{
    while (!patterns.empty()) {
        const size_t end = patterns.find(L';');
        const std::wstring_view pattern = patterns.substr(0, end);
        // A bare "*." names no extension and is passed over.
        if (pattern.size() > 2 && pattern.substr(0, 2) == L"*." &&
            CompareWideNoCase(std::wstring(pattern.substr(2)).c_str(), extension.c_str()) == 0)
            return true;
        patterns = end == std::wstring_view::npos ? std::wstring_view() : patterns.substr(end + 1);
    }
    return false;
}

} // namespace

MSaveName ResolveSaveName(const std::wstring& path, int filterIndex, const std::vector<std::wstring>& lines)
{
    // Guards each use of filterIndex - 1 below; an index outside the lines counts as no choice and
    // is returned unchanged unless a listed extension replaces it.
    const bool chosen = filterIndex >= 1 && filterIndex <= int(lines.size());
    std::wstring extension;
    GetFileExtensionW(extension, path.c_str());
    if (!extension.empty()) {
        // The chosen type goes first, so an extension listed by several types does not switch the
        // user's choice.
        if (chosen && ListsExtension(PatternsOf(lines[size_t(filterIndex - 1)]), extension))
            return {path, filterIndex};
        for (size_t i = 0; i < lines.size(); ++i)
            if (ListsExtension(PatternsOf(lines[i]), extension))
                return {path, int(i) + 1};
    }
    // Reached with no extension or an unlisted one: "scene.v2" saved as "*.bmp;*.jpg" becomes
    // "scene.v2.jpg".
    const std::wstring added = chosen ? FilterExtension(PatternsOf(lines[size_t(filterIndex - 1)])) : std::wstring();
    if (added.empty() || path.empty())
        return {path, filterIndex};
    // A name typed with a closing dot takes the extension after that dot.
    return {path.back() == L'.' ? path + added.substr(1) : path + added, filterIndex};
}
