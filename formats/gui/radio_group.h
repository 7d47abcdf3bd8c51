#pragma once
// TRadioGroup: a group box of radio buttons, one per item, of which one is
// chosen; ItemIndex as the VCL control has it.
#include <QGroupBox>

class QButtonGroup;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // The items stand one under the other; the first is chosen.
    TRadioGroup(QWidget* parent, const char* name, const wchar_t* caption,
                std::initializer_list<const wchar_t*> items);

    int GetItemIndex() const;
    // An index outside the items chooses none.
    void SetItemIndex(int index);

private:
    QButtonGroup* buttons;
};
