/*
 * Decides what each key, button and pointer move means during a pixel pick, and works out the
 * magnifier's geometry, the cursor's pixels and the monitor layout, without calling a window
 * system itself. The Session methods that take events are const: they only answer with a Step, and
 * the phase moves on when the backend reports back through End and then ButtonUp. Follow does
 * change state: it records where the magnifier stands, and its next call tests the new read area
 * against that. The free functions keep no state.
 */
#include "platform/eyedropper.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace prt::forms::eyedropper {

MagnifierSize MagnifierSizeAt(double scale) {
    scale = std::max(1.0, scale);
    // The cell is rounded first and the side multiplied from it, so each screen pixel gets the
    // same whole number of magnifier pixels. At 1.25 the cell is 10, the side 110, the text 23
    // (from 22.5), the height 133 and the gap 25.
    const int cell = static_cast<int>(std::lround(kZoom * scale));
    const int side = kSpan * cell;
    const int text = static_cast<int>(std::lround(18 * scale));
    return {side, side + text, text, static_cast<int>(std::lround(kGap * scale)), cell};
}

Point MagnifierPlace(Point pointer, Rect monitor, MagnifierSize size) {
    const int gap = size.gap;
    int x = pointer.x + gap;
    int y = pointer.y + gap;
    // On a monitor spanning 0 to 1920 at scale 1, a pointer at 1850 would put the right edge at
    // 1870 + 88 = 1958, so the magnifier flips to 1850 - 20 - 88 = 1742.
    if (x + size.width > monitor.left + monitor.width) x = pointer.x - gap - size.width;
    if (y + size.height > monitor.top + monitor.height) y = pointer.y - gap - size.height;
    // A monitor too small for both sides: at least the whole magnifier shows.
    x = std::clamp(x, monitor.left, std::max(monitor.left, monitor.left + monitor.width - size.width));
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. A magnifier taller than the monitor then starts at its top edge.
    y = std::clamp(y, monitor.top, std::max(monitor.top, monitor.top + monitor.height - size.height));
    return {x, y};
}

Rect ReadRect(Point pointer) { return {pointer.x - kRadius, pointer.y - kRadius, kSpan, kSpan}; }

bool Overlap(Rect a, Rect b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

Text HtmlCode(Colour colour) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    Text code = u"#";
    // Red sits in the lowest byte, so shift 0 comes first: 33023 (255 + 256 * 128) gives
    // "#FF8000".
    for (int shift : {0, 8, 16}) {
        const int v = (colour >> shift) & 0xFF;
        code += kHex[v >> 4];
        code += kHex[v & 15];
    }
    return code;
}

Step Session::Begun(bool leftHeld) const {
    if (Picking() && start_ == PickStart::ButtonHeld && !leftHeld) return {Step::Kind::Cancel, {}};
    return {};
}

Step Session::KeyPressed(Key key, bool shift, Point pointer) const {
    if (!Picking()) return {};
    const int step = shift ? 10 : 1;
    Point to = pointer;
    switch (key) {
        case Key::Left: to.x -= step; break;
        case Key::Right: to.x += step; break;
        case Key::Up: to.y -= step; break;
        case Key::Down: to.y += step; break;
        case Key::Enter: return {Step::Kind::Take, {}};
        case Key::Escape: return {Step::Kind::Cancel, {}};
        case Key::Other: return {};
    }
    // The last pixel is left + width - 1, so the desktop must be at least one pixel in each
    // direction for the limits to stay in order.
    to.x = std::clamp(to.x, desktop_.left, desktop_.left + desktop_.width - 1);
    to.y = std::clamp(to.y, desktop_.top, desktop_.top + desktop_.height - 1);
    if (to == pointer) return {};
    return {Step::Kind::Warp, to};
}

Step Session::ButtonPressed(Button button) const {
    if (!Picking()) return {};
    if (button == Button::Right) return {Step::Kind::Cancel, {}};
    if (button == Button::Left && start_ == PickStart::Menu) return {Step::Kind::Take, {}};
    return {};
}

Step Session::ButtonReleased(Button button, Point pointer) const {
    // With the default empty origin, contains is false for every point, so any release of the left
    // button takes.
    if (!Picking() || button != Button::Left || start_ != PickStart::ButtonHeld) return {};
    // Over the control it began on the pixel is that control's own.
    if (origin_.contains(pointer)) return {Step::Kind::Cancel, {}};
    return {Step::Kind::Take, {}};
}

MagnifierMove Session::Follow(Point pointer, Rect monitor, MagnifierSize size) {
    const Point place = MagnifierPlace(pointer, monitor, size);
    // Must be worked out before standing_ is overwritten: the test is against the old place, which
    // is still on screen.
    const bool inTheWay = shown_ && Overlap(standing_, ReadRect(pointer));
    standing_ = {place.x, place.y, size.width, size.height};
    shown_ = true;
    return {standing_, !inTheWay};
}

void Session::End(bool buttonsHeld) {
    // A second End changes nothing, so it cannot bring a finished pick back to waiting.
    if (phase_ == Phase::Picking) phase_ = buttonsHeld ? Phase::AwaitingRelease : Phase::Over;
}

void Session::ButtonUp(bool buttonsHeld) {
    if (phase_ == Phase::AwaitingRelease && !buttonsHeld) phase_ = Phase::Over;
}

Dropper DropperCursor(int unit) {
    unit = std::max(1, unit);
    const int n = 32 * unit;
    struct Stroke {
        double x0, y0, x1, y1, half;
    };
    // Tip and glass tube, the collar, the bulb.
    static constexpr Stroke kStrokes[] = {{2.5, 29.5, 19, 13, 1.6}, {16, 10, 22, 16, 1.7}, {20, 12, 26.5, 5.5, 4.2}};
    auto distance = [](double px, double py) {
        double best = 1e9;
        for (const Stroke& s : kStrokes) {
            const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
            // Clamping to the segment's ends gives each stroke a round cap; the result is negative
            // inside the ink.
            const double t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
            best = std::min(best, std::sqrt(ex * ex + ey * ey) - s.half);
        }
        return best;
    };
    Dropper d{n, {2 * unit, 29 * unit}, std::vector<std::uint8_t>(static_cast<std::size_t>(n * n))};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Sampling pixel centres in 32-unit coordinates keeps the shape the same at every
            // unit.
            const double at = distance((x + 0.5) / unit, (y + 0.5) / unit);
            d.pixels[static_cast<std::size_t>(y * n + x)] = at <= 0 ? 2 : at <= 1.2 ? 1 : 0;
        }
    }
    return d;
}

std::vector<Rect> DeviceMonitors(std::span<const Rect> logical, std::span<const double> scales, Rect bounds) {
    std::vector<Rect> out;
    for (std::size_t i = 0; i < logical.size(); ++i) {
        const Rect& m = logical[i];
        const double scale = i < scales.size() ? scales[i] : 1.0;
        // The small subtraction stops floating-point noise above a whole number from adding a
        // pixel.
        int right = m.left + static_cast<int>(std::ceil(m.width * scale - 1e-9));
        int bottom = m.top + static_cast<int>(std::ceil(m.height * scale - 1e-9));
        for (std::size_t j = 0; j < logical.size(); ++j) {
            if (j == i) continue;
            const Rect& n = logical[j];
            // A 1366-pixel monitor at 1.5 is reported as 911, which scales back to 1367; a
            // neighbour starting at 1366 pulls the edge back to it.
            if (std::abs(n.left - right) <= 1 && n.left > m.left) right = n.left;
            if (std::abs(n.top - bottom) <= 1 && n.top > m.top) bottom = n.top;
        }
        if (bounds.width > 0 && bounds.height > 0) {
            right = std::min(right, bounds.left + bounds.width);
            bottom = std::min(bottom, bounds.top + bounds.height);
        }
        out.push_back({m.left, m.top, std::max(0, right - m.left), std::max(0, bottom - m.top)});
    }
    return out;
}

Rect BoundingBox(std::span<const Rect> monitors) {
    // Without this return, the sentinel values would overflow in r - l.
    if (monitors.empty()) return {};
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (const Rect& m : monitors) {
        l = std::min(l, m.left);
        t = std::min(t, m.top);
        r = std::max(r, m.left + m.width);
        b = std::max(b, m.top + m.height);
    }
    return {l, t, r - l, b - t};
}

Rect MonitorAt(std::span<const Rect> monitors, Point p) {
    if (monitors.empty()) return {};
    long best = LONG_MAX;
    Rect nearest = monitors.front();
    for (const Rect& m : monitors) {
        if (m.contains(p)) return m;
        // Zero while the point is within the monitor's span on this axis, otherwise the pixels to
        // its nearest edge pixel. On equal distances the earlier monitor wins.
        const long dx = std::max({m.left - p.x, 0, p.x - (m.left + m.width - 1)});
        const long dy = std::max({m.top - p.y, 0, p.y - (m.top + m.height - 1)});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = m;
        }
    }
    return nearest;
}

}  // namespace prt::forms::eyedropper
