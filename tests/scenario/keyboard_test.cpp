// The keyboard as a user of the Windows program has it: access keys in the
// menus, the two keys that two entries share each (A on the menu bar, R in
// the clipboard drop-down), and Enter on buttons and in text boxes.
#include "tests/scenario/harness.h"

#include "store/color_list.h"
#include "store/settings.h"

namespace prt::scenario {
namespace {

using forms::Answer;
using forms::Form;
using forms::Key;

class Keyboard : public Scenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        SetChannel("txtR", u"12");
        SetChannel("txtG", u"34");
        SetChannel("txtB", u"56");
        User().Click(Main(), "txtG");
    }
    void SetChannel(std::string_view box, std::u16string_view value) {
        User().Click(Main(), box);
        User().Press(Key::SelectAll);
        User().Type(value);
    }
    // The keys, expected to open `dialog`, which is then closed.
    void ExpectDialog(std::string_view keys, const std::string& dialog) {
        bool opened = false;
        User().WhenModalActive([&](Form& form) {
            opened = true;
            EXPECT_EQ(form.name(), dialog);
            User().CloseBox(form);
        });
        User().PressKeys(keys);
        EXPECT_TRUE(opened) << keys << " opened no dialog";
        EXPECT_EQ(User().ActiveFormName(), "frmMain");
    }
    // Nothing typed into the focused box, which kept the focus.
    void ExpectBoxesUntouched() {
        EXPECT_EQ(User().FocusedName(), "txtG");
        ExpectMainColour(Main(), User(), 12, 34, 56);
    }
};

TEST_F(Keyboard, AltAOpensTheApplicationMenuEveryTime) {
    // Two menu-bar entries have the key A; pressed from outside the menus it
    // always means the first, ｱﾌﾟﾘｹｰｼｮﾝ, whose O is the settings dialog.
    for (const char* keys : {"Alt+A O", "Alt+A O", "Alt+A O", "Alt A O", "Alt+A O"}) {
        SCOPED_TRACE(keys);
        ExpectDialog(keys, "frmSettei");
    }
    ExpectBoxesUntouched();
}

TEST_F(Keyboard, ASharedKeyInTheMenusMovesToTheNextEntryWithItAndEnterChooses) {
    const struct {
        const char* keys;
        const char* dialog;
    } cases[] = {
        // The first A opens ｱﾌﾟﾘｹｰｼｮﾝ as Alt+A does; the next goes on to
        // ﾊﾞｰｼﾞｮﾝ情報 and waits for Enter; one more comes back round.
        {"Alt A A Enter", "frmAbout"},
        {"Alt+A A Enter", "frmAbout"},
        {"Alt A A A O", "frmSettei"},
        {"Alt+I A", "frmHozon"},  // 色情報's own A is one entry: it runs
        {"Alt Right Right Right Enter", "frmAbout"},
        {"Alt Right Down Down Enter", "frmInfo"},
        // From an open drop-down Right opens the next ones, and on the
        // entry that has none it stops there, lit, until Enter runs it.
        {"Alt+A Right Right Right Enter", "frmAbout"},
        {"Alt+I Right Right Enter", "frmAbout"},
        // With Alt held in an open drop-down the key counts as pressed
        // alone: 色情報's A runs, a drop-down without one moves on along
        // the menu bar.
        {"Alt+I Alt+A", "frmHozon"},
        {"Alt+A Alt+A Enter", "frmAbout"},
        {"Alt+C Alt+A Enter", "frmAbout"},
        {"Alt+C Alt+A Alt+A O", "frmSettei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ExpectDialog(c.keys, c.dialog);
    }
    ExpectBoxesUntouched();
}

// F10 is the menu bar's other key: it does what Alt alone does, into the
// menus and, pressed again there, out of them.
TEST_F(Keyboard, F10EntersAndLeavesTheMenusAsAltDoes) {
    const struct {
        const char* keys;
        const char* dialog;
    } cases[] = {
        {"F10 A O", "frmSettei"},
        {"F10 Down O", "frmSettei"},
        {"F10 Right Right Right Enter", "frmAbout"},
        {"F10 Right Down Down Enter", "frmInfo"},
        {"F10 F10 F10 A O", "frmSettei"},
        {"Alt+C F10 F10 A O", "frmSettei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ExpectDialog(c.keys, c.dialog);
    }
    ExpectBoxesUntouched();
    for (const char* keys : {"F10 F10 7", "Alt+I F10 7", "F10 Down F10 7"}) {
        SCOPED_TRACE(keys);
        SetChannel("txtG", u"3");
        User().PressKeys(keys);
        EXPECT_EQ(Utf8(MainControl("txtG").text()), "37") << "the key after the menus closed is the box's";
        EXPECT_EQ(User().FocusedName(), "txtG");
    }
}

TEST_F(Keyboard, TheClipboardDropDownsSharedRWaitsForEnter) {
    const std::pair<const char*, const char*> cases[] = {
        {"Alt+C R Enter", "RGB(12, 34, 56)"},
        {"Alt+C R R Enter", "12"},
        {"Alt+C R R R Enter", "RGB(12, 34, 56)"},
        {"Alt+C H", "#0C2238"},
        {"Alt C G", "34"},
        {"Alt+C Down Down Enter", "12"},  // over the separator
    };
    for (const auto& [keys, text] : cases) {
        SCOPED_TRACE(keys);
        User().ChooseMenu(Main(), "mccl");
        User().PressKeys(keys);
        EXPECT_EQ(Utf8(User().ClipboardText()), text);
    }
    ExpectBoxesUntouched();
}

TEST_F(Keyboard, EscLeavesTheMenusStepByStepAndTheKeysGoBackToTheBox) {
    User().ChooseMenu(Main(), "mccl");
    User().PressKeys("Alt+C R Escape Escape");
    User().PressKeys("Alt Escape");
    EXPECT_TRUE(User().ClipboardEmpty()) << "nothing was chosen";
    ExpectBoxesUntouched();
    // Closed again, a key is typed at the caret.
    SetChannel("txtG", u"3");
    User().PressKeys("Alt+C Escape Escape 7");
    EXPECT_EQ(Utf8(MainControl("txtG").text()), "37");
    EXPECT_EQ(MainControl("hsG").value(), 37);
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonAndNothingInATextBox) {
    InDialog("mis", [&](Form& dialog) {
        User().Type(u"abc");
        User().PressKeys("Enter");
        EXPECT_EQ(User().ActiveFormName(), "frmHozon") << "Enter in the name box pressed a button";
        User().Press(Key::Tab);
        EXPECT_EQ(User().FocusedName(), "cmdOk");
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Press(Key::Enter);
        EXPECT_NE(User().ActiveFormName(), "frmHozon") << "Enter on 保存 did not save";
        if (User().ActiveFormName() == "frmHozon") User().Click(dialog, "cmdCancel");
    });
    EXPECT_EQ(TheProgram().List().Count, 1);
    InDialog("mas", [&](Form& dialog) {
        User().Click(dialog, "chkFront");
        User().Press(Key::Enter);
        EXPECT_EQ(User().ActiveFormName(), "frmSettei") << "Enter on a check box pressed a button";
        for (int tabs = 0; tabs < 20 && User().FocusedName() != "cmdCan"; ++tabs) User().Press(Key::Tab);
        ASSERT_EQ(User().FocusedName(), "cmdCan");
        User().Press(Key::Enter);
        EXPECT_NE(User().ActiveFormName(), "frmSettei") << "Enter on Cancel did not close the dialog";
        if (User().ActiveFormName() == "frmSettei") User().CloseBox(dialog);
    });
    EXPECT_EQ(TheProgram().Settings().Front, 0) << "Cancel keeps the old settings";
}

}  // namespace
}  // namespace prt::scenario
