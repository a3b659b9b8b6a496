/*
 * Turns SIGTERM and SIGINT into an event-loop exit. The handler only writes one byte into a socket
 * pair, and a notifier on the other end reads that byte and exits with status 0.
 */
#include "runner/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes a byte; the event loop reads it and ends.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    char c = 1;
    (void)!write(signalPipe[1], &c, 1);
}

} // namespace

void quitOnSignals(QCoreApplication &app)
{
    // If the pair cannot be made, no handlers are installed and both signals keep their default
    // action.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        (void)!read(signalPipe[0], &c, 1);
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
