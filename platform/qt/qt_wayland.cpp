#include "platform/qt/qt_wayland.h"
#include "platform/qt/qt_xcb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xdg-activation-v1-client-protocol.h"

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
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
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

struct Activation {
    xdg_activation_v1* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        static_cast<Activation*>(data)->manager =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

// xdg_activation_v1.activate(token, the window's surface), over Qt's own
// connection but on an event queue of our own, so that none of Qt's events
// are dispatched here. False when there is no Wayland surface or no
// activation protocol.
bool ActivateWithToken(QWindow* window, const std::string& token) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return false;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
    if (!display || !surface) return false;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
    wl_registry* registry = wl_display_get_registry(ours);
    Activation activation;
    wl_registry_add_listener(registry, &kRegistryListener, &activation);
    wl_display_roundtrip_queue(display, queue);
    const bool sent = activation.manager != nullptr;
    if (sent) {
        xdg_activation_v1_activate(activation.manager, token.c_str(), surface);
        xdg_activation_v1_destroy(activation.manager);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ours);
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
    return sent;
}

QtMessageHandler g_before = nullptr;

void RefuseOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (g_before) g_before(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

NoDesktopRefusal::NoDesktopRefusal() { g_before = qInstallMessageHandler(RefuseOnFatal); }
NoDesktopRefusal::~NoDesktopRefusal() { qInstallMessageHandler(g_before); }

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
    QWindow* window = target->windowHandle();
    if (!window) return;
    // Qt 6.4 reads a token only for a window it has yet to show; for one on
    // screen it asks for a token of its own, which the compositor grants only
    // for the copy's own latest input, and this copy had none.
    if (!token.empty() && ActivateWithToken(window, token)) return;
    window->requestActivate();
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
