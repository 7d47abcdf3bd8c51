/*
 * Builds a fixed-size dialog that shows three pairs of current sizes on the left and lets the user
 * enter a new width and height on the right. The constructor does nearly all the work and places
 * every widget by pixel coordinates. The panels start as dashes and are public, so whoever opens
 * the dialog fills them in. SetSize is meant to run before the dialog is shown and GetSize after
 * it; both work on the two edits directly, so no second copy of the size exists.
 */
#include "ui/gui/dlg_tex_size.h"

#include <QGroupBox>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_label.h"

TDlgTexSize::TDlgTexSize(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgTexSize");
    setWindowTitle(QString::fromWCharArray(L"マッピング画像のサイズ"));
    setFixedSize(305, 161);
    OkBtn->setGeometry(144, 128, 75, 25);
    BtnCancel->setGeometry(224, 128, 75, 25);

    GroupSize = new QGroupBox(QString::fromWCharArray(L"元の画像サイズ"), this);
    GroupSize->setObjectName("GroupSize");
    GroupSize->setGeometry(8, 8, 168, 112);
    const auto label = [this](QWidget* parent, const char* name, const wchar_t* text, int x, int y) {
        auto* made = new TLabel(parent, this);
        made->setObjectName(name);
        made->SetCaption(text);
        made->move(x, y);
    };
    // Three pixels below the form's 16, under the group box's top line.
    label(GroupSize, "LabelWidth", L"横", 72, 19);
    label(GroupSize, "LabelHeight", L"縦", 128, 19);
    label(GroupSize, "LabelTexture", L"模様", 12, 36);
    label(GroupSize, "LabelAlpha", L"透明", 12, 60);
    label(GroupSize, "LabelBump", L"凹凸", 12, 84);
    // Addresses of the member pointers, so that the loop below can both create the panels and fill
    // the members. The order must match the names in rows and the W, H order of the columns.
    TTextPanel** panels[3][2] = {
        {&PanelTextureW, &PanelTextureH}, {&PanelAlphaW, &PanelAlphaH}, {&PanelBumpW, &PanelBumpH}};
    const char* const rows[] = {"Texture", "Alpha", "Bump"};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            auto* panel = new TTextPanel(GroupSize, this);
            // Row 2, column 1 gives the name "PanelBumpH" and the position 52 + 56 = 108, 34 + 48
            // = 82.
            panel->setObjectName(QString("Panel") + rows[row] + (column ? "H" : "W"));
            panel->SetAlignment(taRightJustify);
            panel->SetBevelInner(bvLowered);
            panel->SetCaption(L"-");
            panel->setGeometry(52 + column * 56, 34 + row * 24, 52, 18);
            *panels[row][column] = panel;
        }

    GroupNewSize = new QGroupBox(QString::fromWCharArray(L"新しいサイズ"), this);
    GroupNewSize->setObjectName("GroupNewSize");
    GroupNewSize->setGeometry(184, 8, 113, 112);
    label(GroupNewSize, "LabelNewWidth", L"横", 12, 30);
    label(GroupNewSize, "LabelNewHeight", L"縦", 12, 66);
    // Both edits share one range and step; the range is set before the first position, which is
    // its lower end. The format shows no decimals, though the position itself is a floating-point
    // number.
    const auto edit = [this](const char* name, int y) {
        auto* made = new TMaxNumberEdit(GroupNewSize, this);
        made->setObjectName(name);
        made->SetMin(64);
        made->SetMax(4096);
        made->Increment = 1;
        made->SetPrintFormat(L"%.0lf");
        made->SetPosition(64);
        made->setGeometry(32, y, 68, 22);
        return made;
    };
    EditWidth = edit("EditWidth", 26);
    EditHeight = edit("EditHeight", 62);
    // Comes last, when all widgets have their object names and built-in Japanese texts.
    Localize(L"paint.txt", "TexSize");
}

TDlgTexSize::~TDlgTexSize() = default;

void TDlgTexSize::SetSize(int width, int height)
{
    EditWidth->SetPosition(width);
    EditHeight->SetPosition(height);
}

void TDlgTexSize::GetSize(int& width, int& height) const
{
    width = static_cast<int>(EditWidth->GetPosition());
    height = static_cast<int>(EditHeight->GetPosition());
}
