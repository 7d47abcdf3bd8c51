#pragma once
// TPaneOverlay: what tools draw straight onto a view pane (rubber bands and
// preview lines), as a see-through layer over the pane's client panel that
// lets the mouse pass. Toggled bars and lines stay until toggled again;
// plain lines until the pane is next redrawn.
#include <map>
#include <tuple>
#include <vector>

#include <QWidget>

#include "tools/pane_overlay.h"

class TPaneOverlay : public QWidget, public MPaneOverlay {
    Q_OBJECT
public:
    // Covers pane and follows its size.
    explicit TPaneOverlay(QWidget* pane);

    void ToggleBar(int x, int y, int width, int height) override;
    void ToggleLine(int x0, int y0, int x1, int y1) override;
    void DrawLine(int x0, int y0, int x1, int y1, uint32_t color) override;
    // The pane is drawn again: the plain lines go.
    void ClearPlainLines();
    bool IsEmpty() const { return bars.empty() && lines.empty() && plainLines.empty(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Mark = std::tuple<int, int, int, int>;
    static void Toggle(std::map<Mark, bool>& marks, const Mark& mark);

    std::map<Mark, bool> bars;
    std::map<Mark, bool> lines;
    struct PlainLine {
        Mark ends;
        uint32_t color;
    };
    std::vector<PlainLine> plainLines;
};
