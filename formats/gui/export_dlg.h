#pragma once
// TExportDlg: the export option dialog: the base's scale and axes with a
// Cancel and a Help button; one subclass per format opens with that
// format's caption, axes, scale and options. The core runs it through
// TExportDialogHost (export_dialog_host.h), which reads and writes the ini.
#include "formats/export/export_dialog.h"
#include "formats/gui/dlg_file_option.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TMaxFolderDialog;
class TRadioGroup;

class TExportDlg : public TDlgFileOption {
    Q_OBJECT
public:
    TExportDlg(QObject* owner, MExportDialogKind kind);

    // Fills the form as the dialog opens and reads it back after OK.
    virtual void SetExportValues(const MExportOptionValues& values);
    virtual void GetExportValues(MExportOptionValues& values) const;

    void BtnHelpClick(QObject* sender);

    TButton* BtnCancel;
    TButton* BtnHelp;
    // The format's options stand in this group, right of the axes.
    QGroupBox* GroupOption;

protected:
    // Cancel, Esc and the window's close button all cancel.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // A check box of the option group, one row below the last.
    QCheckBox* AddCheck(const char* name, const wchar_t* text);
    // An editable folder box whose first item is the program's folder and
    // whose second, chosen, is the stored one when there is one.
    QComboBox* AddFolderBox(const char* name, const wchar_t* folderSetting);
    // The box's browse button, which replaces its text by the chosen folder.
    TButton* AddBrowseButton(const char* name, QComboBox* box);
    void BrowseFolder(QComboBox* box);
    static void SetFolderBox(QComboBox* box, const wchar_t* folderSetting, const std::wstring& stored);

    MExportDialogKind kind;
    // Where the next row of the option group goes.
    int nextRow = 18;
    TMaxFolderDialog* FolderDlg = nullptr;
};

class TExpCobDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpCobDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;
    void BtnLoadTexturePathClick(QObject* sender);
    void BtnLoadBumpPathClick(QObject* sender);

    QCheckBox* CheckVisible;
    QLabel* LabelTexturePath;
    QComboBox* ComboTexturePath;
    TButton* BtnLoadTexturePath;
    QLabel* LabelBumpPath;
    QComboBox* ComboBumpPath;
    TButton* BtnLoadBumpPath;
    QLabel* LabelHint1;
    QLabel* LabelHint2;
    QLabel* LabelHint3;
    QLabel* LabelUnit;
    QComboBox* ComboUnit;
};

class TExpDxfDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpDxfDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;

    QCheckBox* CheckVisible;
    QCheckBox* CheckLayerName;
    QCheckBox* CheckQuad;
    TRadioGroup* RadioReturn;
};

class TExpPovDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpPovDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;

    QCheckBox* CheckVisible;
    QCheckBox* CheckUVMapping;
    TRadioGroup* RadioObject;
};

class TExpRdsDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpRdsDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;

    QCheckBox* CheckUV;
};

class TExpSceDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpSceDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;
    void BtnLoadTexturePathClick(QObject* sender);

    QCheckBox* CheckUV;
    QLabel* LabelTexturePath;
    QComboBox* ComboTexturePath;
    TButton* BtnLoadTexturePath;
};

class TExpSufDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpSufDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;

    QCheckBox* CheckVisible;
    QCheckBox* CheckAtr;
    QCheckBox* CheckNormal;
    QCheckBox* CheckUV;
};

class TExpXDlg : public TExportDlg {
    Q_OBJECT
public:
    explicit TExpXDlg(QObject* owner);
    void SetExportValues(const MExportOptionValues& values) override;
    void GetExportValues(MExportOptionValues& values) const override;

    QCheckBox* CheckVisible;
    QCheckBox* CheckNormal;
    QCheckBox* CheckUV;
    QCheckBox* CheckVertCol;
};

// The dialog of one format, owned by owner.
TExportDlg* CreateExportDialog(MExportDialogKind kind, QObject* owner);
