#include "platform/qt/qt_frame_x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/qt/qt_xcb.h"

namespace prt::qtk {

namespace {

// The raw bytes of a property (empty when missing), and its item size.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, int* format) {
    auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string bytes;
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        if (length > 0) bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)), length);
        if (format) *format = reply->format;
    }
    std::free(reply);
    return bytes;
}

// The name the running window manager gives itself (EWMH), or empty.
std::string WindowManagerName(xcb_connection_t* connection, xcb_window_t root) {
    int format = 0;
    const std::string check = Property(connection, root, InternAtom(connection, "_NET_SUPPORTING_WM_CHECK"), &format);
    if (format != 32 || check.size() < 4) return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, check.data(), sizeof wm);
    return Property(connection, wm, InternAtom(connection, "_NET_WM_NAME"), nullptr);
}

}  // namespace

void MarkCloseOnlyFrame(QWidget* window) {
    // The offscreen platform answers for X11 too, without a connection.
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->windowHandle()) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (WindowManagerName(connection, root) != "Openbox") return;

    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t typeProperty = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = InternAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    int format = 0;
    const std::string current = Property(connection, id, typeProperty, &format);
    std::vector<xcb_atom_t> types{toolbar};
    if (format == 32) {
        for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= current.size(); at += sizeof(xcb_atom_t)) {
            xcb_atom_t type = 0;
            std::memcpy(&type, current.data() + at, sizeof type);
            if (type != toolbar) types.push_back(type);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, typeProperty, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(types.size()), types.data());
    // Openbox takes a new type on a managed window but works out the
    // buttons again only when the Motif hints change: written again as
    // they are, they have it forget the buttons Qt's rewrite gave.
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    const std::string hints = Property(connection, id, motif, &format);
    if (format == 32 && !hints.empty())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32,
                            static_cast<std::uint32_t>(hints.size() / 4), hints.data());
    xcb_flush(connection);
}

}  // namespace prt::qtk
