#pragma once
// The program's application object: an exception that reaches the event
// loop is shown to the user, and the loop goes on.
#include <exception>

#include <QApplication>

class TZorvaApplication : public QApplication {
public:
    TZorvaApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // A box with the exception's text.
    static void ShowException(const std::exception& error);
};
