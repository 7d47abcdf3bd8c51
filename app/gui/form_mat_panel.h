#pragma once
// TFormMatPanel: the list of the document's materials with their colours.
// Its buttons create, clone, delete and open the material dialog (through
// the main window); a row dragged between rows moves the material, onto a
// row merges it; the misc menu deletes unused or all materials, loads and
// saves material files (through the main window), stores the default
// material and selects the current material's faces. The commands are
// app/material_commands.h; OnCommit hands the main window each undo step.
#include <functional>
#include <string>

#include "app/gui/form_list_panel.h"
#include "app/material_commands.h"
#include "ui/gui/canvas.h"

class MDocument;
class QAction;
class QMenu;

class TFormMatPanel : public TFormListPanel {
    Q_OBJECT
public:
    explicit TFormMatPanel(QObject* owner);


    void RefreshList() override;
    void CreateItem() override;
    void CloneItem() override;
    void DeleteItem() override;
    void MoveItem(int srcData, int dstData, bool onto, bool between) override;

    void BtnPropertyClick();
    void BtnMiscClick();
    void MenuDeleteUnusedClick();
    void MenuDeleteAllClick();
    void MenuSetDefaultClick();
    void ListBoxPaletteDrawItem(int index, TRect rect, unsigned state);

    std::function<void(TFormMatPanel*)> OnProperty;
    std::function<void(TFormMatPanel*)> OnLoad;
    std::function<void(TFormMatPanel*)> OnSave;
    std::function<void(const std::wstring& undoName, bool facesChanged)> OnCommit;
    std::function<void(TFormMatPanel*)> OnSelectCurrent;
    std::function<void(TFormMatPanel*)> OnUnselectCurrent;

    TSpeedButton* BtnMisc;
    QMenu* PopupMisc;
    QAction* MenuDeleteUnused;
    QAction* MenuDeleteAll;
    QAction* MenuLoad;
    QAction* MenuSave;
    QAction* MenuSetDefault;
    QAction* MenuSelectCurrent;
    QAction* MenuUnselectCurrent;

private:
    void BuildMenu();
    void Commit(const MMaterialCommit& commit);

};
