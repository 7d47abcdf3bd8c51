#pragma once
// TDlgSetBkImage: the file of each view's background picture. On OK every
// view whose file text changed gets that file as its only picture, or loses
// its pictures for an empty text. Only the perspective row is shown; the
// other views' pictures are placed with the background-image tool.
#include <string>

#include "ui/gui/dlg_ok.h"

class MDocument;
class TLabel;
class TMaxEdit;
class TPanel;
class TSpeedButton;

class TDlgSetBkImage : public TDlgOK {
    Q_OBJECT
public:
    static constexpr int kViewCount = 4;

    explicit TDlgSetBkImage(QObject* owner);
    ~TDlgSetBkImage() override;

    // Shows the dialog over the document's views; true when the pictures of
    // any view changed. A file that cannot be loaded leaves its view as it
    // was and does not count. The left view is current afterwards.
    bool Execute(MDocument* document);

    // View 0 perspective, 1 top pane, 2 front pane, 3 left pane; null or
    // empty for another view.
    TMaxEdit* GetEdit(int view) const;
    std::wstring GetFileText(int view) const;
    void SetFileText(int view, const std::wstring& text);
    // The name of the view kind (scene types 2 to 7) on the row of view 1,
    // 2 or 3; anything else leaves the label as it is.
    void SetViewLabel(int view, int sceneType);

    // The row is the sender's Tag.
    void BtnLoadClick(QObject* sender);
    void BtnViewClick(QObject* sender);

    TPanel* PanelFile;
    TLabel* LabelPers;
    TMaxEdit* EditPers;
    TSpeedButton* BtnPersLoad;
    TSpeedButton* BtnPersView;
    TLabel* LabelTop;
    TMaxEdit* EditTop;
    TSpeedButton* BtnTopLoad;
    TSpeedButton* BtnTopView;
    TLabel* LabelFront;
    TMaxEdit* EditFront;
    TSpeedButton* BtnFrontLoad;
    TSpeedButton* BtnFrontView;
    TLabel* LabelLeft;
    TMaxEdit* EditLeft;
    TSpeedButton* BtnLeftLoad;
    TSpeedButton* BtnLeftView;
    // Hidden: the names of the view kinds top, front, left, bottom, back,
    // right.
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;

private:
    TLabel* RowLabel(int view) const;
};
