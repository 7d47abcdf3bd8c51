#pragma once
// SIGTERM, SIGINT and SIGHUP close the main window as its close box does,
// so the settings are written and the program ends with code 0. The
// handler only writes a byte to a pipe; the event loop reads it and calls
// close.
#include <functional>

class QObject;

// Installs the handlers for the rest of the run; close runs on the UI
// thread. The notifier lives under parent.
void InstallCloseSignals(QObject* parent, std::function<void()> close);
