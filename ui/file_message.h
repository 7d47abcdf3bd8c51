#pragma once
// The text of a message about a file: what happened, the file, and why when
// that is known, each on a line of its own, so that the user can tell which
// file it was and what to do about it.
#include <string>
#include <string_view>

std::wstring FileMessageText(std::wstring_view what, std::wstring_view path, std::wstring_view why = {});
