#pragma once
// TScrollBox: the VCL's scrolling container over one content control, which
// keeps its own size. The vertical bar scrolls by Increment per step and
// moves the content while its thumb is dragged (tracking).
#include <QScrollArea>

#include "ui/gui/vcl_events.h"

class TScrollBox : public QScrollArea, public TVclComponent {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* parent = nullptr, QObject* owner = nullptr);

    // The box takes the control as its content.
    void SetContent(QWidget* content);
    void SetBorder(bool value) { setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame); }
    void SetHorzScrollBarVisible(bool value);
    void SetVertIncrement(int value);
};
