#pragma once
// TAlignLayout: the VCL's Align for the children of one widget. Visible
// children with alTop take full-width strips from the top, in the order
// they were added, then alBottom from the bottom, alLeft and alRight
// full-height strips of what is left, and alClient the rest; each keeps its
// present height or width across the strip. alNone children stay where they
// are placed.
#include <QLayout>
#include <QList>

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    // Adds a child of the parent, or changes its alignment.
    void SetAlign(QWidget* child, TAlign align);
    TAlign GetAlign(const QWidget* child) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        TAlign align;
    };
    QList<Entry> entries;
};
