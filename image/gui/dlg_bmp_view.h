#pragma once
// TDlgBmpView: shows one picture file at its natural size with its width,
// height and bit depth; the user drags the picture around inside the panel.
// Callers create it, apply SetFormFont, LoadImageFile, ShowModal, delete.
#include <string>

#include <QDialog>
#include <QLabel>

#include "image/dib_stream.h"
#include "ui/gui/vcl_events.h"

class TButton;
class TPaintPanel;
class TPanel;
class TTextPanel;

class TDlgBmpView : public QDialog, public TVclComponent {
    Q_OBJECT

public:
    explicit TDlgBmpView(QObject* owner);
    ~TDlgBmpView() override;

    // Reads and shows the picture; one that cannot be read shows the two
    // error labels and empty numbers. The caption becomes the path.
    void LoadImageFile(const std::wstring& path);
    void UpdateScrollBars();
    TModalResult ShowModal() { return exec(); }

    TPanel* PanelTop;
    QLabel* LabelWidth;
    QLabel* LabelHeight;
    QLabel* LabelBpp;
    TTextPanel* PanelWidth;
    TTextPanel* PanelHeight;
    TTextPanel* PanelBpp;
    TButton* BtnOk;
    TPaintPanel* PanelBitmap;
    QLabel* LabelError1;
    QLabel* LabelError2;

    // The picture shown.
    DibStream dib;

protected:
    // The strip and the panel follow the dialog's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void PanelBitmapPaint(QObject* sender);
    void PanelBitmapResize(QObject* sender);
    void PanelBitmapMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelBitmapMouseMove(QObject* sender, TShiftState shift, int x, int y);

    bool resizing = false;
    int lastX = 0;
    int lastY = 0;
};
