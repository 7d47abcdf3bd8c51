#pragma once
// TDlgExpDoga: registers the document as a part of the DoGA parts library:
// a folder and one of its 16 places in the catalog, a turnable preview, and
// the buttons that register and delete parts, make and rename folders and
// set the library folder. The library's logic is MDogaParts.
#include <QDialog>
#include <QImage>

#include "formats/export/doga_parts.h"
#include "ui/gui/vcl_events.h"

class MDocument;
class QListWidget;
class TButton;
class TLabel;
class TPaintPanel;

class TDlgExpDoga : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgExpDoga(QObject* owner);
    ~TDlgExpDoga() override;

    // The part to register: every object of document merged.
    void SetDocument(MDocument* document);
    TModalResult ShowModal() { return exec(); }

    void ShowCatalog();
    void UpdatePartName();
    void PaintThumbnails();
    void PaintPreview();

    void ListFolderClick(QObject* sender);
    void PanelThumbnailMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelRendMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PanelRendMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void BtnRegisterClick(QObject* sender);
    void BtnDeleteClick(QObject* sender);
    void BtnNewFolderClick(QObject* sender);
    void BtnSetFolderClick(QObject* sender);
    void BtnConfigClick(QObject* sender);

    MDogaParts parts;

    QListWidget* ListFolder;
    TButton* BtnNewFolder;
    TButton* BtnSetFolder;
    TLabel* LabelFolder;
    TLabel* LabelPartsName;
    TPaintPanel* PanelThumbnail;
    TPaintPanel* PanelRend;
    TLabel* LabelPolygon;
    TLabel* LabelPolyCount;
    TButton* BtnRegister;
    TButton* BtnDelete;
    TButton* BtnConfig;
    TButton* BtnCancel;

protected:
    void reject() override { done(mrCancel); }

private:
    // Fills ListFolder from the library's folders and selects the current.
    void FillFolderList();

    // What the preview drew last: a model without extent draws nothing and
    // the panel keeps it.
    QImage lastPreview;
};
