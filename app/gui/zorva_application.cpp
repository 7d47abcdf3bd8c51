/*
 * Wraps Qt's event delivery in a try block, so that a std::exception thrown by an event handler
 * ends in a message box.
 */
#include "app/gui/zorva_application.h"

#include <QString>

#include "platform/ui_services.h"

TZorvaApplication::TZorvaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TZorvaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        // False reports the event as not handled. Exceptions not derived from std::exception still
        // pass through.
        return false;
    }
}

void TZorvaApplication::ShowException(const std::exception& error)
{
    ShowMessageBox(QString::fromUtf8(error.what()).toStdWString(), L"Zorvane", MBoxIcon::Error);
}
