// The eyedropper on X11. The pointer and the keyboard are grabbed on the
// root window with a dropper cursor of our own, so the whole desktop shows
// it and no other program hears the pick; the events are taken off the
// connection before Qt sees them. Each move reads the few pixels the
// magnifier shows straight from the root window (one small GetImage).
//
// Qt's traps repaired here: the keyboard grab sends the main window a
// FocusOut (mode Grab), which Qt turns into a deactivation 400 ms later and
// so a LostFocus for the rules; that FocusOut is dropped (N16). The button events
// are still handed on, so that Qt's idea of the held buttons stays true. A
// press and release that come together (a tap) leave the release with Qt's
// own grab of the press, before this grab begins: the button's state once
// grabbed tells it.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "platform/eyedropper.h"
#include "platform/qt/qt_eyedropper.h"
#include "platform/qt/qt_magnifier.h"
#include "platform/qt/qt_xcb.h"

namespace prt::qtk {
namespace ed = forms::eyedropper;
using forms::ScreenPick;

namespace {

// Xcb hands its replies out as malloc'ed blocks that the caller must free, so the deleter is the C
// function rather than delete.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A failed request gives null, which the pointer holds without calling free; callers test the
// result before reading it.
template <class T>
Reply<T> Take(T* reply) { return Reply<T>(reply, &std::free); }

// How the root window's pixels are laid out: the masks of its visual.
struct PixelFormat {
    // These values stand when the set-up data lists no format for the root's depth or no entry for
    // its visual.
    std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
    int bitsPerPixel = 32;
    bool msbFirst = false;
};

// Cuts one colour channel out of a pixel and scales it to 0 to 255, whatever its width. With mask
// 0xF800 the shift is 11 and the maximum 31, so pixel 0x8000 gives 16 * 255 / 31 = 131.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
    // An empty mask has no lowest set bit, so the search below would never find an end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
}

class RootScreen {
public:
    explicit RootScreen(xcb_connection_t* c) : c_(c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        // The set-up data belongs to the connection, so this pointer is good only as long as the
        // connection is open.
        screen_ = xcb_setup_roots_iterator(setup).data;
        format_.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        // Depth and storage size are different things: a root of depth 24 is commonly stored in 32
        // bits per pixel, and read() steps through the image by the stored size.
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == screen_->root_depth) format_.bitsPerPixel = f.data->bits_per_pixel;
        }
        for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != screen_->root_visual) continue;
                format_.red = v.data->red_mask;
                format_.green = v.data->green_mask;
                format_.blue = v.data->blue_mask;
            }
        }
    }
    xcb_window_t root() const { return screen_->root; }
    ed::Rect bounds() const { return {0, 0, screen_->width_in_pixels, screen_->height_in_pixels}; }

    // The pixels of `r` row by row; outside the root window black.
    std::vector<forms::Colour> read(ed::Rect r) const {
        // The result always has width * height entries, also when the read fails, so callers may
        // index it or take its front without a check. It starts out black, and only pixels really
        // read are overwritten.
        std::vector<forms::Colour> out(static_cast<std::size_t>(r.width * r.height), 0);
        const ed::Rect b = bounds();
        // Only the part inside the root is asked for, because the server refuses a GetImage that
        // reaches outside it. For a rectangle 9 wide at left -2, columns 0 to 6 are read and land
        // at places 2 to 8 of each row.
        const int l = std::max(r.left, b.left), t = std::max(r.top, b.top);
        const int rr = std::min(r.left + r.width, b.width), bb = std::min(r.top + r.height, b.height);
        if (l >= rr || t >= bb) return out;
        auto reply = Take(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(l),
                          static_cast<std::int16_t>(t), static_cast<std::uint16_t>(rr - l),
                          static_cast<std::uint16_t>(bb - t), ~0u),
            nullptr));
        if (!reply) return out;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        const int bytes = format_.bitsPerPixel / 8;
        // Rows are padded to whole 32-bit units. Five pixels of 24 bits are 120 bits, and (120 +
        // 31) / 32 * 4 makes that 16 bytes, not 15.
        const int stride = ((rr - l) * format_.bitsPerPixel + 31) / 32 * 4;
        for (int y = t; y < bb; ++y) {
            for (int x = l; x < rr; ++x) {
                const std::uint8_t* p = data + (y - t) * stride + (x - l) * bytes;
                std::uint32_t v = 0;
                for (int i = 0; i < bytes; ++i) {
                    // Puts the bytes together in the server's order, which need not be this
                    // machine's. The bytes 56 34 12 00 sent low byte first become 0x00123456.
                    v |= static_cast<std::uint32_t>(p[i]) << (8 * (format_.msbFirst ? bytes - 1 - i : i));
                }
                // The index counts from the corner of the requested rectangle, not of the clipped
                // one. Red goes into the low byte: red 0x12, green 0x34 and blue 0x56 make
                // 0x563412.
                out[static_cast<std::size_t>((y - r.top) * r.width + (x - r.left))] =
                    Channel(v, format_.red) | Channel(v, format_.green) << 8 | Channel(v, format_.blue) << 16;
            }
        }
        return out;
    }

    ed::Point pointer() const { return pointerState().at; }
    struct PointerState {
        ed::Point at;
        std::uint16_t buttons = 0;  // XCB_BUTTON_MASK_*
    };
    PointerState pointerState() const {
        auto reply = Take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, screen_->root), nullptr));
        if (!reply) return {};
        return {{reply->root_x, reply->root_y}, reply->mask};
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    PixelFormat format_;
};

// The dropper as an X cursor: black ink, white rim.
xcb_cursor_t MakeDropperCursor(xcb_connection_t* c, xcb_window_t root, int unit) {
    // Each dropper pixel is 2 for ink, 1 for rim, or 0 for nothing. X wants two one-bit images
    // instead: the mask says where the cursor is drawn at all, the source where it takes the
    // foreground colour. Ink therefore sets both bits and rim only the mask.
    const ed::Dropper dropper = ed::DropperCursor(unit);
    const int n = dropper.side;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool lsb = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // A row has no padding here, so the side must be a multiple of 8; otherwise the last pixels of
    // a row would fall into the next one.
    const int rowBytes = n / 8;
    std::vector<std::uint8_t> source(static_cast<std::size_t>(rowBytes * n)), mask(source.size());
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int d = dropper.pixels[static_cast<std::size_t>(y * n + x)];
            const std::size_t byte = static_cast<std::size_t>(y * rowBytes + x / 8);
            // The server states which end of a byte is the leftmost pixel. For x = 10 the byte is
            // 1 and the bit 0x04 with the low bit first, or 0x20 with the high bit first.
            const std::uint8_t bit = static_cast<std::uint8_t>(lsb ? 1u << (x % 8) : 0x80u >> (x % 8));
            if (d == 2) source[byte] |= bit;
            if (d >= 1) mask[byte] |= bit;
        }
    }
    auto bitmap = [&](const std::vector<std::uint8_t>& bits) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 1, pixmap, root, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        // The XY pixmap format copies the bits as they are. The bitmap format would paint them
        // through the context's colours, whose defaults are 0 for set bits and 1 for clear ones,
        // and so invert the picture.
        xcb_put_image(c, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(n),
                      static_cast<std::uint16_t>(n), 0, 0, 0, 1, static_cast<std::uint32_t>(bits.size()), bits.data());
        xcb_free_gc(c, gc);
        return pixmap;
    };
    const xcb_pixmap_t src = bitmap(source), msk = bitmap(mask);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_cursor(c, cursor, src, msk, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF,
                      static_cast<std::uint16_t>(dropper.hotSpot.x), static_cast<std::uint16_t>(dropper.hotSpot.y));
    // The cursor no longer needs its pixmaps once it is created, so they are released here; the
    // cursor itself is the caller's to free.
    xcb_free_pixmap(c, src);
    xcb_free_pixmap(c, msk);
    return cursor;
}

// The keys the pick answers, by keycode.
class KeyMap {
public:
    explicit KeyMap(xcb_connection_t* c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto reply = Take(xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
        // Without a mapping the table stays empty and key() answers Other for every code.
        if (!reply) return;
        per_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }
    ed::Key key(xcb_keycode_t code) const {
        // The table holds per_ keysyms for each keycode, and the first one is that of the key
        // without modifiers. With min_ 8 and per_ 7, code 113 is looked up at 735. A code below
        // min_ turns into a huge index and is caught by the range check.
        const std::size_t at = static_cast<std::size_t>((code - min_) * per_);
        if (per_ == 0 || at >= syms_.size()) return ed::Key::Other;
        switch (syms_[at]) {
            case 0xff51: case 0xff96: return ed::Key::Left;
            case 0xff53: case 0xff98: return ed::Key::Right;
            case 0xff52: case 0xff97: return ed::Key::Up;
            case 0xff54: case 0xff99: return ed::Key::Down;
            case 0xff0d: case 0xff8d: return ed::Key::Enter;
            case 0xff1b: return ed::Key::Escape;
            default: return ed::Key::Other;
        }
    }

private:
    int min_ = 0;
    int per_ = 0;
    std::vector<xcb_keysym_t> syms_;
};

// The focus window's FocusOut at the start of a grab. (Its FocusIn at the
// end is Qt's to see: without it the menu bar stops answering its keys.)
bool IsGrabFocusOut(const xcb_generic_event_t* ev) {
    // The top bit of the type only marks events sent by another client, so it is masked off before
    // comparing.
    if ((ev->response_type & 0x7F) != XCB_FOCUS_OUT) return false;
    const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(ev);
    return focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
}

// Drops a grab's FocusOut that comes in after the grab has ended, until the
// grab's closing FocusIn has come, or a second has passed.
class GrabEndFilter final : public QAbstractNativeEventFilter {
public:
    static void Arm() {
        // One filter is made on the first call and stays installed for the life of the
        // application; later picks only arm it again and restart its clock. It must outlive the
        // pick, whose own filter is gone when the late event arrives.
        static GrabEndFilter* filter = [] {
            auto* f = new GrabEndFilter;
            QCoreApplication::instance()->installNativeEventFilter(f);
            return f;
        }();
        filter->armed_ = true;
        filter->clock_.start();
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!armed_ || type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        // There is no timer: the second is checked when the next event comes in, before that event
        // is judged.
        if (clock_.elapsed() > 1000) armed_ = false;
        if ((ev->response_type & 0x7F) == XCB_FOCUS_IN) {
            armed_ = false;
            return false;
        }
        return armed_ && IsGrabFocusOut(ev);
    }

private:
    bool armed_ = false;
    QElapsedTimer clock_;
};

// The widget under the pointer in device pixels of the desktop: for a pick
// begun with the button held, the control that press came to. The pick
// starts while that press is being handled, before the pointer can have
// gone far.
ed::Rect OriginUnderPointer() {
    const QWidget* widget = QApplication::widgetAt(QCursor::pos());
    if (widget == nullptr) return {};
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    QScreen* screen = widget->screen();
    const double dpr = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    return {g.x() + qRound((at.x() - g.x()) * dpr), g.y() + qRound((at.y() - g.y()) * dpr),
            qRound(widget->width() * dpr), qRound(widget->height() * dpr)};
}

class X11Pick final : public QAbstractNativeEventFilter {
public:
    X11Pick(xcb_connection_t* c, forms::PickStart start)
        : c_(c), screen_(c), keys_(c),
          session_(start, Desktop(), start == forms::PickStart::ButtonHeld ? OriginUnderPointer() : ed::Rect{}) {}

    ScreenPick run(const std::function<bool()>& stop) {
        int unit = 1;
        for (QScreen* s : QGuiApplication::screens()) unit = std::max(unit, qRound(s->devicePixelRatio()));
        const xcb_cursor_t cursor = MakeDropperCursor(c_, screen_.root(), unit);
        QCoreApplication::instance()->installNativeEventFilter(this);
        const bool grabbed = grab(cursor);
        ScreenPick result{ScreenPick::Outcome::Cancelled};
        if (grabbed) {
            // A release that came before the grab went to Qt, not to this
            // pick: the button's state says whether it is still down.
            const RootScreen::PointerState now = screen_.pointerState();
            apply(session_.Begun((now.buttons & XCB_BUTTON_MASK_1) != 0), now.at);
            if (session_.Picking()) moved(now.at);
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &loop_, [&] {
                if (stop()) loop_.quit();
            });
            watch.start(50);
            if (!session_.Over()) loop_.exec();
            if (taken_) result = {ScreenPick::Outcome::Taken, colour_};
        }
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        xcb_free_cursor(c_, cursor);
        xcb_flush(c_);
        magnifier_.hide();
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (grabbed) GrabEndFilter::Arm();
        return result;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        switch (ev->response_type & 0x7F) {
            case XCB_MOTION_NOTIFY: {
                const auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
                moved({m->root_x, m->root_y});
                return true;
            }
            case XCB_BUTTON_PRESS: {
                const auto* b = reinterpret_cast<xcb_button_press_event_t*>(ev);
                apply(session_.ButtonPressed(ButtonOf(b->detail)), {b->root_x, b->root_y});
                return false;
            }
            case XCB_BUTTON_RELEASE: {
                const auto* b = reinterpret_cast<xcb_button_release_event_t*>(ev);
                if (!session_.Picking()) {
                    // The state is the buttons' before this release.
                    const std::uint16_t others = b->state & kButtonMasks & ~(b->detail >= 1 && b->detail <= 5 ? XCB_BUTTON_MASK_1 << (b->detail - 1) : 0);
                    session_.ButtonUp(others != 0);
                    if (session_.Over()) loop_.quit();
                } else {
                    const ed::Point at{b->root_x, b->root_y};
                    apply(session_.ButtonReleased(ButtonOf(b->detail), at), at);
                }
                return false;
            }
            case XCB_KEY_PRESS: {
                const auto* k = reinterpret_cast<xcb_key_press_event_t*>(ev);
                const ed::Point at{k->root_x, k->root_y};
                apply(session_.KeyPressed(keys_.key(k->detail), (k->state & XCB_MOD_MASK_SHIFT) != 0, at), at);
                return true;
            }
            case XCB_KEY_RELEASE: return true;
            default: return IsGrabFocusOut(ev);
        }
    }

private:
    static ed::Button ButtonOf(xcb_button_t detail) {
        return detail == 1 ? ed::Button::Left : detail == 3 ? ed::Button::Right : ed::Button::Other;
    }

    ed::Rect Desktop() const { return screen_.bounds(); }

    // The menu that started the pick may still hold the pointer for a moment.
    bool grab(xcb_cursor_t cursor) {
        QElapsedTimer clock;
        clock.start();
        constexpr std::uint16_t kPointerEvents =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        // A pick begun with the button held inherits the press's own grab,
        // an XInput 2 one that Qt asked for; released first, so that the
        // release comes to this grab as a core event.
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        // Each grab is kept once won and only the other is tried again, for up to a second. A
        // false return can leave one of them held, which run() undoes.
        bool pointer = false, keyboard = false;
        while (clock.elapsed() < 1000) {
            if (!pointer) {
                auto r = Take(xcb_grab_pointer_reply(
                    c_,
                    xcb_grab_pointer(c_, 0, screen_.root(), kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                     XCB_NONE, cursor, XCB_CURRENT_TIME),
                    nullptr));
                pointer = r && r->status == XCB_GRAB_STATUS_SUCCESS;
            }
            if (!keyboard) {
                auto r = Take(xcb_grab_keyboard_reply(
                    c_,
                    xcb_grab_keyboard(c_, 0, screen_.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                      XCB_GRAB_MODE_ASYNC),
                    nullptr));
                keyboard = r && r->status == XCB_GRAB_STATUS_SUCCESS;
            }
            if (pointer && keyboard) return true;
            // Lets the application handle what is pending, such as closing its menu, without
            // starting anything new from user input.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
            QThread::msleep(10);
        }
        return false;
    }

    void moved(ed::Point p) {
        if (!session_.Picking()) return;
        pointer_ = p;
        std::vector<ed::Rect> logical;
        std::vector<double> scales;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            logical.push_back({g.x(), g.y(), g.width(), g.height()});
            scales.push_back(s->devicePixelRatio());
        }
        const std::vector<ed::Rect> monitors = ed::DeviceMonitors(logical, scales, Desktop());
        double dpr = 1;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            if (monitors[i].contains(p)) dpr = scales[i];
        }
        const ed::MagnifierMove move = session_.Follow(p, ed::MonitorAt(monitors, p), magnifier_.sizeAt(dpr));
        const ed::Point place{move.at.left, move.at.top};
        if (!move.read) {
            magnifier_.present(shown_, place);
            xcb_flush(c_);
            QTimer::singleShot(20, &loop_, [this, p] {
                if (pointer_ == p) moved(p);
            });
            return;
        }
        const std::vector<forms::Colour> pixels = screen_.read(ed::ReadRect(p));
        std::copy(pixels.begin(), pixels.end(), shown_.begin());
        magnifier_.present(shown_, place);
        xcb_flush(c_);
    }

    void apply(ed::Step step, ed::Point at) {
        switch (step.kind) {
            case ed::Step::Kind::None: return;
            case ed::Step::Kind::Warp:
                xcb_warp_pointer(c_, XCB_NONE, screen_.root(), 0, 0, 0, 0, static_cast<std::int16_t>(step.to.x),
                                 static_cast<std::int16_t>(step.to.y));
                moved(step.to);
                return;
            case ed::Step::Kind::Take: {
                const std::vector<forms::Colour> pixel = screen_.read({at.x, at.y, 1, 1});
                colour_ = pixel.front();
                taken_ = true;
                finish();
                return;
            }
            case ed::Step::Kind::Cancel: finish(); return;
        }
    }

    void finish() {
        auto reply = Take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, screen_.root()), nullptr));
        session_.End(reply && (reply->mask & kButtonMasks) != 0);
        if (session_.Over()) loop_.quit();
    }

    static constexpr std::uint16_t kButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                                   XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

    xcb_connection_t* c_;
    RootScreen screen_;
    KeyMap keys_;
    ed::Session session_;
    Magnifier magnifier_;
    QEventLoop loop_;
    ed::Point pointer_;
    Magnifier::Pixels shown_{};
    forms::Colour colour_ = 0;
    bool taken_ = false;
};

}  // namespace

forms::ScreenPick PickOnX11(forms::PickStart start, const std::function<bool()>& stop) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) return {ScreenPick::Outcome::Unavailable};
    X11Pick pick(connection, start);
    return pick.run(stop);
}

}  // namespace prt::qtk
