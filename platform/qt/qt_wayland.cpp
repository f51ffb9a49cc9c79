#include "platform/qt/qt_wayland.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace prt::qtk {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsWaylandName(const std::string& name) { return name.rfind("wayland", 0) == 0; }

// Xwayland names its outputs XWAYLAND<n>; an X server of its own (Xorg,
// Xvfb) names them after the connectors, or has none.
bool XServerIsXwayland() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The server answers RandR 1.3 requests only to a client that said it
    // speaks 1.3.
    std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr);
    if (!resources) return false;
    bool xwayland = false;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
    for (int i = 0; i < count && !xwayland; ++i) {
        xcb_randr_get_output_info_reply_t* info = xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr);
        if (!info) continue;
        const char* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info));
        const int length = xcb_randr_get_output_info_name_length(info);
        xwayland = length >= 8 && std::strncmp(name, "XWAYLAND", 8) == 0;
        std::free(info);
    }
    std::free(resources);
    return xwayland;
}

}  // namespace

DesktopSession SessionFromEnvironment() {
    return {Env("QT_QPA_PLATFORM"), Env("XDG_SESSION_TYPE"), !Env("WAYLAND_DISPLAY").empty(),
            !Env("DISPLAY").empty()};
}

std::string QtPlatformFor(const DesktopSession& session) {
    std::string chosen = session.platform;
    if (chosen.empty()) {
        if (session.x11Display) chosen = "xcb";
        else if (session.waylandDisplay || session.sessionType == "wayland") chosen = "wayland";
        else return "";
    }
    // A list the user wrote is taken as it stands.
    if (chosen.find(';') != std::string::npos) return chosen;
    if (IsWaylandName(chosen) && session.x11Display) chosen += ";xcb";
    else if (chosen == "xcb" && session.waylandDisplay) chosen += ";wayland";
    return chosen;
}

bool NativeWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool OnWaylandDesktop() {
    static const bool wayland = [] {
        if (NativeWayland()) return true;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
        return XServerIsXwayland();
    }();
    return wayland;
}

void KeepActivationTokenForRunningCopy() { qunsetenv("XDG_ACTIVATION_TOKEN"); }

void ActivateOnWayland(QWidget* target, const std::string& token) {
    // Qt hands the compositor the token in the environment with the next
    // activation, and then forgets it: a token is good for one request.
    if (!token.empty()) qputenv("XDG_ACTIVATION_TOKEN", token.c_str());
    if (QWindow* window = target->windowHandle()) window->requestActivate();
}

void WaitForButtonRelease(const std::function<bool()>& stop) {
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    QEventLoop loop;
    QTimer watch;
    // Bounded: a release the window never hears (the compositor took the
    // pointer away) must not hold the pick for ever.
    QElapsedTimer since;
    since.start();
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || stop() || since.elapsed() > 60000) loop.quit();
    });
    watch.start(20);
    loop.exec();
}

}  // namespace prt::qtk
