// The eyedropper's magnifier latency on X11: with a pick running over the
// test window of known pixels (tests/e2e/pattern_window), moves the pointer
// back and forth between two of its pixels and times each move until the
// magnifier's centre cell, read back from the screen, shows the new pixel.
// Prints the median, the 99th percentile and the worst, against the goal of 8 ms.
// Usage: magnifier_latency PATTERN_X PATTERN_Y [MOVES]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/eyedropper.h"

namespace ed = prt::forms::eyedropper;

namespace {

// The pixel at (x, y) of the root window, as 0xRRGGBB.
std::uint32_t PixelAt(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (!reply) return 0xFFFFFFFF;
    const std::uint8_t* p = xcb_get_image_data(reply);
    const std::uint32_t v = static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
    std::free(reply);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: magnifier_latency PATTERN_X PATTERN_Y [MOVES]\n");
        return 2;
    }
    const int px = std::atoi(argv[1]), py = std::atoi(argv[2]);
    const int moves = argc > 3 ? std::atoi(argv[3]) : 300;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const ed::Rect monitor{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    const ed::MagnifierSize size = ed::MagnifierSizeAt(1);
    const int centre = ed::kRadius * ed::kZoom + ed::kZoom / 2;

    std::vector<double> ms;
    int missed = 0;
    for (int i = 0; i < moves; ++i) {
        // Two pixels of the pattern, of different colours, neither under
        // the magnifier's place for the other (which costs a redraw first).
        const int dx = i % 2 ? 10 : 50, dy = i % 2 ? 12 : 5;
        const ed::Point to{px + dx, py + dy};
        const std::uint32_t want = static_cast<std::uint32_t>((0x40 + dx) << 16 | (0x80 + dy) << 8 | 0x20);
        const ed::Point at = ed::MagnifierPlace(to, monitor, size);
        const auto start = std::chrono::steady_clock::now();
        xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y));
        xcb_flush(c);
        bool seen = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
            if (PixelAt(c, screen->root, at.x + centre, at.y + centre) == want) {
                seen = true;
                break;
            }
            // A client that asks without pause keeps the X server's scheduler
            // on itself for a whole time slice (up to 20 ms), and the program
            // being measured would wait behind it.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!seen) {
            ++missed;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (ms.empty()) {
        std::printf("magnifier latency: the magnifier never showed the pixels (%d moves)\n", moves);
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    // The 99th percentile beside the worst: one slow move (the server busy
    // elsewhere) should not hide how the rest behave, nor be hidden by them.
    std::printf("magnifier latency over %zu moves: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms "
                "(goal under 8 ms)%s\n",
                ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
                missed ? " -- some moves never showed" : "");
    if (missed) std::printf("  moves never shown within 500 ms: %d\n", missed);
    return 0;
}
