// A signal handler may do almost nothing: it writes the signal's number into
// a pipe and returns, and a QSocketNotifier on the pipe's other end makes the
// session end on the event loop. A second signal during the save only adds a
// byte that is read after it; the handlers stay installed, so no signal ever
// ends the process in the middle of a write.
#include "platform/qt/qt_session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace prt::qtk {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// One pipe for the process, made once: the handler reads no other state.
int pipeEnds[2] = {-1, -1};

extern "C" void HandOver(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Non-blocking: with the pipe full, enough is already pending.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

bool OpenPipe() {
    if (pipeEnds[0] >= 0) return true;
    return ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0;
}

void Drain() {
    char bytes[64];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

struct SessionEndSource::Impl {
    std::function<void()> onEnd;
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, kSignals.size()> previous{};
    bool installed = false;
    // A signal has ended the session: the program is on its way out.
    bool signalled = false;
    QMetaObject::Connection sessionManager;
};

SessionEndSource::SessionEndSource(QObject& context, std::function<void()> onEnd) : impl_(std::make_unique<Impl>()) {
    impl_->onEnd = std::move(onEnd);
    Impl* impl = impl_.get();
    if (OpenPipe()) {
        Drain();  // left over from an earlier toolkit in this process
        impl->notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
        QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, &context, [impl] {
            Drain();
            impl->signalled = true;
            impl->onEnd();
        });
        struct sigaction action {};
        action.sa_handler = &HandOver;
        sigemptyset(&action.sa_mask);
        // SA_RESTART: a save interrupted by a signal goes on where it was.
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &impl->previous[i]);
        impl->installed = true;
    }
#if QT_CONFIG(sessionmanager)
    // The session manager asks for the program's data before it ends the
    // session (Qt wants a direct connection here). The program answers it as
    // a session end at once: it does not wait to learn whether another
    // program cancels the log-out, since it cannot ask anything.
    impl->sessionManager = QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, &context, [impl](QSessionManager&) { impl->onEnd(); },
        Qt::DirectConnection);
#endif
}

SessionEndSource::~SessionEndSource() {
    QObject::disconnect(impl_->sessionManager);
    // Once a signal has ended the session, a second one (a user's kill sent
    // twice, a session manager's TERM after its HUP) may come while the
    // program takes itself down after its saves: the handlers stay, so that
    // it cannot turn an end that saved everything into death by the signal.
    // Otherwise the dispositions go back to what they were.
    if (impl_->installed && !impl_->signalled) {
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &impl_->previous[i], nullptr);
    }
    impl_->notifier.reset();
}

}  // namespace prt::qtk
