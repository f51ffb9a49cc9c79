// The clipboard outlives the program, as it does on Windows. An X11
// clipboard is only a promise of its owner, gone when the owner exits.
// Where a clipboard manager runs (ICCCM CLIPBOARD_MANAGER), Qt hands it the
// contents itself when the application ends (SAVE_TARGETS). Otherwise a
// small background process forked here takes the text over, serves it, and
// ends as soon as another program owns the clipboard (or the X server goes).
#include "platform/qt/qt_clipboard_keeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/qt/qt_xcb.h"

namespace prt::qtk {

namespace {

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner;
}

// The forked keeper: its own connection, its own window, the one text.
// Writes one byte to `ready` once it owns the clipboard (or gives up).
[[noreturn]] void Keep(const std::string& text, int ready) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    auto done = [&](int status) {
        if (ready >= 0) {
            const char byte = status == 0 ? '1' : '0';
            (void)!write(ready, &byte, 1);
            close(ready);
            ready = -1;
        }
        if (status != 0 || !connection) _exit(status);
    };
    if (!connection || xcb_connection_has_error(connection)) done(1);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = InternAtom(connection, "CLIPBOARD");
    const xcb_atom_t targets = InternAtom(connection, "TARGETS");
    const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
    const xcb_atom_t textAtom = InternAtom(connection, "TEXT");
    const xcb_atom_t plain = InternAtom(connection, "text/plain;charset=utf-8");
    const xcb_atom_t timestampAtom = InternAtom(connection, "TIMESTAMP");

    // ICCCM asks for a real server time, which a property change gives.
    const xcb_atom_t stamp = InternAtom(connection, "_PRT_CLIPBOARD_KEEPER");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool stamped = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        if (stamped) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (stamped) break;
    }
    xcb_set_selection_owner(connection, window, clipboard, time);
    if (SelectionOwner(connection, clipboard) != window) done(1);
    done(0);

    const std::vector<xcb_atom_t> offered{targets, timestampAtom, utf8, plain, XCB_ATOM_STRING, textAtom};
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            break;
        }
        if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
            if (request->target == targets) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                    static_cast<std::uint32_t>(offered.size()), offered.data());
            } else if (request->target == timestampAtom) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    XCB_ATOM_INTEGER, 32, 1, &time);
            } else if (request->target == utf8 || request->target == plain || request->target == textAtom ||
                       request->target == XCB_ATOM_STRING) {
                // The texts are ASCII (codes and numbers), so STRING may
                // carry them as they are.
                const xcb_atom_t as = request->target == textAtom ? utf8 : request->target;
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, as, 8,
                                    static_cast<std::uint32_t>(text.size()), text.data());
            } else {
                property = XCB_NONE;
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    _exit(0);
}

}  // namespace

void KeepClipboardAfterExit() {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    QClipboard* board = QGuiApplication::clipboard();
    if (!board->ownsClipboard()) return;
    const QMimeData* data = board->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText() || data->text().isEmpty()) return;
    // A clipboard manager takes the contents from Qt at exit.
    if (SelectionOwner(connection, InternAtom(connection, "CLIPBOARD_MANAGER")) != XCB_NONE) return;

    const std::string text = data->text().toStdString();
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    const pid_t child = fork();
    if (child < 0) {
        close(pipe[0]);
        close(pipe[1]);
        return;
    }
    if (child == 0) {
        // Detached from the terminal and the program's session, so that
        // closing either leaves the clipboard alone; no output anywhere.
        // The program's own X connection among them: held open here, it
        // would keep the ended program's windows on the screen.
        close_range(3, static_cast<unsigned>(pipe[1]) - 1, 0);
        close_range(static_cast<unsigned>(pipe[1]) + 1, ~0U, 0);
        setsid();
        signal(SIGHUP, SIG_IGN);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        Keep(text, pipe[1]);
    }
    close(pipe[1]);
    // The program ends only once the keeper owns the clipboard, so that no
    // moment passes with an empty one (bounded: a second at most).
    pollfd wait{pipe[0], POLLIN, 0};
    if (poll(&wait, 1, 1000) > 0) {
        char byte = 0;
        (void)!read(pipe[0], &byte, 1);
    }
    close(pipe[0]);
}

}  // namespace prt::qtk
