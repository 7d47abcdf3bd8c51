/*
 * Picks the start document; the error code form of exists makes an uncheckable path count as
 * missing instead of throwing.
 */
#include "app/command_line_file.h"

#include <filesystem>
#include <system_error>

std::wstring CommandLineDocumentPath(const std::vector<std::wstring>& arguments)
{
    if (arguments.size() < 2 || arguments[1].empty())
        return {};
    std::error_code error;
    return std::filesystem::exists(arguments[1], error) ? arguments[1] : std::wstring();
}
