#pragma once
// TDlgConfig: the environment settings on nine pages. The caller fills it
// with SettingsToControls and SetKeyInfo, shows it, and after OK stores it
// back with ControlsToSettings; after either button it binds the buttons to
// the keys again when KeysChanged says the shortcut editor changed them.
#include <string>
#include <vector>

#include "ui/gui/dlg_ok.h"
#include "ui/vcl_colors.h"

class MIniInfo;
class MKeyInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QGroupBox;
class TMaxNumberEdit;
class TPaintBox;
class TRadioGroup;

class TDlgConfig : public TDlgOK {
    Q_OBJECT
public:
    static constexpr int kPageCount = 9;
    static constexpr int kColorCount = 17;

    explicit TDlgConfig(QObject* owner);
    ~TDlgConfig() override;

    // With defaultsOnly the language and the five folders stay as shown.
    void SettingsToControls(const MIniInfo* settings, bool defaultsOnly);
    // A folder too long for its field keeps the stored value (OK refuses
    // such a folder before it gets here).
    void ControlsToSettings(MIniInfo* settings);
    void SetKeyInfo(MKeyInfo* keys) { this->keys = keys; }
    bool KeysChanged() const { return keysChanged; }

    // Opens a help page; a test puts a recorder here.
    bool (*OpenHelp)(const wchar_t* page, const wchar_t* compiledPage);

    // Event handlers.
    void ListPageClick(QObject* sender);
    void BtnHelpClick(QObject* sender);
    void PaintColorPaint(QObject* sender);
    void PaintColorClick(QObject* sender);
    void ComboLanguageClick();
    void BtnStyleClick(QObject* sender);
    void OkBtnClick(QObject* sender);
    void CheckAutoBackupClick();
    void BtnShortcutClick(QObject* sender);
    void BtnDefaultClick(QObject* sender);
    void CheckHighlightOverClick();
    void CheckUpdateClick();
    void ComboTrackballChange();
    void EditDirExit(QLineEdit* edit);
    void CheckDirect3DClick();
    void CheckOpenGLClick();
    void BtnSetTexDirClick(QObject*) { BrowseFolder(EditTextureDir); }
    void BtnSetAlphaDirClick(QObject*) { BrowseFolder(EditAlphaDir); }
    void BtnSetBumpDirClick(QObject*) { BrowseFolder(EditBumpDir); }
    void BtnSusieDirClick(QObject*) { BrowseFolder(EditSusieDir); }
    void BtnBackupDirClick(QObject*) { BrowseFolder(EditBackupDir); }

    QListWidget* ListPage;
    QWidget* pages[kPageCount];
    QPlainTextEdit* MemoHint;
    TButton* BtnDefault;
    TButton* BtnHelp;

    // Page 0, screen.
    QWidget* TabScreen;
    QLabel* LabelLanguage;
    QComboBox* ComboLanguage;
    QLineEdit* EditStyle;
    TButton* BtnStyle;
    QComboBox* ComboFont;
    QComboBox* ComboComPanel;
    QCheckBox* CheckComPanelScroll;
    TRadioGroup* RadioStatusBar;
    QCheckBox* CheckPanelIn;
    QCheckBox* CheckMainWndSavePos;
    // Page 1, view.
    QWidget* TabView;
    TPaintBox* paintColors[kColorCount];
    QLabel* LabelUV;
    TMaxNumberEdit* EditPointSize;
    TMaxNumberEdit* EditBackLineOpacity;
    // Page 2, preview.
    QWidget* TabPreview;
    QCheckBox* CheckDirect3D;
    QCheckBox* CheckD3DBilinear;
    QCheckBox* CheckD3DAntiAlias;
    QComboBox* ComboD3DMaxTex;
    QCheckBox* CheckOpenGL;
    QCheckBox* CheckGLReserveDLL;
    QCheckBox* CheckGLBilinear;
    QCheckBox* CheckGLSubImage;
    QCheckBox* CheckGLUseBGRATexture;
    QComboBox* ComboGLMaxTex;
    // Page 3, file.
    QWidget* TabFile;
    QLineEdit* EditTextureDir;
    QLineEdit* EditAlphaDir;
    QLineEdit* EditBumpDir;
    QLineEdit* EditSusieDir;
    QLineEdit* EditBackupDir;
    TButton* BtnBackupDir;
    QCheckBox* CheckAutoBackup;
    QCheckBox* CheckManualFileNumber;
    QComboBox* ComboImpScale;
    QComboBox* ComboDropFile;
    // The association buttons in the order of the file types (.zro, .dxf,
    // .lwo, .3ds, .suf); the .3ds one is hidden.
    TButton* fileTypeButtons[5];
    // Page 4, system.
    QWidget* TabSystem;
    TMaxNumberEdit* EditUndoMax;
    TMaxNumberEdit* EditUndoSize;
    QCheckBox* CheckUpdate;
    TMaxNumberEdit* EditCheckUpdateDays;
    QComboBox* ComboHelp;
    // Page 5, mouse.
    QWidget* TabMouse;
    QComboBox* ComboRAction;
    QComboBox* ComboMAction;
    QComboBox* ComboRnLAction;
    QComboBox* ComboAltLAction;
    QComboBox* ComboAltMAction;
    QComboBox* ComboAltRAction;
    QComboBox* ComboWheelAction;
    QCheckBox* CheckWheelInverse;
    TMaxNumberEdit* EditWheelZoom;
    QCheckBox* CheckInverseMouseZoom;
    TRadioGroup* RadioCursor;
    QCheckBox* CheckEnterSelect;
    // Page 6, selection.
    QWidget* TabAction;
    QCheckBox* CheckSelectOption;
    QCheckBox* CheckNoElementUnsel;
    QCheckBox* CheckFaceLineSelect;
    QCheckBox* CheckHighlightOver;
    QCheckBox* CheckFaceLineHighlight;
    TMaxNumberEdit* EditSelectVertex;
    TMaxNumberEdit* EditSelectLine;
    TMaxNumberEdit* EditSymmetry;
    QComboBox* ComboNonSymmetryVertex;
    QComboBox* ComboWorld;
    QComboBox* ComboRotateHandle;
    QComboBox* ComboHandleSize;
    // Page 7, view operation.
    QWidget* TabViewEdit;
    QComboBox* ComboTrackball;
    QCheckBox* CheckLoopPich;
    QComboBox* ComboViewCenter;
    TMaxNumberEdit* EditViewRotate;
    QComboBox* ComboViewIcon;
    QComboBox* ComboZoomIcon;
    // Page 8, keyboard.
    QWidget* TabKeyboard;
    QComboBox* ComboKeyF1;
    QComboBox* ComboKeyF2;
    QComboBox* ComboKeyF3;
    TRadioGroup* RadioF13Type;
    TButton* BtnShortcut;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildScreenPage();
    void BuildViewPage();
    void BuildPreviewPage();
    void BuildFilePage();
    void BuildSystemPage();
    void BuildMouseAndActionPages();
    void BuildViewEditAndKeyboardPages();
    void ShowPage(int page);
    void BrowseFolder(QLineEdit* edit);
    // The folder edits too long for their fields, as a list for a message.
    std::wstring FindLongFolders() const;

    TColor colors[kColorCount] = {};
    std::vector<std::wstring> languages;
    // The language shown by SettingsToControls, stored again unless the
    // user picks an item.
    std::wstring shownLanguage;
    bool languagePicked = false;
    bool fillingLanguage = false;
    // A font this machine lacks shows as the empty item; like the language
    // it is stored again unless the user picks another.
    std::wstring shownFont;
    bool fontPicked = false;
    bool fillingFont = false;
    // The number edits as SettingsToControls filled them: the value the edit
    // shows and the setting it came from. An edit left at what it showed
    // stores the setting unrounded.
    struct MShownNumber {
        const TMaxNumberEdit* edit;
        double shown;
        double value;
    };
    std::vector<MShownNumber> shownNumbers;
    void ShowNumber(TMaxNumberEdit* edit, double value);
    double StoredNumber(const TMaxNumberEdit* edit) const;
    MKeyInfo* keys = nullptr;
    bool keysChanged = false;
};
