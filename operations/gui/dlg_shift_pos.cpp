/*
 * Shows an object's bounding box as a table of minimum, maximum and size per axis, and collects
 * how to align it. The constructor fills the table once from the two corner points. GetAction and
 * GetAxes read the controls when called, so the form must still exist then. Nothing here moves the
 * object; the caller does that with the returned codes.
 */
#include "operations/gui/dlg_shift_pos.h"

#include <cstdio>

#include <QCheckBox>
#include <QGroupBox>

#include "formats/gui/radio_group.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_label.h"

namespace {

// The longest float, about 3.4e38, prints as 39 digits, a point, two decimals and perhaps a sign,
// which fits in the 64 characters.
std::wstring Formatted(float value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", double(value));
    return text;
}

} // namespace

TDlgShiftPos::TDlgShiftPos(QObject* owner, const MPoint& min, const MPoint& max) : TDlgOK(owner)
{
    setObjectName("DlgShiftPos");
    setWindowTitle(QString::fromWCharArray(L"位置合わせ"));
    setFixedSize(329, 253);
    OkBtn->setGeometry(168, 220, 75, 25);
    BtnCancel->setGeometry(248, 220, 75, 25);

    GroupBoundingBox = new QGroupBox(QString::fromWCharArray(L"物体の端の位置"), this);
    GroupBoundingBox->setObjectName("GroupBoundingBox");
    GroupBoundingBox->setGeometry(8, 4, 313, 112);
    const auto label = [this](const char* name, const wchar_t* text, int x, int y) {
        auto* made = new TLabel(GroupBoundingBox, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
    };
    // Two pixels below the form's 18, under the group box's top line.
    label("LabelMin", L"最小", 60, 20);
    label("LabelMax", L"最大", 152, 20);
    label("LabelSize", L"幅", 244, 20);
    label("LabelX", L"X", 16, 38);
    label("LabelY", L"Y", 16, 62);
    label("LabelZ", L"Z", 16, 86);
    // Places a value by table cell: column 0 is minimum, 1 maximum, 2 size, and the rows are X, Y,
    // Z. Column 2, row 1 lands at x 36 + 184 = 220 and y 34 + 24 = 58.
    const auto panel = [this](const char* name, float value, int column, int row) {
        auto* made = new TTextPanel(GroupBoundingBox, this);
        made->setObjectName(name);
        made->setGeometry(36 + column * 92, 34 + row * 24, 88, 21);
        made->SetAlignment(taRightJustify);
        made->SetCaption(Formatted(value));
        return made;
    };
    PanelBBoxMinX = panel("PanelBBoxMinX", min.x, 0, 0);
    PanelBBoxMinY = panel("PanelBBoxMinY", min.y, 0, 1);
    PanelBBoxMinZ = panel("PanelBBoxMinZ", min.z, 0, 2);
    PanelBBoxMaxX = panel("PanelBBoxMaxX", max.x, 1, 0);
    PanelBBoxMaxY = panel("PanelBBoxMaxY", max.y, 1, 1);
    PanelBBoxMaxZ = panel("PanelBBoxMaxZ", max.z, 1, 2);
    PanelSizeX = panel("PanelSizeX", max.x - min.x, 2, 0);
    PanelSizeY = panel("PanelSizeY", max.y - min.y, 2, 1);
    PanelSizeZ = panel("PanelSizeZ", max.z - min.z, 2, 2);

    // The order of the captions is the meaning of GetAction's result, so reordering them changes
    // what callers do.
    RadioAction = new TRadioGroup(this, "RadioAction", L"操作",
                                  {L"中心を０へ移動", L"最小の位置を０へ移動", L"最大の位置を０へ移動"});
    RadioAction->setGeometry(8, 124, 201, 88);
    GroupAxis = new QGroupBox(QString::fromWCharArray(L"適用軸方向"), this);
    GroupAxis->setObjectName("GroupAxis");
    GroupAxis->setGeometry(216, 124, 105, 88);
    // Pointers to the members let one loop create the boxes and store them; all three start
    // checked.
    QCheckBox** checks[3] = {&CheckAxisX, &CheckAxisY, &CheckAxisZ};
    const wchar_t* const captions[3] = {L"X軸", L"Y軸", L"Z軸"};
    for (int k = 0; k < 3; ++k) {
        auto* check = new QCheckBox(QString::fromWCharArray(captions[k]), GroupAxis);
        check->setObjectName(QString("CheckAxis") + QChar("XYZ"[k]));
        check->setGeometry(12, 18 + 20 * k, 81, 17);
        check->setChecked(true);
        *checks[k] = check;
    }
    Localize(L"menuproc.txt", "ShiftPos");
}

TDlgShiftPos::~TDlgShiftPos() = default;

int TDlgShiftPos::GetAction() const
{
    return RadioAction->GetItemIndex();
}

int TDlgShiftPos::GetAxes() const
{
    // X and Z checked give 1 | 4 = 5; no box checked gives 0, which callers must accept.
    return (CheckAxisX->isChecked() ? 1 : 0) | (CheckAxisY->isChecked() ? 2 : 0) | (CheckAxisZ->isChecked() ? 4 : 0);
}
