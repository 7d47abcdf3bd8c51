/*
 * Joins the parts with newlines; an empty reason adds neither a line nor a trailing newline.
 */
#include "ui/file_message.h"

std::wstring FileMessageText(std::wstring_view what, std::wstring_view path, std::wstring_view why)
{
    std::wstring text(what);
    text += L'\n';
    text += path;
    if (!why.empty()) {
        text += L'\n';
        text += why;
    }
    return text;
}
