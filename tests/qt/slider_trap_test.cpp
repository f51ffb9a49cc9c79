// Sliders on QScrollBar: Qt's scroll bars take no focus, move their thumb
// while dragging, invert the horizontal keys, and scroll under the wheel
// without the focus; the rules need Windows' behaviour on every point.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

class SliderTrap : public QtTrapTest {};

TEST_F(SliderTrap, TabAndClicksGiveTheSliderTheFocus) {
    StartMain();
    user().Press(forms::Key::Tab);
    user().Press(forms::Key::Tab);
    EXPECT_EQ(user().FocusedName(), "hsA");
    user().Click(mainWindow(), "txtA");
    Take();
    user().ClickSliderArrow(mainWindow(), "hsA", +1);
    EXPECT_EQ(Take(), (Log{"txtA.LostFocus>hsA", "hsA.GotFocus", "hsA.Change"}));
    EXPECT_EQ(user().FocusedName(), "hsA");
}

TEST_F(SliderTrap, KeysMoveTheValueAsOnWindows) {
    StartMain();
    forms::Control& slider = control("hsA");
    slider.setValue(100);
    user().Click(mainWindow(), "hsA");
    struct Case {
        forms::Key key;
        int expected;
    };
    const Case cases[] = {{forms::Key::Left, 99}, {forms::Key::Right, 100}, {forms::Key::Right, 101},
                          {forms::Key::Home, 0},  {forms::Key::Left, 0},    {forms::Key::End, 255}};
    for (const Case& c : cases) {
        const int before = slider.value();
        Take();
        user().Press(c.key);
        EXPECT_EQ(slider.value(), c.expected);
        EXPECT_EQ(Take().size(), before == c.expected ? 0u : 1u) << "one Change per key that moves it";
    }
}

TEST_F(SliderTrap, ADragRaisesOneChangeAtTheReleaseAndNoneWhenItEndsWhereItBegan) {
    StartMain();
    forms::Control& slider = control("hsA");
    std::vector<int> seen;
    slider.onChange = [&] { seen.push_back(slider.value()); };
    user().DragSliderThumb(mainWindow(), "hsA", 128);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 128, 1) << "the nearest value a pixel gives";
    seen.clear();
    user().DragSliderThumb(mainWindow(), "hsA", slider.value());
    EXPECT_TRUE(seen.empty());
}

TEST_F(SliderTrap, TheWheelMovesNoSliderWithoutTheFocus) {
    StartMain();
    QWidget* bar = WidgetOf(control("hsA"));
    const QPoint centre = bar->rect().center();
    QWheelEvent wheel(centre, bar->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(control("hsA").value(), 0);
    EXPECT_TRUE(Take().empty());
}

// A click on the track steps by the large change only, whatever the
// desktop theme says about jumping to the pointer.
TEST_F(SliderTrap, ATrackClickStepsByTheLargeChange) {
    StartMain();
    user().ClickSliderTrack(mainWindow(), "hsA", +1);
    EXPECT_EQ(control("hsA").value(), 32);
    user().ClickSliderTrack(mainWindow(), "hsA", -1);
    EXPECT_EQ(control("hsA").value(), 0);
}

}  // namespace
}  // namespace prt::qtk::trap
