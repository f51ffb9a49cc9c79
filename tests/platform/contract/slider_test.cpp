// N2 for sliders: one Change per arrow click, track click or key, one at the
// release of a thumb drag, and none for a move that changes nothing.
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

using ::testing::ElementsAre;

using SliderTest = ContractTest;

TEST_F(SliderTest, EachUserMoveRaisesOneChangeAndTheRangeEndsRaiseNone) {
    StartMain();
    Form& form = mainWindow();
    driver().ClickSliderArrow(form, "hsA", +1);  // the first click also takes the focus
    driver().ClickSliderArrow(form, "hsA", -1);
    driver().ClickSliderArrow(form, "hsA", -1);  // at 0 already
    driver().ClickSliderTrack(form, "hsA", +1);
    driver().DragSliderThumb(form, "hsA", 200);
    driver().DragSliderThumb(form, "hsA", 200);  // released where it started
    driver().DragSliderThumb(form, "hsA", 250);
    driver().ClickSliderTrack(form, "hsA", +1);  // a large step cut at the end
    driver().ClickSliderTrack(form, "hsA", +1);
    driver().ClickSliderArrow(form, "hsA", +1);
    EXPECT_THAT(Take(), ElementsAre("txtA.LostFocus focus=hsA", "hsA.GotFocus focus=hsA", "hsA.Change=1",
                                    "hsA.Change=0", "hsA.Change=32", "hsA.Change=200", "hsA.Change=250",
                                    "hsA.Change=255"));
    EXPECT_EQ(mainControl("hsA").value(), 255);
}

TEST_F(SliderTest, ArrowKeysMoveTheFocusedSliderBySmallSteps) {
    StartMain();
    driver().DragSliderThumb(mainWindow(), "hsA", 100);
    Take();
    driver().Press(Key::Right);
    driver().Press(Key::Left);
    driver().Press(Key::Left);
    driver().Press(Key::Home);
    driver().Press(Key::Home);
    driver().Press(Key::End);
    EXPECT_THAT(Take(), ElementsAre("hsA.Change=101", "hsA.Change=100", "hsA.Change=99", "hsA.Change=0",
                                    "hsA.Change=255"));
}

TEST_F(SliderTest, AssignmentRaisesChangeNestedAndUserMovesSeeTheAssignedValue) {
    StartMain();
    Control& slider = mainControl("hsA");
    slider.setValue(100);
    log.push_back("setValue returned");
    driver().ClickSliderArrow(mainWindow(), "hsA", +1);
    EXPECT_THAT(Take(), ElementsAre("hsA.Change=100", "setValue returned", "txtA.LostFocus focus=hsA",
                                    "hsA.GotFocus focus=hsA", "hsA.Change=101"));
}

}  // namespace
}  // namespace prt::forms::contract
