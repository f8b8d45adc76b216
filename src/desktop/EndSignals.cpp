#include "desktop/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace EndSignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int wakePipe[2] = {-1, -1};
std::atomic<int> caughtSignal{0};

// Only what a signal handler may do: note the signal, write one byte.
void onSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signal);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void catchSignals()
{
    if (wakePipe[1] != -1 || ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    for (const int signal : kSignals) {
        struct sigaction before {
        };
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // The handler is for the first one; the next one acts as it would
        // without the handler. Interrupted system calls go on.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

void quitOnSignal()
{
    if (wakePipe[0] == -1 || !QCoreApplication::instance())
        return;
    auto *notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char bytes[16];
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        // Every loop, nested ones included: a message box open at the
        // moment closes as if dismissed, and main goes on to its end.
        QCoreApplication::exit(128 + caughtSignal.load());
    });
}

int caught()
{
    return caughtSignal.load();
}

void endByCaughtSignal()
{
    const int signal = caughtSignal.load();
    if (signal == 0)
        return;
    struct sigaction action {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached: each of the three ends the process by default.
    ::_exit(128 + signal);
}

} // namespace EndSignals
