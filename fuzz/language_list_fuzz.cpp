// link: zr_ui
// Reads the input as the list of languages of the first start. Every entry
// is one token: it holds no line break, and there are no more entries than
// bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/stream_input.h"
#include "ui/small_dialog_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = OpenInputStream(data, size);
    if (!file)
        return 0;
    std::vector<std::wstring> languages;
    ReadLanguageLines(file, languages);
    std::fclose(file);
    if (languages.size() > size)
        std::abort();
    for (const std::wstring& language : languages)
        if (language.find_first_of(L"\r\n") != std::wstring::npos)
            std::abort();
    return 0;
}
