#pragma once
// TDlgColorTemplete: the modal colour library. Its categories and named
// colours are read from the language's ColorLib.txt each time the dialog is
// made; the colour of the chosen row is SelectedColor (black while nothing
// was chosen).
#include <vector>

#include <QDialog>

#include "ui/color_library.h"
#include "ui/gui/canvas.h"
#include "ui/gui/vcl_events.h"

class TButton;
class TMaxListBox;
class TPaintBox;
class TPanel;
class TLabel;
class TTextPanel;

class TDlgColorTemplete : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgColorTemplete(QObject* owner);
    ~TDlgColorTemplete() override;

    TModalResult ShowModal() { return exec(); }

    TColor SelectedColor = 0;
    std::vector<ColorCategory> Categories;

    TTextPanel* PanelGroup;
    TMaxListBox* ListGroup;
    TTextPanel* PanelColor;
    TMaxListBox* ListColor;
    TPanel* PanelInfo;
    TPaintBox* PaintBoxColor;
    TLabel* LabelRed;
    TLabel* LabelGreen;
    TLabel* LabelBlue;
    TTextPanel* PanelRed;
    TTextPanel* PanelGreen;
    TTextPanel* PanelBlue;
    TButton* BtnOk;
    TButton* BtnCancel;

    void LoadColorLibrary();
    void ListGroupClick(QObject* sender);
    void ListColorClick(QObject* sender);
    void ListGroupDrawItem(QObject* sender, int index, TRect rect, unsigned state);
    void ListColorDrawItem(QObject* sender, int index, TRect rect, unsigned state);
    void PaintBoxColorPaint(QObject* sender);

protected:
    void reject() override { done(mrCancel); }
};
