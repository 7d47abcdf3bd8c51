#pragma once
// Files dropped on the main window, opened or inserted by the setting
// System DropFile: 1 open, 2 insert, anything else ask for each file.
#include <string>
#include <vector>

enum class MDropChoice { Open, Insert, Skip };

// The window's side of a drop.
class MDropTarget {
public:
    virtual ~MDropTarget() = default;
    // Whether the current document may be replaced (asks about unsaved edits).
    virtual bool ConfirmSaveModified() = 0;
    // Each shows its own message when the file cannot be read.
    virtual bool OpenFile(const std::wstring& path) = 0;
    virtual bool InsertFile(const std::wstring& path) = 0;
    // The drop question for one file.
    virtual MDropChoice AskDrop(const std::wstring& path) = 0;
};

// In drop order. Open: once a file opened the rest are left; a file that
// fails to open turns the rest into inserts; a refused save question stops.
// Ask: Open proceeds as open for this file, Insert inserts it and the rest,
// Skip leaves it and asks again for the next.
void ProcessDroppedFiles(const std::vector<std::wstring>& paths, int dropFileSetting, MDropTarget& target);
