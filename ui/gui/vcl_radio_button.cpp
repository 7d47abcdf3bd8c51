#include "ui/gui/vcl_radio_button.h"

TRadioButton::TRadioButton(QWidget* parent, QObject* owner) : QRadioButton(parent), TVclComponent(this, owner)
{
    setAutoExclusive(false);
    // A click on a checked radio button keeps it checked.
    connect(this, &QAbstractButton::clicked, this, [this] {
        setChecked(true);
        if (OnClick)
            OnClick(this);
    });
}

void TRadioButton::Click()
{
    emit clicked(true);
}
