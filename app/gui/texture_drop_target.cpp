/*
 * Lets a file be dropped on one of three edit fields of the material dialog. An event filter on
 * the dialog answers its drag events: entering checks only for a local file, each move also looks
 * for a field under the pointer, and the drop looks again before it writes the field's text.
 * HitTest serves both the moves and the drop, so they agree on what is a target.
 */
#include "app/gui/texture_drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/gui/dlg_material.h"
#include "ui/gui/max_edit.h"

namespace {

// The first local file of a drag, in list order; empty when it carries none.
QString FirstLocalFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        // Web addresses and other remote URLs count as empty and are passed over.
        const QString file = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!file.isEmpty())
            return file;
    }
    return {};
}

} // namespace

// The dialog is the parent, so it deletes this object with itself. It must also accept drops, or
// Qt would send it no drag events to filter.
TTextureDropTarget::TTextureDropTarget(TDlgMaterial* dialog) : QObject(dialog), dialog(dialog)
{
    dialog->setAcceptDrops(true);
    dialog->installEventFilter(this);
}

TMaxEdit* TTextureDropTarget::HitTest(const QPoint& point) const
{
    // childAt returns the innermost widget, which may lie inside an edit field, so the search
    // climbs the parents up to the dialog. A disabled widget on the way ends it.
    for (QWidget* widget = dialog->childAt(point); widget && widget != dialog; widget = widget->parentWidget()) {
        if (!widget->isEnabled())
            return nullptr;
        for (int kind = 1; kind <= 3; ++kind)
            if (widget == dialog->MappingEdit(kind))
                return dialog->MappingEdit(kind);
    }
    return nullptr;
}

bool TTextureDropTarget::Drop(const QMimeData& data, const QPoint& point)
{
    TMaxEdit* edit = HitTest(point);
    const QString file = edit ? FirstLocalFile(data) : QString();
    if (file.isEmpty())
        return false;
    // The search needs no upper bound, because HitTest returned one of the edits of kinds 1 to 3.
    int kind = 1;
    while (dialog->MappingEdit(kind) != edit)
        ++kind;
    edit->SetText(dialog->MakeMappingName(TDlgMaterial::MappingFolder(kind), file.toStdWString()));
    return true;
}

bool TTextureDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != dialog)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        // Taken whenever it carries a local file, so that the moves that
        // follow decide field by field.
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (enter->mimeData() && !FirstLocalFile(*enter->mimeData()).isEmpty())
            enter->acceptProposedAction();
        else
            enter->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const bool over = move->mimeData() && !FirstLocalFile(*move->mimeData()).isEmpty() &&
                          HitTest(move->position().toPoint());
        if (over) {
            // The action is set to copy, so that the source of the drag does not take it for a
            // move of its file.
            move->setDropAction(Qt::CopyAction);
            move->accept();
        } else {
            move->ignore();
        }
        // True keeps the event from the dialog's own handlers, for refused drags too.
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && Drop(*drop->mimeData(), drop->position().toPoint())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
