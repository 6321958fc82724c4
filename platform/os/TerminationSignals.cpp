/*
 * Turns termination signals into calls on the event loop. The signal handler stores the number and
 * sends it as one byte through a socket pair; a notifier on the other end reads it and calls
 * m_onSignal, where ordinary code may run. The pair and the last signal are process-wide, so they
 * outlive the object and a later instance reuses them.
 */
#include "platform/os/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace os {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1}; // [0] written by the handler, [1] read on the event loop
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free); // set in a signal handler

void onSignal(int signal)
{
    // The interrupted code may be about to read errno, which send() can change.
    const int savedErrno = errno;
    // Stored before the wake-up, so received() is already set when the callback runs, and works
    // even without a socket pair.
    g_received.store(signal);
    const char byte = static_cast<char>(signal);
    // Non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::send(g_pipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> handler, QObject* parent)
    : QObject(parent), m_onSignal(std::move(handler))
{
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    // Without a callback there is no notifier, and the program relies on received() alone.
    if (m_onSignal && g_pipe[1] >= 0) {
        m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            ssize_t n;
            // Reads until the non-blocking socket is empty; each byte is one signal and gives one
            // call.
            while ((n = ::read(g_pipe[1], bytes, sizeof bytes)) > 0)
                for (ssize_t i = 0; i < n; ++i)
                    m_onSignal(bytes[i]);
        });
    }
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Restarts many interrupted system calls instead of letting them fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action
    {
    };
    // Sets the system default rather than the earlier handlers, so the next such signal ends the
    // process.
    action.sa_handler = SIG_DFL;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

int TerminationSignals::received()
{
    return g_received.load();
}

} // namespace os
