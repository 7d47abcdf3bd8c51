/*
 * Removes one closing slash at most: "a//" becomes "a/".
 */
#include "ui/folder_path.h"

std::wstring WithoutTrailingSeparator(std::wstring folder)
{
    if (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}
