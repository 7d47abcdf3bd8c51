#pragma once
// The texts that a shown window cuts: a label, button, check box, radio
// button, group box title, list header or panel caption whose text, in the
// font it is drawn with, is wider or taller than the room its control gives
// it, runs out of a parent that clips it, or runs under another control or
// closer to it than kAir.
#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <QToolButton>
#include <QWidget>

#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_group_box.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_panel.h"

// The dynamic class of an object, as the source names it.
inline std::string ClassNameOf(const QObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 ? std::string(name.get()) : std::string(mangled);
}

struct MCutText {
    std::string control;  // object names from the window down
    QString text;
    QString reason;
};

namespace text_fit {

// The pixels a text keeps clear of another control on either side.
constexpr int kAir = 2;

// One text as its control draws it, in the control's coordinates: drawn
// spans the whole text at its place, its advance across and its ink down;
// room is what the control lets it cover (inside frame and margins).
struct TextArea {
    QString text;
    QRect drawn;
    QRect room;
};

inline QString WithoutMnemonic(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// The rows a line's ink covers, from its baseline: drawn into an image and
// read back, counting the pixels the glyphs cover by a quarter or more
// (fainter edge pixels are not missed when clipped). The baseline may lie
// between rows, as Qt's layouts put it.
inline std::pair<int, int> InkRows(const QFont& font, const QString& line, qreal baseline)
{
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    QImage image(metrics.horizontalAdvance(line) + 2 * pad, 4 * pad, QImage::Format_Grayscale8);
    image.fill(255);
    const int origin = 2 * pad;
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(pad, origin + baseline), line);
    }
    int first = 1 << 30;
    int last = -(1 << 30);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 192) {
                first = std::min(first, y - origin);
                last = std::max(last, y - origin);
                break;
            }
    }
    return {first, last + 1};
}

// A text's box, the widest line's advance by its lines' height, and the
// rows its ink covers from the box's top. Qt's own controls lay lines out
// as tall as the tallest font drawing them (a fallback font's for Japanese);
// the canvas sets each line on the font's own baseline and height.
struct TextBox {
    QSize box;
    int inkTop = 0;
    int inkBottom = 0;
};

inline TextBox Measure(const QFont& font, const QString& text, bool mnemonic, bool canvas = false)
{
    const QFontMetrics metrics(font);
    const QStringList lines = (mnemonic ? WithoutMnemonic(text) : text).split('\n');
    TextBox out;
    qreal top = 0;
    int inkTop = 1 << 30;
    int inkBottom = -(1 << 30);
    for (const QString& line : lines) {
        out.box.setWidth(std::max(out.box.width(), metrics.horizontalAdvance(line)));
        qreal ascent = metrics.ascent();
        qreal height = metrics.height();
        if (!canvas) {
            QTextLayout layout(line, font);
            layout.beginLayout();
            const QTextLine laid = layout.createLine();
            layout.endLayout();
            ascent = laid.ascent();
            height = laid.height();
        }
        const auto [first, last] = InkRows(font, line, top + ascent);
        if (first < last) {
            inkTop = std::min(inkTop, first);
            inkBottom = std::max(inkBottom, last);
        }
        top += canvas ? metrics.lineSpacing() : height;
    }
    out.box.setHeight(qCeil(top - (canvas ? metrics.lineSpacing() - metrics.height() : 0)));
    out.inkTop = inkTop <= inkBottom ? inkTop : 0;
    out.inkBottom = inkTop <= inkBottom ? inkBottom : out.box.height();
    return out;
}

// The box at its place in the room: left, right or centred, and vertically
// centred unless aligned to the top.
inline QPoint Placed(QSize box, const QRect& room, Qt::Alignment alignment)
{
    int x = room.left();
    if (alignment & Qt::AlignRight)
        x = room.right() + 1 - box.width();
    else if (alignment & Qt::AlignHCenter)
        x = room.left() + (room.width() - box.width()) / 2;
    int y = room.top() + (room.height() - box.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = room.top();
    return {x, y};
}

// Drawn spans the advance across and the ink down.
inline TextArea Area(const QString& text, const TextBox& box, const QRect& room, Qt::Alignment alignment)
{
    const QPoint at = Placed(box.box, room, alignment);
    return {text, QRect(at.x(), at.y() + box.inkTop, box.box.width(), box.inkBottom - box.inkTop), room};
}

// Qt's controls clip only at their own bounds: their texts may use the
// whole height.
inline QRect FullHeight(const QRect& room, const QWidget& control)
{
    return {room.left(), 0, room.width(), control.height()};
}

inline Qt::Alignment AlignmentOf(TAlignment alignment)
{
    return alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

inline void AddLabel(std::vector<TextArea>& out, QLabel& label)
{
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return;
    const QRect room = label.contentsRect();
    TextBox box;
    if (label.wordWrap()) {
        box.box = QFontMetrics(label.font())
                      .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label.text())
                      .size();
        box.inkBottom = box.box.height();
    } else {
        // The project's labels set a plain caption on the font's baseline.
        const bool onBaseline = qobject_cast<TLabel*>(&label) && label.frameWidth() == 0 && label.margin() == 0 &&
                                !Qt::mightBeRichText(label.text());
        box = Measure(label.font(), label.text(), label.buddy() != nullptr, onBaseline);
    }
    out.push_back(Area(label.text(), box, room, label.alignment()));
}

inline TextBox WithIcon(TextBox box, const QAbstractButton& button)
{
    if (!button.icon().isNull())
        box.box.rwidth() += button.iconSize().width() + 4;
    return box;
}

inline QStyleOptionButton ButtonOption(QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return option;
}

inline void AddPushButton(std::vector<TextArea>& out, QPushButton& button)
{
    if (button.text().isEmpty())
        return;
    QStyleOptionButton option = ButtonOption(button);
    if (button.autoDefault() || button.isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const TextBox measured = WithIcon(Measure(button.font(), button.text(), true), button);
    out.push_back(Area(button.text(), measured, FullHeight(room, button), Qt::AlignHCenter));
}

inline void AddCheckOrRadio(std::vector<TextArea>& out, QAbstractButton& button, bool radio)
{
    if (button.text().isEmpty())
        return;
    const QStyleOptionButton option = ButtonOption(button);
    const QRect room = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    const TextBox measured = WithIcon(Measure(button.font(), button.text(), true), button);
    // Drawn from the room's left; only the control's bounds clip it.
    const QRect bounds(room.left(), 0, button.width() - room.left(), button.height());
    out.push_back(Area(button.text(), measured, bounds, Qt::AlignLeft));
}

inline void AddToolButton(std::vector<TextArea>& out, QToolButton& button)
{
    if (button.text().isEmpty() || (button.toolButtonStyle() == Qt::ToolButtonIconOnly && !button.icon().isNull()))
        return;
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const QRect room = button.rect().adjusted(frame, 0, -frame, 0);
    out.push_back(Area(button.text(), Measure(button.font(), button.text(), true), room,
                       Qt::AlignHCenter));
}

inline void AddGroupBox(std::vector<TextArea>& out, QGroupBox& group)
{
    if (group.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    const TextBox box = Measure(group.font(), group.title(), true);
    const QRect room(label.left(), 0, group.width() - label.left(), group.height());
    out.push_back({group.title(),
                   QRect(label.left(), label.top() + box.inkTop, box.box.width(), box.inkBottom - box.inkTop), room});
}

inline void AddHeader(std::vector<TextArea>& out, QHeaderView& header)
{
    if (!header.model() || header.orientation() != Qt::Horizontal)
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int logical = 0; logical < header.count(); ++logical) {
        if (header.isSectionHidden(logical))
            continue;
        const QString text = header.model()->headerData(logical, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        const QRect room(header.sectionViewportPosition(logical) + margin, 0, header.sectionSize(logical) - 2 * margin,
                         header.height());
        out.push_back(Area(text, Measure(header.font(), text, false), room, header.defaultAlignment()));
    }
}

// The project's own controls draw their texts clipped to these rectangles.
inline void AddMaxButton(std::vector<TextArea>& out, TMaxButton& button)
{
    if (button.GetCaption().empty() || !button.GetGlyph().isNull())
        return;
    const QFont font = ToQFont(FontOf(button));
    const QFontMetrics metrics(font);
    const int w2 = metrics.horizontalAdvance(QString::fromStdWString(button.GetCaption2()));
    QRect room(3, 1, button.width() - 6 - w2, button.height() - 3);
    if (button.GetAlignment() == taCenter)
        room.adjust(-1, 0, 1, 0);
    const QString text = QString::fromStdWString(button.GetCaption());
    out.push_back(Area(text, Measure(font, text, true, true), room, AlignmentOf(button.GetAlignment())));
}

inline void AddMaxCheck(std::vector<TextArea>& out, TMaxCheck& check)
{
    if (check.GetCaption().empty())
        return;
    const int h = check.height();
    const QString text = QString::fromStdWString(check.GetCaption());
    // Drawn from the row the control computes, clipped to its bounds.
    const int top = (FontOf(check).Height + h) / 2;
    const QRect room(h + 4, 0, check.width() - h - 4, h);
    TextArea area = Area(text, Measure(ToQFont(FontOf(check)), text, false, true), room, Qt::AlignLeft | Qt::AlignTop);
    area.drawn.translate(0, top);
    out.push_back(area);
}

inline void AddMaxGroupBox(std::vector<TextArea>& out, TMaxGroupBox& group)
{
    if (group.GetCaption().empty())
        return;
    const int fh = group.FontHeight();
    const QRect room = group.GetStyle() == mgbAlias ? QRect(3, 1, group.width() - fh - 5, fh)
                                                    : QRect(18, 0, group.width() - 22, fh);
    const QString text = QString::fromStdWString(group.GetCaption());
    out.push_back(Area(text, Measure(ToQFont(FontOf(group)), text, true, true), room,
                       Qt::AlignLeft | Qt::AlignTop));
}

inline void AddTextPanel(std::vector<TextArea>& out, TTextPanel& panel)
{
    if (panel.GetCaption().empty())
        return;
    const QString text = QString::fromStdWString(panel.GetCaption());
    const TextBox measured = Measure(ToQFont(FontOf(panel)), text, true, true);
    const int margin = panel.GetTextMargin();
    if (panel.GetTextStyle() == tptsVertical) {
        // The text runs down the panel.
        const QRect room(0, margin, panel.width(), panel.height() - 2 * margin);
        out.push_back({text, QRect(0, room.top(), panel.width(), measured.box.width()), room});
        return;
    }
    const QRect room(margin + 1, 1, panel.width() - 2 * margin - 2, panel.height() - 2);
    out.push_back(Area(text, measured, room, AlignmentOf(panel.GetAlignment())));
}

inline void AddPanel(std::vector<TextArea>& out, TPanel& panel)
{
    if (panel.GetCaption().empty())
        return;
    const TRect client = panel.ClientRect();
    const int bevel = ((panel.GetBevelOuter() != bvNone) + (panel.GetBevelInner() != bvNone)) * panel.GetBevelWidth();
    const QRect room = QRect(client.Left, client.Top, client.Width(), client.Height()).adjusted(bevel, 0, -bevel, 0);
    const QString text = QString::fromStdWString(panel.GetCaption());
    out.push_back(Area(text, Measure(ToQFont(FontOf(panel)), text, true, true), room,
                       AlignmentOf(panel.GetAlignment())));
}

// The caption strip of a tool window inside the main window.
inline void AddSnapCaption(std::vector<TextArea>& out, QWidget& caption)
{
    const QString text = caption.parentWidget() ? caption.parentWidget()->windowTitle() : QString();
    if (text.isEmpty())
        return;
    QFont font = caption.font();
    font.setBold(true);
    const QRect room = caption.rect().adjusted(3, 0, -16, 0);
    out.push_back(Area(text, Measure(font, text, false), room, Qt::AlignLeft));
}

inline std::vector<TextArea> TextAreasOf(QWidget& widget)
{
    std::vector<TextArea> out;
    if (auto* label = qobject_cast<QLabel*>(&widget))
        AddLabel(out, *label);
    else if (auto* push = qobject_cast<QPushButton*>(&widget))
        AddPushButton(out, *push);
    else if (auto* check = qobject_cast<QCheckBox*>(&widget))
        AddCheckOrRadio(out, *check, false);
    else if (auto* radio = qobject_cast<QRadioButton*>(&widget))
        AddCheckOrRadio(out, *radio, true);
    else if (auto* tool = qobject_cast<QToolButton*>(&widget))
        AddToolButton(out, *tool);
    else if (auto* group = qobject_cast<QGroupBox*>(&widget))
        AddGroupBox(out, *group);
    else if (auto* header = qobject_cast<QHeaderView*>(&widget))
        AddHeader(out, *header);
    else if (auto* max = qobject_cast<TMaxButton*>(&widget))
        AddMaxButton(out, *max);
    else if (auto* maxCheck = qobject_cast<TMaxCheck*>(&widget))
        AddMaxCheck(out, *maxCheck);
    else if (auto* maxGroup = qobject_cast<TMaxGroupBox*>(&widget))
        AddMaxGroupBox(out, *maxGroup);
    else if (auto* textPanel = dynamic_cast<TTextPanel*>(&widget))
        AddTextPanel(out, *textPanel);
    else if (auto* panel = dynamic_cast<TPanel*>(&widget))
        AddPanel(out, *panel);
    else if (ClassNameOf(widget) == "TSnapCaption")
        AddSnapCaption(out, widget);
    return out;
}

// Where another control's text or face lies, in window coordinates: the
// drawn texts of text controls, the whole rectangle of the rest.
inline std::vector<QRect> OccupiedBy(QWidget& widget, QWidget& window)
{
    std::vector<QRect> out;
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    // A line frame draws its line across its middle only.
    if (auto* frame = qobject_cast<QFrame*>(&widget)) {
        if (frame->frameShape() == QFrame::VLine) {
            out.push_back(QRect(origin.x() + widget.width() / 2 - 1, origin.y(), 2, widget.height()));
            return out;
        }
        if (frame->frameShape() == QFrame::HLine) {
            out.push_back(QRect(origin.x(), origin.y() + widget.height() / 2 - 1, widget.width(), 2));
            return out;
        }
    }
    const std::vector<TextArea> areas = TextAreasOf(widget);
    const bool textControl = qobject_cast<QLabel*>(&widget) || qobject_cast<QCheckBox*>(&widget) ||
                             qobject_cast<QRadioButton*>(&widget) || qobject_cast<TMaxCheck*>(&widget);
    if (!textControl) {
        out.push_back(QRect(origin, widget.size()));
        return out;
    }
    for (const TextArea& area : areas)
        out.push_back(area.drawn.translated(origin));
    if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget) || qobject_cast<TMaxCheck*>(&widget))
        out.push_back(QRect(origin, QSize(std::min(widget.width(), widget.height()), widget.height())));
    return out;
}

// The row of a group box's top frame line, read from the box drawn without
// its children; -1 when it has none.
inline int FrameLineOf(QGroupBox& group)
{
    if (group.isFlat())
        return -1;
    QImage image(group.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    group.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Right of any title.
    const int x = group.width() - 8;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != QColor(Qt::white).rgb())
            return y;
    return -1;
}

// Containers that other controls lie on: a text inside them is not
// covered, a text across their edge is.
inline bool IsContainer(QWidget& widget)
{
    const QMetaObject* meta = widget.metaObject();
    return qobject_cast<QGroupBox*>(&widget) || qobject_cast<QStackedWidget*>(&widget) ||
           qobject_cast<QTabWidget*>(&widget) || qobject_cast<TMaxGroupBox*>(&widget) ||
           dynamic_cast<TPanel*>(&widget) ||
           meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

inline bool Related(QWidget* a, QWidget* b)
{
    return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Object names from the window down to the control.
inline std::string PathOf(QWidget& widget, QWidget& window)
{
    std::string path;
    for (QWidget* w = &widget; w && w != &window; w = w->parentWidget()) {
        const std::string name = w->objectName().isEmpty() ? ClassNameOf(*w) : w->objectName().toStdString();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

} // namespace text_fit

// Every cut text of the window and the controls below it that are shown.
inline std::vector<MCutText> FindCutTexts(QWidget& window)
{
    using namespace text_fit;
    std::vector<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisibleTo(&window) && !widget->isWindow())
            shown.push_back(widget);

    std::vector<MCutText> cuts;
    for (QWidget* control : shown) {
        for (const TextArea& area : TextAreasOf(*control)) {
            const auto cut = [&](const QString& reason) {
                cuts.push_back({PathOf(*control, window), area.text, reason});
            };
            if (!area.room.contains(area.drawn)) {
                cut(QString("needs %1x%2, has %3x%4")
                        .arg(area.drawn.width())
                        .arg(area.drawn.height())
                        .arg(area.room.width())
                        .arg(area.room.height()));
                continue;
            }
            // Ancestors clip their children.
            const QRect drawn = area.drawn.translated(control->mapTo(&window, QPoint(0, 0)));
            QString clippedBy;
            for (QWidget* parent = control->parentWidget(); parent && parent != &window; parent = parent->parentWidget())
                if (!QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size()).contains(drawn))
                    clippedBy = QString::fromStdString(PathOf(*parent, window));
            if (!clippedBy.isEmpty() || !window.rect().contains(drawn)) {
                cut("runs out of " + (clippedBy.isEmpty() ? QString("the window") : clippedBy));
                continue;
            }
            // The top line of the group box it lies on.
            if (auto* group = qobject_cast<QGroupBox*>(control->parentWidget())) {
                const int line = group->mapTo(&window, QPoint(0, FrameLineOf(*group))).y();
                if (line >= 0 && drawn.top() <= line && drawn.bottom() >= line) {
                    cut("runs across the frame of " + QString::fromStdString(PathOf(*group, window)));
                    continue;
                }
            }
            for (QWidget* other : shown) {
                if (Related(other, control))
                    continue;
                // Parts of a compound control go with it.
                QWidget* holder = other->parentWidget();
                if (holder != &window && !IsContainer(*holder) && !holder->isAncestorOf(control))
                    continue;
                const bool container = IsContainer(*other);
                QString how;
                for (const QRect& occupied : OccupiedBy(*other, window))
                    if (occupied.intersects(drawn.adjusted(-kAir, 0, kAir, 0)) && !(container && occupied.contains(drawn)))
                        how = occupied.intersects(drawn) ? "runs under " : "touches ";
                if (!how.isEmpty()) {
                    cut(how + QString::fromStdString(PathOf(*other, window)));
                    break;
                }
            }
        }
    }
    return cuts;
}
