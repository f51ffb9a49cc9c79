// The user's visit to another program. Qt decides "another program" by the
// window system's activation landing on a window that is none of this
// application's (QApplication::activeWindow() becomes nullptr); a second
// top-level of the test process would still be ours. So on X11 the other
// program is a window of a second X client, activated the way a task bar
// activates it; on the offscreen platform, which has no other clients, a
// window without any widget, which leaves Qt's widgets with no active
// window just as a foreign one does.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "platform/qt/driver/qt_driver.h"

namespace prt::qtk {
namespace {

// A plain window of its own X connection: to the X server and the window
// manager a different client, as another program's window is.
class ForeignWindow {
public:
    ForeignWindow() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t background = screen_->white_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 40, 40, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~ForeignWindow() {
        if (window_) xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    bool ok() const { return window_ != 0; }

    // _NET_ACTIVE_WINDOW from a pager (source 2), which a window manager
    // honours without focus-stealing checks; the plain input focus too, for
    // an X server without one.
    void Activate() {
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        if (atom) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window_;
            event.type = atom->atom;
            event.data.data32[0] = 2;
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection_, 0, screen_->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
            std::free(atom);
        }
        xcb_flush(connection_);
    }
    void Focus() {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
};

// Runs the event loop until `done` or `timeoutMs` have passed.
template <class Done>
bool WaitFor(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

bool NoWindowOfOursActive() { return QApplication::activeWindow() == nullptr; }

}  // namespace

void QtDriver::SwitchToAnotherProgramAndBack() {
    settle();
    QWidget* ours = toolkit_.expectedActiveWindow();
    if (toolkit_.Ended() || !ours) {
        ADD_FAILURE() << "SwitchToAnotherProgramAndBack while no window of the program is active";
        return;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ForeignWindow other;
        if (!other.ok()) {
            ADD_FAILURE() << "no second X connection for another program's window";
            return;
        }
        // The window manager may still be mapping the window when asked.
        bool away = false;
        for (int attempt = 0; attempt < 10 && !away; ++attempt) {
            other.Activate();
            if (attempt > 0) other.Focus();
            away = WaitFor(NoWindowOfOursActive, 300);
        }
        if (!away) ADD_FAILURE() << "another program's window did not become active";
        if (!toolkit_.activateAndWait(ours, 5000)) ADD_FAILURE() << "the program's window did not become active again";
    } else {
        // A bare QWindow has no widget above it: once the platform activates
        // it, QApplication has no active window, exactly as when a foreign
        // window is reported active.
        QWindow other;
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        if (!WaitFor(NoWindowOfOursActive, 2000)) ADD_FAILURE() << "the program's window stayed active";
        if (!toolkit_.activateAndWait(ours, 5000)) ADD_FAILURE() << "the program's window did not become active again";
    }
    settle();
}

}  // namespace prt::qtk
