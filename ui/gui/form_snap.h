#pragma once
// TFormSnap: the base of the program's tool windows (the edit panel, the
// option panel, the list panels). Floating, it is a tool window of its own
// that stays on top and moves freely. Inside the main window (the setting
// PanelsInMainWindow) it is a child of the window's client area with a
// small caption of its own, and dragging that caption snaps its edges to
// the client edges and to the other tool windows there (ui/snap_rect.h).
// Files dropped on it go to the form that owns it.
//
// The controls lie on Client(); Left and Top are the place in the parent's
// client area, or on the screen while floating.
#include <QWidget>

#include "ui/gui/vcl_events.h"

class QToolButton;
class TSnapCaption;

class TFormSnap : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    // closeButton: whether the window has a close button in its caption.
    explicit TFormSnap(QObject* owner, bool closeButton = true);

    // The owner when it is a window of its own, else null.
    QWidget* const OwnerForm;

    // Inside parent (the main window's client area), or floating with null.
    // The window keeps its client size, place and shown state.
    void SetParentWindow(QWidget* parent);
    QWidget* GetParentWindow() const;

    int GetLeft() const { return x(); }
    int GetTop() const { return y(); }
    void SetLeft(int left) { move(left, y()); }
    void SetTop(int top) { move(x(), top); }
    QWidget* Client() const { return client; }
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);

    // A drag of the window to rect (screen coordinates) moves it to the
    // rectangle this leaves there: snapped while it has a parent.
    virtual void SnapMovingRect(QRect& rect);

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TSnapCaption;
    // The frame and caption around the client while inside a parent.
    QMargins Chrome() const;
    void LayoutChrome();
    // Forwards a drag event to the owner form; false without one.
    bool ForwardToOwner(QEvent* event);

    QWidget* client;
    TSnapCaption* caption;
    QToolButton* closeButton = nullptr;
    Qt::WindowFlags floatingFlags;
};

// Whether the widget lies on a tool window (which handles its own keys).
bool IsOnToolWindow(const QWidget* widget);
