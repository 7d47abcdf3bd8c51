#pragma once
// TImportDlg: the import option dialog: the base's scale and axes plus the
// model's size with fit and reset buttons and centring; one subclass per
// format opens with that format's caption, axes and options. The core runs
// it through TImportDialogHost (import_dialog_host.h).
#include "formats/gui/dlg_file_option.h"
#include "formats/import/import_dialog.h"

class QCheckBox;
class QLabel;
class TMaxButton;
class TTextPanel;

class TImportDlg : public TDlgFileOption {
    Q_OBJECT
public:
    explicit TImportDlg(QObject* owner);

    // Fills the form as RunImportDialog opens it and reads it back.
    virtual void SetImportValues(const MImportOptionValues& values);
    virtual void GetImportValues(MImportOptionValues& values) const;

    void BtnFitSizeClick(QObject* sender);
    void BtnResetClick(QObject* sender);

    QLabel* LabelSize;
    TTextPanel* PanelSize;
    TMaxButton* BtnFitSize;
    TMaxButton* BtnReset;
    QCheckBox* CheckCenter;
    float fitScale = 1.0f;

protected:
    // The subclasses' common opening: caption and the setup's axes.
    void Open(MImportDialogKind kind);
};

class TImpCobDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpCobDlg(QObject* owner);
};

class TImpDxfDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpDxfDlg(QObject* owner);
};

class TImpLwoDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpLwoDlg(QObject* owner);
};

class TImpObjDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpObjDlg(QObject* owner);
    void SetImportValues(const MImportOptionValues& values) override;
    void GetImportValues(MImportOptionValues& values) const override;

    QGroupBox* GroupOption;
    QCheckBox* CheckInvertV;
    QCheckBox* CheckJoinVertex;
};

class TImpRokDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpRokDlg(QObject* owner);
};

class TImpSufDlg : public TImportDlg {
    Q_OBJECT
public:
    explicit TImpSufDlg(QObject* owner);
};

// The dialog of one format, owned by owner.
TImportDlg* CreateImportDialog(MImportDialogKind kind, QObject* owner);
