#pragma once
// The two grid dialogs of the clay tool: one spacing with a note on what a
// smaller value costs. TDlgBlobConfig sets the grid the views draw the clay
// with, TDlgBlobPolygonise the grid of one polygonisation.
#include <optional>

#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgBlobGrid : public TDlgOK {
    Q_OBJECT
public:
    void SetGrid(float grid);
    double GetGrid() const;

    QGroupBox* GroupSetting;
    TLabel* LabelGrid;
    TMaxNumberEdit* EditGrid;
    TLabel* LabelNote1;
    TLabel* LabelNote2;

protected:
    struct Texts {
        const char* name;
        const wchar_t* title;
        const wchar_t* format;
        const wchar_t* note1;
        const wchar_t* note2;
        const char* section;
    };
    TDlgBlobGrid(QObject* owner, const Texts& texts);
};

class TDlgBlobConfig : public TDlgBlobGrid {
    Q_OBJECT
public:
    explicit TDlgBlobConfig(QObject* owner);
};

class TDlgBlobPolygonise : public TDlgBlobGrid {
    Q_OBJECT
public:
    explicit TDlgBlobPolygonise(QObject* owner);
};

// Each dialog shown modally over owner with grid; the value on OK.
std::optional<double> AskBlobConfig(QObject* owner, double grid);
std::optional<double> AskBlobPolygonise(QObject* owner, double grid);
