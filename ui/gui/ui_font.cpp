/*
 * Carries the settings' font down a form's whole widget tree: SetFormFont sets the form itself,
 * then SetControlFontName and ForEachChildWidget call each other to visit every level.
 */
#include "ui/gui/ui_font.h"

#include <QLabel>
#include <QWidget>

#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_panel.h"

namespace {

bool TakesTheFaceName(QWidget& control)
{
    return qobject_cast<QLabel*>(&control) || dynamic_cast<TPanel*>(&control) ||
           qobject_cast<TMaxButton*>(&control) || dynamic_cast<TTextPanel*>(&control);
}

void ForEachChildWidget(QWidget& parent, void (*call)(QWidget*))
{
    for (QObject* child : parent.children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            call(widget);
}

} // namespace

void SetFormFont(QWidget* form)
{
    if (!form || !gIniInfo.UiFont.IsMade())
        return;
    SetFont(*form, FontFromDescription(gIniInfo.UiFont));
    ForEachChildWidget(*form, SetControlFontName);
}

void SetControlFontName(QWidget* control)
{
    if (TakesTheFaceName(*control))
        SetFontName(*control, gIniInfo.UiFont.FaceName);
    // Goes on below controls that were not changed themselves, so a label nested in a plain
    // container is still reached.
    ForEachChildWidget(*control, SetControlFontName);
}
