/*
 * Enforces the group rules over Qt's checked state: clicks and program calls both go through
 * SetDown, which lifts the siblings that ForEachInGroup finds.
 */
#include "ui/gui/vcl_speed_button.h"

TSpeedButton::TSpeedButton(QWidget* parent, QObject* owner) : QToolButton(parent), TVclComponent(this, owner)
{
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Qt calls nextCheckState before it emits clicked, so OnClick handlers already see the new
    // down state.
    connect(this, &QToolButton::clicked, this, [this] { OnClick(this); });
}

template <class F>
void TSpeedButton::ForEachInGroup(F&& f)
{
    QWidget* parent = parentWidget();
    if (FGroupIndex == 0 || !parent)
        return;
    for (QObject* child : parent->children())
        if (auto* button = qobject_cast<TSpeedButton*>(child); button && button != this &&
                                                              button->FGroupIndex == FGroupIndex)
            f(*button);
}

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex == 0 || value == isChecked())
        return;
    if (!value && !FAllowAllUp)
        return;
    setChecked(value);
    // The others are unchecked directly, since SetDown(false) would refuse to lift them while
    // AllowAllUp is off.
    if (value)
        ForEachInGroup([](TSpeedButton& other) { other.setChecked(false); });
}

void TSpeedButton::SetGroupIndex(int value)
{
    FGroupIndex = value;
    if (FGroupIndex == 0)
        setChecked(false);
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    FAllowAllUp = value;
    ForEachInGroup([value](TSpeedButton& other) { other.FAllowAllUp = value; });
}

void TSpeedButton::nextCheckState()
{
    SetDown(!isChecked());
}
