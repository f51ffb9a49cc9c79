// Window frames as the X server and the window manager see them: the hints
// that decide which buttons a frame offers, read back from the real windows
// through xcb. Only meaningful on xcb; the offscreen run skips.
//
// What the window manager makes of the hints is read from
// _NET_WM_ALLOWED_ACTIONS. Openbox 3.6 draws its iconify and maximise
// buttons on every normal or dialog window whatever the hints say (it still
// refuses maximising a fixed window); a dialog with a close box alone is
// therefore typed as a toolbar there, and must stay so when its flags change.
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/main_layout.h"
#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

// _MOTIF_WM_HINTS fields and bits.
constexpr std::uint32_t kMwmFuncMinimize = 1u << 3, kMwmFuncMaximize = 1u << 4;
constexpr std::uint32_t kMwmDecorMinimize = 1u << 5, kMwmDecorMaximize = 1u << 6;
// WM_SIZE_HINTS flags.
constexpr std::uint32_t kPMinSize = 1u << 4, kPMaxSize = 1u << 5;

class X11 {
public:
    X11() {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) connection_ = x11->connection();
        if (connection_) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    bool ok() const { return connection_ != nullptr; }

    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // The 32-bit items of a property; empty when the window has none.
    std::vector<std::uint32_t> Property(xcb_window_t window, const char* name) {
        std::vector<std::uint32_t> items;
        auto cookie = xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        auto* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            items.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return items;
    }

    bool Has(const std::vector<std::uint32_t>& atoms, const char* name) {
        return std::find(atoms.begin(), atoms.end(), Atom(name)) != atoms.end();
    }

    // A client message to the root window, as pagers and taskbars send
    // them to the window manager.
    void AskWindowManager(xcb_window_t window, const char* message, std::uint32_t first, std::uint32_t second = 0) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom(message);
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // ICCCM WM_STATE: 1 normal, 3 iconic, 0 when the window has none.
    std::uint32_t WmState(xcb_window_t window) {
        const auto state = Property(window, "WM_STATE");
        return state.empty() ? 0 : state[0];
    }

    bool WindowManagerRunning() { return !Property(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    bool OpenboxRunning() {
        const auto check = Property(root_, "_NET_SUPPORTING_WM_CHECK");
        if (check.empty()) return false;
        auto cookie = xcb_get_property(connection_, 0, check[0], Atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        auto* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        std::string name;
        if (reply) name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
        return name == "Openbox";
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// The frames of the program's windows: the main window's own table, and the
// two kinds of dialog frame on the trap dialog's controls.
forms::FormSpec DialogFrame(forms::Border border, bool taskbar) {
    forms::FormSpec layout = kDialogSpec;
    layout.border = border;
    layout.minButton = layout.maxButton = false;
    layout.taskbar = taskbar;
    return layout;
}

struct Expected {
    const char* what;
    bool minimise;
    bool ownTaskbarEntry;  // a normal window, not transient for its owner
    bool closeOnly;        // a dialog frame: under Openbox, typed as a toolbar
};

class FrameHints : public QtTrapTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(x11.ok());
    }

    // Shows the form and waits (bounded) until the window manager, if one
    // runs, has taken the window on.
    xcb_window_t Show(QtForm& form) {
        form.window()->show();
        const auto id = static_cast<xcb_window_t>(form.window()->winId());
        if (x11.WindowManagerRunning())
            (void)QTest::qWaitFor([&] { return !x11.Property(id, "_NET_WM_ALLOWED_ACTIONS").empty(); }, 5000);
        return id;
    }

    void Check(QtForm& form, xcb_window_t owner, const Expected& expected) {
        SCOPED_TRACE(expected.what);
        const xcb_window_t id = Show(form);

        const auto size = x11.Property(id, "WM_NORMAL_HINTS");
        ASSERT_GE(size.size(), 9u);
        EXPECT_EQ(size[0] & (kPMinSize | kPMaxSize), kPMinSize | kPMaxSize);
        EXPECT_EQ(size[5], size[7]) << "minimum width is the maximum";
        EXPECT_EQ(size[6], size[8]) << "minimum height is the maximum";
        EXPECT_EQ(static_cast<int>(size[5]), form.window()->width());

        const auto motif = x11.Property(id, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u);
        EXPECT_EQ((motif[2] & kMwmDecorMinimize) != 0, expected.minimise);
        EXPECT_EQ(motif[2] & kMwmDecorMaximize, 0u);
        EXPECT_EQ((motif[1] & kMwmFuncMinimize) != 0, expected.minimise);
        EXPECT_EQ(motif[1] & kMwmFuncMaximize, 0u);

        CheckType(id, expected);
        const auto transientFor = x11.Property(id, "WM_TRANSIENT_FOR");
        if (expected.ownTaskbarEntry) {
            EXPECT_TRUE(transientFor.empty());
        } else {
            ASSERT_EQ(transientFor.size(), 1u);
            EXPECT_EQ(transientFor[0], owner);
        }

        CheckAllowed(id, expected);
    }

    // What the window manager lets the user do with the window: move and
    // close it, minimise it only where the frame has the button, never
    // resize or maximise it.
    void CheckAllowed(xcb_window_t id, const Expected& expected) {
        if (!x11.WindowManagerRunning()) return;
        const auto allowed = x11.Property(id, "_NET_WM_ALLOWED_ACTIONS");
        ASSERT_FALSE(allowed.empty()) << "the window manager never took the window on";
        EXPECT_TRUE(x11.Has(allowed, "_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(x11.Has(allowed, "_NET_WM_ACTION_MOVE"));
        EXPECT_FALSE(x11.Has(allowed, "_NET_WM_ACTION_RESIZE"));
        EXPECT_FALSE(x11.Has(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_FALSE(x11.Has(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT"));
        // Known deviation: Openbox offers minimising on every normal window
        // whatever the hints say, and a normal window is the only type that
        // keeps its taskbar entry there; a modal one so minimised comes
        // straight back (AModalWindowIsNeverMinimisedAwayFromItsOwner).
        if (expected.ownTaskbarEntry && !expected.minimise && x11.OpenboxRunning()) return;
        EXPECT_EQ(x11.Has(allowed, "_NET_WM_ACTION_MINIMIZE"), expected.minimise);
    }

    void CheckType(xcb_window_t id, const Expected& expected) {
        const auto type = x11.Property(id, "_NET_WM_WINDOW_TYPE");
        ASSERT_FALSE(type.empty());
        const char* own = expected.ownTaskbarEntry ? "_NET_WM_WINDOW_TYPE_NORMAL" : "_NET_WM_WINDOW_TYPE_DIALOG";
        EXPECT_TRUE(x11.Has(type, own));
        const bool toolbar = expected.closeOnly && x11.OpenboxRunning();
        EXPECT_EQ(type.front(), x11.Atom(toolbar ? "_NET_WM_WINDOW_TYPE_TOOLBAR" : own));
        if (!toolbar) {
            EXPECT_FALSE(x11.Has(type, "_NET_WM_WINDOW_TYPE_TOOLBAR"));
        }
    }

    X11 x11;
};

TEST_F(FrameHints, EveryWindowIsFixedWithOnlyTheButtonsOfItsFrame) {
    QtForm frmMain(MainFormSpec(), toolkit(), nullptr);
    // The main window is resized once the frame is known; the hints must
    // follow the new size without ever letting the window be resized.
    frmMain.setSize(5460, 4365);
    Check(frmMain, 0, {"frmMain: minimise and close", true, true, false});
    const auto owner = static_cast<xcb_window_t>(frmMain.window()->winId());

    const forms::FormSpec dialogSpec = DialogFrame(forms::Border::FixedDialog, false);
    QtForm dialog(dialogSpec, toolkit(), &frmMain);
    const Expected dialogFrame{"dialog frame: close only, no taskbar entry", false, false, true};
    Check(dialog, owner, dialogFrame);
    // The dialogs go into and out of the always-on-top band while shown,
    // which has Qt write the window's types again.
    for (std::int16_t flag : {1, 0}) {
        toolkit().SetTopMost(dialog, flag);
        QCoreApplication::processEvents();
        SCOPED_TRACE(flag ? "after SetTopMost 1" : "after SetTopMost 0");
        const auto id = static_cast<xcb_window_t>(dialog.window()->winId());
        CheckType(id, dialogFrame);
        // The window manager reads the new state asynchronously.
        QTest::qWait(300);
        CheckAllowed(id, dialogFrame);
    }
    dialog.window()->hide();

    const forms::FormSpec setteiSpec = DialogFrame(forms::Border::FixedSingle, true);
    QtForm settei(setteiSpec, toolkit(), &frmMain);
    // Typed a toolbar, it would lose its taskbar entry; under Openbox it keeps
    // the buttons instead, and minimising it does not stick.
    Check(settei, owner, {"frmSettei's frame: close only, its own taskbar entry", false, true, false});
    settei.window()->hide();
    frmMain.window()->hide();
}

// Windows keeps an owned dialog with its disabled owner. A window manager
// may minimise a modal window all the same (Openbox offers the button on a
// normal window whatever the hints say); it must come back, at the latest
// when the user activates the owner, as a click on it or on its taskbar
// entry does.
TEST_F(FrameHints, AModalWindowIsNeverMinimisedAwayFromItsOwner) {
    if (!x11.WindowManagerRunning()) GTEST_SKIP() << "needs a window manager";
    constexpr std::uint32_t kIconic = 3, kNormal = 1;
    StartMain();
    for (const bool taskbar : {false, true}) {
        SCOPED_TRACE(taskbar ? "a dialog with its own taskbar entry" : "a dialog without one");
        const forms::FormSpec layout =
            DialogFrame(taskbar ? forms::Border::FixedSingle : forms::Border::FixedDialog, taskbar);
        LoggedForm modal(layout, toolkit(), log);
        mainWindow().onMenu("mfOpen", [&] { toolkit().ShowModal(modal); });
        bool checked = false;
        user().WhenModalActive([&](forms::Form& shown) {
            QWidget* window = WindowOf(shown);
            const auto id = static_cast<xcb_window_t>(window->winId());
            const auto owner = static_cast<xcb_window_t>(WindowOf(mainWindow())->winId());
            x11.AskWindowManager(id, "WM_CHANGE_STATE", kIconic);
            // _NET_ACTIVE_WINDOW from a pager or taskbar: source 2.
            if (QTest::qWaitFor([&] { return x11.WmState(id) == kIconic; }, 1000))
                x11.AskWindowManager(owner, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
            EXPECT_TRUE(QTest::qWaitFor([&] { return x11.WmState(id) == kNormal; }, 3000)) << "still minimised";
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000))
                << "the modal window is not the active one again";
            checked = true;
            user().Click(shown, "cmdClose");
        });
        user().ChooseMenu(mainWindow(), "mfOpen");
        EXPECT_TRUE(checked);
    }
}

}  // namespace
}  // namespace prt::qtk::trap
