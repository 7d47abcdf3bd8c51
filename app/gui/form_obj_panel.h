#pragma once
// TFormObjPanel: the list of the document's objects. Its margin shows and
// toggles visibility and lock, its buttons create, clone, delete and open
// the properties dialog, a row dragged between rows moves the object with
// its subtree and onto a row merges it; the misc menu shows, locks and
// merges all, the right-button menu sets patch, mirror and smoothing. The
// commands are app/object_commands.h; the main window learns of each
// through the callbacks.
#include <functional>

#include "app/gui/form_list_panel.h"
#include "app/object_commands.h"
#include "ui/gui/canvas.h"

class MDocument;
class QAction;
class QMenu;

class TFormObjPanel : public TFormListPanel {
    Q_OBJECT
public:
    explicit TFormObjPanel(QObject* owner);


    void RefreshList() override;
    void CreateItem() override;
    void CloneItem() override;
    void DeleteItem() override;
    void MoveItem(int srcData, int dstData, bool onto, bool between) override;
    bool CanOpenProperties() override { return true; }
    void ShowItemMenu(int x, int y, int row) override;

    void BtnPropertyClick();
    void BtnMiscClick();
    void MenuOtherHideClick();
    void MenuAllShowClick();
    void MenuOtherLockClick();
    void MenuAllUnlockClick();
    void MenuMergeAllClick();
    void MenuMergeAllVisibleClick();
    void MenuShowColorClick();
    void MenuPatchClick(QAction* item);
    void MenuMirrorClick(QAction* item);
    void MenuShadingClick();
    void ListBoxPaletteDrawItem(int index, TRect rect, unsigned state);
    void ListBoxPaletteMarginMouseDown(int row, TMouseButton button, TShiftState shift, int x, int y);
    void ListBoxPaletteMarginMouseMove(int row, TShiftState shift, int x, int y);
    void ListBoxPaletteMarginMouseUp(int row, TMouseButton button, TShiftState shift, int x, int y);

    // The clone dialog's answers, false when cancelled; the properties
    // dialog over the object list, true on OK (after its write-back). Both
    // open the real dialogs unless replaced.
    std::function<bool(MCloneRequest&)> AskClone;
    std::function<bool(MDocument&, int currentData)> EditProperties;

    std::function<void(bool redraw, bool recordUndo)> OnChanged;
    std::function<void(TFormObjPanel*, int)> OnMergeAll;
    std::function<void(TFormObjPanel*)> OnSelectCurrent;
    std::function<void(TFormObjPanel*)> OnUnselectCurrent;

    TSpeedButton* BtnMisc;
    QMenu* PopupMisc;
    QMenu* PopupRight;
    QAction* MenuOtherHide;
    QAction* MenuAllShow;
    QAction* MenuOtherLock;
    QAction* MenuAllUnlock;
    QAction* MenuMergeAll;
    QAction* MenuMergeAllVisible;
    QAction* MenuSelectCurrent;
    QAction* MenuUnselectCurrent;
    QAction* MenuShowColor;
    QAction* MenuPatchNone;
    QAction* MenuPatchSpline1;
    QAction* MenuPatchSpline2;
    QAction* MenuPatchCatmull;
    QAction* MenuMirrorNone;
    QAction* MenuMirror1;
    QAction* MenuMirror2;
    QAction* MenuShading;

private:
    void BuildMenus();
    void Changed(bool redraw, bool recordUndo);
    MObject* SelectedObject() const;

    MObjectMargin margin;
};
