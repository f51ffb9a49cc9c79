// The clipboard commands copy the boxes' texts exactly as they stand at the
// click, and choosing a menu entry moves no focus.
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Key;

class Clipboard : public Scenario {
protected:
    // Sets the colour that the tests share, 255, 128, 0 or #FF8000, and then returns the focus to
    // txtR so that a menu command that moved it would be noticed.
    void SetUp() override {
        ASSERT_TRUE(Start());
        SetChannel("txtR", u"255");
        SetChannel("txtG", u"128");
        SetChannel("txtB", u"0");
        User().Click(Main(), "txtR");
    }
    // Selecting everything first makes the typed value replace the old text instead of being added
    // to it. The focus stays in the box that was set.
    void SetChannel(std::string_view box, std::u16string_view value) {
        User().Click(Main(), box);
        User().Press(Key::SelectAll);
        User().Type(value);
    }
};

TEST_F(Clipboard, EachCopyCommandPutsItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"mchtml", "#FF8000"}, {"mcrgb", "RGB(255, 128, 0)"}, {"mcr", "255"}, {"mcg", "128"}, {"mcb", "0"},
    };
    for (const auto& [entry, text] : cases) {
        SCOPED_TRACE(entry);
        User().ChooseMenu(Main(), entry);
        EXPECT_FALSE(User().ClipboardEmpty());
        EXPECT_EQ(Utf8(User().ClipboardText()), text);
        EXPECT_EQ(User().FocusedName(), "txtR");
    }
    EXPECT_TRUE(TakeMessages().empty());
}

// The commands read the boxes, not the accepted values, so the emptied red box leaves a gap in
// "RGB(, 128, 0)". The HTML box still shows the last accepted colour, so its copy is complete.
TEST_F(Clipboard, AnEmptiedBoxIsCopiedEmptyAndStaysEmptyAndFocused) {
    User().Press(Key::SelectAll);
    User().Press(Key::Backspace);
    User().ChooseMenu(Main(), "mcrgb");
    EXPECT_EQ(Utf8(User().ClipboardText()), "RGB(, 128, 0)");
    User().ChooseMenu(Main(), "mcr");
    EXPECT_EQ(Utf8(User().ClipboardText()), "");
    EXPECT_EQ(User().FocusedName(), "txtR");
    EXPECT_EQ(Utf8(MainControl("txtR").text()), "") << "no focus change refilled it";
    User().ChooseMenu(Main(), "mchtml");
    EXPECT_EQ(Utf8(User().ClipboardText()), "#FF8000");
}

TEST_F(Clipboard, AYellowCodeIsCopiedAsTyped) {
    User().Click(Main(), "txtHtml");
    User().Press(Key::SelectAll);
    User().Type(u"#12");
    User().ChooseMenu(Main(), "mchtml");
    EXPECT_EQ(Utf8(User().ClipboardText()), "#12");
    EXPECT_EQ(User().FocusedName(), "txtHtml");
    // Colours hold red in the lowest byte and blue in the highest, so 0x00FFFF is full red and
    // green, which is yellow.
    EXPECT_EQ(MainControl("txtHtml").backColour(), 0x00FFFF) << "still yellow: the lost-focus rule did not run";
    EXPECT_EQ(Utf8(MainControl("txtHtml").text()), "#12");
}

// The second copy replaces the first instead of adding to it. Clearing affects the clipboard
// alone: the colour and the focus stay, and a later copy fills the clipboard again.
TEST_F(Clipboard, ClearEmptiesAndTheLastCopyWins) {
    User().ChooseMenu(Main(), "mcr");
    User().ChooseMenu(Main(), "mcg");
    EXPECT_EQ(Utf8(User().ClipboardText()), "128");
    User().ChooseMenu(Main(), "mccl");
    EXPECT_TRUE(User().ClipboardEmpty());
    EXPECT_EQ(User().FocusedName(), "txtR");
    ExpectMainColour(Main(), User(), 255, 128, 0);
    User().ChooseMenu(Main(), "mchtml");
    EXPECT_FALSE(User().ClipboardEmpty());
    EXPECT_EQ(Utf8(User().ClipboardText()), "#FF8000");
}

}  // namespace
}  // namespace prt::scenario
