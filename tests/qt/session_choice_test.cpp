// The way to the desktop chosen at start-up, from what the environment says
// of the session: X11 wherever a display offers it, Wayland where only that
// is there, the user's own choice kept, and always the other way behind as
// Qt's fallback so that a missing plugin never ends the start.
#include <gtest/gtest.h>

#include "platform/qt/qt_wayland.h"

namespace prt::qtk {
namespace {

TEST(SessionChoice, EveryDisplayOnOfferIsReachableAndX11ComesFirst) {
    struct Case {
        const char* what;
        DesktopSession session;
        const char* platform;
    } cases[] = {
        {"X11 session", {"", "x11", false, true}, "xcb"},
        {"GNOME or KDE on Wayland: Xwayland first", {"", "wayland", true, true}, "xcb;wayland"},
        {"Wayland without Xwayland", {"", "wayland", true, false}, "wayland"},
        {"a Wayland display in another session", {"", "tty", true, false}, "wayland"},
        {"a Wayland session whose socket has the default name", {"", "wayland", false, false}, "wayland"},
        {"no display at all: Qt's own default", {"", "", false, false}, ""},
        {"native Wayland asked for, Xwayland behind", {"wayland", "wayland", true, true}, "wayland;xcb"},
        {"a Wayland plugin by name", {"wayland-egl", "wayland", true, true}, "wayland-egl;xcb"},
        {"X11 asked for on a Wayland desktop", {"xcb", "wayland", true, true}, "xcb;wayland"},
        {"X11 asked for, nothing behind", {"xcb", "x11", false, true}, "xcb"},
        {"the user's own list", {"wayland;offscreen", "wayland", true, true}, "wayland;offscreen"},
        {"a platform of no display", {"offscreen", "wayland", true, true}, "offscreen"},
    };
    for (const Case& c : cases) EXPECT_EQ(QtPlatformFor(c.session), c.platform) << c.what;
}

}  // namespace
}  // namespace prt::qtk
