/*
 * Checks that SelectFolder strips the trailing separator both from the folder it opens the dialog
 * with and from the one it returns. The scripted dialog records its starting folder and then
 * confirms or cancels, so no real dialog opens.
 */
#include "ui/gui/select_folder.h"

#include <gtest/gtest.h>

#include "ui/gui/file_dialogs.h"

namespace {

// Answers as a user would: confirms with chosen, or cancels when it is empty.
class ScriptedFolderDialog : public TMaxFolderDialog {
public:
    bool Execute() override
    {
        // Noted before the choice overwrites Folder.
        shownWith = Folder;
        if (chosen.empty())
            return false;
        Folder = chosen;
        return true;
    }
    std::wstring shownWith;
    std::wstring chosen;
};

} // namespace

TEST(SelectFolder, HandsBackTheChoiceWithoutItsTrailingSeparator)
{
    const struct {
        const wchar_t* start;
        const wchar_t* shownWith;
        const wchar_t* chosen;
        int result;
        const wchar_t* folder;
    } cases[] = {
        {L"/home/user/textures/", L"/home/user/textures", L"/home/user/bump/", 1, L"/home/user/bump"},
        {L"/home/user", L"/home/user", L"/", 1, L"/"},
        {L"/", L"/", L"/srv", 1, L"/srv"},
        // Cancel leaves the string as it was, separator included.
        {L"/home/user/textures/", L"/home/user/textures", L"", 0, L"/home/user/textures/"},
    };
    for (const auto& c : cases) {
        ScriptedFolderDialog dialog;
        dialog.chosen = c.chosen;
        // SelectFolder takes this string for input and output, so each case needs a fresh copy.
        std::wstring folder = c.start;
        EXPECT_EQ(SelectFolder(&dialog, folder), c.result);
        EXPECT_EQ(dialog.shownWith, c.shownWith);
        EXPECT_EQ(folder, c.folder);
    }
}
