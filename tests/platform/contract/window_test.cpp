// N5, N6, N10-N13 and N15 between windows: modal dialogs, message boxes,
// closing, the always-on-top band, and the end of the program and of the
// session.
#include "tests/platform/contract/contract_fixture.h"

#include <algorithm>

namespace prt::forms::contract {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using WindowTest = ContractTest;

// Opening, using and closing a dialog all happen inside one menu click. The log pins the whole
// nested order, including which window has a focused control at each notification.
TEST_F(WindowTest, ModalDialogTakesTheFocusAndGivesItBackOnClosing) {
    StartMain();
    mainForm->hooks["mfOpen.Click"] = [this] {
        toolkit().ShowModal(*dialog);
        log.push_back("ShowModal returned");
    };
    // The script has to be registered before the menu choice: ShowModal blocks until the dialog
    // closes, so a script set after ChooseMenu would come too late to close it.
    driver().WhenModalActive([this](Form& form) {
        log.push_back("script");
        driver().Click(form, "cmdClose");
    });
    driver().Press(Key::Tab);  // the focus to give back is not the first control's
    Take();
    driver().ChooseMenu(mainWindow(), "mfOpen");
    // The owner keeps its focus while the dialog loads and loses it only afterwards. On closing,
    // Unload runs before cmdClose loses the focus, and the owner has txtB focused again before
    // ShowModal returns to the hook.
    EXPECT_THAT(Take(), ElementsAre("mfOpen.Click focus=txtB", "frmDlg.Load", "txtB.LostFocus focus=-",
                                    "frmDlg.Activate", "txtD.GotFocus focus=txtD", "script",
                                    "txtD.LostFocus focus=cmdClose", "cmdClose.GotFocus focus=cmdClose",
                                    "cmdClose.Click", "frmDlg.Unload", "cmdClose.LostFocus focus=-",
                                    "frmTest.Activate", "txtB.GotFocus focus=txtB", "ShowModal returned"));
    EXPECT_EQ(dialog->detachCount(), 1);
    EXPECT_EQ(driver().ActiveFormName(), "frmTest");
}

// The script records the controls' state first and changes it afterwards, so the second showing
// reveals whether anything survived the first.
TEST_F(WindowTest, EachShowingBuildsTheDialogFreshFromItsDesign) {
    StartMain();
    mainForm->hooks["mfOpen.Click"] = [this] { toolkit().ShowModal(*dialog); };
    std::vector<std::string> seen;
    auto script = [&](Form& form) {
        EXPECT_EQ(toolkit().FocusedControl(mainWindow()), nullptr) << "the owner is not active";
        EXPECT_EQ(driver().ActiveFormName(), "frmDlg");
        seen.push_back(ToUtf8(form.control("txtD").text()) + "/" + std::to_string(form.control("chkD").value()));
        // The dialog opens with txtD focused, so the keys replace its text, and the click takes
        // chkD from 0 to 1. A window reused for the second showing would report "typed/1" instead
        // of "designed/0".
        driver().Press(Key::SelectAll);
        driver().Type(u"typed");
        driver().Click(form, "chkD");
        driver().Click(form, "cmdClose");
    };
    driver().WhenModalActive(script);
    driver().ChooseMenu(mainWindow(), "mfOpen");
    driver().WhenModalActive(script);
    driver().ChooseMenu(mainWindow(), "mfOpen");
    EXPECT_THAT(seen, ElementsAre("designed/0", "designed/0"));
    // One attach and one detach per showing: the same RecordingForm object serves both, but each
    // time with a new live window.
    EXPECT_EQ(dialog->attachCount(), 2);
    EXPECT_EQ(dialog->detachCount(), 2);
}

TEST_F(WindowTest, DialogOpensCentredOnItsOwner) {
    StartMain();
    // Moving the owner first makes the check depend on where it stands when the dialog opens.
    mainWindow().setLeft(2000);
    mainWindow().setTop(1500);
    mainForm->hooks["mfOpen.Click"] = [this] { toolkit().ShowModal(*dialog); };
    // The comparison runs inside the script because the dialog's live window exists only while it
    // is open. Centres are compared, left plus half the width and top plus half the height, so the
    // two windows may differ in size.
    driver().WhenModalActive([&](Form& form) {
        Form& owner = mainWindow();
        // Within a pixel at 96 dpi: real toolkits place whole pixels.
        EXPECT_NEAR(form.left() + form.width() / 2, owner.left() + owner.width() / 2, 15.0);
        EXPECT_NEAR(form.top() + form.height() / 2, owner.top() + owner.height() / 2, 15.0);
        driver().Click(form, "cmdClose");
    });
    driver().ChooseMenu(mainWindow(), "mfOpen");
}

TEST_F(WindowTest, EscPressesTheCancelButtonWithoutMovingTheFocus) {
    StartMain();
    mainForm->hooks["mfOpen.Click"] = [this] { toolkit().ShowModal(*dialog); };
    driver().WhenModalActive([this](Form&) {
        // Drops the entries of the opening, so that the expected sequence starts with the Enter
        // key.
        Take();
        driver().Press(Key::Enter);
        log.push_back("after Enter");
        driver().Press(Key::Escape);
    });
    driver().ChooseMenu(mainWindow(), "mfOpen");
    // Enter in txtD presses nothing, hence no entry before "after Enter". Escape then logs the
    // Click with no GotFocus for cmdClose, and txtD loses the focus only when the dialog goes.
    EXPECT_THAT(Take(), ElementsAre("after Enter", "cmdClose.Click", "frmDlg.Unload", "txtD.LostFocus focus=-",
                                    "frmTest.Activate", "txtA.GotFocus focus=txtA"));
}

TEST_F(WindowTest, MessageBoxTakesTheFocusWhileUpAndIsRecorded) {
    StartMain();
    mainForm->hooks["mfPlain.Click"] = [this] {
        const Answer answer = toolkit().ShowMessage(u"終了しますか？", MessageKind::Question);
        log.push_back(answer == Answer::No ? "answered No" : "answered something else");
        toolkit().ShowMessage(u"情報", MessageKind::Information);
    };
    // Both answers are queued before the menu choice because each ShowMessage blocks inside the
    // hook. They are used in order: No for the question, Ok for the information box.
    driver().AnswerNextMessage(Answer::No);
    driver().AnswerNextMessage(Answer::Ok);
    driver().ChooseMenu(mainWindow(), "mfPlain");
    // Each box costs the window one LostFocus, Activate and GotFocus. "answered No" follows the
    // first GotFocus, so the focus is already back when ShowMessage returns.
    EXPECT_THAT(Take(), ElementsAre("mfPlain.Click focus=txtA", "txtA.LostFocus focus=-", "frmTest.Activate",
                                    "txtA.GotFocus focus=txtA", "answered No", "txtA.LostFocus focus=-",
                                    "frmTest.Activate", "txtA.GotFocus focus=txtA"));
    const auto& shown = driver().Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"終了しますか？");
    EXPECT_EQ(shown[0].kind, MessageKind::Question);
    EXPECT_EQ(shown[0].caption, u"PRTintwise");
    EXPECT_EQ(shown[1].kind, MessageKind::Information);
}

TEST_F(WindowTest, UnloadCancelKeepsTheWindowAndCloseBoxOrCloseFormEndTheProgram) {
    StartMain();
    // One cancel for CloseForm and one for the first CloseBox. The list has then run out, so the
    // third close gets 0 and goes through.
    mainForm->unloadCancels = {1, 1};
    mainForm->hooks["mfPlain.Click"] = [this] { toolkit().CloseForm(mainWindow()); };
    driver().ChooseMenu(mainWindow(), "mfPlain");
    driver().CloseBox(mainWindow());
    // Nothing but the cancelled Unloads is logged after the click: a refused close neither moves
    // the focus nor activates the window again.
    EXPECT_THAT(Take(), ElementsAre("mfPlain.Click focus=txtA", "frmTest.Unload cancel", "frmTest.Unload cancel"));
    EXPECT_FALSE(toolkit().Ended());
    EXPECT_TRUE(mainWindow().visible());
    EXPECT_EQ(driver().FocusedName(), "txtA");

    driver().CloseBox(mainWindow());
    EXPECT_THAT(Take(), ElementsAre("frmTest.Unload"));
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(mainForm->detachCount(), 1);
}

TEST_F(WindowTest, SetTopMostTakesOnlyZeroOrOneAndKeepsTheWindowAsItIs) {
    StartMain();
    Form& form = mainWindow();
    // The result is nonzero when the flag was taken and 0 when it was refused. The flags 2 and -1
    // are tried while the window is topmost, so a refusal that still cleared the state would show.
    EXPECT_NE(toolkit().SetTopMost(form, 1), 0);
    EXPECT_TRUE(driver().IsTopMost(form));
    EXPECT_EQ(toolkit().SetTopMost(form, 2), 0);
    EXPECT_EQ(toolkit().SetTopMost(form, -1), 0);
    EXPECT_TRUE(driver().IsTopMost(form)) << "another flag changes nothing";
    EXPECT_NE(toolkit().SetTopMost(form, 0), 0);
    EXPECT_FALSE(driver().IsTopMost(form));
    EXPECT_THAT(Take(), IsEmpty()) << "a shown window is not activated again";
    EXPECT_TRUE(form.visible());

    // From a dialog's Activate, as every dialog of the program does.
    dialog->hooks["frmDlg.Activate"] = [this] { toolkit().SetTopMost(dialog->live(), 1); };
    mainForm->hooks["mfOpen.Click"] = [this] { toolkit().ShowModal(*dialog); };
    driver().WhenModalActive([this](Form& shown) {
        EXPECT_TRUE(shown.visible());
        EXPECT_TRUE(driver().IsTopMost(shown));
        EXPECT_EQ(driver().ActiveFormName(), "frmDlg");
        driver().Click(shown, "cmdClose");
    });
    driver().ChooseMenu(form, "mfOpen");
    Log sequence = Take();
    // The hook itself runs on Activate, so a SetTopMost that activated the shown dialog again
    // would re-enter it. Only the count matters here, not the rest of the sequence.
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "frmDlg.Activate"), 1);
}

// Normally Activate and GotFocus wait until Load has returned. Here SetTopMost shows the window
// within the call, even with flag 0, so both come before the hook's own entry, and neither is
// repeated after Load.
TEST_F(WindowTest, SetTopMostInLoadShowsTheStartUpWindowEarly) {
    RecordingForm first(kFirstSpec, log, toolkit());
    first.hooks["frmFirst.Load"] = [&] {
        toolkit().SetTopMost(first.live(), 0);
        log.push_back(first.live().visible() ? "shown in Load" : "hidden in Load");
    };
    ASSERT_TRUE(toolkit().Start(first));
    EXPECT_THAT(Take(), ElementsAre("frmFirst.Load", "frmFirst.Activate", "txtEarly.GotFocus focus=txtEarly",
                                    "shown in Load"));
}

// EndProgram does not come back to its caller: the hook's next line must leave no entry, and Start
// reports false.
TEST_F(WindowTest, EndProgramInLoadEndsAtOnceWithoutShowingOrUnloading) {
    RecordingForm first(kFirstSpec, log, toolkit());
    first.hooks["frmFirst.Load"] = [&] {
        toolkit().EndProgram();
        log.push_back("EndProgram returned");
    };
    EXPECT_FALSE(toolkit().Start(first));
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_THAT(Take(), ElementsAre("frmFirst.Load"));
}

// A start-up Load that closes its own window has ended the program just as
// EndProgram would, except that its Unload runs: Start says so.
TEST_F(WindowTest, CloseFormInLoadEndsTheProgramAndStartSaysSo) {
    RecordingForm first(kFirstSpec, log, toolkit());
    // Unlike EndProgram, CloseForm returns to the handler, with Ended already true. The window
    // stays attached until Load is over.
    first.hooks["frmFirst.Load"] = [&] {
        toolkit().CloseForm(first.live());
        log.push_back(toolkit().Ended() ? "ended in Load" : "still running in Load");
    };
    EXPECT_FALSE(toolkit().Start(first));
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(toolkit().MainForm(), nullptr);
    EXPECT_THAT(Take(), ElementsAre("frmFirst.Load", "frmFirst.Unload", "ended in Load"));
    EXPECT_EQ(first.detachCount(), 1) << "detached once Load has returned";
}

TEST_F(WindowTest, SessionEndWithADialogOpenRunsOnlyItsHandlerAndLeavesNothingToAnswer) {
    StartMain();
    // Set directly on the live window, so it must follow StartMain, which loads it.
    mainWindow().onSessionEnd = [this] { log.push_back("frmTest.SessionEnd"); };
    // The handler goes on running after the session has ended. Its ShowMessage must then return No
    // at once, though no answer was queued, and its second ShowModal must return without attaching
    // the dialog.
    mainForm->hooks["mfOpen.Click"] = [this] {
        toolkit().ShowModal(*dialog);
        log.push_back("ShowModal returned");
        const Answer answer = toolkit().ShowMessage(u"終了しますか？", MessageKind::Question);
        log.push_back(answer == Answer::No ? "answered No" : "answered something else");
        toolkit().ShowModal(*dialog);
    };
    driver().WhenModalActive([this](Form&) {
        Take();
        // EndSession returns into the script while the dialog's ShowModal is still on the stack.
        // That call returns only after the script has finished, which fixes the order of the two
        // "returned" entries.
        driver().EndSession();
        log.push_back("EndSession returned");
    });
    driver().ChooseMenu(mainWindow(), "mfOpen");
    // No Unload, LostFocus or Activate: the windows go without a word.
    EXPECT_THAT(Take(), ElementsAre("frmTest.SessionEnd", "EndSession returned", "ShowModal returned", "answered No"));
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(toolkit().MainForm(), nullptr);
    EXPECT_THAT(driver().Messages(), IsEmpty()) << "no box came up after the end";
    EXPECT_EQ(dialog->attachCount(), 1) << "no dialog opens after the end";
}

// The rules see only what happens between this program's own windows: a
// visit to another program is no activation, and the focused control keeps
// its focus through it, in the start-up window and in a dialog.
TEST_F(WindowTest, SwitchingToAnotherProgramAndBackRaisesNothing) {
    StartMain();
    driver().Press(Key::Tab);  // the focus to keep is not the first control's
    Take();
    driver().SwitchToAnotherProgramAndBack();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(driver().ActiveFormName(), "frmTest");
    EXPECT_EQ(driver().FocusedName(), "txtB");
    EXPECT_EQ(toolkit().FocusedControl(mainWindow()), &mainControl("txtB"));
    // The program takes input again where it left off.
    driver().Type(u"7");
    EXPECT_THAT(Take(), ElementsAre("txtB.Change=7"));

    mainForm->hooks["mfOpen.Click"] = [this] { toolkit().ShowModal(*dialog); };
    driver().WhenModalActive([this](Form& form) {
        // Moves the focus off the dialog's first control, so that a focus merely reset on return
        // would be noticed.
        driver().Click(form, "chkD");
        Take();
        driver().SwitchToAnotherProgramAndBack();
        EXPECT_THAT(Take(), IsEmpty()) << "in the dialog";
        EXPECT_EQ(driver().ActiveFormName(), "frmDlg");
        EXPECT_EQ(driver().FocusedName(), "chkD");
        driver().Click(form, "cmdClose");
    });
    driver().ChooseMenu(mainWindow(), "mfOpen");
    // The dialog's visit elsewhere must not disturb the owner either: closing it still gives the
    // focus back to txtB.
    EXPECT_EQ(driver().ActiveFormName(), "frmTest");
    EXPECT_EQ(driver().FocusedName(), "txtB");
}

// The values must read back exactly, not rounded to pixels. At 15 units a pixel, 1234 is about
// 82.3 pixels; a position recomputed from 82 whole pixels would read 1230.
TEST_F(WindowTest, OuterGeometryReadsBackWhatWasSet) {
    StartMain();
    Form& form = mainWindow();
    form.setSize(5460, 4365);
    form.setLeft(1234);
    form.setTop(2345);
    EXPECT_DOUBLE_EQ(form.width(), 5460);
    EXPECT_DOUBLE_EQ(form.height(), 4365);
    EXPECT_DOUBLE_EQ(form.left(), 1234);
    EXPECT_DOUBLE_EQ(form.top(), 2345);
    // The run of three spaces must survive as well.
    form.setCaption(u"PRTintwise for Windows   Version 1.00");
    EXPECT_EQ(form.caption(), u"PRTintwise for Windows   Version 1.00");
}

}  // namespace
}  // namespace prt::forms::contract
