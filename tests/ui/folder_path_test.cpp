/*
 * Checks that a closing slash is cut from a folder path, while the root and an empty path stay as
 * they are.
 */
#include "ui/folder_path.h"

#include <gtest/gtest.h>

TEST(FolderPath, TrailingSeparatorsAreDroppedExceptTheRoots)
{
    EXPECT_EQ(WithoutTrailingSeparator(L"/home/user/textures/"), L"/home/user/textures");
    EXPECT_EQ(WithoutTrailingSeparator(L"/home/user"), L"/home/user");
    EXPECT_EQ(WithoutTrailingSeparator(L"/a/"), L"/a");
    EXPECT_EQ(WithoutTrailingSeparator(L"/"), L"/");
    EXPECT_EQ(WithoutTrailingSeparator(L""), L"");
}
