// A minimal clipboard manager (the freedesktop ClipboardManager protocol over
// ICCCM selections), as desktops run one: it owns CLIPBOARD_MANAGER; when a
// program that ends asks it to SAVE_TARGETS, it fetches the clipboard's text,
// takes the clipboard over and serves that text from then on. It prints
// "saved TEXT" once per save, and "ready" once it listens.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Both are set once at the start of main; Atom and Notify use the connection, so it must be open
// before either is called.
xcb_connection_t* connection;
xcb_window_t window;

xcb_atom_t Atom(const char* name) {
    // The 0 asks the server to create the atom if no program has named it yet. A null reply, as
    // after a lost connection, gives XCB_ATOM_NONE.
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Ends one selection request. The data must already be in the requestor's property when this is
// sent, since the requestor reads it on this event; XCB_NONE as the property means refusal.
void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

}  // namespace

int main() {
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    // The window is never mapped. It exists to own the selections and to receive the fetched text
    // as a property.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER"), clipboard = Atom("CLIPBOARD");
    const xcb_atom_t saveTargets = Atom("SAVE_TARGETS"), targets = Atom("TARGETS"), utf8 = Atom("UTF8_STRING");
    const xcb_atom_t fetched = Atom("_E2E_FETCHED");
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    // Standard output to a pipe is buffered in full, so without the flush a waiting reader would
    // not see the line.
    std::fflush(stdout);

    std::string text;
    bool owning = false;
    xcb_selection_request_event_t pending{};  // the SAVE_TARGETS being served
    bool saving = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The top bit marks events sent by another client. A selection owner answers through such
        // an event, so the bit must go before the types are compared.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST) {
            // A copy, because the event is freed at the end of this pass while a save has to
            // remember its request until the text arrives.
            const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            // One save at a time: a second SAVE_TARGETS during a fetch falls through to the last
            // branch and is refused, so it cannot overwrite pending.
            if (request.selection == manager && request.target == saveTargets && !saving) {
                pending = request;
                saving = true;
                // Only starts the fetch. The clipboard's owner answers with a later
                // SelectionNotify, and the program that asked for the save gets its own answer
                // then.
                xcb_convert_selection(connection, window, clipboard, utf8, fetched, request.time);
                xcb_flush(connection);
            } else if (request.selection == clipboard && owning) {
                // Old clients may send no property; ICCCM then has the owner use the target atom
                // as the property name.
                const xcb_atom_t property = request.property ? request.property : request.target;
                if (request.target == targets) {
                    const xcb_atom_t offered[] = {targets, utf8};
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                        XCB_ATOM_ATOM, 32, 2, offered);
                    Notify(request, property);
                } else if (request.target == utf8) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                                        static_cast<std::uint32_t>(text.size()), text.data());
                    Notify(request, property);
                } else {
                    Notify(request, XCB_NONE);
                }
            } else {
                Notify(request, XCB_NONE);
            }
        } else if (type == XCB_SELECTION_NOTIFY && saving) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            bool ok = false;
            if (notify->property != XCB_NONE) {
                // The 1 deletes the property once it is read to the end. The length counts
                // four-byte units, so one read takes up to 262144 bytes.
                auto* reply = xcb_get_property_reply(
                    connection, xcb_get_property(connection, 1, window, fetched, XCB_GET_PROPERTY_TYPE_ANY, 0, 65536),
                    nullptr);
                if (reply) {
                    // Property data carries no terminating zero, so the length has to be passed.
                    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
                    ok = true;
                }
                std::free(reply);
            }
            if (ok) {
                // The clipboard is taken over before the answer below, because the asking program
                // may end as soon as it hears that the save is done.
                xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
                xcb_flush(connection);
                owning = true;
                std::printf("saved %s\n", text.c_str());
                std::fflush(stdout);
            }
            // Failure is answered too, with XCB_NONE, so the asking program is not left waiting.
            Notify(pending, ok ? (pending.property ? pending.property : saveTargets) : xcb_atom_t{XCB_NONE});
            saving = false;
        } else if (type == XCB_SELECTION_CLEAR) {
            const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            // Another program has copied something. The old text stays in memory, but requests are
            // no longer served from it.
            if (clear->selection == clipboard) owning = false;
        }
        std::free(event);
    }
    return 0;
}
