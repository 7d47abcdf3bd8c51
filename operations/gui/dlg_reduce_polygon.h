#pragma once
// TDlgReducePolygon: the number of vertices the current object keeps after
// the reduction, on a slider and in an edit that follow each other.
#include "operations/reduce_polygon.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TMaxTrack;

class TDlgReducePolygon : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgReducePolygon(QObject* owner);
    ~TDlgReducePolygon() override;

    // Both controls get the range and stand at max.
    void SetRange(int min, int max);
    // Truncated toward zero.
    int GetCount() const;

    void TrackCountChange();
    void EditCountChange();

    QGroupBox* GroupParam;
    TLabel* LabelCount;
    TMaxTrack* TrackCount;
    TMaxNumberEdit* EditCount;
};

// The reduction's dialog on screen: modal, owned by owner while it runs.
class MReducePolygonDialogWindow : public MReducePolygonDialog {
public:
    explicit MReducePolygonDialogWindow(QObject* owner) : owner(owner) {}
    bool Ask(int minimum, int maximum, int* target) override;

private:
    QObject* owner;
};
