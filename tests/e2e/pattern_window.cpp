// A test window showing a known pattern, for the eyedropper's stories: 64 x 64
// pixels at a given place of the screen, the pixel (dx, dy) from its top-left
// in the colour R = 0x40 + dx, G = 0x80 + dy, B = 0x20, so neighbours differ.
// Kept off the window manager's hands (override-redirect), so it stands
// exactly where it is asked to. Runs until killed. With LOG, each button
// pressed on it is written there ("press N"): a pick's clicks must reach no
// other program.
// Usage: pattern_window X Y [LOG]
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: pattern_window X Y [LOG]\n");
        return 2;
    }
    std::FILE* log = argc == 4 ? std::fopen(argv[3], "a") : nullptr;
    constexpr int kSide = 64;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "pattern_window: needs a 24-bit screen\n");
        return 1;
    }
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t presses = log != nullptr ? std::uint32_t{XCB_EVENT_MASK_BUTTON_PRESS} : 0u;
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_EXPOSURE | presses};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(std::atoi(argv[1])),
                      static_cast<std::int16_t>(std::atoi(argv[2])), kSide, kSide, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const char title[] = "eyedropper pattern";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                        title);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    // 32 bits a pixel, B G R X in memory (the depth-24 layout of every
    // little-endian X server).
    std::vector<std::uint8_t> image(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &image[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = 0x20;
            p[1] = static_cast<std::uint8_t>(0x80 + y);
            p[2] = static_cast<std::uint8_t>(0x40 + x);
            p[3] = 0;
        }
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
        if ((ev->response_type & 0x7F) == XCB_EXPOSE) {
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kSide, kSide, 0, 0, 0, 24,
                          static_cast<std::uint32_t>(image.size()), image.data());
            xcb_flush(c);
        } else if ((ev->response_type & 0x7F) == XCB_BUTTON_PRESS && log != nullptr) {
            std::fprintf(log, "press %d\n", reinterpret_cast<xcb_button_press_event_t*>(ev)->detail);
            std::fflush(log);
        }
        std::free(ev);
    }
    return 0;
}
