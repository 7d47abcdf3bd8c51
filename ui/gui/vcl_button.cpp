/*
 * Wires Qt's click to OnClick and reads ModalResult only afterwards, so a handler can still set or
 * clear it.
 */
#include "ui/gui/vcl_button.h"

#include <QDialog>

TButton::TButton(QWidget* parent, QObject* owner) : QPushButton(parent), TVclComponent(this, owner)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        OnClick(this);
        if (ModalResult == mrNone)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->done(ModalResult);
    });
}
