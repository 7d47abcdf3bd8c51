/*
 * Carries out the program's requests to the desktop through Qt: questions to the user, links,
 * clipboard data and the busy cursor. The clipboard methods share one rule: data of the exact MIME
 * type comes first, and for picture types that Qt can write, a general clipboard image serves as
 * well. The busy cursor is counted, so its requests have to come in pairs.
 */
#include "ui/gui/qt_ui_services.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

#include "ui/gui/vcl_screen.h"

namespace {

// The image file format of an "image/..." type, when Qt can write it.
std::optional<std::string> ImageFormatOf(const std::string& mimeType)
{
    constexpr std::string_view prefix = "image/";
    // "image/png" gives "png", while "text/plain" or a text shorter than the prefix gives nothing.
    // Asking for formats Qt can write matters because ReadClipboardData encodes pictures in them.
    if (mimeType.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string format = mimeType.substr(prefix.size());
    if (!QImageWriter::supportedImageFormats().contains(QByteArray::fromStdString(format)))
        return std::nullopt;
    return format;
}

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
    // Ok, like any value not listed, ends at the last return, so a box is never left without a
    // button.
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
    // With no active window the parent is null and the box stands on its own.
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
    // Reached by Cancel and by closing the box. A box with only an Ok button offers no Cancel, so
    // its caller gets Ok here too.
    default: return buttons == MBoxButtons::Ok ? MBoxAnswer::Ok : MBoxAnswer::Cancel;
    }
}

bool TQtUiServices::OpenUrl(const std::string& url)
{
    // StrictMode makes a malformed address an invalid QUrl instead of having Qt repair it. A true
    // result means the desktop took the request, not that the page opened.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool TQtUiServices::OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    // This constructor copies the bytes, so the clipboard does not depend on the caller's vector
    // after the return.
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    data->setData(QString::fromStdString(mimeType), raw);
    // A picture goes out as an image too, so programs that read another
    // picture format can paste it.
    if (const auto format = ImageFormatOf(mimeType)) {
        QImage image;
        // Bytes that cannot be decoded still go out under their own type, just without the extra
        // image.
        if (image.loadFromData(raw, format->c_str()))
            data->setImageData(image);
    }
    // The clipboard owns the data from here on.
    clipboard->setMimeData(data);
    // setMimeData returns nothing, so success is found by reading the clipboard back. The check
    // asks the clipboard rather than the data pointer, which no longer belongs to this code.
    const QMimeData* placed = clipboard->mimeData();
    return placed && placed->hasFormat(QString::fromStdString(mimeType));
}

bool TQtUiServices::HasClipboardData(const std::string& mimeType)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // A picture copied in another format counts too: asked for "image/png", this is true for a
    // plain clipboard image, which ReadClipboardData would then encode as PNG.
    return data && (data->hasFormat(QString::fromStdString(mimeType)) || (ImageFormatOf(mimeType) && data->hasImage()));
}

bool TQtUiServices::ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString type = QString::fromStdString(mimeType);
    if (!data)
        return false;
    QByteArray raw;
    // The exact type is preferred because its bytes arrive as they were offered, with no decoding
    // and encoding in between.
    if (data->hasFormat(type)) {
        raw = data->data(type);
    } else if (const auto format = ImageFormatOf(mimeType); format && data->hasImage()) {
        // Another program's picture, in the format asked for.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QBuffer buffer(&raw);
        // The buffer writes into raw. Null images and failed encodings return before the caller's
        // vector is touched.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format->c_str()))
            return false;
    } else {
        return false;
    }
    // The only write to bytes, so a false result leaves the caller's content as it was.
    bytes.assign(raw.begin(), raw.end());
    return true;
}

void TQtUiServices::SetBusyCursor(bool busy)
{
    // Only the outermost pair touches the cursor. Calls of true, true, false, false take the depth
    // through 1, 2, 1, 0: the first saves the cursor and shows the hourglass, the last restores
    // it. Saving on the second call would store the hourglass as the cursor to return to.
    if (busy) {
        if (busyDepth++ == 0) {
            cursorBefore = GetScreenCursor();
            SetScreenCursor(crHourGlass);
        }
    } else if (busyDepth > 0 && --busyDepth == 0) {
        SetScreenCursor(cursorBefore);
    }
}
