#include "ui/gui/qt_ui_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include "ui/gui/vcl_screen.h"

namespace {

QMessageBox::Icon IconOf(MBoxIcon icon)
{
    switch (icon) {
    case MBoxIcon::Information: return QMessageBox::Information;
    case MBoxIcon::Warning: return QMessageBox::Warning;
    case MBoxIcon::Error: return QMessageBox::Critical;
    case MBoxIcon::Question: return QMessageBox::Question;
    case MBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MBoxButtons buttons)
{
    switch (buttons) {
    case MBoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MBoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MBoxButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MBoxButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

MBoxAnswer TQtUiServices::MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                                     MBoxButtons buttons)
{
    QMessageBox box(IconOf(icon), QString::fromStdWString(caption), QString::fromStdWString(text),
                    ButtonsOf(buttons), QApplication::activeWindow());
    // The title bar's close button answers as Esc does: Cancel, or No
    // where there is no Cancel.
    if (buttons == MBoxButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return MBoxAnswer::Yes;
    case QMessageBox::No: return MBoxAnswer::No;
    case QMessageBox::Ok: return MBoxAnswer::Ok;
    default: return buttons == MBoxButtons::Ok ? MBoxAnswer::Ok : MBoxAnswer::Cancel;
    }
}

bool TQtUiServices::OpenUrl(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool TQtUiServices::OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard owns the data from here on.
    clipboard->setMimeData(data);
    const QMimeData* placed = clipboard->mimeData();
    return placed && placed->hasFormat(QString::fromStdString(mimeType));
}

bool TQtUiServices::HasClipboardData(const std::string& mimeType)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(QString::fromStdString(mimeType));
}

bool TQtUiServices::ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString type = QString::fromStdString(mimeType);
    if (!data || !data->hasFormat(type))
        return false;
    const QByteArray raw = data->data(type);
    bytes.assign(raw.begin(), raw.end());
    return true;
}

void TQtUiServices::SetBusyCursor(bool busy)
{
    if (busy) {
        if (busyDepth++ == 0) {
            cursorBefore = GetScreenCursor();
            SetScreenCursor(crHourGlass);
        }
    } else if (busyDepth > 0 && --busyDepth == 0) {
        SetScreenCursor(cursorBefore);
    }
}
