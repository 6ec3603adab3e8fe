/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal received through a pipe: onSignal writes
 * each signal's number as one byte, and readPipe, woken by the notifier on the read end, emits one
 * received per byte.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno left as it was.
    const int saved = errno;
    // Each listed signal number fits in one byte, so readPipe gets it back unchanged.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // With O_NONBLOCK, a full pipe makes the handler's write fail rather than block, and the read
    // loop stops once the pipe is empty. On failure notifier_ stays null and no handler is
    // installed.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // Default handling returns before the pipe closes, so the handler never writes to a closed
    // descriptor.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit received(byte);
}
