/*
 * Paints tool marks on a transparent child widget laid over a view pane. The tool calls only
 * change the stored marks and ask for a repaint; paintEvent draws the bars, then the inverted
 * lines, then the coloured lines. An event filter on the pane keeps the layer at the pane's size.
 */
#include "app/gui/pane_overlay.h"

#include <QEvent>
#include <QPainter>

TPaneOverlay::TPaneOverlay(QWidget* pane) : QWidget(pane)
{
    setObjectName("PaneOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(pane->rect());
    pane->installEventFilter(this);
    raise();
}

void TPaneOverlay::Toggle(std::map<Mark, bool>& marks, const Mark& mark)
{
    // A mark is known by its four numbers, so the same call twice removes it. A line given with
    // its ends swapped counts as another mark.
    if (marks.erase(mark) == 0)
        marks[mark] = true;
}

void TPaneOverlay::ToggleBar(int x, int y, int width, int height)
{
    Toggle(bars, Mark{x, y, width, height});
    update(x, y, width, height);
}

void TPaneOverlay::ToggleLine(int x0, int y0, int x1, int y1)
{
    Toggle(lines, Mark{x0, y0, x1, y1});
    update();
}

void TPaneOverlay::DrawLine(int x0, int y0, int x1, int y1, uint32_t color)
{
    plainLines.push_back(PlainLine{Mark{x0, y0, x1, y1}, color});
    update();
}

void TPaneOverlay::ClearPlainLines()
{
    if (plainLines.empty())
        return;
    plainLines.clear();
    update();
}

void TPaneOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The marks change the picture under them as inverting did on the
    // device context: grey bars flip each channel's top bit, lines invert;
    // so they show on light, dark and middle tones alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const auto& [bar, on] : bars) {
        const auto [x, y, w, h] = bar;
        // Grey 128 flips the top bit: a channel of 200 becomes 72, and 72 becomes 200.
        painter.fillRect(x, y, w, h, QColor(128, 128, 128));
    }
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    for (const auto& [line, on] : lines) {
        const auto [x0, y0, x1, y1] = line;
        painter.drawLine(x0, y0, x1, y1);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const PlainLine& line : plainLines) {
        const auto [x0, y0, x1, y1] = line.ends;
        // Red is the lowest byte, then green, then blue, so 0x0000ff is pure red.
        painter.setPen(QPen(QColor(int(line.color & 0xff), int((line.color >> 8) & 0xff),
                                   int((line.color >> 16) & 0xff)),
                            0));
        painter.drawLine(x0, y0, x1, y1);
    }
}

bool TPaneOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed here; the base class's answer decides whether the pane still
    // gets it.
    return QWidget::eventFilter(watched, event);
}
