#pragma once
// TFormOptionPanel: the main window's tool option panel, the one window
// every editing tool fills when it becomes active (tools/option_panel.h).
// Its key presses, and those of its number edits and OK buttons, are also
// posted to the key target, the main window, so that shortcuts keep working
// while it has the focus; keys a number edit takes as text stay with it.
// The first showing keeps it inside its parent or the screen's work area.
#include "tools/option_panel.h"
#include "ui/gui/form_snap.h"

class TFormOptionPanel : public TFormSnap, public MOptionPanel {
    Q_OBJECT
public:
    explicit TFormOptionPanel(QObject* owner);
    ~TFormOptionPanel() override;

    void SetKeyTarget(QWidget* window) { keyTarget = window; }
    QWidget* GetKeyTarget() const { return keyTarget; }

    void FormKeyDown(QObject* sender, uint16_t& key, TShiftState shift);
    void FormKeyUp(QObject* sender, uint16_t& key, TShiftState shift);
    // The first showing only: the place clamped into view.
    void FormShow();

protected:
    MOptionLabel* NewLabel() override;
    MOptionNumberEdit* NewNumberEdit() override;
    MOptionButton* NewButton() override;
    MOptionSpeedButton* NewSpeedButton() override;
    MOptionCheck* NewCheck() override;
    MOptionTrack* NewTrack() override;
    void ShowPanelWindow() override;
    void HidePanelWindow() override;
    void SetPanelCaption(const std::wstring& caption) override;
    void SetPanelClientSize(int width, int height) override;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostKey(int type, uint16_t key, TShiftState shift);
    // Whether the focused control posts its keys itself.
    bool FocusPostsItsKeys() const;

    QWidget* keyTarget = nullptr;
    bool positioned = false;
};
