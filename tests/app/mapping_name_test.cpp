/*
 * Checks that a file path is shortened to the part below the configured folder, or else below the
 * document's folder, and stays whole when neither contains it.
 */
#include "app/mapping_name.h"

#include <gtest/gtest.h>

TEST(MappingNameTest, RelativeToTheConfiguredFolderThenTheDocumentsElseTheFullPath)
{
    struct Case {
        const wchar_t* folder;
        const wchar_t* document;
        const wchar_t* path;
        const wchar_t* name;
    };
    // Letter case, slash direction and a missing slash at the folder's end make no difference:
    // /Maps/TEX/sub/wood.png still gives sub/wood.png.
    const Case cases[] = {
        {L"/maps/tex", L"/work/doc/", L"/maps/tex/wood.png", L"wood.png"},
        {L"/maps/tex/", L"/work/doc/", L"/Maps/TEX/sub/wood.png", L"sub/wood.png"},
        {L"C:\\Maps\\Tex", L"", L"c:/maps/tex/a.bmp", L"a.bmp"},
        {L"/maps/tex", L"/work/doc/", L"/work/doc/img/b.png", L"img/b.png"},
        {L"/maps/tex", L"", L"/work/doc/b.png", L"/work/doc/b.png"},
        // A folder whose name only begins like the configured one.
        {L"/maps/tex", L"/work/doc/", L"/maps/texture/c.png", L"/maps/texture/c.png"},
        {L"", L"", L"/elsewhere/d.png", L"/elsewhere/d.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeMappingName(c.folder, c.document, c.path), c.name) << c.path;
}
