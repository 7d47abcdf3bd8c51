#include "ui/gui/vcl_file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/ui_services.h"
#include "settings/language.h"
#include "ui/file_filters.h"

namespace {

// The shown entry of a filter pair: the description, then the patterns in
// Qt's form, which HideNameFilterDetails keeps out of sight.
QString QtNameFilter(const QString& description, const QString& patterns)
{
    QString spaced = patterns;
    spaced.replace(';', ' ');
    return description + " (" + spaced + ")";
}

QStringList QtNameFilters(const std::wstring& filter)
{
    const QStringList parts = QString::fromStdWString(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QtNameFilter(parts[i], parts[i + 1]);
    return filters;
}

class FileDialogWindow : public QFileDialog {
public:
    FileDialogWindow(QWidget* parent, TEvent<QObject*, bool&>& canClose, QObject* sender, bool askOverwrite)
        : QFileDialog(parent), canClose(canClose), sender(sender), askOverwrite(askOverwrite)
    {
    }

    void accept() override
    {
        bool close = true;
        canClose(sender, close);
        if (close && (!askOverwrite || MayReplace()))
            QFileDialog::accept();
    }

private:
    // The question about an existing file, asked in the program's language
    // (Qt's own would not be) with the name as it will be saved.
    bool MayReplace() const
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return true;
        const QFileInfo file(files.first());
        if (!file.exists() || file.isDir())
            return true;
        return AskQuestion(FormatLangText("FileOverwrite", L"%1 は既に存在します。\n置き換えますか？",
                                          {QDir::toNativeSeparators(file.absoluteFilePath()).toStdWString()}),
                           L"Zorvane", MBoxButtons::YesNo) == MBoxAnswer::Yes;
    }

    TEvent<QObject*, bool&>& canClose;
    QObject* sender;
    bool askOverwrite;
};

} // namespace

TOpenDialog::TOpenDialog(QObject* owner) : TOpenDialog(owner, false) {}

TOpenDialog::TOpenDialog(QObject* owner, bool save_)
    : QObject(nullptr), TVclComponent(this, owner), save(save_)
{
}

void TOpenDialog::DoTypeChange()
{
    OnTypeChange(this);
}

bool TOpenDialog::Execute()
{
    FileDialogWindow dialog(QApplication::activeWindow(), OnCanClose, this, save && (Options & ofOverwritePrompt));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!Title.empty())
        dialog.setWindowTitle(QString::fromStdWString(Title));
    if (!InitialDir.empty())
        dialog.setDirectory(QString::fromStdWString(InitialDir));
    // A saved name typed without extension gets that of the chosen file
    // type, or DefaultExt for a type of wildcards, as the system dialog does.
    const auto applyDefaultExt = [&] {
        const std::wstring typeExtension =
            save && !DefaultExt.empty() ? FilterExtension(::GetFilterByIndex(filter, FilterIndex)) : std::wstring();
        dialog.setDefaultSuffix(QString::fromStdWString(typeExtension.empty() ? DefaultExt : typeExtension.substr(1)));
    };
    applyDefaultExt();
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.empty())
        dialog.selectFile(QString::fromStdWString(FileName));

    // The user's pick in the file-type list. Qt renames the typed file after
    // a new type on its own; the name as it was just before is put back
    // before DoTypeChange sees it.
    QLineEdit* nameEdit = dialog.findChild<QLineEdit*>("fileNameEdit");
    QString nameBefore;
    if (QComboBox* typeCombo = dialog.findChild<QComboBox*>("fileTypeCombo")) {
        connect(typeCombo, &QComboBox::currentIndexChanged, &dialog, [&] {
            if (nameEdit)
                nameBefore = nameEdit->text();
        });
        connect(typeCombo, &QComboBox::activated, &dialog, [&](int index) {
            if (nameEdit)
                nameEdit->setText(nameBefore);
            FilterIndex = index + 1;
            applyDefaultExt();
            DoTypeChange();
        });
    }
    connect(&dialog, &QFileDialog::directoryEntered, &dialog, [this] { OnFolderChange(this); });
    connect(&dialog, &QFileDialog::currentChanged, &dialog, [this] { OnSelectionChange(this); });

    window = &dialog;
    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    window = nullptr;
    if (!confirmed)
        return false;
    FileName = dialog.selectedFiles().first().toStdWString();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        FilterIndex = static_cast<int>(index) + 1;
    return true;
}
