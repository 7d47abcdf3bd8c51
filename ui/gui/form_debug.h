#pragma once
// TFormDebug: the debug-log window. Every line that DebugPrint writes is an
// item of its list, in the order written (lines written before the window
// existed come first); a line that is not quiet brings the window up with a
// red notice asking the user to save the log and restart. The log can be
// saved to a text file and cleared. Closing only hides the window.
#include <string>

#include <QMainWindow>

#include "ui/gui/vcl_events.h"

class QAction;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QWidget;
class TButton;
class TMaxSaveDialog;

class TFormDebug : public QMainWindow, public TVclComponent {
    Q_OBJECT
public:
    // Built, localised and registered as the sink of DebugPrint.
    explicit TFormDebug(QObject* owner);
    ~TFormDebug() override;

    // Appends text as one item, exactly as given (line ends included);
    // unless quiet, shows the window and the notice. The list keeps its
    // scroll position and selection.
    void AddLine(const wchar_t* text, bool quiet);

    // The items, as added.
    std::vector<std::wstring> GetLines() const;
    bool IsNoticeShown() const;

    void MenuSaveClick();
    void MenuClearClick();
    void MenuMemoryClick();

    // Set by the main window: OnShow and OnClose keep its menu item's check
    // in step; OnLogMemoryStatus appends the memory report (once = false).
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TEvent<bool> OnLogMemoryStatus;

    QListWidget* ListDebug;
    QWidget* PanelBottom;
    QPlainTextEdit* MemoError;
    TButton* BtnSave;
    QMenuBar* MainMenu1;
    QMenu* MenuEdit;
    QAction* MenuMemory;
    QAction* MenuSave;
    QAction* MenuClear;
    TMaxSaveDialog* SaveDlg;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The one window of the process; the main window stores it here when it
// makes it, the window's destructor clears it.
extern TFormDebug* FormDebug;
