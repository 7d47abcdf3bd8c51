/*
 * Builds the panel and turns the list's mouse and key events into a row drag. A left press enters
 * DragPress, which grabs the mouse; while pressed is set, PreviewListEvent feeds moves, releases
 * and modifier keys to DragMove and DragRelease, and a timer calls DragTick to scroll. The flag
 * dragging is set once the pointer has travelled far enough, and EndDrag reads it, so it is
 * cleared only afterwards. A valid drop ends in MoveItem, which gets item indices out of rowData,
 * not row numbers.
 */
#include "app/gui/form_list_panel.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/gui/max_list_box.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_keys.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

constexpr int kClientWidth = 116;
constexpr int kClientHeight = 203;
// Vertical pixels from the press at which a drag begins; a shorter movement stays a click.
constexpr int kDragThreshold = 4;
// How often DragTick looks at the clock; the pace of the scrolling comes from AutoScrollDelay.
constexpr int kTickMs = 10;

unsigned DropKeysOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? kDropShift : 0u) | (modifiers & Qt::ControlModifier ? kDropCtrl : 0u);
}

} // namespace

// The drop marker over the list: a bar between rows or a frame round a row,
// in the inverted colour of the list.
class TListDropMarker : public QWidget {
public:
    explicit TListDropMarker(QWidget* parent) : QWidget(parent)
    {
        // The overlay covers the whole viewport, so mouse events have to pass through it to the
        // list.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    // A bar shows at any row but the selected one, whatever valid says; a frame shows only when
    // valid. A negative row hides the marker.
    void Show(const MListDrop& t, const TRect& row, bool valid, int selected)
    {
        target = t;
        rowRect = row;
        shown = t.row >= 0 && ((t.between && t.row != selected) || (!t.between && valid));
        // The bar lies under a target below the selected row and above one that precedes it: with
        // row 1 selected, target 3 gets it at its bottom edge.
        below = t.row > selected;
        setGeometry(parentWidget()->rect());
        setVisible(shown);
        raise();
        update();
    }
    void Clear()
    {
        shown = false;
        target = {};
        hide();
    }
    MListDrop Target() const { return shown ? target : MListDrop{}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor ink = palette().color(QPalette::Text);
        const TRect& r = rowRect;
        if (target.between) {
            const int y = below ? r.Bottom : r.Top;
            // Both corners of this QRect are inside it, so the bar is 4 pixels high: an edge at 40
            // fills 38 to 41.
            p.fillRect(QRect(QPoint(r.Left, y - 2), QPoint(r.Right - 1, y + 1)), ink);
            return;
        }
        // Four strips 3 pixels thick; the horizontal ones stop short of the vertical ones, so no
        // corner is filled twice.
        p.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Left + 2, r.Bottom - 1)), ink);
        p.fillRect(QRect(QPoint(r.Left + 3, r.Top), QPoint(r.Right - 4, r.Top + 2)), ink);
        p.fillRect(QRect(QPoint(r.Right - 3, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), ink);
        p.fillRect(QRect(QPoint(r.Left + 3, r.Bottom - 3), QPoint(r.Right - 4, r.Bottom - 1)), ink);
    }

private:
    MListDrop target;
    TRect rowRect;
    bool shown = false;
    bool below = false;
};

TFormListPanel::TFormListPanel(QObject* owner) : QDockWidget(nullptr), TVclComponent(this, owner)
{
    setObjectName("FormListPanel");
    setAllowedAreas(Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setMinimumSize(128, 65);
    setMaximumWidth(480);
    SetFont(*this, TFont{});
    // Without an owner ForwardToOwner has nowhere to send a drop, so none is accepted.
    setAcceptDrops(owner != nullptr);
    // A steady clock, so setting the system time cannot stall or hurry the auto-scroll.
    Clock = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };

    auto* content = new QWidget(this);
    content->setObjectName("Client");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PanelCommand = new QWidget(content);
    PanelCommand->setObjectName("PanelCommand");
    PanelCommand->setFixedHeight(32);
    BtnCreate = CommandButton("BtnCreate", L"新規", 0, 0);
    BtnClone = CommandButton("BtnClone", L"複製", 40, 0);
    BtnDelete = CommandButton("BtnDelete", L"削除", 80, 0);
    BtnProperty = CommandButton("BtnProperty", L"設定", 0, 16);
    PanelList = new QWidget(content);
    PanelList->setObjectName("PanelList");
    auto* listLayout = new QVBoxLayout(PanelList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    ListBoxPalette = new TMaxListBox(PanelList, this);
    ListBoxPalette->setObjectName("ListBoxPalette");
    ListBoxPalette->SetItemHeight(20);
    ListBoxPalette->SetEnableKeyboard(false);
    ListBoxPalette->SetMouseWheel(mwOnlyOnControl);
    ListBoxPalette->setAttribute(Qt::WA_InputMethodEnabled, false);
    listLayout->addWidget(ListBoxPalette);
    layout->addWidget(PanelCommand);
    layout->addWidget(PanelList, 1);
    setWidget(content);
    content->resize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    // As a child of the viewport the marker shares the coordinates of ItemRect and of the mouse
    // points.
    marker = new TListDropMarker(ListBoxPalette->viewport());
    scrollTimer = new QTimer(this);
    scrollTimer->setInterval(kTickMs);
    connect(scrollTimer, &QTimer::timeout, this, [this] { DragTick(); });

    BtnCreate->OnClick = [this](QObject*) { BtnCreateClick(); };
    BtnClone->OnClick = [this](QObject*) { BtnCloneClick(); };
    BtnDelete->OnClick = [this](QObject*) { BtnDeleteClick(); };
    ListBoxPalette->OnClick = [this](QObject*) {
        if (!dragging)
            NotifySelect();
    };
    ListBoxPalette->OnDblClick = [this](QObject*) { ListBoxPaletteDblClick(); };
    ListBoxPalette->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        // The second press of a double click starts no drag.
        if (button == mbLeft && !(shift & ssDouble)) {
            DragPress(x, y, DropKeysOf(QApplication::keyboardModifiers()));
        } else if (button == mbRight) {
            const int row = ListBoxPalette->ItemAtPos({x, y});
            if (row >= 0)
                ShowItemMenu(x, y, row);
        }
    };
    ListBoxPalette->OnPreviewMessage = [this](QObject*, QEvent& event) { return PreviewListEvent(event); };
    ListBoxPalette->installEventFilter(this);
}

bool TFormListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Limited to key releases, since the other events of a drag come in through OnPreviewMessage.
    if (watched == ListBoxPalette && event->type() == QEvent::KeyRelease && pressed)
        return PreviewListEvent(*event);
    return QDockWidget::eventFilter(watched, event);
}

TFormListPanel::~TFormListPanel()
{
    // Override cursors are a stack of the whole application; one pushed by an unfinished drag
    // would outlive the panel.
    if (dragging)
        QApplication::restoreOverrideCursor();
}

TSpeedButton* TFormListPanel::CommandButton(const char* name, const wchar_t* caption, int x, int y)
{
    auto* button = new TSpeedButton(PanelCommand, this);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(x, y, 40, 16);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TFormListPanel::SetKeyHandlers(TKeyEvent down, TKeyEvent up)
{
    OnKeyDown = std::move(down);
    OnKeyUp = std::move(up);
}

// Gives -1 for a row outside the list, so -1 means "no item" to the callers.
int TFormListPanel::GetItemData(int row) const
{
    return row < 0 || size_t(row) >= rowData.size() ? -1 : rowData[size_t(row)];
}

int TFormListPanel::FindRow(int data) const
{
    const auto found = std::find(rowData.begin(), rowData.end(), data);
    return found == rowData.end() ? -1 : int(found - rowData.begin());
}

int TFormListPanel::GetCurrentData() const
{
    const int row = ListBoxPalette->GetItemIndex();
    return row < 0 ? -1 : GetItemData(row);
}

// The indices are replaced before the count, so whatever SetCount sets off already reads the new
// ones.
void TFormListPanel::SetRows(std::vector<int> data)
{
    rowData = std::move(data);
    ListBoxPalette->SetCount(int(rowData.size()));
}

// Several calls before the event loop runs again make a single refresh. The queued call is bound
// to this panel and is dropped if the panel is destroyed first.
void TFormListPanel::MarkStale()
{
    if (refreshQueued)
        return;
    refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so a stale row found during it can queue another one.
            refreshQueued = false;
            RefreshList();
        },
        Qt::QueuedConnection);
}

void TFormListPanel::NotifySelect()
{
    if (OnSelect)
        OnSelect(this, GetCurrentData());
}

void TFormListPanel::CreateItem()
{
    RefreshList();
}

void TFormListPanel::CloneItem()
{
    RefreshList();
}

void TFormListPanel::DeleteItem()
{
    RefreshList();
}

// A handler that rebuilds the list may scroll it, hence the saved position; the scroll bar clamps
// it if the list has become shorter.
void TFormListPanel::MoveItem(int srcData, int dstData, bool, bool)
{
    const int top = ListBoxPalette->verticalScrollBar()->value();
    if (OnMove)
        OnMove(this, srcData, dstData);
    ListBoxPalette->verticalScrollBar()->setValue(top);
}

void TFormListPanel::ShowItemMenu(int, int, int) {}

void TFormListPanel::ListBoxPaletteDblClick()
{
    if (CanOpenProperties())
        BtnProperty->click();
}

MListRows TFormListPanel::Rows() const
{
    MListRows rows;
    rows.count = ListBoxPalette->count();
    rows.itemHeight = ListBoxPalette->GetItemHeight();
    rows.clientWidth = ListBoxPalette->viewport()->width();
    rows.clientHeight = ListBoxPalette->viewport()->height();
    rows.selected = ListBoxPalette->GetItemIndex();
    const int top = ListBoxPalette->ItemAtPos({0, 0});
    // An empty list has no row at its top, which counts as row 0.
    rows.topRow = top >= 0 ? top : 0;
    return rows;
}

MListDrop TFormListPanel::HitTestDrop(int x, int y, unsigned keys) const
{
    // The :: is needed, as the member's name hides the free function.
    return ::HitTestDrop(Rows(), x, y, keys);
}

MListDrop TFormListPanel::MarkerTarget() const
{
    return marker->Target();
}

// A bar target has the arrow cursor, or the forbidden one at the selected row itself; an onto
// target has the move cursor only when it is valid.
void TFormListPanel::ShowMarker(int x, int y, unsigned keys)
{
    const MListRows rows = Rows();
    const MListDrop target = ::HitTestDrop(rows, x, y, keys);
    const bool valid = IsDropValid(rows, target);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (target.between && target.row == rows.selected)
        cursor = Qt::ForbiddenCursor;
    else if (!target.between)
        cursor = valid ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
    // Replaces the cursor DragMove pushed instead of pushing another, so the single restore in
    // EndDrag is enough.
    QApplication::changeOverrideCursor(QCursor(cursor));
    if (target.row < 0) {
        marker->Clear();
        return;
    }
    marker->Show(target, ListBoxPalette->ItemRect(target.row), valid, rows.selected);
}

// The dragged row is the one selected at the press, not one worked out from y; with none selected,
// the release moves nothing. The grab keeps moves and the release coming when the pointer leaves
// the list, so y may be negative or beyond its height.
void TFormListPanel::DragPress(int x, int y, unsigned keys)
{
    startRow = ListBoxPalette->GetItemIndex();
    pressY = y;
    lastX = x;
    lastY = y;
    lastKeys = keys;
    lastScroll = Clock();
    pressed = true;
    dragging = false;
    ListBoxPalette->viewport()->grabMouse();
}

// Only vertical travel starts a drag: after a press at y 50 it begins at 46 or 54. Once it runs, a
// purely horizontal move leaves the marker as it is.
void TFormListPanel::DragMove(int x, int y, unsigned keys)
{
    if (!pressed)
        return;
    if (!dragging) {
        if (std::abs(y - pressY) >= kDragThreshold) {
            dragging = true;
            QApplication::setOverrideCursor(QCursor(Qt::DragMoveCursor));
            ShowMarker(x, y, keys);
            scrollTimer->start();
        }
    } else if (y != lastY || keys != lastKeys) {
        ShowMarker(x, y, keys);
    }
    lastX = x;
    lastY = y;
    lastKeys = keys;
}

// Runs from the timer because a pointer held still near an edge sends no events. A delay of 0
// means no scrolling at this height.
void TFormListPanel::DragTick()
{
    if (!dragging)
        return;
    const int delay =
        AutoScrollDelay(lastY, ListBoxPalette->viewport()->height(), ListBoxPalette->GetItemHeight());
    if (delay == 0 || Clock() - lastScroll < delay)
        return;
    QScrollBar* bar = ListBoxPalette->verticalScrollBar();
    // With rows 20 high, a y below 10 scrolls up; any other y that has a delay scrolls down.
    bar->triggerAction(lastY < ListBoxPalette->GetItemHeight() / 2 ? QAbstractSlider::SliderSingleStepSub
                                                                    : QAbstractSlider::SliderSingleStepAdd);
    ListBoxPalette->viewport()->repaint();
    // Another row now lies under the unmoved pointer, so the target is worked out again.
    ShowMarker(lastX, lastY, lastKeys);
    // Read after the repaint, so the time spent painting does not shorten the next wait.
    lastScroll = Clock();
}

// Leaves dragging as it was, since the cursor is restored only if a drag had pushed one;
// DragRelease clears it next.
void TFormListPanel::EndDrag()
{
    scrollTimer->stop();
    ListBoxPalette->viewport()->releaseMouse();
    if (dragging)
        QApplication::restoreOverrideCursor();
    marker->Clear();
    pressed = false;
}

// The grab, timer and cursor are gone before NotifySelect or MoveItem runs, so their handlers may
// rebuild the list or open a dialog.
void TFormListPanel::DragRelease(int x, int y, unsigned keys)
{
    if (!pressed)
        return;
    const bool dragged = dragging;
    EndDrag();
    dragging = false;
    if (!dragged) {
        NotifySelect();
        return;
    }
    const MListDrop target = HitTestDrop(x, y, keys);
    // Stored before MoveItem, whose overrides may ask LastDropKeys for the keys held at the
    // release.
    lastKeys = keys;
    if (startRow >= 0 && IsDropValid(Rows(), target))
        MoveItem(GetItemData(startRow), GetItemData(target.row), !target.between, target.between);
}

// True consumes the event. Without a press under way everything is left to the list.
bool TFormListPanel::PreviewListEvent(QEvent& event)
{
    if (!pressed)
        return false;
    switch (event.type()) {
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        const QPoint p = mouse.position().toPoint();
        DragMove(p.x(), p.y(), DropKeysOf(mouse.modifiers()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        // Another button's release is swallowed and the drag goes on.
        if (mouse.button() != Qt::LeftButton)
            return true;
        const QPoint p = mouse.position().toPoint();
        DragRelease(p.x(), p.y(), DropKeysOf(mouse.modifiers()));
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<QKeyEvent&>(event);
        const unsigned bit = key.key() == Qt::Key_Shift ? kDropShift : key.key() == Qt::Key_Control ? kDropCtrl : 0u;
        if (bit == 0)
            return false;
        // The changed key is applied to the last known state: with Shift held, pressing Ctrl gives
        // both bits, and releasing Shift then leaves Ctrl. DragMove sees the difference and
        // redraws the marker at the same point.
        const unsigned keys = event.type() == QEvent::KeyPress ? (lastKeys | bit) : (lastKeys & ~bit);
        DragMove(lastX, lastY, keys);
        return true;
    }
    default: return false;
    }
}

void TFormListPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore from minimized, and do not
    // count as opening the panel.
    if (!event->spontaneous())
        OnShow(this);
}

void TFormListPanel::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    OnClose(this);
}

void TFormListPanel::keyPressEvent(QKeyEvent* event)
{
    // Docked, the main window's own key handling has seen the key already.
    uint16_t key = VirtualKeyOf(*event);
    if (isFloating() && key)
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
    // Accepted in either case, so Qt does not pass the key on to a parent widget.
    event->accept();
}

void TFormListPanel::keyReleaseEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    if (isFloating() && key)
        OnKeyUp(this, key, ShiftStateOf(event->modifiers()));
    event->accept();
}

// True means that an owner exists, not that it took the event; its answer stays in the event's
// accepted state.
bool TFormListPanel::ForwardToOwner(QEvent* event)
{
    QObject* owner = GetOwner();
    if (!owner)
        return false;
    // Straight to the owner's handler, as the tool windows do.
    owner->event(event);
    return true;
}

void TFormListPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ForwardToOwner(event))
        QDockWidget::dragEnterEvent(event);
}

void TFormListPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (!ForwardToOwner(event))
        QDockWidget::dragMoveEvent(event);
}

void TFormListPanel::dropEvent(QDropEvent* event)
{
    if (!ForwardToOwner(event))
        QDockWidget::dropEvent(event);
}
