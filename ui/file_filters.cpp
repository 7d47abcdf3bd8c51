#include "ui/file_filters.h"

#include "foundation/file_names.h"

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
