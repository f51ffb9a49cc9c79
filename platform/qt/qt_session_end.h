// Where a Linux desktop tells a program that the session is ending: the
// session manager's request (XSMP, through Qt), and SIGTERM, SIGHUP and
// SIGINT, which a session manager, systemd or a closing terminal send. Each
// becomes one call of `onEnd` on the event loop.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace prt::qtk {

class SessionEndSource {
public:
    // Installs the signal handlers (the earlier ones are put back by the
    // destructor) and connects to the session manager's request. `onEnd`
    // runs on the Qt thread, from whatever event loop is running; it may run
    // more than once (a second signal), and must not block.
    SessionEndSource(QObject& context, std::function<void()> onEnd);
    ~SessionEndSource();
    SessionEndSource(const SessionEndSource&) = delete;
    SessionEndSource& operator=(const SessionEndSource&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace prt::qtk
