/*
 * Fits a typed file name to the chosen file type, and runs a folder browser whose OK button the
 * owner can refuse folder by folder. The browser reports a selection through Execute's
 * selectionChanged, which stores the folder, asks OnChangeFolder and passes the answer to the
 * window. The window keeps that answer in CanClose and enforces it on the button and on accept
 * alike.
 */
#include "ui/gui/file_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

void TMaxSaveDialog::DoTypeChange()
{
    if (AutoExtension) {
        const std::wstring extension = FilterExtension(GetFilterByIndex(FilterIndex));
        // The edit is found by the object name Qt gives it in its own dialog. It is null when
        // there is no such window, and then the name stays as typed.
        QLineEdit* nameEdit = GetDialogWindow() ? GetDialogWindow()->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!extension.empty() && nameEdit && !nameEdit->text().isEmpty())
            nameEdit->setText(QString::fromStdWString(ApplyFilterExtension(nameEdit->text().toStdWString(), extension)));
    }
    // Called last, so that the base class's handling sees the name with its new extension.
    TSaveDialog::DoTypeChange();
}

namespace {

// Vetoes OK for the folders the owner refuses.
class FolderDialogWindow : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    bool CanClose = true;

    // Applies to buttons of the accept role only, so Cancel stays usable whatever the owner
    // answers.
    void ApplyCanClose()
    {
        if (auto* buttons = findChild<QDialogButtonBox*>("buttonBox"))
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setEnabled(CanClose);
    }

    // Enter and a double click can get here without the button, so disabling the button alone
    // would not hold the veto.
    void accept() override
    {
        if (CanClose)
            QFileDialog::accept();
    }
};

} // namespace

TMaxFolderDialog::TMaxFolderDialog(QObject* owner) : QObject(nullptr), TVclComponent(this, owner) {}

bool TMaxFolderDialog::Execute()
{
    QWidget* ownerWindow = qobject_cast<QWidget*>(GetOwner());
    FolderDialogWindow dialog(ownerWindow ? ownerWindow : QApplication::activeWindow());
    // The veto and the name edit depend on Qt's own widgets and on accept() being called, which a
    // native dialog would not provide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !NewFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowTitle(QString::fromStdWString(Title));
    if (CurrentDir)
        dialog.setDirectory(QDir::currentPath());
    else if (!Folder.empty())
        dialog.setDirectory(QString::fromStdWString(Folder));

    const auto selectionChanged = [&](const QString& path) {
        if (!QFileInfo(path).isDir())
            return;
        // The answer is reset to true for every folder, so that one refusal does not carry over to
        // the next. A path that is no folder returned above and leaves both Folder and the last
        // answer as they were.
        Folder = QDir::cleanPath(path).toStdWString();
        dialog.CanClose = true;
        OnChangeFolder(this, dialog.CanClose);
        dialog.ApplyCanClose();
    };
    connect(&dialog, &QFileDialog::currentChanged, &dialog, selectionChanged);
    selectionChanged(dialog.directory().absolutePath());  // the preselected folder is asked too
    // A typed or picked name selects that folder of the one shown. Connected
    // after Qt's own handler, which enables the button for any name.
    if (auto* nameEdit = dialog.findChild<QLineEdit*>("fileNameEdit"))
        connect(nameEdit, &QLineEdit::textChanged, &dialog, [&](const QString& name) {
            selectionChanged(name.isEmpty() ? dialog.directory().absolutePath()
                                            : dialog.directory().absoluteFilePath(name));
            // Needed even after selectionChanged: for a name that is no existing folder it returns
            // early, and the button would stay as Qt's handler left it.
            dialog.ApplyCanClose();
        });

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The accepted path replaces whatever the browsing stored last. Cleaning turns "/a/b/../c/"
    // into "/a/c".
    Folder = QDir::cleanPath(dialog.selectedFiles().first()).toStdWString();
    return true;
}
