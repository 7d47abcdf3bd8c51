/*
 * Builds a column of radio buttons whose id in the button group is their position in the item
 * list, so reading and setting the index both go through that group.
 */
#include "formats/gui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent, const char* name, const wchar_t* caption,
                         std::initializer_list<const wchar_t*> items)
    : QGroupBox(QString::fromWCharArray(caption), parent), buttons(new QButtonGroup(this))
{
    setObjectName(name);
    int id = 0;
    for (const wchar_t* item : items) {
        auto* button = new QRadioButton(QString::fromWCharArray(item), this);
        button->setObjectName(QString::fromLatin1(name) + QString::number(id));
        button->setGeometry(8, 18 + 20 * id, 180, 17);
        buttons->addButton(button, id++);
    }
    SetItemIndex(0);
}

int TRadioGroup::GetItemIndex() const
{
    // checkedId() gives -1 when no button is checked.
    return buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // A group with exclusive buttons keeps one checked unless told otherwise.
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons())
        button->setChecked(false);
    // Turning exclusivity back on checks nothing by itself, so the group stays empty until the
    // next choice.
    buttons->setExclusive(true);
}
