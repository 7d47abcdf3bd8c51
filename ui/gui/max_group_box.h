#pragma once
// TMaxGroupBox: a group box that folds to its caption line when its header is
// clicked, keeps its expanded height in MaxHeight, sizes one child panel to
// its inside and keeps a chained next group NextOffset pixels below it, so
// that a column of groups stays packed as they fold and unfold.
//
// The chain runs on resize and move events. Qt delivers those to a hidden
// widget only when it is shown, while the chain must hold for hidden groups
// too, so the group's own moves and resizes of hidden widgets run the
// handling at once.
#include <string>

#include <QPointer>
#include <QWidget>

#include "settings/localize.h"
#include "ui/gui/vcl_control.h"

enum TMaxGroupBoxStyle { mgbDefault, mgbAlias };

class TMaxGroupBox : public TControlOf<QWidget>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TMaxGroupBox(QWidget* parent = nullptr, QObject* owner = nullptr);

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& text);

    int GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int value);
    bool GetMinimized() const { return FMinimized; }
    void SetMinimized(bool value);
    bool GetEnableMinimized() const { return FEnableMinimized; }
    void SetEnableMinimized(bool value);
    // Only a child of this group is taken.
    QWidget* GetChildPanel() const { return FChildPanel; }
    void SetChildPanel(QWidget* control);
    // Only a sibling of this group is taken.
    QWidget* GetNextGroup() const { return FNextGroup; }
    void SetNextGroup(QWidget* control);
    int GetNextOffset() const { return FNextOffset; }
    void SetNextOffset(int value);
    TMaxGroupBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TMaxGroupBoxStyle value);

    // fh: the height of the text extent of "0" in the group's font; the folded
    // height is fh + 2.
    int FontHeight() const;

    void UpdateChildPanel();
    void UpdateNextGroup();

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Resized();
    void SetHeightNow(int value);
    // In the alias style the corner right of the slanted caption bar is cut
    // out of the widget, so that the mouse reaches what lies beneath.
    void UpdateMask();
    void PaintDefault(TCanvas& canvas);
    void PaintAlias(TCanvas& canvas);

    std::wstring FCaption;
    int FMaxHeight = 0;
    bool FMinimized = false;
    bool FEnableMinimized = true;
    QPointer<QWidget> FChildPanel;
    QPointer<QWidget> FNextGroup;
    int FNextOffset = 8;
    TMaxGroupBoxStyle FStyle = mgbDefault;
};
