// The reader a file goes to: by extension for "all supported formats",
// otherwise by the chosen filter.
#include <gtest/gtest.h>

#include "app/file_kind.h"

TEST(FileKind, ExtensionDecidesOnlyForAllSupportedFormats)
{
    struct Case {
        const wchar_t* path;
        int kind;
        int expected;
    } const cases[] = {
        {L"/m/a.zro", kFileKindBySuffix, kFileKindNative},
        {L"/m/A.ZRO", kFileKindBySuffix, kFileKindNative},
        {L"C:\\m\\b.Obj", kFileKindBySuffix, kFileKindObj},
        {L"/m/c.dxf", kFileKindBySuffix, kFileKindDxf},
        {L"/m/d.lwo", kFileKindBySuffix, kFileKindLwo},
        {L"/m/e.suf", kFileKindBySuffix, kFileKindSuf},
        {L"/m/f.rok", kFileKindBySuffix, kFileKindRok},
        {L"/m/g.cob", kFileKindBySuffix, kFileKindCob},
        {L"/m/h.3ds", kFileKindBySuffix, kFileKindUnread},
        {L"/m/i.RSD", kFileKindBySuffix, kFileKindUnread},
        {L"/m/j.txt", kFileKindBySuffix, kFileKindBySuffix},
        {L"/m.zro/noext", kFileKindBySuffix, kFileKindBySuffix},
        // A chosen filter wins over the extension.
        {L"/m/a.zro", kFileKindDxf, kFileKindDxf},
        {L"/m/a.obj", kFileKindNative, kFileKindNative},
        {L"/m/a.obj", 12, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFileKind(c.path, c.kind), c.expected) << c.path << " " << c.kind;
}
