/*
 * Finds controls and menu items by name and puts translated texts into them. FindControl looks the
 * name up in the control tree and returns the widget itself if it implements MLocalizedControl,
 * otherwise a WidgetAdapter whose kind comes from KindOf. The adapter picks the Qt setter by the
 * widget's class at each call. The localizer owns the adapters, so the pointers to them must not
 * outlive it, nor the widgets they refer to.
 */
#include "ui/gui/vcl_localize.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

#include "ui/gui/control_tree.h"

namespace {

QString ToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// A standard widget with a caption, items or lines.
class WidgetAdapter : public MLocalizedControl {
public:
    WidgetAdapter(QWidget& widget, MControlTextKind kind) : widget(widget), kind(kind) {}

    MControlTextKind GetTextKind() const override { return kind; }

    void SetText(const std::wstring& text) override
    {
        // The window test comes first, as in KindOf, so a top-level widget takes the text as its
        // title whatever its class. Lists, combo boxes and tabs inside a window take items only.
        if (widget.isWindow())
            widget.setWindowTitle(ToQString(text));
        else if (auto* label = qobject_cast<QLabel*>(&widget))
            label->setText(ToQString(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            button->setText(ToQString(text));
        else if (auto* group = qobject_cast<QGroupBox*>(&widget))
            group->setTitle(ToQString(text));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(&widget))
            memo->setPlainText(ToQString(text));
    }

    void SetHint(const std::wstring& hint) override { widget.setToolTip(ToQString(hint)); }

    int GetItemCount() const override
    {
        if (auto* list = qobject_cast<QListWidget*>(&widget))
            return list->count();
        if (auto* combo = qobject_cast<QComboBox*>(&widget))
            return combo->count();
        if (auto* tabs = qobject_cast<QTabWidget*>(&widget))
            return tabs->count();
        return 0;
    }

    void SetItem(int index, const std::wstring& text) override
    {
        // index must be below GetItemCount: item() returns null outside the list, and the result
        // is used at once.
        if (auto* list = qobject_cast<QListWidget*>(&widget))
            list->item(index)->setText(ToQString(text));
        else if (auto* combo = qobject_cast<QComboBox*>(&widget))
            combo->setItemText(index, ToQString(text));
        else if (auto* tabs = qobject_cast<QTabWidget*>(&widget))
            tabs->setTabText(index, ToQString(text));
    }

private:
    QWidget& widget;
    MControlTextKind kind;
};

MControlTextKind KindOf(QWidget& widget)
{
    if (widget.isWindow() || qobject_cast<QLabel*>(&widget) || qobject_cast<QAbstractButton*>(&widget) ||
        qobject_cast<QGroupBox*>(&widget))
        return MControlTextKind::Caption;
    if (qobject_cast<QListWidget*>(&widget))
        return MControlTextKind::ListBox;
    if (qobject_cast<QComboBox*>(&widget))
        return MControlTextKind::ComboBox;
    if (qobject_cast<QTabWidget*>(&widget))
        return MControlTextKind::TabControl;
    if (qobject_cast<QPlainTextEdit*>(&widget))
        return MControlTextKind::Memo;
    return MControlTextKind::Other;
}

} // namespace

TWindowLocalizer::TWindowLocalizer(QWidget& window_) : window(window_) {}

// Defined here, where MControlTree is complete, as unique_ptr needs that to delete the tree.
TWindowLocalizer::~TWindowLocalizer() = default;

MLocalizedControl* TWindowLocalizer::FindControl(const std::wstring& name)
{
    if (!tree)
        tree = std::make_unique<MControlTree>(window);
    QWidget* widget = tree->FindByName(name);
    if (!widget)
        return nullptr;
    // Asked before an adapter is made, since an own control may also be a Qt one: a TLabel set
    // through QLabel::setText would not refit its size.
    if (auto* own = dynamic_cast<MLocalizedControl*>(widget))
        return own;
    // Each such lookup adds an adapter, even for a name seen before. Growth of the vector moves
    // only the unique_ptrs, so earlier results stay valid.
    adapters.push_back(std::make_unique<WidgetAdapter>(*widget, KindOf(*widget)));
    return adapters.back().get();
}

void TMenuLocalizer::SetItemCaption(const std::wstring& name, const std::wstring& caption)
{
    const QString qname = ToQString(name);
    // A menu wins over an action of the same name, and an unknown name changes nothing.
    if (auto* menu = menuBar.findChild<QMenu*>(qname))
        menu->setTitle(ToQString(caption));
    else if (auto* action = menuBar.findChild<QAction*>(qname))
        action->setText(ToQString(caption));
}
