// The settings record pushed onto the main window (ApplySettings) and the
// window's state pulled back into it (StoreSettings).
#include <QAction>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>

#include "app/gui/form_main.h"
#include "ui/gui/max_panel.h"
#include "app/gui/form_option_panel.h"
#include "app/window_settings.h"
#include "image/susie_plugin.h"
#include "model/document.h"
#include "model/scene.h"
#include "render/direct3d/gui/d3d9_paint_box.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "settings/ini_settings.h"
#include "settings/setting_xml.h"
#include "settings/settings_record.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/font_stand_ins.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/image_dialogs.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_align_layout.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_panel.h"

namespace {

struct GroupSetting {
    TMaxGroupBox* TFormMain::*group;
    bool MIniInfo::*value;
};

const GroupSetting kGroups[] = {
    {&TFormMain::GroupSystem, &MIniInfo::GroupSystem}, {&TFormMain::GroupEdit, &MIniInfo::GroupEdit},
    {&TFormMain::GroupCommand, &MIniInfo::GroupCommand}, {&TFormMain::GroupOption, &MIniInfo::GroupOption},
    {&TFormMain::GroupView, &MIniInfo::GroupView},     {&TFormMain::GroupLight, &MIniInfo::GroupLight},
};

struct CheckSetting {
    const char* item;
    bool MIniInfo::*value;
};

// The view menu's checks, in the order they are applied.
const CheckSetting kViewChecks[] = {
    {"MenuPreciseView", &MIniInfo::PreciousView},
    {"MenuShowTexture", &MIniInfo::ShowTexture},
    {"MenuFaceCurrent", &MIniInfo::FaceCurrent},
    {"MenuLineUncurrentHidden", &MIniInfo::LineCurrent},
    {"MenuLineUncurrentDark", &MIniInfo::LineCurrentHighlight},
    {"MenuSmooth", &MIniInfo::Gouraud},
    {"MenuOverwriteFace", &MIniInfo::OverwriteFace},
};

struct ButtonSetting {
    const char* button;
    bool MIniInfo::*value;
};

const ButtonSetting kEditButtons[] = {
    {"BtnSnapWorld", &MIniInfo::EditSnapWorld}, {"BtnSnapScreen", &MIniInfo::EditSnapScreen},
    {"BtnEditPoint", &MIniInfo::EditPoint},     {"BtnEditLine", &MIniInfo::EditLine},
    {"BtnEditFace", &MIniInfo::EditFace},       {"BtnEditRect", &MIniInfo::EditRect},
    {"BtnEditRope", &MIniInfo::EditRope},       {"BtnEditCurObj", &MIniInfo::EditCurObj},
    {"BtnEditGrid", &MIniInfo::EditGrid},       {"BtnEditSymmetry", &MIniInfo::EditSymmetry},
};

const ButtonSetting kMeshButtons[] = {
    {"BtnMeshYZ", &MIniInfo::PersMeshYZ},
    {"BtnMeshZX", &MIniInfo::PersMeshZX},
    {"BtnMeshXY", &MIniInfo::PersMeshXY},
    {"BtnAxis", &MIniInfo::PersAxis},
};

MFontDescription DescriptionOf(const TFont& font)
{
    MFontDescription description;
    SetFixedText(description.FaceName, font.Name);
    description.PixelHeight = font.Height < 0 ? -font.Height : font.Height;
    description.Style = font.Style;
    return description;
}

} // namespace

void TFormMain::ApplySettings(bool full)
{
    // 1. Image plug-ins and the picture open dialog's filters.
    GetSusiePlugIn().Clear();
    if (gIniInfo.SusieDir[0])
        GetSusiePlugIn().ScanFolder(gIniInfo.SusieDir);
    UpdateImageOpenFilters();

    // 2. Language, also the built-in one.
    ApplyLanguage(gIniInfo.Language);

    // 3. UI font.
    const std::wstring fontName = InstalledFontName(gIniInfo.DefaultFont);
    TFont font = FontOf(*this);
    const bool fontChanged = font.Name != fontName;
    if (fontChanged) {
        font.Name = fontName;
        SetFont(*this, font);
    }
    gIniInfo.UiFont = DescriptionOf(FontOf(*this));
    if (fontChanged) {
        SetFormFont(this);
        SetFormFont(FormEditPanel);
        if (FormDebug)
            SetFormFont(FormDebug);
        SetFormFont(FormOptionPanel);
    }

    // 4. Style file.
    ApplyStyleFile();

    // 5. Recent files.
    RebuildRecentFileMenu();

    // 6. The hardware views' background.
    for (Pane& p : panes) {
        if (auto* gl = p.rendererKind == 5 ? dynamic_cast<TGLPaintBox*>(p.renderView) : nullptr)
            gl->FGLLib->clearColor = gIniInfo.PreviewBackColor;
        else if (auto* d3d = p.rendererKind == 8 ? dynamic_cast<TD3D9PaintBox*>(p.renderView) : nullptr)
            d3d->Color = gIniInfo.PreviewBackColor;
    }

    // 7. Window rectangle: the normal rectangle first, then the state. A
    // window made without one it can take gets a size for its screen.
    if (gIniInfo.WindowSavePos && gIniInfo.WindowWidth > 0 && gIniInfo.WindowHeight > 0 &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) == 0 &&
        IsRectInWorkArea(gIniInfo.WindowLeft, gIniInfo.WindowTop, gIniInfo.WindowLeft + gIniInfo.WindowWidth,
                         gIniInfo.WindowTop + gIniInfo.WindowHeight))
        setGeometry(gIniInfo.WindowLeft, gIniInfo.WindowTop, gIniInfo.WindowWidth, gIniInfo.WindowHeight);
    else if (full)
        PlaceWindowFirst();
    setWindowState(gIniInfo.WindowMaximize ? (windowState() | Qt::WindowMaximized) & ~Qt::WindowMinimized
                                           : windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));

    // 8. Group boxes.
    for (const GroupSetting& group : kGroups)
        (this->*group.group)->SetMinimized(gIniInfo.*group.value);

    // 9. View menu.
    for (const CheckSetting& check : kViewChecks)
        if (check.value != &MIniInfo::LineCurrent && check.value != &MIniInfo::LineCurrentHighlight)
            FindAction(check.item)->setChecked(gIniInfo.*check.value);
    FindAction("MenuLineUncurrentNormal")->setChecked(!gIniInfo.LineCurrent && !gIniInfo.LineCurrentHighlight);
    if (gIniInfo.LineCurrent)
        FindAction("MenuLineUncurrentHidden")->setChecked(true);
    if (gIniInfo.LineCurrentHighlight)
        FindAction("MenuLineUncurrentDark")->setChecked(true);
    FindAction("MenuSaveIncerment")->setVisible(gIniInfo.ManualFileNumber);

    // 10. The panes' view kinds: a perspective camera in pane 0, a new free
    // view in each other pane.
    if (full && document) {
        for (int i = 0; i < kPaneCount; ++i)
            SetPaneViewKind(i, 0);
        document->setCurrentView(0);
        activePane = 0;
    }

    // 11, 12. Display and edit-option buttons.
    for (int bit = 0; bit < 6; ++bit)
        panes[0].buttons[bit]->SetDown((gIniInfo.VisibleFlag[0] >> bit) & 1);
    for (const ButtonSetting& button : kEditButtons)
        FindButton(button.button)->SetDown(gIniInfo.*button.value);

    // 13, 14. Renderer choices.
    // A hardware renderer this display cannot give is not shown as chosen
    // while the panes draw in software.
    static const char* const kPersItems[] = {"BtnZRR", "BtnD3D", "BtnOpenGL"};
    static const char* const kOtherItems3[] = {"Menu3GDI", "Menu3ZRR", "Menu3D3D", "Menu3GL"};
    const int persItem = PersRendererItemOf(gIniInfo.Render);
    SelectPersRenderer(FindAction(kPersItems[persItem])->isEnabled() ? persItem : kPersZRR);
    const int otherItem = OtherRendererItemOf(gIniInfo.Render3);
    SelectOtherRenderer(FindAction(kOtherItems3[otherItem])->isEnabled() ? otherItem : kOtherZRR);

    // 15. Grid planes and axes.
    for (const ButtonSetting& button : kMeshButtons)
        FindButton(button.button)->SetDown(gIniInfo.*button.value);

    // 16. Beginner mode, after the style file.
    SetBasicMode(gIniInfo.BasicMode);

    // 17 and 18. The list panels, docked or floating, the dock's width.
    if (full)
        PlaceSidePanels();

    // 19. Edit and option panels.
    PlaceToolPanels();

    // 21. Command panel.
    PaintScrollCommand->setVisible(gIniInfo.CommandPanelScroll);
    PanelCommandBase->resize((gIniInfo.CommandPanelScroll ? PaintScrollCommand->width() : 0) +
                                 PanelCommand->width(),
                             PanelCommandBase->height());
    if (gIniInfo.CommandPanel == 1)
        clientLayout->SetAlign(PanelCommandBase, alLeft);
    else if (gIniInfo.CommandPanel == 2)
        clientLayout->SetAlign(PanelCommandBase, alRight);

    // 22. Menu bar.
    MenuMain->setVisible(gIniInfo.Menu);

    // 23. Status bar.
    if (gIniInfo.StatusBar == 0) {
        PanelStatusBar->hide();
    } else if (gIniInfo.StatusBar == 1 || gIniInfo.StatusBar == 2) {
        clientLayout->SetAlign(PanelStatusBar, gIniInfo.StatusBar == 1 ? alBottom : alTop);
        PanelStatusBar->show();
    }

    // 24. Undo limits.
    ApplyUndoSettings();

    // 25. Focus on mouse-over for the edits made from now on.
    if (gIniInfo.EnableEnterSelect)
        TMaxEdit::EnableAllEnterSelect();
    else
        TMaxEdit::DisableAllEnterSelect();

    // 26. Pane cursors.
    if (panes[activePane].displayControl && gIniInfo.ChangeCursor >= 0 && gIniInfo.ChangeCursor <= 2)
        for (Pane& pane : panes)
            if (pane.displayControl)
                pane.displayControl->setCursor(gIniInfo.ChangeCursor == 2 ? Qt::CrossCursor : Qt::ArrowCursor);
    clientLayout->invalidate();
}

void TFormMain::StoreSettings(bool withXml)
{
    // 1. The normal rectangle, which a maximized window returns to.
    gIniInfo.WindowMaximize = (windowState() & Qt::WindowMaximized) != 0;
    const QRect normal = normalGeometry();
    gIniInfo.WindowLeft = normal.isValid() ? normal.left() : 0;
    gIniInfo.WindowTop = normal.isValid() ? normal.top() : 0;
    gIniInfo.WindowWidth = normal.isValid() ? normal.width() : 0;
    gIniInfo.WindowHeight = normal.isValid() ? normal.height() : 0;

    // 2. Mode and view menu.
    gIniInfo.BasicMode = FindAction("MenuBasicMode")->isChecked();
    for (const CheckSetting& check : kViewChecks)
        gIniInfo.*check.value = FindAction(check.item)->isChecked();

    // 3, 4. Groups and edit options.
    for (const GroupSetting& group : kGroups)
        gIniInfo.*group.value = (this->*group.group)->GetMinimized();
    for (const ButtonSetting& button : kEditButtons)
        gIniInfo.*button.value = FindButton(button.button)->GetDown();

    // 5. Renderers: the first checked item; none checked keeps the value.
    if (FindAction("BtnZRR")->isChecked())
        gIniInfo.Render = RenderSettingOf(kPersZRR);
    else if (FindAction("BtnD3D")->isChecked())
        gIniInfo.Render = RenderSettingOf(kPersD3D);
    else if (FindAction("BtnOpenGL")->isChecked())
        gIniInfo.Render = RenderSettingOf(kPersOpenGL);
    static const char* const kOtherItems[] = {"Menu3GDI", "Menu3ZRR", "Menu3D3D", "Menu3GL"};
    for (int item = 0; item < 4; ++item)
        if (FindAction(kOtherItems[item])->isChecked()) {
            gIniInfo.Render3 = Render3SettingOf(MOtherRendererItem(item));
            break;
        }

    // 6 to 8. Grid planes, dock width, display buttons.
    for (const ButtonSetting& button : kMeshButtons)
        gIniInfo.*button.value = FindButton(button.button)->GetDown();
    StoreSidePanelPlaces();
    gIniInfo.VisibleFlag[0] = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (panes[0].buttons[bit]->GetDown())
            gIniInfo.VisibleFlag[0] |= 1 << bit;

    // 10. Edit and option panels.
    StoreToolPanelPlaces();

    // 11. The files.
    SaveIniSettings();
    if (withXml)
        SaveSettingXml();
}

bool TFormMain::IsRectInWorkArea(int left, int top, int right, int bottom)
{
    QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    MRect work;
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Right and bottom lie one past the area, as the rectangle's do.
        work = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
    return ::IsRectInWorkArea({left, top, right, bottom}, screen != nullptr, work);
}
