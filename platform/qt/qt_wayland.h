// A Wayland desktop: which way the program reaches it, and what a Wayland
// compositor keeps from its clients (their windows' places, the screen's
// pixels, activation without a token), whichever way Qt reaches it.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace prt::qtk {

// What the environment says of the desktop session.
struct DesktopSession {
    std::string platform;     // QT_QPA_PLATFORM as given
    std::string sessionType;  // XDG_SESSION_TYPE
    bool waylandDisplay = false;
    bool x11Display = false;
};
DesktopSession SessionFromEnvironment();

// The QT_QPA_PLATFORM to start Qt with: the user's own choice, else X11
// wherever a display is there (Xwayland keeps the window's place and its
// always-on-top, which a Wayland client cannot have), else Wayland. Each
// way another display offers follows as Qt's fallback, so a missing plugin
// or a display that does not answer never ends the start while another way
// is there. Empty: leave Qt to its own default.
std::string QtPlatformFor(const DesktopSession& session);

// While it lives, a start that reaches no desktop at all (Qt's qFatal,
// which aborts and may leave a core dump) ends with Qt's reason and status 1
// instead. Held around the QApplication's construction.
class NoDesktopRefusal {
public:
    NoDesktopRefusal();
    ~NoDesktopRefusal();
    NoDesktopRefusal(const NoDesktopRefusal&) = delete;
    NoDesktopRefusal& operator=(const NoDesktopRefusal&) = delete;
};

// True on a Wayland desktop, natively or through Xwayland (whose root window
// holds no pixels): only the desktop portal can read the screen there. The
// X server is asked what it is, not the environment, which a program
// started from a Wayland desktop's terminal onto another display inherits.
// Asked once QGuiApplication exists.
bool OnWaylandDesktop();
// True when Qt speaks Wayland itself.
bool NativeWayland();

// A refused copy keeps the launcher's activation token from its own windows:
// Qt would spend it on the message box, and the running copy could not come
// forward with it.
void KeepActivationTokenForRunningCopy();

// Asks the compositor to activate `target` with the token a refused copy's
// launcher handed out (empty: Qt asks for a fresh one with the last input).
void ActivateOnWayland(QWidget* target, const std::string& token);

// Runs the event loop until the left button is up (or `stop` says so); the
// portal's picker wants a click of its own, which a held button would give
// to our window instead.
void WaitForButtonRelease(const std::function<bool()>& stop);

}  // namespace prt::qtk
