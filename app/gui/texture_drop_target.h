#pragma once
// TTextureDropTarget: image files dragged from the desktop onto the material
// dialog's texture, alpha-plane and bump fields. It watches the dialog's
// drag events: a drag of local files (text/uri-list) may drop where an
// enabled one of the three fields lies under the pointer, anywhere else it
// is refused; the first local file of a drop becomes the field's stored
// name. It lives as long as the dialog.
#include <QObject>

class QMimeData;
class QPoint;
class TDlgMaterial;
class TMaxEdit;

class TTextureDropTarget : public QObject {
    Q_OBJECT
public:
    explicit TTextureDropTarget(TDlgMaterial* dialog);

    // The map field under a point of the dialog; null elsewhere or over a
    // disabled control.
    TMaxEdit* HitTest(const QPoint& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the drop was taken.
    bool Drop(const QMimeData& data, const QPoint& point);

    TDlgMaterial* dialog;
};
