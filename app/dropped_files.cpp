/*
 * Walks the dropped paths in order with a mode that can change only to inserting, and leaves the
 * questions and the file reading to the drop target.
 */
#include "app/dropped_files.h"

namespace {

enum class Mode { Open, Insert, Ask };

Mode ModeOf(int setting)
{
    return setting == 1 ? Mode::Open : setting == 2 ? Mode::Insert : Mode::Ask;
}

} // namespace

void ProcessDroppedFiles(const std::vector<std::wstring>& paths, int dropFileSetting, MDropTarget& target)
{
    Mode mode = ModeOf(dropFileSetting);
    for (const std::wstring& path : paths) {
        bool open = mode == Mode::Open;
        if (mode == Mode::Ask) {
            const MDropChoice choice = target.AskDrop(path);
            if (choice == MDropChoice::Skip)
                continue;
            open = choice == MDropChoice::Open;
            if (!open)
                mode = Mode::Insert;
        }
        // Opening replaces the document, so the save question comes first; inserting asks nothing.
        if (open) {
            if (!target.ConfirmSaveModified())
                return;
            if (target.OpenFile(path))
                return;
            // With a, b and c dropped and a failing to open, b and c are inserted unasked, even in
            // Ask mode.
            mode = Mode::Insert;
        } else {
            target.InsertFile(path);
        }
    }
}
