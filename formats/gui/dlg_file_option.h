#pragma once
// TDlgFileOption: the base form of the import and export option dialogs:
// the scale as mantissa and power of ten, the file's axes mapped onto the
// program's with swap and invert buttons or a template of AxisInfo.txt, and
// a preview of the three axes. OK turns the mapping into the conversion.
// The logic is the core's (formats/file_option.h); the form holds its state.
#include <string>
#include <vector>

#include <QDialog>

#include "formats/file_option.h"
#include "ui/gui/vcl_events.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TButton;
class TMaxNumberEdit;
class TPaintPanel;

class TDlgFileOption : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgFileOption(QObject* owner);
    ~TDlgFileOption() override;

    void LoadLanguage(const char* section);
    // The template of that name when the list has one (selected, its axes
    // taken), else x, y and z with no template selected.
    void SetAxis(const wchar_t* templateName, int x, int y, int z);
    void GetAxis(int* x, int* y, int* z) const;
    void SetScaleMode(int mode);
    void SetScale(float value);
    float GetScale() const;
    virtual void UpdateConversion();

    // The value record in and out: the base's values and, after OK, the
    // conversion.
    void SetValues(const MFileOptionValues& values);
    void GetValues(MFileOptionValues& values) const;
    // The selected template's name, empty when none is.
    std::wstring SelectedTemplateName() const;

    int scaleMode = 0;
    int axisX = 1, axisY = 2, axisZ = 4;
    MPoint rowX, rowY, rowZ;
    int flipFaces = 0;

    QGroupBox* GroupSize;
    QLabel* LabelScale;
    QLabel* LabelDiv;
    TMaxNumberEdit* EditScale;
    QLabel* LabelDigitX;
    TMaxNumberEdit* EditDigit;
    QLabel* LabelDigit;
    QGroupBox* GroupAxis;
    QComboBox* ComboAxisTemplete;
    TPaintPanel* PanelAxis;
    TButton* BtnConvXY;
    TButton* BtnConvYZ;
    TButton* BtnConvZX;
    TButton* BtnInvertX;
    TButton* BtnInvertY;
    TButton* BtnInvertZ;
    QCheckBox* CheckFlipX;
    QCheckBox* CheckInvertFace;
    TButton* OkBtn;

    // The event handlers of the form.
    void PanelAxisPaint(QObject* sender);
    void OkBtnClick(QObject* sender);
    void BtnConvXYClick(QObject* sender);
    void BtnConvYZClick(QObject* sender);
    void BtnConvZXClick(QObject* sender);
    void BtnInvertXClick(QObject* sender);
    void BtnInvertYClick(QObject* sender);
    void BtnInvertZClick(QObject* sender);
    void ComboAxisTempleteChange();

    // Where the preview draws the end of a direction, from the centre.
    static void AxisEndOffset(int direction, int& dx, int& dy);

protected:
    // The form has only OK: a close by the window manager counts as OK, and
    // Esc does nothing.
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    void AxisChanged();

    std::vector<MAxisTemplate> templates;
};
