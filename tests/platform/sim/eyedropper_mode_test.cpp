// The eyedropper's shared mode: the magnifier keeps off every edge of the
// monitor under the pointer and off the pixels it reads, and keys and
// buttons end a pick the right way for each way in.
#include <gtest/gtest.h>

#include "platform/eyedropper.h"

namespace prt::forms::eyedropper {
namespace {

// Right and bottom edges are exclusive: the second monitor covers x 1024 to 1823 and y -200 to
// 399.
constexpr Rect kMonitors[] = {{0, 0, 1024, 768}, {1024, -200, 800, 600}};  // the second higher and smaller

// The comparisons are strict, so rectangles that merely touch do not overlap.
bool Overlaps(Rect a, Rect b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST(EyedropperMode, TheMagnifierStaysWhollyOnTheMonitorUnderThePointerAndOffItsPixels) {
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        const MagnifierSize size = MagnifierSizeAt(scale);
        const Point pointers[] = {{500, 400}, {1023, 767}, {0, 0}, {1010, 5}, {3, 760},
                                  {1024, -200}, {1823, 399}, {1500, -200}};
        for (Point p : pointers) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " at " << p.x << "," << p.y);
            const Rect monitor = MonitorAt(kMonitors, p);
            ASSERT_TRUE(monitor.contains(p));
            const Point at = MagnifierPlace(p, monitor, size);
            const Rect shown{at.x, at.y, size.width, size.height};
            EXPECT_TRUE(monitor.contains({shown.left, shown.top}));
            EXPECT_TRUE(monitor.contains({shown.left + shown.width - 1, shown.top + shown.height - 1}));
            EXPECT_FALSE(Overlaps(shown, ReadRect(p))) << "it would show itself";
        }
    }
    // Room to the right and below: it stands there, the pointer's gap away.
    EXPECT_EQ(MagnifierPlace({100, 100}, kMonitors[0], MagnifierSizeAt(1)), (Point{100 + kGap, 100 + kGap}));
}

// Flipped to the left or above, the magnifier keeps the pointer's gap (times
// the scale) on that side too: without it the magnifier's edge would touch
// the pointer, which the check above misses whenever the other side keeps
// its gap. It flips exactly when it would no longer fit: a pointer one pixel
// nearer the edge than the last that fits. At a fractional scale the size
// and the gap are that scale's own, not those of the nearest whole one.
TEST(EyedropperMode, AFlippedMagnifierKeepsItsGapFromThePointer) {
    struct Case {
        double scale;
        Point pointer;
        Point expected;
    };
    // 88 x 106 pixels at 100 %, gap 20; 110 x 133 at 125 %, gap 25;
    // 132 x 159 at 150 %, gap 30; 176 x 212 at 200 %, gap 40.
    const Case cases[] = {
        {1.0, {100, 760}, {120, 634}},   // above
        {1.0, {1000, 100}, {892, 120}},  // to the left
        {1.0, {1000, 760}, {892, 634}},  // both
        {1.0, {916, 642}, {936, 662}},   // right and below, to the last pixel
        {1.0, {917, 643}, {809, 517}},
        {1.25, {889, 610}, {914, 635}},
        {1.25, {890, 611}, {755, 453}},
        {1.25, {1023, 767}, {888, 609}},
        {1.5, {862, 579}, {892, 609}},
        {1.5, {863, 580}, {701, 391}},
        {1.5, {200, 100}, {230, 130}},
        {2.0, {100, 760}, {140, 508}},
        {2.0, {1000, 100}, {784, 140}},
        {2.0, {1000, 760}, {784, 508}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " at " << c.pointer.x << "," << c.pointer.y);
        EXPECT_EQ(MagnifierPlace(c.pointer, kMonitors[0], MagnifierSizeAt(c.scale)), c.expected);
    }
    struct Size {
        double scale;
        int width, height, text, gap, cell;
    };
    for (const Size& z : {Size{1.0, 88, 106, 18, 20, 8}, Size{1.25, 110, 133, 23, 25, 10},
                          Size{1.5, 132, 159, 27, 30, 12}, Size{2.0, 176, 212, 36, 40, 16}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << z.scale);
        const MagnifierSize size = MagnifierSizeAt(z.scale);
        EXPECT_EQ(size.width, z.width);
        EXPECT_EQ(size.height, z.height);
        EXPECT_EQ(size.textHeight, z.text);
        EXPECT_EQ(size.gap, z.gap);
        EXPECT_EQ(size.cell, z.cell);
    }
}

TEST(EyedropperMode, AMonitorGapIsAnsweredByTheNearestMonitor) {
    // The point is 301 pixels below the second monitor's last row (700 - 399) but 477 to the right
    // of the first one's last column (1500 - 1023).
    EXPECT_EQ(MonitorAt(kMonitors, {1500, 700}), kMonitors[1]);  // below the smaller one
    EXPECT_EQ(MonitorAt(kMonitors, {-5, 10}), kMonitors[0]);
    // The box runs from the higher top, -200, to the lower bottom, 768, which makes it 968 high;
    // the widths add up to 1824.
    EXPECT_EQ(BoundingBox(kMonitors), (Rect{0, -200, 1824, 968}));
}

// Qt reports a 1280 x 1024 screen at 150 % as 853 x 683: multiplied back and
// rounded that is 1280 x 1025, and a magnifier held inside it would lose its
// last row off the screen.
TEST(EyedropperMode, AMonitorAtAFractionalScaleEndsWhereTheScreenDoes) {
    struct Case {
        std::vector<Rect> logical;
        std::vector<double> scales;
        Rect bounds;
        std::vector<Rect> device;
    };
    const Case cases[] = {
        {{{0, 0, 853, 683}}, {1.5}, {0, 0, 1280, 1024}, {{0, 0, 1280, 1024}}},
        {{{0, 0, 1024, 819}}, {1.25}, {0, 0, 1280, 1024}, {{0, 0, 1280, 1024}}},
        {{{0, 0, 640, 512}}, {2.0}, {0, 0, 1280, 1024}, {{0, 0, 1280, 1024}}},
        {{{0, 0, 1024, 768}}, {1.0}, {0, 0, 1024, 768}, {{0, 0, 1024, 768}}},
        // Side by side at 150 %: the first ends where the second begins.
        {{{0, 0, 853, 683}, {1280, 0, 853, 683}},
         {1.5, 1.5},
         {0, 0, 2560, 1024},
         {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}}},
        // A second monitor below a 125 % one of 1366 x 768 (1093 x 614).
        {{{0, 0, 1093, 614}, {0, 768, 1024, 768}},
         {1.25, 1.0},
         {0, 0, 1366, 1536},
         {{0, 0, 1366, 768}, {0, 768, 1024, 768}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.logical.size() << " monitors, first at " << c.scales[0]);
        EXPECT_EQ(DeviceMonitors(c.logical, c.scales, c.bounds), c.device);
    }
}

TEST(EyedropperMode, ArrowsNudgeByOneOrTenAndStopAtTheDesktopsEdge) {
    const Session s(PickStart::Menu, BoundingBox(kMonitors));
    struct Case {
        Key key;
        bool shift;
        Point from;
        Step::Kind kind;
        Point to;
    };
    const Case cases[] = {
        {Key::Left, false, {50, 50}, Step::Kind::Warp, {49, 50}},
        {Key::Right, true, {50, 50}, Step::Kind::Warp, {60, 50}},
        {Key::Up, false, {50, 50}, Step::Kind::Warp, {50, 49}},
        {Key::Down, true, {50, 50}, Step::Kind::Warp, {50, 60}},
        {Key::Left, true, {4, 50}, Step::Kind::Warp, {0, 50}},
        {Key::Left, false, {0, 50}, Step::Kind::None, {}},
        {Key::Up, true, {1500, -195}, Step::Kind::Warp, {1500, -200}},
        {Key::Right, false, {1823, 0}, Step::Kind::None, {}},
        {Key::Enter, false, {5, 5}, Step::Kind::Take, {}},
        {Key::Escape, false, {5, 5}, Step::Kind::Cancel, {}},
        {Key::Other, true, {5, 5}, Step::Kind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.key) << " from " << c.from.x << "," << c.from.y);
        const Step step = s.KeyPressed(c.key, c.shift, c.from);
        EXPECT_EQ(step.kind, c.kind);
        if (c.kind == Step::Kind::Warp) {
            EXPECT_EQ(step.to, c.to);
        }
    }
}

TEST(EyedropperMode, TheMenuPickTakesAtThePressTheHeldPickAtTheRelease) {
    const Session menu(PickStart::Menu, kMonitors[0]);
    const Session held(PickStart::ButtonHeld, kMonitors[0]);
    EXPECT_EQ(menu.ButtonPressed(Button::Left).kind, Step::Kind::Take);
    EXPECT_EQ(menu.ButtonReleased(Button::Left, {5, 5}).kind, Step::Kind::None);
    EXPECT_EQ(held.ButtonPressed(Button::Left).kind, Step::Kind::None);
    EXPECT_EQ(held.ButtonReleased(Button::Left, {5, 5}).kind, Step::Kind::Take);
    for (const Session* s : {&menu, &held}) {
        EXPECT_EQ(s->ButtonPressed(Button::Right).kind, Step::Kind::Cancel);
        EXPECT_EQ(s->ButtonPressed(Button::Other).kind, Step::Kind::None);
        EXPECT_EQ(s->Begun(true).kind, Step::Kind::None);
    }
    EXPECT_EQ(menu.Begun(false).kind, Step::Kind::None) << "a menu pick waits for its click";
    EXPECT_EQ(HtmlCode(0x563412), u"#123456");
    EXPECT_EQ(HtmlCode(0xFF00A0), u"#A000FF");
}

// A pick begun by a press on the preview takes nothing where it ends on the
// preview: those are the preview's own pixels (on a 16-bit display not even
// the colour it stands for). A tap, whose release came before the pick held
// the pointer, ends the pick at once.
TEST(EyedropperMode, AHeldPickReleasedWhereItBeganTakesNothing) {
    const Rect preview{15, 129, 328, 103};
    const Session held(PickStart::ButtonHeld, kMonitors[0], preview);
    struct Case {
        Point release;
        Step::Kind kind;
    };
    const Case cases[] = {
        {{100, 150}, Step::Kind::Cancel}, {{15, 129}, Step::Kind::Cancel},  {{342, 231}, Step::Kind::Cancel},
        {{343, 231}, Step::Kind::Take},   {{342, 232}, Step::Kind::Take},   {{14, 129}, Step::Kind::Take},
        {{600, 400}, Step::Kind::Take},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "released at " << c.release.x << "," << c.release.y);
        EXPECT_EQ(held.ButtonReleased(Button::Left, c.release).kind, c.kind);
    }
    EXPECT_EQ(held.ButtonReleased(Button::Right, {600, 400}).kind, Step::Kind::None);
    EXPECT_EQ(held.Begun(false).kind, Step::Kind::Cancel) << "a tap";
    EXPECT_EQ(held.Begun(true).kind, Step::Kind::None);

    Session tapped(PickStart::ButtonHeld, kMonitors[0], preview);
    tapped.End(false);
    EXPECT_TRUE(tapped.Over()) << "nothing left to wait for";
    EXPECT_EQ(tapped.Begun(false).kind, Step::Kind::None);
}

// A move that would read pixels under the magnifier's last place moves it
// first and reads only when followed again, once the screen has redrawn:
// else the magnifier would show itself.
TEST(EyedropperMode, APointerUnderTheMagnifierIsReadOnlyOnceTheMagnifierHasMovedAway) {
    Session s(PickStart::Menu, kMonitors[0]);
    const MagnifierSize size = MagnifierSizeAt(1);
    const MagnifierMove first = s.Follow({100, 100}, kMonitors[0], size);
    EXPECT_TRUE(first.read) << "nothing stands in the way of the first read";
    EXPECT_EQ(first.at, (Rect{120, 120, size.width, size.height}));
    const Point under{150, 150};  // inside the magnifier just placed
    ASSERT_TRUE(first.at.contains(under));
    const MagnifierMove moved = s.Follow(under, kMonitors[0], size);
    EXPECT_FALSE(moved.read);
    EXPECT_EQ(moved.at, (Rect{170, 170, size.width, size.height}));
    EXPECT_TRUE(s.Follow(under, kMonitors[0], size).read);
    EXPECT_TRUE(s.Follow({400, 400}, kMonitors[0], size).read) << "far from where it stood";
}

// Taken or cancelled with a button down, the pick holds the pointer until
// the last button is up, and meanwhile answers nothing.
TEST(EyedropperMode, AnEndedPickKeepsThePointerUntilEveryButtonIsUp) {
    Session held(PickStart::ButtonHeld, kMonitors[0]);
    held.End(true);
    EXPECT_FALSE(held.Picking());
    EXPECT_FALSE(held.Over());
    EXPECT_EQ(held.ButtonReleased(Button::Left, {600, 400}).kind, Step::Kind::None);
    EXPECT_EQ(held.ButtonPressed(Button::Right).kind, Step::Kind::None);
    EXPECT_EQ(held.KeyPressed(Key::Enter, false, {5, 5}).kind, Step::Kind::None);
    held.ButtonUp(true);  // one of two buttons up
    EXPECT_FALSE(held.Over());
    held.ButtonUp(false);
    EXPECT_TRUE(held.Over());

    Session byKey(PickStart::Menu, kMonitors[0]);
    byKey.ButtonUp(false);  // a release while picking ends nothing
    EXPECT_TRUE(byKey.Picking());
    byKey.End(false);
    EXPECT_TRUE(byKey.Over());
}

}  // namespace
}  // namespace prt::forms::eyedropper
