#include "platform/qt/qt_bring_forward.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include "platform/qt/qt_wayland.h"
#include "platform/qt/qt_xcb.h"

namespace prt::qtk {
namespace {

struct Request {
    std::uint32_t time = 0;
    std::string startupId;
    std::string activationToken;
};

// One "key value" line each; a token holds no line feed.
Request Parse(const std::string& text) {
    Request r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        if (key == "time") r.time = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "startup") r.startupId = value;
        else if (key == "activation") r.activationToken = value;
    }
    return r;
}

// A startup id ends in "_TIME<server time of the launch>" when the launcher
// knew it.
std::uint32_t LaunchTime(const std::string& startupId) {
    const auto at = startupId.rfind("_TIME");
    if (at == std::string::npos) return 0;
    return static_cast<std::uint32_t>(std::strtoul(startupId.c_str() + at + 5, nullptr, 10));
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The server's current time, read the usual way: a property change on a
// window of our own, whose notification carries the time. A connection of
// its own, so Qt's event reader does not take the notification.
std::uint32_t ServerTime() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return 0;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    std::uint32_t time = 0;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool property = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        if (property) time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
        if (property) break;
    }
    xcb_disconnect(c);
    return time;
}

// _NET_ACTIVE_WINDOW from an application (source 1) with the time of the
// user's action. Qt's own activation sends the time of the last event this
// copy saw, older than whatever the user did since, which a window manager
// that prevents focus stealing (KWin, Mutter) refuses.
void RequestX11Activation(QWidget* target, std::uint32_t time) {
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto id = static_cast<xcb_window_t>(target->winId());
    if (time != 0) {
        // The user time of the window, so that later checks agree.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, InternAtom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &time);
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = InternAtom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;
    event.data.data32[1] = time;
    event.data.data32[2] = 0;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace

LaunchTokens ReadLaunchTokens() {
    LaunchTokens tokens;
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) tokens.startupId = id;
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) tokens.activationToken = token;
    return tokens;
}

std::string ForwardRequest(const LaunchTokens& launch) {
    std::string request;
    if (OnX11()) {
        if (const std::uint32_t time = ServerTime()) request += "time " + std::to_string(time) + "\n";
    }
    const auto clean = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
        return s;
    };
    if (!launch.startupId.empty()) request += "startup " + clean(launch.startupId) + "\n";
    if (!launch.activationToken.empty()) request += "activation " + clean(launch.activationToken) + "\n";
    return request;
}

void BringForward(QWidget* main, QWidget* target, const std::string& text) {
    if (!main || !target) return;
    const Request request = Parse(text);
    if (main->isMinimized()) main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->raise();
    target->raise();
    if (OnX11()) {
        RequestX11Activation(target, std::max(request.time, LaunchTime(request.startupId)));
        return;
    }
    ActivateOnWayland(target, request.activationToken);
}

}  // namespace prt::qtk
