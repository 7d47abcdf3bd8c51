/*
 * Implements a tool window that can float on its own or live as a child inside another window.
 * GetParentWindow tells the two states apart, and Chrome derives from it the margins that sizing
 * and layout use. Inside a parent, TSnapCaption turns a mouse drag into a proposed screen
 * rectangle, SnapMovingRect adjusts it, and the caption moves the form there. Show, close and key
 * events are reported through callbacks, while drag and drop goes to the owner form.
 */
#include "ui/gui/form_snap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_keys.h"
#include "ui/gui/vcl_qt.h"
#include "ui/snap_rect.h"

namespace {

constexpr int kCaptionHeight = 15;
constexpr int kFrameWidth = 1;
constexpr int kDesignedClientWidth = 312;
constexpr int kDesignedClientHeight = 213;

MSnapRect SnapRectOf(const QRect& r)
{
    // The edges are computed because QRect::right() is one less than left plus width. With left 10
    // and width 100 the right edge is 110, so two windows that touch share the same coordinate.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

// The caption strip of a tool window inside the main window: the title and
// the drag that moves the window.
class TSnapCaption : public QWidget {
public:
    explicit TSnapCaption(TFormSnap* form) : QWidget(form), form(form) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(clActiveCaption));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ToQColor(clCaptionText));
        // The 16 pixels left free on the right keep the title clear of the close button.
        painter.drawText(rect().adjusted(3, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, form->windowTitle());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        dragging = true;
        pressGlobal = event->globalPosition().toPoint();
        pressPos = form->pos();
        form->raise();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QWidget* parent = form->parentWidget();
        if (!dragging || !parent)
            return;
        // The place is worked out from the press, not from the previous move. If the form was at x
        // = 100 and the mouse has travelled 30, the proposal is 130 whatever snapping did before,
        // so the window can pull free of an edge.
        const QPoint to = pressPos + (event->globalPosition().toPoint() - pressGlobal);
        // SnapMovingRect works in screen coordinates while a child is moved in its parent's, hence
        // the conversion there and back.
        QRect moving(parent->mapToGlobal(to), form->size());
        form->SnapMovingRect(moving);
        form->move(parent->mapFromGlobal(moving.topLeft()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            dragging = false;
    }

private:
    TFormSnap* form;
    bool dragging = false;
    QPoint pressGlobal;
    QPoint pressPos;
};

TFormSnap::TFormSnap(QObject* owner, bool withCloseButton)
    : QWidget(nullptr), TVclComponent(this, owner),
      OwnerForm(owner && owner->isWidgetType() && static_cast<QWidget*>(owner)->isWindow()
                    ? static_cast<QWidget*>(owner)
                    : nullptr),
      client(new QWidget(this)), caption(new TSnapCaption(this))
{
    // The flags are kept in a member because SetParentWindow needs them again when the window
    // returns to floating.
    floatingFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
    if (!withCloseButton)
        floatingFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    setWindowFlags(floatingFlags);
    client->setObjectName("Client");
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    client->setPalette(palette);
    SetFont(*this, TFont{});
    if (withCloseButton) {
        // As a child of the caption, the button disappears with it while floating, when the
        // system's title bar offers its own.
        closeButton = new QToolButton(caption);
        closeButton->setAutoRaise(true);
        closeButton->setFocusPolicy(Qt::NoFocus);
        closeButton->setText(QString::fromUtf8("\u00D7"));
        connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
    }
    // Drops are accepted only if there is an owner to forward them to.
    setAcceptDrops(OwnerForm != nullptr);
    caption->hide();
    SetClientSize(kDesignedClientWidth, kDesignedClientHeight);
}

QMargins TFormSnap::Chrome() const
{
    if (!GetParentWindow())
        return {};
    // With the frame and caption the margins are 1, 16, 1 and 1, so a client of 96 by 121 needs a
    // window of 98 by 138.
    return {kFrameWidth, kFrameWidth + kCaptionHeight, kFrameWidth, kFrameWidth};
}

QWidget* TFormSnap::GetParentWindow() const
{
    return isWindow() ? nullptr : parentWidget();
}

void TFormSnap::SetParentWindow(QWidget* parent)
{
    if (parent == GetParentWindow())
        return;
    // These three are read before setParent, which hides the widget and can change its place.
    const bool shown = !isHidden();
    const QSize clientSize = client->size();
    const QPoint place = pos();
    if (parent)
        setParent(parent, Qt::Widget);
    else
        setParent(nullptr, floatingFlags);
    caption->setVisible(parent != nullptr);
    // This must follow the reparenting, because Chrome answers for the new state. The client keeps
    // its size and the outer size changes around it.
    SetClientSize(clientSize.width(), clientSize.height());
    // The numbers are reused as they are: (40, 30) in the parent becomes (40, 30) on the screen,
    // and the reverse.
    move(place);
    if (shown) {
        show();
        raise();
    }
}

int TFormSnap::ClientWidth() const
{
    return client->width();
}

int TFormSnap::ClientHeight() const
{
    return client->height();
}

void TFormSnap::SetClientSize(int width, int height)
{
    const QMargins m = Chrome();
    resize(width + m.left() + m.right(), height + m.top() + m.bottom());
    // The layout is also done here directly, since Qt delays the resize event of a hidden window
    // and sends none if the size stays the same. ClientWidth and ClientHeight are thus right at
    // once.
    LayoutChrome();
}

void TFormSnap::LayoutChrome()
{
    const QMargins m = Chrome();
    client->setGeometry(rect().marginsRemoved(m));
    caption->setGeometry(kFrameWidth, kFrameWidth, width() - 2 * kFrameWidth, kCaptionHeight);
    // In a window 98 wide the caption is 96, so the button sits at x = 81 and measures 13 by 13.
    if (closeButton)
        closeButton->setGeometry(caption->width() - kCaptionHeight, 1, kCaptionHeight - 2, kCaptionHeight - 2);
}

void TFormSnap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChrome();
}

void TFormSnap::paintEvent(QPaintEvent*)
{
    if (!GetParentWindow())
        return;
    QPainter painter(this);
    painter.setPen(ToQColor(clWindowFrame));
    // A one-pixel outline drawn by drawRect covers one pixel more than the given width and height,
    // so the rectangle is reduced to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFormSnap::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The caption reads the title only when it paints, so a new title needs a repaint.
    if (event->type() == QEvent::WindowTitleChange)
        caption->update();
}

void TFormSnap::SnapMovingRect(QRect& rect)
{
    QWidget* parent = GetParentWindow();
    if (!parent)
        return;
    MSnapSite site{parent->width(), parent->height(), {}};
    for (QObject* child : parent->children()) {
        auto* form = qobject_cast<TFormSnap*>(child);
        // The moving window is left out, or it would find its own edges to snap to. Hidden
        // siblings do not count either.
        if (form && form != this && form->isVisible())
            site.siblings.push_back(SnapRectOf(form->geometry()));
    }
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    // The rectangle is shifted to the parent's coordinates, in which the site is described, and
    // back afterwards. The leading :: picks the free function, which the member of the same name
    // would otherwise hide.
    const MSnapRect snapped = ::SnapMovingRect(SnapRectOf(rect.translated(-origin)), &site);
    rect = QRect(snapped.left, snapped.top, snapped.Width(), snapped.Height()).translated(origin);
}

void TFormSnap::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimizing, and are
    // not reported. The show() in SetParentWindow is not spontaneous, so OnShow can run again
    // after a change of parent.
    if (!event->spontaneous())
        OnShow(this);
}

void TFormSnap::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    OnClose(this);
}

void TFormSnap::keyPressEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    // Zero means the key has no virtual key code, and then no callback runs.
    if (key)
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
    // Accepting the event, handled or not, stops Qt from passing the key on to the parent widget.
    event->accept();
}

void TFormSnap::keyReleaseEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    if (key)
        OnKeyUp(this, key, ShiftStateOf(event->modifiers()));
    event->accept();
}

bool TFormSnap::ForwardToOwner(QEvent* event)
{
    if (!OwnerForm)
        return false;
    // Straight to the owner's handler: Qt's delivery would send the later
    // drag events back to the widget the drag entered, this one.
    static_cast<QObject*>(OwnerForm)->event(event);
    // True means only that the event was forwarded; whether it was accepted is recorded in the
    // event itself.
    return true;
}

void TFormSnap::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ForwardToOwner(event))
        QWidget::dragEnterEvent(event);
}

void TFormSnap::dragMoveEvent(QDragMoveEvent* event)
{
    if (!ForwardToOwner(event))
        QWidget::dragMoveEvent(event);
}

void TFormSnap::dropEvent(QDropEvent* event)
{
    if (!ForwardToOwner(event))
        QWidget::dropEvent(event);
}

bool IsOnToolWindow(const QWidget* widget)
{
    // The search starts at the widget itself, so a tool window counts as lying on itself. A null
    // widget gives false.
    for (; widget; widget = widget->parentWidget())
        if (qobject_cast<const TFormSnap*>(widget))
            return true;
    return false;
}
