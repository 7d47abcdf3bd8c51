#pragma once
// TFormColorPalette: the floating palette panel of the texture paint window:
// a grid of 12-pixel cells, 16 a row and at most 16 rows shown, of stored
// entries (colour, alpha level, bump level). With Select down a click puts
// an entry into the paint window's colour panel, with Replace the panel's
// colour and levels into the cell (the list growing with white entries up
// to it), with Delete it removes the entry. The cells show the colour, alpha
// or bump of each entry, by the channel the paint window paints.
#include <vector>

#include <QWidget>

#include "ui/gui/vcl_events.h"
#include "ui/palette_file.h"

class TFormColor;
class TMaxOpenDialog;
class TMaxSaveDialog;
class TPaintBox;
class TPanel;
class TScrollBox;
class TSpeedButton;

// What the palette panel needs of the paint window.
class MPalettePaintWindow {
public:
    enum Channel { ChannelTexture, ChannelAlpha, ChannelBump };
    virtual ~MPalettePaintWindow() = default;
    // The checked one of RadioTexture, RadioAlpha and RadioBump.
    virtual Channel GetPaintChannel() const = 0;
    // The paint window's one colour panel.
    virtual TFormColor& GetFormColor() = 0;
};

class TFormColorPalette : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    // Starts from Data/default.zrp, empty without it.
    TFormColorPalette(QObject* owner, MPalettePaintWindow& paintWindow);
    ~TFormColorPalette() override;

    bool LoadPalette(const std::wstring& path);
    bool SavePalette(const std::wstring& path);
    void DeleteEntry(int index);
    int EntryCount() const { return int(Entries.size()); }

    std::vector<PaletteEntry> Entries;

    TPanel* PanelCommand;
    TSpeedButton* BtnSelect;
    TSpeedButton* BtnReplace;
    TSpeedButton* BtnDelete;
    TSpeedButton* BtnLoad;
    TSpeedButton* BtnSave;
    TScrollBox* ScrollBoxPalette;
    TPaintBox* PaintBoxPalette;
    TMaxOpenDialog* OpenDlg;
    TMaxSaveDialog* SaveDlg;

    TNotifyEvent OnClose;

    void PaintBoxPalettePaint(QObject* sender);
    void PaintBoxPaletteMouseDown(QObject* sender, TMouseButton button, unsigned shift, int x, int y);
    void BtnLoadClick(QObject* sender);
    void BtnSaveClick(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MPalettePaintWindow& paintWindow;
};
