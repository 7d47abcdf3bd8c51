/*
 * Carries out a panel style file on a window's controls, line by line in file order.
 * LoadPanelLayout reads the file into lines and hands them to ApplyPanelLayout, which looks up
 * each named control and passes it to ApplyControlLine. The order of lines matters: an icon-file
 * line sets the image that the icon options of later lines are cut from, until the next such line
 * replaces it.
 */
#include "ui/gui/panel_layout_loader.h"

#include <cstdio>

#include <QImage>
#include <QWidget>

#include "image/dib_stream.h"
#include "image/image_files.h"
#include "platform/files.h"
#include "ui/gui/control_tree.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_group_box.h"
#include "ui/panel_layout.h"

namespace {

// The icon image of the IconFile line last met, 24 bits per pixel; a file
// that cannot be loaded leaves no image, so later icons do not come from an
// earlier file by accident.
class IconImage {
public:
    void Load(const std::string& file)
    {
        // Cleared before anything can fail, so each early return below leaves the object without
        // an image.
        loaded = false;
        const std::wstring path = GetPanelIconPath(file);
        // The conversion to 24 bits is what lets Cut step three bytes per pixel, whatever depth
        // the file had.
        if (path.empty() || !LoadImageFile(path.c_str(), &image) || !image.HasBits() ||
            !image.ConvertBitCount(24, 0))
            return;
        loaded = true;
    }

    // The rectangle as a glyph; null when there is no image or the
    // rectangle is not inside it.
    QImage Cut(const MIconRect& rect) const
    {
        // This check also guards the raw row reads below, which do no bounds checking of their
        // own.
        if (!loaded || !IconRectInside(rect, image.GetWidth(), image.GetHeight()))
            return {};
        QImage glyph(rect.w, rect.h, QImage::Format_RGB32);
        for (int y = 0; y < rect.h; ++y) {
            // Pixels are stored blue, green, red. For a rectangle starting at x = 32 the first one
            // read is 96 bytes into the row.
            const uint8_t* bgr = image.GetRowPtr(rect.y + y) + size_t(rect.x) * 3;
            auto* out = reinterpret_cast<QRgb*>(glyph.scanLine(y));
            for (int x = 0; x < rect.w; ++x, bgr += 3)
                out[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
        return glyph;
    }

private:
    DibStream image;
    bool loaded = false;
};

void ApplyBounds(QWidget& control, const MPanelLayoutLine& line)
{
    // A value the line leaves out keeps what the control has now. moveLeft and moveTop shift the
    // rectangle without resizing it: a control at 10 with width 80 moved to 30 stays 80 wide,
    // where setLeft would shrink it to 60.
    QRect geometry = control.geometry();
    if (line.bounds[0])
        geometry.moveLeft(*line.bounds[0]);
    if (line.bounds[1])
        geometry.moveTop(*line.bounds[1]);
    if (line.bounds[2])
        geometry.setWidth(*line.bounds[2]);
    // A group box keeps its present height in the geometry, and its fourth value goes to
    // SetMaxHeight after the rest is in place.
    auto* group = dynamic_cast<TMaxGroupBox*>(&control);
    if (line.bounds[3] && !group)
        geometry.setHeight(*line.bounds[3]);
    control.setGeometry(geometry);
    if (line.bounds[3] && group)
        group->SetMaxHeight(*line.bounds[3]);
}

void ApplyControlLine(QWidget& control, const MPanelLayoutLine& line, const IconImage& icons,
                      std::set<std::wstring>& hiddenNames)
{
    // At most one of these casts is expected to matter for an option: glyph and gradation options
    // are ignored on anything but a button, and the alias option on anything but a group box.
    auto* button = dynamic_cast<TMaxButton*>(&control);
    auto* group = dynamic_cast<TMaxGroupBox*>(&control);
    // Clearing the glyph and showing the control first means that a line without icon or invisible
    // options undoes what an earlier layout set.
    if (button)
        button->SetGlyph(QImage());
    control.setVisible(true);
    ApplyBounds(control, line);

    bool alias = false;
    bool buttonStyled = false;
    // Options act in their order on the line, so the last one that sets a button style wins: a
    // gradation option followed by an icon ends as mbsInvert, the reverse order as mbsGradation
    // with the glyph kept.
    for (const MPanelOption& option : line.options) {
        switch (option.kind) {
        case MPanelOptionKind::Invisible:
            control.setVisible(false);
            hiddenNames.insert(line.name);
            break;
        case MPanelOptionKind::Alias:
            if (group) {
                group->SetStyle(mgbAlias);
                alias = true;
            }
            break;
        case MPanelOptionKind::GradBtn:
            if (button) {
                button->SetStyle(mbsGradation);
                buttonStyled = true;
            }
            break;
        case MPanelOptionKind::Icon:
        case MPanelOptionKind::DownIcon: {
            if (!button)
                break;
            const QImage glyph = icons.Cut(option.rect);
            // A glyph that could not be cut leaves buttonStyled alone, so the button still falls
            // back to the default style unless another option styles it.
            if (glyph.isNull())
                break;
            if (option.kind == MPanelOptionKind::Icon) {
                button->SetGlyph(glyph);
                button->SetStyle(mbsInvert);
            } else {
                button->SetDownGlyph(glyph);
                button->SetStyle(mbsDefault);
            }
            buttonStyled = true;
            break;
        }
        }
    }
    // Defaults are applied only after the loop, when it is known that no option chose a style.
    // Without them a style from an earlier layout would stay.
    if (group && !alias)
        group->SetStyle(mgbDefault);
    if (button && !buttonStyled)
        button->SetStyle(mbsDefault);
}

} // namespace

void ApplyPanelLayout(QWidget& window, const std::vector<MPanelLayoutLine>& lines,
                      std::set<std::wstring>& hiddenNames)
{
    hiddenNames.clear();
    // The tree is built once and serves the lookups of every line.
    const MControlTree tree(window);
    IconImage icons;
    for (const MPanelLayoutLine& line : lines) {
        if (line.kind == MPanelLayoutLine::IconFile) {
            icons.Load(line.file);
            continue;
        }
        QWidget* control = tree.FindByName(line.name);
        // The window itself is no control of its panels: showing or hiding
        // it is not the style file's business.
        if (control && control != &window)
            ApplyControlLine(*control, line, icons, hiddenNames);
    }
}

void LoadPanelLayout(QWidget& window, std::set<std::wstring>& hiddenNames)
{
    // Emptied here as well as in ApplyPanelLayout, because the early returns below never get that
    // far.
    hiddenNames.clear();
    const std::wstring path = GetPanelLayoutPath();
    if (path.empty() || !FileExists(path))
        return;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return;
    std::vector<MPanelLayoutLine> lines;
    ReadPanelLayout(file, lines);
    std::fclose(file);
    ApplyPanelLayout(window, lines, hiddenNames);
}
