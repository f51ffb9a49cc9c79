// Each contract point of the forms layer as the messages that carry it on
// Win32: what the controls receive, what the form receives, and where the
// forms notifications fall between them. An entry marked [Wine] holds what
// Wine does where Windows is not known to do the same: required under Wine,
// so that a change of Wine's behaviour shows here, and never deleted.
#include "tests/win32/sequence_fixture.h"

#include <algorithm>

namespace prt::win32::test {
namespace {

using forms::Answer;
using forms::Key;

// What a menu choice by keyboard logs before the entry's command runs: the
// menu loop takes the driver's keys, then WM_COMMAND arrives with the focus
// untouched (N7).
std::vector<Expected> AfterMenuLoop(std::initializer_list<Expected> rest) {
    // Seven entries stand before the caller's own, so a list of one makes a sequence of eight. The
    // popup and key entries are kMany because their number depends on the way to the entry: a
    // command on the bar itself opens no popup.
    std::vector<Expected> all{
        {"frmTest WM_ENTERMENULOOP"},
        {"frmTest WM_INITMENU"},
        {"frmTest WM_INITMENUPOPUP", kMany},
        {"frmTest WM_KEYDOWN*", kMany},
        {"frmTest WM_CHAR*", kMany},
        {"frmTest WM_EXITMENULOOP"},
        {"frmTest WM_COMMAND menu"},
    };
    // The caller's entries go last, so whatever the command does is expected after WM_COMMAND and
    // after the menu loop has ended.
    all.insert(all.end(), rest);
    return all;
}

// --- N1, N3: assignment -------------------------------------------------------

TEST_F(SequenceTest, AssignmentRunsChangeInsideTheCallWithTheCaretAtTheEnd) {
    StartMain();
    // The three entries are nested calls: EDIT sends EN_CHANGE to its parent while it handles
    // WM_SETTEXT, and Change runs inside that. The caret is read in the Change handler, so sel=3
    // shows that it already stands behind the three characters of "abc" by then.
    Control("txtA").setText(u"abc");
    ExpectSequence(Take(),
                   {
                       {"txtA WM_SETTEXT"},
                       {"frmTest WM_COMMAND EN_CHANGE txtA"},
                       {"txtA.Change=abc sel=3"},
                   },
                   "first assignment");
    // EDIT would notify the equal text again; the backend does not even send it.
    Control("txtA").setText(u"abc");
    // An empty list proves silence only because the Take above has already removed the entries of
    // the first assignment.
    ExpectSequence(Take(), {}, "equal assignment");
}

// Two equal assignments give one Change: the first moves the slider to 100, the second finds the
// value already there. No WM_HSCROLL is expected, since a position set by the program is not a
// scroll by the user.
TEST_F(SequenceTest, SliderAssignmentRaisesChangeWithoutAnyScrollMessage) {
    StartMain();
    Control("hsA").setValue(100);
    Control("hsA").setValue(100);
    ExpectSequence(Take(), {{"hsA.Change=100"}}, "setValue twice");
    // The log holds no message that shows the native scroll bar moving, so its position is read
    // from the window itself. SB_CTL asks for the position of the control, not of a window's
    // standard bar.
    EXPECT_EQ(GetScrollPos(toolkit_->FormOf(GetActiveWindow())->FindByName("hsA")->hwnd(), SB_CTL), 100);
}

TEST_F(SequenceTest, NestedAssignmentFromChangeRunsToItsEndFirst) {
    StartMain();
    // The handler runs right after its entry is logged and still inside the Change of txtA. What
    // it causes therefore lands between that entry and the return of the outer setText.
    main_->then["txtA.Change"] = [this] {
        // The inner setText returns only when the Change of txtB has run, which is why the three
        // txtB entries stand together behind those of txtA.
        if (Control("txtA").text() == u"x") Control("txtB").setText(u"y");
    };
    Control("txtA").setText(u"x");
    ExpectSequence(Take(),
                   {
                       {"txtA WM_SETTEXT"},
                       {"frmTest WM_COMMAND EN_CHANGE txtA"},
                       {"txtA.Change=x sel=1"},
                       {"txtB WM_SETTEXT"},
                       {"frmTest WM_COMMAND EN_CHANGE txtB"},
                       {"txtB.Change=y sel=1"},
                   },
                   "nested");
}

// --- N2, N4: typing --------------------------------------------------------------

TEST_F(SequenceTest, TypedKeyRaisesChangeOnceAfterTheControlHasEdited) {
    StartMain();
    // The log writes the character code in hexadecimal: "7" is 37. EDIT inserts it while handling
    // WM_CHAR and then notifies the form, so Change already sees the text "7" with the caret at 1.
    driver_->Type(u"7");
    ExpectSequence(Take(),
                   {
                       {"txtA WM_CHAR 37"},
                       {"frmTest WM_COMMAND EN_CHANGE txtA"},
                       {"txtA.Change=7 sel=1"},
                   },
                   "typed 7");
}

TEST_F(SequenceTest, KeyBeyondTheLimitIsPutBackWithoutChange) {
    StartMain();
    // Three characters fill txtB to its limit, so a fourth must be refused. The assignment comes
    // before the typing because it logs entries and a Change of its own.
    Control("txtB").setText(u"abc");
    driver_->Press(Key::Tab);
    // End leaves a bare caret behind the "c". With text selected, the typed key would replace it
    // and could fit within the limit, and nothing would be refused.
    driver_->Press(Key::End);
    // The result is thrown away: it holds the assignment, the focus change and the End key, none
    // of which belongs to the refused key.
    Take();
    driver_->Type(u"Z");
    // EN_CHANGE arrives twice, once for the inserted "Z" and once for the text put back, yet no
    // txtB.Change is expected for either. The rules must never see the passing text "abcZ".
    ExpectSequence(Take(),
                   {
                       {"txtB WM_CHAR 5a"},
                       {"frmTest WM_COMMAND EN_CHANGE txtB"},  // EDIT inserted it: no limit is set on the control
                       {"txtB WM_SETTEXT"},                   // put back
                       {"frmTest WM_COMMAND EN_CHANGE txtB"},
                   },
                   "refused key");
    EXPECT_EQ(Control("txtB").text(), u"abc");
    // Setting the text of an EDIT moves its caret to the start, so 3 shows that the caret was put
    // back as well as the text.
    EXPECT_EQ(Control("txtB").selStart(), 3);
}

TEST_F(SequenceTest, PasteGoesThroughWmPasteAndKeepsWhatFits) {
    StartMain();
    // With "ab" in place and a limit of three there is room for one character. Of the pasted
    // "123456" only the "1" stays, giving "ab1" with the caret at 3.
    Control("txtB").setText(u"ab");
    driver_->Press(Key::Tab);
    driver_->Press(Key::End);
    Take();
    driver_->Paste(u"123456");
    // Unlike the refused key, a paste that fits in part raises Change, and does so once, with the
    // text already cut to the limit.
    ExpectSequence(Take(),
                   {
                       {"txtB WM_CHAR 16"},  // Ctrl+V, translated
                       {"txtB WM_PASTE"},
                       {"frmTest WM_COMMAND EN_CHANGE txtB"},
                       {"txtB.Change=ab1 sel=3"},
                   },
                   "paste");
}

// --- N2: sliders ----------------------------------------------------------------------

TEST_F(SequenceTest, ArrowClickTakesTheFocusThenMovesByOne) {
    StartMain();
    // The focus is still on txtA, so the click first carries the focus over and then scrolls. Both
    // focus entries name hsA, because the focus has already moved when LostFocus asks for it. The
    // value goes from 0 to 1, and SB_ENDSCROLL adds no second Change.
    driver_->ClickSliderArrow(Main(), "hsA", +1);
    ExpectSequence(Take(),
                   {
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=hsA"},
                       {"hsA WM_SETFOCUS"},
                       {"hsA.GotFocus focus=hsA"},
                       {"frmTest WM_HSCROLL SB_LINERIGHT hsA"},
                       {"hsA.Change=1"},
                       {"frmTest WM_HSCROLL SB_ENDSCROLL hsA"},
                   },
                   "arrow click");
}

TEST_F(SequenceTest, TrackClickMovesByTheLargeChange) {
    StartMain();
    // One click on the track is one page: from 0 the value goes to 32 in a single Change, not in
    // 32 steps.
    driver_->ClickSliderTrack(Main(), "hsA", +1);
    ExpectSequence(Take(),
                   {
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=hsA"},
                       {"hsA WM_SETFOCUS"},
                       {"hsA.GotFocus focus=hsA"},
                       {"frmTest WM_HSCROLL SB_PAGERIGHT hsA"},
                       {"hsA.Change=32"},
                       {"frmTest WM_HSCROLL SB_ENDSCROLL hsA"},
                   },
                   "track click");
}

TEST_F(SequenceTest, ThumbDragChangesOnceAtTheRelease) {
    StartMain();
    // This click gives the slider the focus, so that the drag below logs no focus entries.
    // Whatever else the click does is dropped by the Take after it.
    driver_->Click(Main(), "hsA");
    Take();
    driver_->DragSliderThumb(Main(), "hsA", 100);
    // The number of SB_THUMBTRACK messages depends on how the drag is delivered, hence kMany. None
    // of them may raise a Change; the value 100 is reported once, after SB_THUMBPOSITION.
    ExpectSequence(Take(),
                   {
                       {"frmTest WM_HSCROLL SB_THUMBTRACK hsA", kMany},
                       {"frmTest WM_HSCROLL SB_THUMBPOSITION hsA"},
                       {"hsA.Change=100"},
                       {"frmTest WM_HSCROLL SB_ENDSCROLL hsA"},
                   },
                   "drag");
}

TEST_F(SequenceTest, MovesAtTheEndsOfTheRangeRaiseNothing) {
    StartMain();
    Control("hsA").setValue(255);
    // The first click at the upper end only serves to bring the focus to the slider. The second,
    // after the Take, then shows the scroll messages alone.
    driver_->ClickSliderArrow(Main(), "hsA", +1);
    Take();
    driver_->ClickSliderArrow(Main(), "hsA", +1);
    ExpectSequence(Take(),
                   {
                       {"frmTest WM_HSCROLL SB_LINERIGHT hsA"},  // Win32 reports the move all the same
                       {"frmTest WM_HSCROLL SB_ENDSCROLL hsA"},
                   },
                   "at the end");
    // A drag that ends where it began.
    driver_->DragSliderThumb(Main(), "hsA", 255);
    ExpectSequence(Take(),
                   {
                       {"frmTest WM_HSCROLL SB_THUMBTRACK hsA", kMany},
                       {"frmTest WM_HSCROLL SB_THUMBPOSITION hsA"},
                       {"frmTest WM_HSCROLL SB_ENDSCROLL hsA"},
                   },
                   "drag in place");
}

// --- N5, N9: focus and the keyboard ---------------------------------------------------

TEST_F(SequenceTest, TabMovesTheFocusLostBeforeGotWithTheNewControlFocused) {
    StartMain();
    // The key is logged at txtA, which still has the focus when it arrives. No WM_CHAR follows in
    // the list: the Tab is used up as a focus move and must not reach the control as a character.
    driver_->Press(Key::Tab);
    ExpectSequence(Take(),
                   {
                       {"txtA WM_KEYDOWN VK_TAB"},
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=txtB"},
                       {"txtB WM_SETFOCUS"},
                       {"txtB.GotFocus focus=txtB"},
                   },
                   "tab");
}

TEST_F(SequenceTest, EnterPressesTheFocusedButtonAndEscOnlyTheCancelButton) {
    StartMain();
    // The click presses cmdA as well as focusing it, so its own Click entry has to be dropped
    // before Enter is tested.
    driver_->Click(Main(), "cmdA");
    Take();
    driver_->Press(Key::Enter);
    driver_->Press(Key::Escape);  // frmTest has no cancel button
    // Enter is used up by the button and leaves no WM_CHAR. Esc finds no cancel button, so it goes
    // on to the focused control and is translated to the character 1b.
    ExpectSequence(Take(),
                   {
                       {"cmdA WM_KEYDOWN VK_RETURN"},
                       {"frmTest WM_COMMAND BN_CLICKED cmdA"},
                       {"cmdA.Click"},
                       {"cmdA WM_KEYDOWN VK_ESCAPE"},
                       {"cmdA WM_CHAR 1b"},
                   },
                   "Enter and Esc");

    // The live form is asked for when the button is pressed, not here: dialog_ has none until
    // ShowModal attaches it.
    dialog_->then["cmdClose.Click"] = [this] { toolkit_->CloseForm(dialog_->live()); };
    main_->then["mfOpen.Click"] = [this] { toolkit_->ShowModal(*dialog_); };
    // This must be registered before ChooseMenu, because the dialog opens and closes inside that
    // call and the test body gets no turn in between.
    driver_->WhenModalActive([this](forms::Form&) {
        driver_->Press(Key::Enter);
        EXPECT_EQ(driver_->ActiveFormName(), "frmDlg") << "Enter closed the dialog";
        // Drops the entries of the opening and of the Enter, so that the sequence begins with the
        // Esc.
        log_.Clear();
        driver_->Press(Key::Escape);
        // The log is read after the key has been handled, so the entries of the closing are in it
        // too. They are left open by the last line here and checked one by one in the test of
        // modal forms below.
        ExpectSequence(Take(),
                       {
                           {"txtD WM_KEYDOWN VK_ESCAPE"},
                           {"frmDlg WM_COMMAND BN_CLICKED cmdClose"},
                           {"cmdClose.Click"},
                           {"frmDlg.Unload"},
                           {"*", kMany},
                       },
                       "Esc presses the cancel button without moving the focus first");
    });
    driver_->ChooseMenu(Main(), "mfOpen");
    // ChooseMenu has returned, so the dialog has closed and its owner must be active again.
    EXPECT_EQ(driver_->ActiveFormName(), "frmTest");
}

// --- N7: menus ---------------------------------------------------------------------------

TEST_F(SequenceTest, MenuCommandRunsWithTheFocusWhereItWas) {
    StartMain();
    driver_->ChooseMenu(Main(), "mfOpen");
    // The focus=txtA is read while the command runs; a menu that took the focus would show another
    // name or "-".
    ExpectSequence(Take(),
                   AfterMenuLoop({
                       {"mfOpen.Click focus=txtA"},
                   }),
                   "menu by keyboard");
    driver_->ChooseMenu(Main(), "mFind");  // an entry on the bar itself
    ExpectSequence(Take(),
                   AfterMenuLoop({
                       {"mFind.Click focus=txtA"},
                   }),
                   "command on the bar");
}

// --- N6, N12: message boxes --------------------------------------------------------------

TEST_F(SequenceTest, MessageBoxTakesTheFocusAndGivesItBack) {
    StartMain();
    Answer answer = Answer::Ok;
    main_->then["mfPlain.Click"] = [&] {
        answer = toolkit_->ShowMessage(u"よろしいですか？", forms::MessageKind::Question);
        log_.Add("answer " + std::to_string(static_cast<int>(answer)));
    };
    // The answer has to be prepared first: ShowMessage does not return to the handler until the
    // box is answered, and all of that happens inside ChooseMenu.
    driver_->AnswerNextMessage(Answer::No);
    driver_->ChooseMenu(Main(), "mfPlain");
    // The box is logged once its owner is disabled but before the owner loses activation. In
    // LostFocus "-" means that no control of the form has the focus. The owner is enabled before
    // it is activated again, and "answer 2", the number of Answer::No, comes last: the handler
    // goes on only when the focus is back.
    ExpectSequence(Take(),
                   AfterMenuLoop({
                       {"mfPlain.Click focus=txtA"},
                       {"frmTest WM_ENABLE 0"},
                       {"box \"PRTintwise\" [はい(&Y)|いいえ(&N)]"},
                       {"frmTest WM_ACTIVATE WA_INACTIVE"},
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=-"},
                       {"frmTest WM_ENABLE 1"},
                       {"frmTest WM_ACTIVATE WA_ACTIVE"},
                       {"frmTest.Activate"},
                       {"txtA WM_SETFOCUS"},  // not the window itself, as DefWindowProc would
                       {"txtA.GotFocus focus=txtA"},
                       {"answer 2"},
                   }),
                   "question answered No");
    // ASSERT, not EXPECT, since the lines below read element 0, which an empty list does not have.
    ASSERT_EQ(driver_->Messages().size(), 1u);
    EXPECT_EQ(driver_->Messages()[0].caption, u"PRTintwise");
    EXPECT_EQ(driver_->Messages()[0].kind, forms::MessageKind::Question);
}

// --- N10, N11: modal forms ---------------------------------------------------------------

TEST_F(SequenceTest, ModalFormDisablesItsOwnerAndGivesTheFocusBackBeforeItGoes) {
    StartMain();
    dialog_->then["cmdClose.Click"] = [this] { toolkit_->CloseForm(dialog_->live()); };
    main_->then["mfOpen.Click"] = [this] {
        toolkit_->ShowModal(*dialog_);
        // Marks the moment the caller goes on. It is expected behind frmDlg.Detach, so code after
        // ShowModal finds the dialog already gone.
        log_.Add("ShowModal returned");
    };
    std::vector<std::string> opening;
    driver_->WhenModalActive([&](forms::Form& dlg) {
        // Taking the log here, before the click, splits it in two: the opening is kept for the
        // check below, and the later Take returns only the closing.
        opening = Take();
        driver_->Click(dlg, "cmdClose");
    });
    driver_->ChooseMenu(Main(), "mfOpen");
    // Attach and Load run before the owner loses anything, while txtA still has the focus. The
    // owner is disabled before the dialog is activated, and frmDlg.Activate comes before the first
    // GotFocus.
    ExpectSequence(opening,
                   AfterMenuLoop({
                       {"mfOpen.Click focus=txtA"},
                       {"frmDlg.Attach"},
                       {"frmDlg.Load"},
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=-"},
                       {"frmTest WM_ENABLE 0"},
                       {"frmTest WM_ACTIVATE WA_INACTIVE"},
                       {"frmDlg WM_ACTIVATE WA_ACTIVE"},
                       {"frmDlg.Activate"},
                       {"txtD WM_SETFOCUS"},
                       {"txtD.GotFocus focus=txtD"},
                   }),
                   "opening");
    // The click moves the focus to cmdClose before it presses the button, unlike Esc. After Unload
    // the owner is enabled, activated and given its focus back, and only then does WM_DESTROY
    // reach the dialog.
    ExpectSequence(Take(),
                   {
                       {"txtD WM_KILLFOCUS"},
                       {"txtD.LostFocus focus=cmdClose"},
                       {"cmdClose WM_SETFOCUS"},
                       {"cmdClose.GotFocus focus=cmdClose"},
                       {"frmDlg WM_COMMAND BN_CLICKED cmdClose"},
                       {"cmdClose.Click"},
                       {"frmDlg.Unload"},
                       {"cmdClose WM_KILLFOCUS"},
                       {"cmdClose.LostFocus focus=-"},
                       {"frmTest WM_ENABLE 1"},  // before the dialog goes, or nothing is active after it
                       {"frmDlg WM_ACTIVATE WA_INACTIVE"},
                       {"frmTest WM_ACTIVATE WA_ACTIVE"},
                       {"frmTest.Activate"},
                       {"txtA WM_SETFOCUS"},
                       {"txtA.GotFocus focus=txtA"},
                       {"frmDlg WM_DESTROY"},
                       {"frmDlg.Detach"},
                       {"ShowModal returned"},
                   },
                   "closing");
}

// --- SetTopMost ----------------------------------------------------------------------------

TEST_F(SequenceTest, SetTopMostIsOneSetWindowPosWithFlags43) {
    StartMain();
    EXPECT_NE(toolkit_->SetTopMost(Main(), 1), 0);
    EXPECT_TRUE(driver_->IsTopMost(Main()));
    EXPECT_NE(toolkit_->SetTopMost(Main(), 0), 0);
    EXPECT_FALSE(driver_->IsTopMost(Main()));
    // The value 2 is neither on nor off: the call returns 0 and sends nothing, so three calls
    // leave two entries.
    EXPECT_EQ(toolkit_->SetTopMost(Main(), 2), 0);
    ExpectSequence(Take(),
                   {
                       {"frmTest WM_WINDOWPOSCHANGING TOPMOST flags=43"},
                       {"frmTest WM_WINDOWPOSCHANGING NOTOPMOST flags=43"},
                   },
                   "SetTopMost 1, 0, 2");
}

TEST_F(SequenceTest, SetTopMostOnAnOwnerBlockedByItsDialogLeavesTheDialogActive) {
    StartMain();
    dialog_->then["cmdClose.Click"] = [this] {
        toolkit_->SetTopMost(Main(), 1);
        // Logged straight after SetTopMost returns, so the entry "active frmDlg" proves that the
        // activation came back within that call.
        log_.Add(std::string("active ") + driver_->ActiveFormName());
        toolkit_->CloseForm(dialog_->live());
    };
    main_->then["mfOpen.Click"] = [this] { toolkit_->ShowModal(*dialog_); };
    driver_->WhenModalActive([&](forms::Form& dlg) {
        driver_->Click(dlg, "cmdClose");
    });
    driver_->ChooseMenu(Main(), "mfOpen");
    std::vector<std::string> all = Take();
    // Opening and focus entries are checked elsewhere, so the comparison starts at the click. If
    // the click was never logged, the tail is empty and the comparison fails on its first required
    // entry.
    std::vector<std::string> tail(std::find(all.begin(), all.end(), "cmdClose.Click"), all.end());
    // Silently means that the window messages up to "active frmDlg" have no forms notifications
    // beside them: cmdClose gets WM_KILLFOCUS and WM_SETFOCUS, but no LostFocus or GotFocus. The
    // real loss of focus, after Unload, is reported as usual.
    ExpectSequence(tail,
                   {
                       {"cmdClose.Click"},
                       {"frmTest WM_WINDOWPOSCHANGING TOPMOST flags=43"},
                       // No SWP_NOACTIVATE: the disabled owner is activated for a
                       // moment, and gives the activation back at once, silently.
                       {"frmDlg WM_ACTIVATE WA_INACTIVE"},
                       {"frmTest WM_ACTIVATE WA_ACTIVE"},
                       {"cmdClose WM_KILLFOCUS"},
                       {"frmTest WM_SETFOCUS", kWine},  // Wine focuses a window activated without a focus child
                       {"frmTest WM_ACTIVATE WA_INACTIVE"},
                       {"frmDlg WM_ACTIVATE WA_ACTIVE"},
                       {"frmTest WM_KILLFOCUS", kWine},
                       {"cmdClose WM_SETFOCUS"},
                       {"active frmDlg"},
                       {"frmDlg.Unload"},
                       {"cmdClose WM_KILLFOCUS"},
                       {"cmdClose.LostFocus focus=-"},
                       {"frmTest WM_ENABLE 1"},
                       {"frmDlg WM_ACTIVATE WA_INACTIVE"},
                       {"frmTest WM_ACTIVATE WA_ACTIVE"},
                       {"frmTest.Activate"},
                       {"txtA WM_SETFOCUS"},
                       {"txtA.GotFocus focus=txtA"},
                       {"frmDlg WM_DESTROY"},
                       // Wine put the owner below its topmost popup, not into the
                       // band: done again once the popup has gone.
                       {"frmTest WM_WINDOWPOSCHANGING TOPMOST flags=13", kWine},
                       {"frmDlg.Detach"},
                   },
                   "SetTopMost from the dialog");
    // Asked once the dialog has gone, because the request made while it was open has to outlast
    // it.
    EXPECT_TRUE(driver_->IsTopMost(Main()));
}

// --- N8: clicks --------------------------------------------------------------------------------

TEST_F(SequenceTest, OptionClickSelectsItInItsFrameAndRaisesClick) {
    StartMain();
    driver_->Click(Main(), "optB");
    // One Click is expected, for optB. That optA is switched off in the same frame raises nothing,
    // which is why its value is read separately below.
    ExpectSequence(Take(),
                   {
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=optB"},
                       {"optB WM_SETFOCUS"},
                       {"optB.GotFocus focus=optB"},
                       {"frmTest WM_COMMAND BN_CLICKED optB"},
                       {"optB.Click"},
                   },
                   "option click");
    EXPECT_EQ(Control("optA").value(), 0);
    EXPECT_EQ(Control("optB").value(), 1);
}

TEST_F(SequenceTest, PictureBoxTakesTheFocusOnClickAndLinkLabelReportsClick) {
    // Another layout makes StartMain replace main_, so handlers in `then` must be set after this
    // call. The layout must also put the first focus on txtA.
    StartMain(kPictureSpec);
    driver_->Click(Main(), "picP");
    driver_->Click(Main(), "lblA");
    // Both clicks are in one sequence to show that the second leaves the focus on picP.
    // STN_CLICKED and BN_CLICKED are both 0, so the log gives the label's notification the
    // button's name.
    ExpectSequence(Take(),
                   {
                       {"txtA WM_KILLFOCUS"},
                       {"txtA.LostFocus focus=picP"},
                       {"picP WM_SETFOCUS"},
                       {"picP.GotFocus focus=picP"},
                       {"picP.Click"},
                       {"frmPicture WM_COMMAND BN_CLICKED lblA"},  // STN_CLICKED; the label takes no focus
                       {"lblA.Click"},
                   },
                   "picture and link");
}

}  // namespace
}  // namespace prt::win32::test
