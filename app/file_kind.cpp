/*
 * Turns the all-formats filter choice into a concrete reader kind by looking up the path's
 * extension in a table.
 */
#include "app/file_kind.h"

#include "foundation/file_names.h"
#include "foundation/text_encoding.h"

namespace {

struct KindOfExtension {
    const wchar_t* extension;
    int kind;
};

// The extensions are listed without a dot, the form GetFileExtensionW has to deliver for a row to
// match.
const KindOfExtension kKindsByExtension[] = {
    {L"zro", kFileKindNative}, {L"suf", kFileKindSuf}, {L"dxf", kFileKindDxf},    {L"lwo", kFileKindLwo},
    {L"3ds", kFileKindUnread}, {L"rok", kFileKindRok}, {L"cob", kFileKindCob},    {L"obj", kFileKindObj},
    {L"rsd", kFileKindUnread},
};

} // namespace

int ResolveFileKind(const std::wstring& path, int kind)
{
    if (kind != kFileKindBySuffix)
        return kind;
    std::wstring extension;
    GetFileExtensionW(extension, path.c_str());
    for (const KindOfExtension& row : kKindsByExtension)
        if (CompareWideNoCase(extension.c_str(), row.extension) == 0)
            return row.kind;
    return kind;
}
