// Focus on Qt: dialogs send a fake FocusIn before the old control's
// FocusOut, menus send Popup and MenuBar focus events, Alt moves the real
// focus to the menu bar. None of it may reach the rules.
#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

// Checks that focus changes made by dialogs, menus and message boxes reach the forms layer as one
// exact sequence of notifications. Each test first clicks txtB to give the focus a known place,
// then calls Take to drop what start-up and the click have logged. A second Take after the action
// returns the new entries alone, compared whole and in order, so an extra or missing notification
// fails the test.
class FocusTrap : public QtTrapTest {};

TEST_F(FocusTrap, ADialogTakesTheFocusOnceAndGivesItBackOnce) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    OpenDialogFrom("mfOpen");
    Take();
    // Queued before the menu choice, which does not return until this script has closed the
    // dialog.
    user().WhenModalActive([&](forms::Form& shown) {
        EXPECT_EQ(toolkit().FocusedControl(mainWindow()), nullptr) << "the owner is not active";
        ASSERT_NE(toolkit().FocusedControl(shown), nullptr);
        EXPECT_EQ(toolkit().FocusedControl(shown)->name(), "txtD");
        user().Click(shown, "cmdClose");
    });
    user().ChooseMenu(mainWindow(), "mfOpen");
    // The name after `>` is where the focus went: cmdClose within the dialog, none when it leaves
    // the window.
    EXPECT_EQ(Take(), (Log{"frmDlg.Load", "txtB.LostFocus>none", "frmDlg.Activate", "txtD.GotFocus",
                           "txtD.LostFocus>cmdClose", "cmdClose.GotFocus", "cmdClose.Click", "frmDlg.Unload",
                           "cmdClose.LostFocus>none", "frmTest.Activate", "txtB.GotFocus"}));
    EXPECT_EQ(user().FocusedName(), "txtB");
}

TEST_F(FocusTrap, AMenuChoiceRaisesNoFocusNotification) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    std::string focusedInHandler;
    mainWindow().onMenu("mfPlain", [&] {
        forms::Control* now = toolkit().FocusedControl(mainWindow());
        focusedInHandler = now ? std::string(now->name()) : "none";
    });
    Take();
    user().ChooseMenu(mainWindow(), "mfPlain");
    EXPECT_EQ(focusedInHandler, "txtB");
    EXPECT_TRUE(Take().empty());
}

TEST_F(FocusTrap, AltOnTheMenuBarIsNoFocusChange) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    Take();
    QWidget* window = WindowOf(mainWindow());
    // Sent to the window handle rather than to txtB, so that Qt routes the key itself.
    QTest::keyClick(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::processEvents();
    forms::Control* now = toolkit().FocusedControl(mainWindow());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->name(), "txtB");
    // Back from the menu bar to the box.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(user().FocusedName(), "txtB");
    EXPECT_TRUE(Take().empty());
}

TEST_F(FocusTrap, AMessageBoxTakesTheFocusAndGivesItBack) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    // Starts as Ok, so a final No can only come from the scripted answer.
    forms::Answer answer = forms::Answer::Ok;
    mainWindow().onMenu("mfPlain", [&] {
        answer = toolkit().ShowMessage(u"よろしいですか？", forms::MessageKind::Question);
        forms::Control* now = toolkit().FocusedControl(mainWindow());
        // Logged among the notifications to show that txtB has the focus back before ShowMessage
        // returns to the handler.
        log.push_back(std::string("after box: ") + (now ? std::string(now->name()) : "none"));
    });
    Take();
    user().AnswerNextMessage(forms::Answer::No);
    user().ChooseMenu(mainWindow(), "mfPlain");
    EXPECT_EQ(answer, forms::Answer::No);
    EXPECT_EQ(Take(), (Log{"txtB.LostFocus>none", "frmTest.Activate", "txtB.GotFocus", "after box: txtB"}));
}

}  // namespace
}  // namespace prt::qtk::trap
