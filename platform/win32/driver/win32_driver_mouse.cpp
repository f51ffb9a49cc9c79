// The user's mouse on Win32: presses and releases posted to the control
// (or, for scroll bars, whose tracking loop runs inside WM_LBUTTONDOWN,
// queued first and the press sent), at the points a user would aim at.
#include "platform/win32/driver/win32_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace prt::win32 {

namespace {

LPARAM Point(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

// Where a user would aim on a scroll bar: its arrows, its thumb, its track.
struct BarGeometry {
    SCROLLBARINFO info{};
    RECT client{};
    int arrow = 0;
};

BarGeometry Measure(HWND bar) {
    BarGeometry g;
    g.info.cbSize = sizeof(g.info);
    GetScrollBarInfo(bar, OBJID_CLIENT, &g.info);
    GetClientRect(bar, &g.client);
    g.arrow = g.info.dxyLineButton;
    return g;
}

}  // namespace

void Win32Driver::PressAndRelease(HWND target, POINT down, POINT up, bool viaTrackingLoop,
                                  const std::vector<POINT>& moves) {
    if (viaTrackingLoop) {
        // Scroll bars track the mouse in a loop of their own inside
        // WM_LBUTTONDOWN: what follows the press must already be queued.
        for (POINT p : moves) PostMessageW(target, WM_MOUSEMOVE, MK_LBUTTON, Point(p));
        PostMessageW(target, WM_LBUTTONUP, 0, Point(up));
        SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, Point(down));
    } else {
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, Point(down));
        for (POINT p : moves) PostMessageW(target, WM_MOUSEMOVE, MK_LBUTTON, Point(p));
        PostMessageW(target, WM_LBUTTONUP, 0, Point(up));
    }
    Pump();
}

void Win32Driver::Click(forms::Form& form, std::string_view name) {
    Win32Control* control = Reach(form, name, "Click");
    if (!control || control->kind() == forms::Kind::Frame) return;
    RECT r;
    GetClientRect(control->hwnd(), &r);
    POINT p{r.right / 2, r.bottom / 2};
    switch (control->kind()) {
    case forms::Kind::TextBox:
        p.x = std::max<LONG>(0, r.right - 2);  // past the text: the caret goes to its end
        break;
    case forms::Kind::Slider: {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(control->hwnd(), OBJID_CLIENT, &info);
        p.x = (info.xyThumbTop + info.xyThumbBottom) / 2;  // on the thumb: no move
        PressAndRelease(control->hwnd(), p, p, true);
        return;
    }
    default:
        break;
    }
    PressAndRelease(control->hwnd(), p, p, false);
}

void Win32Driver::ClickSliderArrow(forms::Form& form, std::string_view slider, int direction) {
    Win32Control* control = Reach(form, slider, "ClickSliderArrow");
    if (!control) return;
    const BarGeometry g = Measure(control->hwnd());
    POINT p{direction < 0 ? g.arrow / 2 : g.client.right - g.arrow / 2 - 1, g.client.bottom / 2};
    PressAndRelease(control->hwnd(), p, p, true);
}

void Win32Driver::ClickSliderTrack(forms::Form& form, std::string_view slider, int direction) {
    Win32Control* control = Reach(form, slider, "ClickSliderTrack");
    if (!control) return;
    const BarGeometry g = Measure(control->hwnd());
    const int from = direction < 0 ? g.arrow : g.info.xyThumbBottom;
    const int to = direction < 0 ? g.info.xyThumbTop : g.client.right - g.arrow;
    if (to - from < 2) {
        // No track on that side of the thumb: the press lands on the thumb
        // or the arrow's edge, as a user's would, and moves nothing.
        return;
    }
    POINT p{(from + to) / 2, g.client.bottom / 2};
    PressAndRelease(control->hwnd(), p, p, true);
}

void Win32Driver::DragSliderThumb(forms::Form& form, std::string_view slider, int value) {
    Win32Control* control = Reach(form, slider, "DragSliderThumb");
    if (!control) return;
    const BarGeometry g = Measure(control->hwnd());
    const SCROLLBARINFO& info = g.info;
    const RECT& r = g.client;
    const int arrow = g.arrow;
    const int thumb = info.xyThumbBottom - info.xyThumbTop;
    const int pixels = r.right - 2 * arrow - thumb;
    const int min = control->layout().min, range = control->layout().max - control->layout().min;
    // The thumb's left edge that the control turns into `value` (it maps
    // pixels to values with MulDiv), or the nearest one.
    int bestTop = info.xyThumbTop, bestDistance = INT_MAX;
    for (int t = 0; pixels > 0 && t <= pixels; ++t) {
        const int v = min + MulDiv(t, range, pixels);
        const int distance = std::abs(v - value);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestTop = arrow + t;
        }
    }
    POINT down{(info.xyThumbTop + info.xyThumbBottom) / 2, r.bottom / 2};
    POINT up{down.x + (bestTop - info.xyThumbTop), down.y};
    POINT middle{(down.x + up.x) / 2, down.y};
    PressAndRelease(control->hwnd(), down, up, true, {middle, up});
}

void Win32Driver::ClickListLine(forms::Form& form, std::string_view list, int index) {
    Win32Control* control = Reach(form, list, "ClickListLine");
    if (!control) return;
    const auto count = SendMessageW(control->hwnd(), LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) {
        ADD_FAILURE() << "ClickListLine: " << list << " has no line " << index;
        return;
    }
    // A user scrolls the line into view first.
    RECT client, item;
    GetClientRect(control->hwnd(), &client);
    SendMessageW(control->hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (item.top < 0 || item.bottom > client.bottom) {
        SendMessageW(control->hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(control->hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    PressAndRelease(control->hwnd(), p, p, false);
}

}  // namespace prt::win32
