// N1 and N3: what an assignment by the program raises, and where it leaves
// the caret.
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AssignmentTest = ContractTest;

TEST_F(AssignmentTest, ChangeRunsNestedBeforeTheAssignmentReturns) {
    StartMain();
    // Three levels, as a channel box's rule sets the code box, whose rule
    // sets a slider; each assignment returns only after its Change has run.
    mainForm->hooks["txtA.Change"] = [this] {
        mainControl("txtB").setText(u"x");
        log.push_back("txtA: txtB returned");
    };
    mainForm->hooks["txtB.Change"] = [this] {
        mainControl("hsA").setValue(7);
        log.push_back("txtB: hsA returned");
    };
    mainControl("txtA").setText(u"go");
    log.push_back("setText returned");
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=go", "txtB.Change=x", "hsA.Change=7", "txtB: hsA returned",
                                    "txtA: txtB returned", "setText returned"));
}

TEST_F(AssignmentTest, AHandlerThatRewritesItsOwnTextRunsOnceMoreNested) {
    StartMain();
    // The normalising rules do this: trim, then assign the trimmed text.
    mainForm->hooks["txtA.Change"] = [this] {
        Control& box = mainControl("txtA");
        if (box.text() == u" 5 ") box.setText(u"5");
        log.push_back("txtA handler ends with " + std::to_string(box.text().size()) + " char(s)");
    };
    mainControl("txtA").setText(u" 5 ");
    EXPECT_THAT(Take(), ElementsAre("txtA.Change= 5 ", "txtA.Change=5", "txtA handler ends with 1 char(s)",
                                    "txtA handler ends with 1 char(s)"));
    EXPECT_EQ(mainControl("txtA").text(), u"5");
}

TEST_F(AssignmentTest, AssigningWhatTheControlHoldsRaisesNothing) {
    StartMain();
    Control& list = mainControl("lstA");
    list.addItem(u"one");
    list.addItem(u"two");
    mainControl("txtA").setText(u"same");
    mainControl("hsA").setValue(40);
    list.setListIndex(1);
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=same", "hsA.Change=40", "lstA.Change=1"));

    const struct {
        const char* what;
        std::function<void()> assign;
    } unchanged[] = {
        {"same text", [&] { mainControl("txtA").setText(u"same"); }},
        {"empty text on an empty box", [&] { mainControl("txtB").setText(u""); }},
        {"same slider value", [&] { mainControl("hsA").setValue(40); }},
        {"same list line", [&] { list.setListIndex(1); }},
        {"caption of a label", [&] { mainControl("lblA").setText(u"other"); }},
        // N8: check boxes and option buttons raise no Click when assigned.
        {"check box ticked", [&] { mainControl("chkA").setValue(1); }},
        {"option of the frame", [&] { mainControl("optB").setValue(1); }},
    };
    for (const auto& each : unchanged) {
        each.assign();
        EXPECT_THAT(Take(), IsEmpty()) << each.what;
    }
    EXPECT_EQ(mainControl("chkA").value(), 1);
    EXPECT_EQ(mainControl("optA").value(), 0) << "selecting optB clears the other option of its frame";
    EXPECT_EQ(mainControl("optC").value(), 1) << "an option outside the frame is left alone";
}

TEST_F(AssignmentTest, CaretStandsAtTheEndAfterAssignmentAndIsClamped) {
    StartMain();
    Control& box = mainControl("txtA");
    box.setText(u"abc");
    EXPECT_EQ(box.selStart(), 3);
    box.setSelStart(99);
    EXPECT_EQ(box.selStart(), 3);
    box.setSelStart(-3);
    EXPECT_EQ(box.selStart(), 0);
    // The user's keys go in at the caret the program set.
    box.setSelStart(1);
    Take();
    driver().Type(u"X");
    EXPECT_EQ(box.text(), u"aXbc");
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=aXbc"));
}

TEST_F(AssignmentTest, UserEditsRaiseOneChangeEachAndNoneWhenNothingChanges) {
    StartMain();
    Control& box = mainControl("txtA");
    box.setText(u"ab");
    Take();
    driver().Press(Key::Home);
    driver().Press(Key::Backspace);  // nothing before the caret
    driver().Press(Key::Delete);
    driver().Press(Key::End);
    driver().Press(Key::Delete);  // nothing after the caret
    driver().Type(u"cd");
    driver().Press(Key::Left);
    driver().Press(Key::Backspace);
    driver().Press(Key::SelectAll);
    driver().Type(u"z");
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=b", "txtA.Change=bc", "txtA.Change=bcd", "txtA.Change=bd",
                                    "txtA.Change=z"));
}

TEST_F(AssignmentTest, TypingOverASelectionTheCharacterItHeldStillCollapsesTheSelection) {
    StartMain();
    Control& box = mainControl("txtA");
    box.setText(u"7");
    Take();
    driver().Press(Key::SelectAll);
    driver().Type(u"7");  // the text stays as it was: no Change
    driver().Type(u"8");  // goes in behind it, replacing nothing
    EXPECT_EQ(box.text(), u"78");
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=78"));
}

TEST_F(AssignmentTest, ChangeOfAUserEditSeesTheNewCaretAndMayMoveIt) {
    StartMain();
    // As the channel boxes do: rewrite the text, then put the caret back.
    mainForm->hooks["txtA.Change"] = [this] {
        Control& box = mainControl("txtA");
        log.push_back("caret " + std::to_string(box.selStart()));
        if (box.text() == u"abc") {
            box.setText(u"ABC");
            box.setSelStart(1);
        }
    };
    driver().Type(u"abc");
    driver().Type(u"x");  // goes in where the handler left the caret
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=a", "caret 1", "txtA.Change=ab", "caret 2", "txtA.Change=abc",
                                    "caret 3", "txtA.Change=ABC", "caret 3", "txtA.Change=AxBC", "caret 2"));
    EXPECT_EQ(mainControl("txtA").selStart(), 2);
}

TEST_F(AssignmentTest, ListBoxKeepsLinesInOrderAndRaisesChangeForANewSelection) {
    StartMain();
    Control& list = mainControl("lstA");
    for (const char16_t* line : {u"c", u"a", u"b"}) list.addItem(line);
    ASSERT_EQ(list.listCount(), 3);
    EXPECT_EQ(list.listItem(0), u"c");
    EXPECT_EQ(list.listItem(2), u"b");
    EXPECT_EQ(list.listIndex(), -1);
    driver().ClickListLine(mainWindow(), "lstA", 2);
    list.setListIndex(0);
    list.removeItem(1);
    EXPECT_THAT(Take(), ElementsAre("txtA.LostFocus focus=lstA", "lstA.GotFocus focus=lstA", "lstA.Change=2",
                                    "lstA.Change=0"));
    ASSERT_EQ(list.listCount(), 2);
    EXPECT_EQ(list.listItem(1), u"b");
}

}  // namespace
}  // namespace prt::forms::contract
