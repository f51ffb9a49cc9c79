// The running copy brought forward when a later copy has been refused: the
// later copy sends what its launch carried through the instance lock, and
// the running copy asks the window manager for activation with it, so that
// focus-stealing prevention sees a request the user made.
#pragma once

#include <string>

class QWidget;

namespace prt::qtk {

// The launch's startup-notification id (DESKTOP_STARTUP_ID) and activation
// token (XDG_ACTIVATION_TOKEN). Read by the entry point before the
// QApplication exists: Qt takes both from the environment for its first
// window, which for a refused copy is its message box.
struct LaunchTokens {
    std::string startupId;
    std::string activationToken;
};
LaunchTokens ReadLaunchTokens();

// The request a refused copy sends, once its message has been answered: the
// launch's tokens and the X server's time of that moment (on X11), which is
// the user's own action.
std::string ForwardRequest(const LaunchTokens& launch);

// Restores `main` if it is minimised, raises it and asks for activation of
// `target` (the window the user would type into: the main window, or a
// dialog or message box in front of it) with the request's token or time.
void BringForward(QWidget* main, QWidget* target, const std::string& request);

}  // namespace prt::qtk
