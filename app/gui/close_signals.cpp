/*
 * Carries termination signals out of the handler into the Qt event loop through a socket pair: the
 * handler writes to end 1, and a notifier on end 0 runs the callback.
 */
#include "app/gui/close_signals.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int signalPipe[2] = {-1, -1};

void OnCloseSignal(int)
{
    const char byte = 1;
    // write may be called in a signal handler. Its result can be ignored, since a full socket
    // already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

} // namespace

void InstallCloseSignals(QObject* parent, std::function<void()> close)
{
    if (signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    // Keeps the handler from blocking when the socket is full.
    fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [close = std::move(close)] {
        char bytes[16];
        // Takes up to 16 pending bytes at once, so signals in quick succession lead to one close.
        [[maybe_unused]] const ssize_t got = read(signalPipe[0], bytes, sizeof bytes);
        close();
    });
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
