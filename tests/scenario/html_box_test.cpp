// The HTML box: a code typed there sets the channels once it is complete;
// an incomplete or invalid code only turns the box yellow.
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Key;

// Colours have red in the lowest byte, so 0x00FFFF is full red and full green, which is yellow.
constexpr forms::Colour kWhite = 0xFFFFFF;
constexpr forms::Colour kYellow = 0x00FFFF;

class HtmlBox : public Scenario {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so the tests may rely on a
    // running program.
    void SetUp() override { ASSERT_TRUE(Start()); }
    forms::Control& Html() { return MainControl("txtHtml"); }
    // Leaves the old code selected, so the next key or paste replaces it.
    void TypeOverHtml() {
        User().Click(Main(), "txtHtml");
        User().Press(Key::SelectAll);
    }
};

TEST_F(HtmlBox, ALowerCaseCodeIsUpperCasedAsTypedAndAppliedAtTheSeventhKey) {
    TypeOverHtml();
    const std::u16string typed = u"#ff0080";
    const char* shown[] = {"#", "#F", "#FF", "#FF0", "#FF00", "#FF008", "#FF0080"};
    // One key at a time, to see each state in between. After keys one to six the box is yellow and
    // the channels stay 0; the seventh completes FF, 00, 80, which is 255, 0, 128.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        User().Type(typed.substr(i, 1));
        EXPECT_EQ(Utf8(Html().text()), shown[i]);
        EXPECT_EQ(Html().selStart(), static_cast<int>(i + 1)) << "the caret stays where the key went";
        if (i + 1 < typed.size()) {
            EXPECT_EQ(Html().backColour(), kYellow);
            EXPECT_EQ(Utf8(MainControl("txtR").text()), "0") << "channels wait for a whole code";
            EXPECT_EQ(User().DrawnColour(Main(), "picCol"), 0);
        }
    }
    EXPECT_EQ(Html().backColour(), kWhite);
    ExpectMainColour(Main(), User(), 255, 0, 128);
    EXPECT_EQ(User().FocusedName(), "txtHtml");
}

TEST_F(HtmlBox, ACodeWithABadLastCharacterChangesNothingButTheBackground) {
    // No click is needed first: after start-up the focus is in txtR, so this sets red to 90.
    User().Press(Key::SelectAll);
    User().Type(u"90");
    ExpectMainColour(Main(), User(), 90, 0, 0);

    TypeOverHtml();
    User().Type(u"#12345G");
    EXPECT_EQ(Utf8(Html().text()), "#12345G");
    EXPECT_EQ(Html().backColour(), kYellow);
    EXPECT_EQ(Utf8(MainControl("txtR").text()), "90");
    EXPECT_EQ(MainControl("hsR").value(), 90);
    // With green and blue at 0 the drawn colour is simply the red value.
    EXPECT_EQ(User().DrawnColour(Main(), "picCol"), 90);

    User().Click(Main(), "txtR");
    // 90 is 5A in hex, so the rejected text gives way to the code of the unchanged channels.
    EXPECT_EQ(Utf8(Html().text()), "#5A0000") << "leaving the box rewrites the current code";
    EXPECT_EQ(Html().backColour(), kYellow) << "and it stays yellow until a valid code is typed";
    ExpectMainColour(Main(), User(), 90, 0, 0);

    TypeOverHtml();
    User().Type(u"#0a0B0c");
    EXPECT_EQ(Html().backColour(), kWhite);
    ExpectMainColour(Main(), User(), 10, 11, 12);
}

TEST_F(HtmlBox, ACodeCompletedInsideTheBoxKeepsTheCaretThere) {
    // While the box has the focus the channel boxes' refresh leaves it alone;
    // a rewrite from there would throw the caret to the end.
    TypeOverHtml();
    User().Type(u"#0");
    // The caret moves between "#" and "0", so the paste makes "#" + "40506" + "0". It ends at 1 +
    // 5 = 6, one short of the end, which is how a caret thrown to the end would be noticed.
    User().Press(Key::Left);
    User().Paste(u"40506");
    EXPECT_EQ(Utf8(Html().text()), "#405060");
    EXPECT_EQ(Html().selStart(), 6);
    EXPECT_EQ(Html().backColour(), kWhite);
    ExpectMainColour(Main(), User(), 64, 80, 96);
}

TEST_F(HtmlBox, ChannelEditsAfterAValidCodeKeepTheCodeInStep) {
    TypeOverHtml();
    User().Type(u"#102030");
    User().Click(Main(), "txtB");
    User().Press(Key::SelectAll);
    User().Type(u"255");
    // Hex 10 and 20 are 16 and 32. The typed 255 takes the place of hex 30, and the HTML code must
    // follow it.
    ExpectMainColour(Main(), User(), 16, 32, 255);
    EXPECT_EQ(Html().backColour(), kWhite);
}

}  // namespace
}  // namespace prt::scenario
