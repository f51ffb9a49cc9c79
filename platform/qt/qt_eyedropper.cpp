// Which way the screen can be read, decided by the desktop Qt runs on.
#include <QGuiApplication>

#include "platform/qt/qt_eyedropper.h"
#include "platform/qt/qt_toolkit_impl.h"
#include "platform/qt/qt_wayland.h"

namespace prt::qtk {

forms::ScreenPick QtToolkit::PickScreenColour(forms::PickStart start) {
    if (Ended()) return {forms::ScreenPick::Outcome::Cancelled};
    // The pick runs its own loop, in which the window may close (the
    // session ends, the compositor closes it): a colour that comes after
    // that has no window to go to.
    auto stop = [this] { return Ended() || !startUp() || startUp()->closed(); };
    // On a Wayland desktop the X root window of Xwayland holds no pixels:
    // only the portal, which X11 clients may call too, reads the screen.
    if (OnWaylandDesktop()) {
        // The desktop's picker wants a click of its own: a pick begun with
        // the button held opens it once the button is up.
        if (start == forms::PickStart::ButtonHeld) WaitForButtonRelease(stop);
        if (stop()) return {forms::ScreenPick::Outcome::Cancelled};
        const forms::ScreenPick pick = PickThroughPortal(stop);
        if (stop()) return {forms::ScreenPick::Outcome::Cancelled};
        return pick;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return PickOnX11(start, stop);
    return {forms::ScreenPick::Outcome::Unavailable};
}

}  // namespace prt::qtk
