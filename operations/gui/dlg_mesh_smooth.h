#pragma once
// TDlgMeshSmooth: the number of parts each edge is divided into when the
// faces are smoothed, 1 to 16; it opens at 4 every time.
#include "operations/mesh_smooth.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgMeshSmooth : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgMeshSmooth(QObject* owner);
    ~TDlgMeshSmooth() override;

    // Truncated toward zero.
    int GetDivision() const;

    QGroupBox* GroupOption;
    TLabel* LabelDivision;
    TMaxNumberEdit* EditDivision;
};

// The smoothing's dialog on screen: modal, owned by owner while it runs.
class MMeshSmoothDialogWindow : public MMeshSmoothDialog {
public:
    explicit MMeshSmoothDialogWindow(QObject* owner) : owner(owner) {}
    bool Ask(int* division) override;

private:
    QObject* owner;
};
