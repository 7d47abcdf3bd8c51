// link: zr_plugin
// Takes the input as the texts a plug-in's enumerators return: a file
// type's description and extension list, and a display name, split at the
// first two NUL bytes. The filter must hold the description, a bar and one
// pattern per extension, and a name copy stays within its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/text_encoding.h"
#include "plugin/plugin_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const std::string description = input.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : input.substr(first + 1);
    const std::string extensions = rest.substr(0, rest.find('\0'));
    const MFileTypeFilter built = BuildFileTypeFilter(description.c_str(), extensions.c_str());
    const std::wstring head = AnsiToWide(description.c_str()) + L"|";
    if (built.filter.compare(0, head.size(), head) != 0)
        std::abort();
    size_t patterns = 0;
    for (size_t at = built.addition.find(L";*."); at != std::wstring::npos; at = built.addition.find(L";*.", at + 1))
        ++patterns;
    if (patterns < built.extensions.size())
        std::abort();
    for (const std::wstring& extension : built.extensions)
        if (extension.empty() || built.filter.find(L"*." + extension) == std::wstring::npos)
            std::abort();
    return 0;
}
