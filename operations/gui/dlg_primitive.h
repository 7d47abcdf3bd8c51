#pragma once
// TDlgPrimitive: the floating parameter window of the primitive tool, one
// page per primitive type with its sizes and segment counts, the options
// the tool reads when it creates an object, a picture of the shape and its
// face count. One instance serves the whole run; the clay and mapping tools
// borrow its glyphs.
#include <array>
#include <functional>

#include <QPixmap>
#include <QWidget>

#include "image/dib_stream.h"
#include "operations/primitive_dialog_model.h"
#include "ui/gui/vcl_events.h"

class CommandPrimitiveProcess;
class MObject;
class PrimitiveCreator;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QTabWidget;
class TMaxNumberEdit;
class TPaintPanel;
class TTextPanel;

class TDlgPrimitive : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgPrimitive(QObject* owner);
    ~TDlgPrimitive() override;

    // Called with the dialog after every change the user makes.
    void SetChangeCallback(std::function<void(TDlgPrimitive*)> notification, CommandPrimitiveProcess* tool);
    CommandPrimitiveProcess* GetTool() const { return tool; }

    // 0..8 activates that page without notification; any value refreshes.
    void SetPrimitiveType(int type);
    int GetPrimitiveType() const;
    void GetPrimitiveSize(MPoint& out) const;
    void SetPrimitiveSize(const MPoint& v);
    PrimitiveCreator* GetCreator(int type);
    void SetControlsFromCreator(int type);
    // A new object of that type at position, null for parameters its
    // creator refuses; the caller owns it.
    MObject* CreatePrimitive(const MPoint& position, int type);

    // 24 x 24: 0..8 the pages by type code, 9 the clay tool's.
    const QPixmap& Glyph(int index) const { return glyphs[size_t(index)]; }
    const MPrimitiveDialogModel& Model() const { return model; }
    TMaxNumberEdit* Edit(int field) const { return edits[size_t(field)]; }

    QTabWidget* PageType;
    QButtonGroup* RadioFlatType;
    QCheckBox* CheckBoxCube;
    QCheckBox* CheckSphereQuad;
    QCheckBox* CheckRCubeCube;
    QCheckBox* CheckMapping;
    QCheckBox* CheckMaterial;
    QCheckBox* CheckNewObject;
    QCheckBox* CheckLocal;
    QGroupBox* GroupFace;
    TTextPanel* PanelFace;
    TPaintPanel* PanelImage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPage(int type);
    void Refresh();
    void ShowFaceCount();
    void EditChanged(int field);
    void PanelImagePaint();
    void ShowChecks();

    MPrimitiveDialogModel model;
    std::array<TMaxNumberEdit*, kPrimFieldCount> edits{};
    std::array<QPixmap, kPrimitiveTypes + 1> glyphs;
    std::function<void(TDlgPrimitive*)> notification;
    CommandPrimitiveProcess* tool = nullptr;
    DibStream picture;
    // While the window copies values into its own edits.
    bool showing = false;
};

// The shared instance, made on first need with the UI font. Released while
// the application still stands: a window deleted by the application's end
// on a display server brings the program down.
TDlgPrimitive* GetDlgPrimitive();
void ReleaseDlgPrimitive();
