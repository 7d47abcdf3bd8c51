#pragma once
// The view icons at the right end of a pane header, in the header's icon
// strip: zoom, move and, in the perspective pane, rotate, with the raised
// frame round the hovered one. The strip lets the mouse through to the
// header, which hit-tests the icons itself.
#include <QWidget>

class TPaneHeaderIcons : public QWidget {
public:
    // The strip's width: the three icon places from w-62 to the edge.
    static constexpr int kStripWidth = 62;

    TPaneHeaderIcons(QWidget* header, bool rotate);
    // An action code of the hovered icon (100 rotate, 101 move, 102 to 104
    // zoom) is framed; any other code frames none.
    void SetHotIcon(int code);
    int GetHotIcon() const { return hotIcon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool rotate;
    int hotIcon = -1;
};
