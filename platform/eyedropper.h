// The eyedropper's mode, shared by the toolkits that carry it: how the
// user's keys and buttons steer a pick, where the magnifier stands, and what
// it shows. Each backend feeds its window system's events in, reads the few
// pixels around the pointer, and draws what Magnifier() describes.
// All coordinates are device pixels of the whole desktop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace prt::forms::eyedropper {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool contains(Point p) const { return p.x >= left && p.y >= top && p.x < left + width && p.y < top + height; }
    bool operator==(const Rect&) const = default;
};

// The magnifier shows kSpan x kSpan screen pixels around the pointer, each
// kZoom x kZoom of its own pixels at 100 % (times the scale at more), with
// the code of the centre pixel under them.
inline constexpr int kRadius = 5;
inline constexpr int kSpan = 2 * kRadius + 1;
inline constexpr int kZoom = 8;
// How far from the pointer the magnifier stands, in magnifier units: well
// beyond the pixels it reads, so it never shows itself.
inline constexpr int kGap = 20;

// The magnifier's size at `scale`, the monitor's own (1, 1.25, 1.5, 2...):
// the enlarged pixels and the line of text under them, and how far it
// stands from the pointer. Each screen pixel is `cell` pixels square.
struct MagnifierSize {
    int width;
    int height;
    int textHeight;
    int gap;
    int cell;
};
MagnifierSize MagnifierSizeAt(double scale);

// Where the magnifier's top-left stands for `pointer`: below right of it,
// flipped to the left or above where it would leave `monitor` (the monitor
// under the pointer), and kept inside it.
Point MagnifierPlace(Point pointer, Rect monitor, MagnifierSize size);

// The rectangle of screen pixels the magnifier shows around `pointer`.
Rect ReadRect(Point pointer);
// Whether two rectangles share a pixel: a read under the magnifier's last
// place would show the magnifier itself, so it moves first and reads once
// what it uncovered has been redrawn.
bool Overlap(Rect a, Rect b);

// "#RRGGBB" of a colour in the forms layer's R + 256*G + 65536*B.
Text HtmlCode(Colour colour);

enum class Key : std::uint8_t { Left, Right, Up, Down, Enter, Escape, Other };
enum class Button : std::uint8_t { Left, Right, Other };

// What a backend does after feeding an event in.
struct Step {
    enum class Kind : std::uint8_t { None, Warp, Take, Cancel };
    Kind kind = Kind::None;
    Point to;  // Warp: the pointer's new place
};

// Where the magnifier goes for the pointer, and whether the pixels around
// the pointer may be read now.
struct MagnifierMove {
    Rect at;  // its place and size
    // False while its last place covers the pixels to read: read now, they
    // would show the magnifier itself. The backend moves it, lets the screen
    // redraw what it uncovered, and follows the same pointer again.
    bool read = true;
};

// One pick from start to end. A pick from a menu waits for a click (the
// press of the left button takes the pixel, so the release reaches nobody)
// or Enter; one begun with the left button held takes the pixel where that
// button is released, unless that is over `origin`, the control the press
// began on: a press and release there (a tap) takes nothing. Esc and the
// right button cancel either. Once taken or cancelled the pick takes no
// more moves, keys or buttons, but it keeps the pointer while a button is
// held, so that the release reaches no other window.
class Session {
public:
    Session(PickStart start, Rect desktop, Rect origin = {})
        : start_(start), desktop_(desktop), origin_(origin) {}

    // The backend holds the pointer now; `leftHeld`: whether the left button
    // still is down. A press whose release came before (a tap, which no
    // grab can catch) has ended a pick begun with the button held: its
    // release fell where it began.
    Step Begun(bool leftHeld) const;
    // None once the pick has ended.
    Step KeyPressed(Key key, bool shift, Point pointer) const;
    Step ButtonPressed(Button button) const;
    Step ButtonReleased(Button button, Point pointer) const;

    // The magnifier follows the pointer, on `monitor` (the one under it).
    MagnifierMove Follow(Point pointer, Rect monitor, MagnifierSize size);

    // The backend has carried out a Take or a Cancel; `buttonsHeld`: whether
    // a button is down now.
    void End(bool buttonsHeld);
    // A button came up after the end; `buttonsHeld`: whether one still is.
    void ButtonUp(bool buttonsHeld);
    // Still taking moves, keys and buttons.
    bool Picking() const { return phase_ == Phase::Picking; }
    // Ended and the pointer let go: the backend ends its loop.
    bool Over() const { return phase_ == Phase::Over; }

private:
    enum class Phase : std::uint8_t { Picking, AwaitingRelease, Over };

    PickStart start_;
    Rect desktop_;
    Rect origin_;
    Phase phase_ = Phase::Picking;
    bool shown_ = false;  // the magnifier stands at `standing_`
    Rect standing_;
};

// The dropper cursor, `unit` times 32 pixels square: for each pixel, row by
// row, 2 where it is black ink, 1 on its white rim, 0 outside.
struct Dropper {
    int side;
    Point hotSpot;  // the tip, bottom left
    std::vector<std::uint8_t> pixels;
};
Dropper DropperCursor(int unit);

// The monitors in device pixels, from the logical rectangles a toolkit
// reports for them at their `scales` (each origin kept as it is, each size
// divided by its scale and rounded). The size is multiplied back and rounded
// up, then held to the desktop's `bounds` and to a neighbour that starts
// within a pixel of its edge, so a fractional scale's rounding never puts
// an edge a pixel beyond the screen.
std::vector<Rect> DeviceMonitors(std::span<const Rect> logical, std::span<const double> scales, Rect bounds);
// The desktop's bounding box over every monitor.
Rect BoundingBox(std::span<const Rect> monitors);
// The monitor holding `p`, or the nearest one.
Rect MonitorAt(std::span<const Rect> monitors, Point p);

}  // namespace prt::forms::eyedropper
