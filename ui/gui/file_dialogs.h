#pragma once
// The file and folder dialogs of the forms. TMaxOpenDialog and
// TMaxSaveDialog keep their file types as lines ("description|patterns")
// from which the filter string is rebuilt on every change, so that the
// language files can replace the descriptions line by line; the save dialog
// also gives the typed name the extension of the type the user picks.
// TMaxFolderDialog chooses a folder and lets its owner veto OK per folder.
#include <string>
#include <vector>

#include "settings/localize.h"
#include "ui/file_filters.h"
#include "ui/gui/vcl_file_dialog.h"

template <class Dialog>
class TMaxFiltersOf : public Dialog, public MLocalizedFileDialog {
public:
    explicit TMaxFiltersOf(QObject* owner) : Dialog(owner) {}

    const std::vector<std::wstring>& GetFilters() const { return Filters; }
    void SetFilters(const std::vector<std::wstring>& lines)
    {
        Filters = lines;
        ChangeFilters();
    }
    void AddFilter(const std::wstring& line)
    {
        Filters.push_back(line);
        ChangeFilters();
    }
    void ClearFilters()
    {
        Filters.clear();
        ChangeFilters();
    }

    // The pattern list of the 1-based index-th file type; empty outside.
    std::wstring GetFilterByIndex(int index) const { return ::GetFilterByIndex(this->GetFilter(), index); }

    using Dialog::SetFilter;
    int GetFilterCount() const override { return static_cast<int>(Filters.size()); }
    void SetFilter(int index, const std::wstring& entry) override
    {
        if (index >= 0 && index < GetFilterCount()) {
            Filters[static_cast<size_t>(index)] = entry;
            ChangeFilters();
        }
    }

protected:
    void ChangeFilters() { UpdateFilter(); }
    void UpdateFilter() { this->SetFilter(BuildFilterString(Filters)); }

private:
    std::vector<std::wstring> Filters;
};

class TMaxOpenDialog : public TMaxFiltersOf<TOpenDialog> {
public:
    explicit TMaxOpenDialog(QObject* owner = nullptr) : TMaxFiltersOf(owner) {}
};

class TMaxSaveDialog : public TMaxFiltersOf<TSaveDialog> {
public:
    explicit TMaxSaveDialog(QObject* owner = nullptr) : TMaxFiltersOf(owner) {}

    bool AutoExtension = true;

protected:
    // The typed name takes the extension of the new type (none for a type
    // of wildcards such as *.*), then OnTypeChange.
    void DoTypeChange() override;
};

class TMaxFolderDialog : public QObject, public TVclComponent {
public:
    explicit TMaxFolderDialog(QObject* owner = nullptr);

    // Modal over the owner window (or the active window); true when the user
    // chose a folder, which is then in Folder. Folder follows the selection
    // while browsing, also when the user cancels.
    virtual bool Execute();

    std::wstring Folder;
    bool TextEnabled = false;  // the browser has no status line to show
    // Whether the browser can make new folders.
    bool NewFolder = false;
    std::wstring Text;
    std::wstring Title;
    // Start in the process's current directory instead of Folder.
    bool CurrentDir = false;

    // Asked at every selection change whether OK may be pressed.
    TEvent<QObject*, bool&> OnChangeFolder;
};
