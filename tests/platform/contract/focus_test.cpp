// N5-N10 within one window: the order of focus notifications, what
// FocusedControl says meanwhile, menus, clicks, the Tab cycle and the first
// activation.
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using FocusTest = ContractTest;

// Uses its own form and calls Start directly, because StartMain would empty the log of the very
// start-up entries checked here.
TEST_F(FocusTest, StartUpLoadsWithNoFocusThenActivatesOnTheFirstEnabledTabStop) {
    RecordingForm first(kFirstSpec, log, toolkit());
    // The hook runs inside Start, while no control has the focus yet; its entry therefore lands
    // between Load and Activate.
    first.hooks["frmFirst.Load"] = [&] {
        log.push_back(std::string("focused in Load: ") +
                      (toolkit().FocusedControl(first.live()) ? "some" : "none"));
    };
    ASSERT_TRUE(toolkit().Start(first));
    EXPECT_THAT(Take(), ElementsAre("frmFirst.Load", "focused in Load: none", "frmFirst.Activate",
                                    "txtEarly.GotFocus focus=txtEarly"));
    EXPECT_TRUE(first.live().visible());
    EXPECT_EQ(driver().ActiveFormName(), "frmFirst");
}

// The focus= part of an entry names the focused control at the moment of the notification. When
// txtA loses the focus, it is already txtB, so a LostFocus handler can see where the focus went.
TEST_F(FocusTest, LostFocusRunsFirstWithTheNewControlAlreadyFocused) {
    StartMain();
    ASSERT_EQ(driver().FocusedName(), "txtA");
    driver().Press(Key::Tab);
    driver().Click(mainWindow(), "hsA");
    driver().Click(mainWindow(), "lblA");  // labels take no focus
    driver().Click(mainWindow(), "cmdOff");  // nor do disabled controls, and they raise nothing
    EXPECT_THAT(Take(), ElementsAre("txtA.LostFocus focus=txtB", "txtB.GotFocus focus=txtB",
                                    "txtB.LostFocus focus=hsA", "hsA.GotFocus focus=hsA", "lblA.Click"));
    EXPECT_EQ(driver().FocusedName(), "hsA");
}

TEST_F(FocusTest, AMenuChoiceMovesNoFocus) {
    StartMain();
    // Moves off the start-up control first, so that a menu which reset the focus to txtA would
    // show.
    driver().Press(Key::Tab);
    Take();
    driver().ChooseMenu(mainWindow(), "mfPlain");
    EXPECT_THAT(Take(), ElementsAre("mfPlain.Click focus=txtB"));
    EXPECT_EQ(driver().FocusedName(), "txtB");
}

TEST_F(FocusTest, AccessKeysChooseAsTheWindowsMenuLoopDoesAndMoveNoFocus) {
    StartMain();
    driver().Press(Key::Tab);
    Take();
    const std::pair<const char*, const char*> cases[] = {
        {"Alt+F P", "mfPlain"},
        {"Alt F P", "mfPlain"},
        {"Alt+F O Enter", "mfOutline"},  // the next O after the highlighted &Open
        {"Alt+F O O Enter", "mfOpen"},
        {"Alt+F F Enter", "mFind"},  // not in the drop-down: the next F on the bar
        {"Alt+F F F Enter", "mfOpen"},  // round to &File again, open on its first entry
        {"Alt+F Down Down Enter", "mfOutline"},
        // Alt held from a highlighted entry: the key as if pressed alone.
        {"Alt+F Alt+P", "mfPlain"},
        {"Alt+F Alt+O Enter", "mfOutline"},
        {"Alt+F Alt+F Enter", "mFind"},
        {"Alt Alt+F P", "mfPlain"},
        {"Alt Right Enter", "mFind"},
        {"Alt+F Escape Escape", nullptr},
        {"Alt Escape", nullptr},
        // Alt alone closes the menus, from a drop-down too.
        {"Alt+F Alt", nullptr},
        {"Alt Alt", nullptr},
    };
    for (const auto& [keys, entry] : cases) {
        SCOPED_TRACE(keys);
        driver().PressKeys(keys);
        if (entry) EXPECT_THAT(Take(), ElementsAre(std::string(entry) + ".Click focus=txtB"));
        else EXPECT_THAT(Take(), IsEmpty());
        EXPECT_EQ(driver().FocusedName(), "txtB");
    }
    // With the menus closed, the keys go to the box again.
    driver().PressKeys("Alt+F Escape Escape X");
    EXPECT_TRUE(mainControl("txtB").text() == u"x");
}

// Nine presses make one full round from txtA back to txtA. optB is passed over while optA is its
// frame's selected option; optC lies outside that frame and is a stop of its own.
TEST_F(FocusTest, TabCycleSkipsDisabledControlsAndUnselectedOptions) {
    StartMain();
    std::vector<std::string> visited;
    for (int i = 0; i < 9; ++i) {
        driver().Press(Key::Tab);
        visited.push_back(driver().FocusedName());
    }
    EXPECT_THAT(visited, ElementsAreArray({"txtB", "hsA", "chkA", "optA", "optC", "cmdA", "lstA", "txtName",
                                           "txtA"}));
    driver().Press(Key::ShiftTab);
    EXPECT_EQ(driver().FocusedName(), "txtName");

    // Once optB is the frame's selected option, the cycle visits it instead.
    driver().Click(mainWindow(), "optB");
    driver().Press(Key::Tab);
    EXPECT_EQ(driver().FocusedName(), "optC");
    // The first step back goes from optC to optB, the second to chkA, because optA is no longer
    // selected and is skipped.
    driver().Press(Key::ShiftTab);
    driver().Press(Key::ShiftTab);
    EXPECT_EQ(driver().FocusedName(), "chkA");
}

TEST_F(FocusTest, TabbingIntoATextBoxSelectsItsText) {
    StartMain();
    // The assignment leaves the caret at the end, so without the selection made by Tab the typed 9
    // would give 129, which still fits the box's limit of 3.
    mainControl("txtB").setText(u"12");
    driver().Press(Key::Tab);
    driver().Type(u"9");
    EXPECT_EQ(mainControl("txtB").text(), u"9");
}

TEST_F(FocusTest, ADisabledFocusedControlPassesTheFocusOnAsTabWould) {
    StartMain();
    // The button is disabled from within its own Click, while it holds the focus. It still gets
    // its LostFocus, after the Click entry, and lstA is already focused by then.
    mainForm->hooks["cmdA.Click"] = [this] { mainControl("cmdA").setEnabled(false); };
    driver().Click(mainWindow(), "cmdA");
    // cmdOff (tab index 8) is disabled too, so lstA is next.
    EXPECT_THAT(Take(), ElementsAre("txtA.LostFocus focus=cmdA", "cmdA.GotFocus focus=cmdA", "cmdA.Click",
                                    "cmdA.LostFocus focus=lstA", "lstA.GotFocus focus=lstA"));
}

TEST_F(FocusTest, EnterPressesOnlyTheFocusedButtonAndEscNoButtonWithoutACancelButton) {
    StartMain();
    for (const char* control : {"txtA", "chkA", "lstA"}) {
        SCOPED_TRACE(control);
        driver().Click(mainWindow(), control);
        // Drops the entries of the click itself, so that only what Enter raises is left to check.
        Take();
        driver().Press(Key::Enter);
        EXPECT_THAT(Take(), IsEmpty());
    }
    driver().Click(mainWindow(), "cmdA");
    Take();
    driver().Press(Key::Enter);
    // Enter is sent by both of the driver's routes, and each presses cmdA once. Escape adds no
    // third Click.
    driver().PressKeys("Enter");
    driver().Press(Key::Escape);
    EXPECT_THAT(Take(), ElementsAre("cmdA.Click", "cmdA.Click")) << "the focus does not move";
    EXPECT_EQ(driver().FocusedName(), "cmdA");
    // The one click in the loop ticked chkA; had Enter toggled it as well, the value would be back
    // at 0.
    EXPECT_EQ(mainControl("chkA").value(), 1) << "Enter on chkA toggled it";
}

// Focus entries come before the first Click only, since the second click finds the control already
// focused. chkA goes to 1 and back to 0, while optB stays at 1 and still raises Click again.
TEST_F(FocusTest, ClicksOnCheckBoxesAndOptionsFocusThenToggleThenClick) {
    StartMain();
    driver().Click(mainWindow(), "chkA");
    driver().Click(mainWindow(), "chkA");
    driver().Click(mainWindow(), "optB");
    driver().Click(mainWindow(), "optB");  // already selected: stays selected
    EXPECT_THAT(Take(), ElementsAre("txtA.LostFocus focus=chkA", "chkA.GotFocus focus=chkA", "chkA.Click=1",
                                    "chkA.Click=0", "chkA.LostFocus focus=optB", "optB.GotFocus focus=optB",
                                    "optB.Click=1", "optB.Click=1"));
    // Selecting optB clears optA, because both belong to the same frame.
    EXPECT_EQ(mainControl("optA").value(), 0);
    EXPECT_EQ(mainControl("optC").value(), 1) << "optC is in another container";
}

}  // namespace
}  // namespace prt::forms::contract
