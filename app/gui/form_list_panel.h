#pragma once
// TFormListPanel: the base of the object and material panels. A dock
// widget that floats as a small tool window or docks at the main window's
// right edge, with four command buttons over an owner-drawn virtual list
// whose rows stand for document items: a row holds the item's index (the
// row's data) and is drawn from the document, so a refresh costs one pass
// over the indices and the paint of the rows that show.
// A row can be dragged between rows (move) or onto a row (drop onto); the
// drop marker is drawn on an overlay. What the buttons and the drop do is
// the derived panel's. Files dropped on it go to its owner's window.
#include <cstdint>
#include <functional>
#include <vector>

#include <QDockWidget>

#include "app/list_drop.h"
#include "ui/gui/vcl_events.h"

class MDocument;
class QTimer;
class TListDropMarker;
class TMaxListBox;
class TSpeedButton;

class TFormListPanel : public QDockWidget, public TVclComponent {
    Q_OBJECT
public:
    explicit TFormListPanel(QObject* owner);
    ~TFormListPanel() override;

    // The key handlers of the form and its list while it floats (docked, the
    // main window sees the keys itself).
    void SetKeyHandlers(TKeyEvent down, TKeyEvent up);

    int GetItemData(int row) const;
    int FindRow(int data) const;
    int GetCurrentData() const;
    // The rows' data in row order; the list repaints.
    void SetRows(std::vector<int> data);
    // The list is rebuilt after the paint that found a row without its item.
    void MarkStale();

    // Set once the main window placed it from the settings.
    bool Placed = false;
    std::function<void(TFormListPanel*, int)> OnSelect;
    std::function<void(TFormListPanel*, int, int)> OnMove;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

    // Overridables in the order of their slots.
    virtual void NotifySelect();
    virtual void CreateItem();
    virtual void CloneItem();
    virtual void DeleteItem();
    // Remembers the top row around OnMove.
    virtual void MoveItem(int srcData, int dstData, bool onto, bool between);
    virtual bool CanOpenProperties() { return true; }
    virtual void ShowItemMenu(int x, int y, int row);
    virtual void RefreshList() = 0;

    // The document the main window holds now, asked at each command.
    void SetDocument(std::function<MDocument*()> slot) { documentSlot = std::move(slot); }
    MDocument* GetDocument() const { return documentSlot ? documentSlot() : nullptr; }

    void BtnCreateClick() { CreateItem(); }
    void BtnCloneClick() { CloneItem(); }
    void BtnDeleteClick() { DeleteItem(); }
    void ListBoxPaletteDblClick();

    // The drop target of a list client point with the keys (kDropShift,
    // kDropCtrl).
    MListDrop HitTestDrop(int x, int y, unsigned keys) const;
    MListRows Rows() const;

    // The row drag, driven by the list's mouse events. The clock (ms) can be
    // replaced for tests; DragTick runs from a timer while the drag lasts.
    std::function<int64_t()> Clock;
    void DragPress(int x, int y, unsigned keys);
    void DragMove(int x, int y, unsigned keys);
    void DragRelease(int x, int y, unsigned keys);
    void DragTick();
    bool IsDragging() const { return dragging; }
    bool IsPressed() const { return pressed; }
    // The keys of the drag's last event: the derived drops read Ctrl.
    unsigned LastDropKeys() const { return lastKeys; }
    // The marker as drawn now (row -1: none).
    MListDrop MarkerTarget() const;

    QWidget* PanelCommand;
    TSpeedButton* BtnCreate;
    TSpeedButton* BtnClone;
    TSpeedButton* BtnDelete;
    TSpeedButton* BtnProperty;
    QWidget* PanelList;
    TMaxListBox* ListBoxPalette;

protected:
    // The speed button at (x, y) of the command strip, 40 x 16.
    TSpeedButton* CommandButton(const char* name, const wchar_t* caption, int x, int y);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The list's key releases, which its own handling does not preview.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PreviewListEvent(QEvent& event);
    void ShowMarker(int x, int y, unsigned keys);
    void EndDrag();
    bool ForwardToOwner(QEvent* event);

    std::function<MDocument*()> documentSlot;
    std::vector<int> rowData;
    TListDropMarker* marker;
    QTimer* scrollTimer;
    bool pressed = false;
    bool dragging = false;
    bool refreshQueued = false;
    int startRow = -1;
    int pressY = 0;
    int lastX = 0, lastY = 0;
    unsigned lastKeys = 0;
    int64_t lastScroll = 0;
};
