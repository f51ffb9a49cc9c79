// The settings dialog: the options shown at each opening, the start-colour
// boxes' own rule, and what 設定 stores and applies at once.
#include "tests/scenario/harness.h"

#include "store/settings.h"

namespace prt::scenario {
namespace {

using forms::Form;
using forms::Key;

// Opens the settings dialog from the main window's menu, works it with clicks and keys, and checks
// what reaches the controls, the settings in memory, the main window and the ini. The callback
// given to InDialog closes the dialog itself, through cmdOk, cmdCan or the close box, and the
// checks after it see what was stored. Tests that need other starting values write an ini before
// Start. The order of kChecks is shared with the expected ticks and with the first six values of
// Fields.
constexpr const char* kChecks[] = {"chkSet", "chkEnd", "chkKakunin", "chkWindow", "chkWindowRGB", "chkFront"};
// These seven are enabled by optSet and disabled by optDef as one group.
constexpr const char* kColourControls[] = {"Label1", "Label2", "Label3", "cmdNowCol", "txtR", "txtG", "txtB"};

// Puts the settings in one fixed order, so that a single comparison covers all ten. The first six
// follow kChecks, then come StartRGB and the three channels: {0, 1, 1, 0, 0, 0, 1, 12, 0, 255} is
// the default options with a start colour of 12, 0, 255.
std::vector<std::int16_t> Fields(const AppSettings& s) {
    return {s.Set, s.EndDialog, s.KDialog, s.WindowSet, s.WindowRGB, s.Front, s.StartRGB, s.StartR, s.StartG, s.StartB};
}

class SetteiDialog : public Scenario {
protected:
    AppSettings& Settings() { return TheProgram().Settings(); }
    // Selecting everything first makes the typed text replace the old one instead of joining it.
    // The colour boxes are disabled after a default start, so callers click optSet before this.
    void TypeOver(Form& dialog, std::string_view box, std::u16string_view text) {
        User().Click(dialog, box);
        User().Press(Key::SelectAll);
        User().Type(text);
    }
};

TEST_F(SetteiDialog, TheFirstOpeningShowsTheDefaults) {
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.caption()), "ｱﾌﾟﾘｹｰｼｮﾝの設定");
        // In the order of kChecks: chkEnd and chkKakunin are ticked at first, the other four are
        // not.
        const int ticked[] = {0, 1, 1, 0, 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(dialog.control(kChecks[i]).value(), ticked[i]) << kChecks[i];
        EXPECT_EQ(dialog.control("optDef").value(), 1);
        EXPECT_EQ(dialog.control("optSet").value(), 0);
        for (const char* name : kColourControls) EXPECT_FALSE(dialog.control(name).enabled()) << name;
        for (const char* box : {"txtR", "txtG", "txtB"}) EXPECT_EQ(Utf8(dialog.control(box).text()), "0");
        EXPECT_EQ(User().FocusedName(), "chkEnd");
        User().Click(dialog, "cmdCan");
    });
    EXPECT_EQ(User().ActiveFormName(), "frmMain");
}

TEST_F(SetteiDialog, StartColourBoxesKeepAcceptedTextsAsTypedAndOkStoresTheirValues) {
    const struct {
        const char* what;
        std::u16string keys;
        // Needs one entry per character of keys, since the loop uses the same index for both. The
        // text " 12 " has four keys and so four entries, the first of them empty because a lone
        // blank is trimmed.
        std::vector<std::string> shown;  // after each key
        // Halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4.
        std::int16_t stored;
    } cases[] = {
        // First, while the last accepted value is still the 0 of the first
        // opening; each later opening starts from the value stored before.
        {"a minus is refused at once", u"-", {"0"}, 0},
        {"2, 5, 6: 256 is refused", u"256", {"2", "25", "25"}, 25},
        {"12a ends with 12", u"12a", {"1", "12", "12"}, 12},
        {"007 stays as typed", u"007", {"0", "00", "007"}, 7},
        {"2.5 stores 2", u"2.5", {"2", "2.", "2.5"}, 2},
        {"3.5 stores 4", u"3.5", {"3", "3.", "3.5"}, 4},
        {"blanks around 12 are trimmed", u" 12 ", {"", "1", "12", "12"}, 12},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InDialog("mas", [&](Form& dialog) {
            User().Click(dialog, "optSet");
            for (const char* name : kColourControls) EXPECT_TRUE(dialog.control(name).enabled()) << name;
            User().Click(dialog, "txtR");
            User().Press(Key::SelectAll);
            // The box may stand empty while it has the focus, but that does not count as an
            // accepted value: a minus typed now brings back 0, not an empty text.
            User().Press(Key::Backspace);
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                // One key at a time, because the rule acts on every change. For 256 the box shows
                // 2, then 25, and the 6 is refused, which leaves 25.
                User().Type(c.keys.substr(i, 1));
                EXPECT_EQ(Utf8(dialog.control("txtR").text()), c.shown[i]) << "after key " << i + 1;
            }
            forms::Control& box = dialog.control("txtR");
            // A refused key puts the old text back, and the caret has to end up behind it, or the
            // next key would land in the wrong place.
            EXPECT_EQ(box.selStart(), static_cast<int>(box.text().size()));
            User().Click(dialog, "cmdOk");
        });
        EXPECT_EQ(Settings().StartRGB, 1);
        EXPECT_EQ(Settings().StartR, c.stored);
        // The stored value is the box's last accepted one at the next opening.
        InDialog("mas", [&](Form& dialog) {
            User().Click(dialog, "txtR");
            User().Press(Key::SelectAll);
            // The x replaces the selected text and is refused, which makes the box show its last
            // accepted value. After 3.5 that is "4" and after 007 it is "7": the stored number
            // comes back, not the text once typed.
            User().Type(u"x");
            EXPECT_EQ(Utf8(dialog.control("txtR").text()), std::to_string(c.stored));
            User().Click(dialog, "cmdCan");
        });
    }
    // The start colours stored in the loop leave the running main window black.
    ExpectMainColour(Main(), User(), 0, 0, 0);
}

TEST_F(SetteiDialog, AClearedBoxGetsItsLastValueBackWhenOkTakesTheFocus) {
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        User().Click(dialog, "optSet");
        TypeOver(dialog, "txtG", u"25");
        User().Press(Key::SelectAll);
        User().Press(Key::Backspace);
        EXPECT_EQ(Utf8(dialog.control("txtG").text()), "");
        // The click moves the focus before OK stores anything. That order matters: leaving the box
        // restores 25, while storing first would meet an empty text.
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(Settings().StartG, 25);
}

TEST_F(SetteiDialog, TheBlackStartColourIgnoresTheBoxes) {
    IniValues ini;
    ini.StartRGB = "1";
    ini.R = "10";
    ini.G = "20";
    ini.B = "30";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        EXPECT_EQ(dialog.control("optSet").value(), 1);
        for (const char* name : kColourControls) EXPECT_TRUE(dialog.control(name).enabled()) << name;
        EXPECT_EQ(Utf8(dialog.control("txtB").text()), "30");
        User().Click(dialog, "optDef");
        for (const char* name : kColourControls) EXPECT_FALSE(dialog.control(name).enabled()) << name;
        EXPECT_EQ(Utf8(dialog.control("txtB").text()), "30") << "disabling keeps the texts";
        User().Click(dialog, "cmdOk");
    });
    // Choosing black stores 0 for all three channels, although the boxes still show 10, 20 and 30
    // when OK is clicked.
    EXPECT_EQ(Fields(Settings()), (std::vector<std::int16_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The start colour applies from the next start only.
    ExpectMainColour(Main(), User(), 10, 20, 30);
}

TEST_F(SetteiDialog, StoredValuesTheBoxesCannotShowAreReplaced) {
    IniValues ini;
    ini.EndDialog = "2";
    ini.KDialog = "-1";
    ini.StartRGB = "5";
    ini.R = "300";
    ini.G = "40";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        EXPECT_EQ(dialog.control("chkEnd").value(), 0) << "2 shows cleared";
        EXPECT_EQ(dialog.control("chkKakunin").value(), 0) << "-1 shows cleared";
        EXPECT_EQ(dialog.control("optSet").value(), 1) << "any StartRGB but 0 means a colour of its own";
        EXPECT_EQ(Utf8(dialog.control("txtR").text()), "0") << "300 is refused";
        EXPECT_EQ(Utf8(dialog.control("txtG").text()), "40");
        User().Click(dialog, "cmdOk");
    });
    // OK stores what the controls show, so opening the dialog and confirming it without an edit
    // already changes the settings: 2 and -1 become 0, StartRGB 5 becomes 1, R 300 becomes 0, and
    // G keeps its 40.
    EXPECT_EQ(Fields(Settings()), (std::vector<std::int16_t>{0, 0, 0, 0, 0, 0, 1, 0, 40, 0}));
}

TEST_F(SetteiDialog, OkAppliesChannelColouringAndFrontAtOnce) {
    ASSERT_TRUE(Start());
    const struct {
        bool tick;
        forms::Colour red, green, blue;
    } passes[] = {{true, 0x0000FF, 0x00FF00, 0xFF0000}, {false, 0, 0, 0}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.tick ? "ticked" : "cleared");
        InDialog("mas", [&](Form& dialog) {
            User().Click(dialog, "chkWindowRGB");
            User().Click(dialog, "chkFront");
            EXPECT_EQ(dialog.control("chkFront").value(), pass.tick ? 1 : 0);
            User().Click(dialog, "cmdOk");
        });
        EXPECT_EQ(Settings().WindowRGB, pass.tick ? 1 : 0);
        EXPECT_EQ(Settings().Front, pass.tick ? 1 : 0);
        EXPECT_EQ(User().IsTopMost(Main()), pass.tick);
        EXPECT_EQ(MainControl("txtR").foreColour(), pass.red);
        EXPECT_EQ(MainControl("Label1").foreColour(), pass.red);
        EXPECT_EQ(MainControl("txtG").foreColour(), pass.green);
        EXPECT_EQ(MainControl("Label2").foreColour(), pass.green);
        EXPECT_EQ(MainControl("txtB").foreColour(), pass.blue);
        EXPECT_EQ(MainControl("Label3").foreColour(), pass.blue);
        // Dialogs follow the stored option when they are activated.
        InDialog("mih", [&](Form& dialog) {
            EXPECT_EQ(User().IsTopMost(dialog), pass.tick);
            User().Click(dialog, "cmdCan");
        });
    }
}

TEST_F(SetteiDialog, CancelChangesNothing) {
    ASSERT_TRUE(Start());
    const std::vector<std::int16_t> before = Fields(Settings());
    InDialog("mas", [&](Form& dialog) {
        // Toggles all six options, so that even one of them stored in spite of Cancel would make
        // the comparison below fail.
        for (const char* name : kChecks) User().Click(dialog, name);
        User().Click(dialog, "optSet");
        TypeOver(dialog, "txtR", u"99");
        User().Click(dialog, "cmdCan");
    });
    EXPECT_EQ(Fields(Settings()), before);
    EXPECT_FALSE(User().IsTopMost(Main()));
    EXPECT_EQ(MainControl("Label1").foreColour(), 0);
    ExpectMainColour(Main(), User(), 0, 0, 0);
}

TEST_F(SetteiDialog, TheShownColourButtonCopiesTheMainWindowsBoxes) {
    ASSERT_TRUE(Start());
    const std::pair<const char*, std::u16string_view> values[] = {{"txtR", u"12"}, {"txtG", u"0"}, {"txtB", u"255"}};
    for (const auto& [box, value] : values) {
        User().Click(Main(), box);
        User().Press(Key::SelectAll);
        User().Type(value);
    }
    InDialog("mas", [&](Form& dialog) {
        // cmdNowCol belongs to the controls that optDef disables, so a colour of its own has to be
        // chosen first.
        User().Click(dialog, "optSet");
        User().Click(dialog, "cmdNowCol");
        EXPECT_EQ(Utf8(dialog.control("txtR").text()), "12");
        EXPECT_EQ(Utf8(dialog.control("txtG").text()), "0");
        EXPECT_EQ(Utf8(dialog.control("txtB").text()), "255");
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(Fields(Settings()), (std::vector<std::int16_t>{0, 1, 1, 0, 0, 0, 1, 12, 0, 255}));
}

TEST_F(SetteiDialog, OptionsKeptWithSetReachTheNextStart) {
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        // Set goes from 0 to 1 here; without it the exit would write the defaults and none of the
        // other changes would reach the restart.
        User().Click(dialog, "chkSet");
        User().Click(dialog, "chkEnd");
        User().Click(dialog, "chkWindowRGB");
        User().Click(dialog, "optSet");
        TypeOver(dialog, "txtR", u"10");
        TypeOver(dialog, "txtG", u"20");
        TypeOver(dialog, "txtB", u"30");
        User().Click(dialog, "cmdOk");
    });
    // No answer is given, because chkEnd went from 1 to 0 above and the exit no longer asks.
    CloseMain(std::nullopt);
    EXPECT_TRUE(TakeMessages().empty()) << "the quit question was switched off";
    // WindowSet stays 0, so the position in the file is the default one and can be taken from
    // DefaultIni.
    IniValues expected = DefaultIni(Services());
    expected.Set = "1";
    expected.EndDialog = "0";
    expected.WindowRGB = "1";
    expected.StartRGB = "1";
    expected.R = "10";
    expected.G = "20";
    expected.B = "30";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(expected));

    ASSERT_TRUE(Restart());
    ExpectMainColour(Main(), User(), 10, 20, 30);
    EXPECT_EQ(MainControl("Label1").foreColour(), 0x0000FF);
}

TEST_F(SetteiDialog, EnterAndEscPressNoButton) {
    ASSERT_TRUE(Start());
    InDialog("mas", [&](Form& dialog) {
        // Leaves an unsaved change behind: had Enter pressed the OK button, Front would be 1 at
        // the end.
        User().Click(dialog, "chkFront");
        User().Press(Key::Enter);
        User().Press(Key::Escape);
        EXPECT_EQ(User().ActiveFormName(), "frmSettei");
        User().CloseBox(dialog);
    });
    EXPECT_EQ(Settings().Front, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace prt::scenario
