// The main window's channel boxes and sliders: every edit keeps the other
// views in step, and a refused text falls back to the last accepted value.
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Key;

class ChannelEdit : public Scenario {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no case goes on without a
    // started program.
    void SetUp() override { ASSERT_TRUE(Start()); }

    // Empties the focused box the way a user does.
    void Clear() {
        // Real key presses are used, so the box's change handling runs as it does for a user. The
        // keys go to whatever has the focus; callers must focus the intended box first.
        User().Press(Key::SelectAll);
        User().Press(Key::Backspace);
    }
    std::string Text(std::string_view control) { return Utf8(MainControl(control).text()); }
};

struct TypingCase {
    const char* what;
    std::u16string before;  // typed over the whole box first ("" empties it)
    std::u16string keys;    // then typed one at a time at the caret
    // Needs one entry for each character of `keys`, since the loop indexes it without a check.
    std::vector<std::string> shown;  // txtR after each of `keys`
    int red;                // the accepted value at the end
};

// Each key is judged against the text left by the one before. For 2.5, "2" is accepted, "2." falls
// back to "2", and the 5 then makes "25". For 007, "00" becomes "0" and "07" becomes "7".
TEST_F(ChannelEdit, TypedTextsAreNormalisedOrRefusedKeyByKey) {
    const TypingCase cases[] = {
        {"25 then 6: 256 is refused", u"25", u"6", {"25"}, 25},
        {"2.5 one key at a time", u"", u"2.5", {"2", "2", "25"}, 25},
        {"007 leaves 7", u"", u"007", {"0", "0", "7"}, 7},
        {"a lone minus is refused at once", u"", u"-", {"0"}, 0},
        {"a letter is refused", u"", u"12a", {"1", "12", "12"}, 12},
        {"a blank before the digits is trimmed", u"", u" 9", {"", "9"}, 9},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp has already started the program once. Starting again puts the accepted value back
        // to 0, which the lone minus case falls back to and the untouched channels are compared
        // with.
        ASSERT_TRUE(Start()) << "each case starts from a fresh window";
        ASSERT_EQ(User().FocusedName(), "txtR");
        Clear();
        User().Type(c.before);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            User().Type(c.keys.substr(i, 1));
            EXPECT_EQ(Text("txtR"), c.shown[i]) << "after key " << i + 1;
        }
        EXPECT_EQ(MainControl("txtR").selStart(), static_cast<int>(MainControl("txtR").text().size()))
            << "the caret ends at the end";
        ExpectMainColour(Main(), User(), c.red, 0, 0);
    }
}

// Home puts the caret at 0, so each key lands in front of "25" and leaves the caret at 1. The 9
// makes 925, which is over 255 and is refused; the 0 makes "025", which is shortened to "25". The
// caret stays at 1 in both cases although the text is rewritten.
TEST_F(ChannelEdit, TheCaretGoesBackWhereTheKeyLeftIt) {
    const struct {
        const char* what;
        char16_t key;
        const char* shown;
        int caret;
    } cases[] = {
        {"accepted in front", u'1', "125", 1},
        {"refused in front", u'9', "25", 1},
        {"a leading zero dropped", u'0', "25", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        User().Type(u"25");
        User().Press(Key::Home);
        User().Type(std::u16string(1, c.key));
        EXPECT_EQ(Text("txtR"), c.shown);
        EXPECT_EQ(MainControl("txtR").selStart(), c.caret);
    }
}

// The minus replaces the whole selection, so the digits are gone from the box when it is refused;
// 140 can come back only from the remembered accepted value.
TEST_F(ChannelEdit, AMinusSignOverASelectedValueGivesTheValueBack) {
    User().Click(Main(), "txtR");
    Clear();
    User().Type(u"140");
    User().Press(Key::SelectAll);
    User().Type(u"-");
    EXPECT_EQ(Text("txtR"), "140");
    ExpectMainColour(Main(), User(), 140, 0, 0);
}

// An empty text is neither accepted as 0 nor refused: the box stays empty while the code and
// slider keep 77, which is 4D in #004D00. Leaving the box writes 77 back.
TEST_F(ChannelEdit, AnEmptiedBoxKeepsTheViewsUntilTabGivesItsValueBack) {
    User().Press(Key::Tab);
    ASSERT_EQ(User().FocusedName(), "txtG");
    Clear();
    User().Type(u"77");
    ExpectMainColour(Main(), User(), 0, 77, 0);

    Clear();
    EXPECT_EQ(Text("txtG"), "");
    EXPECT_EQ(Text("txtHtml"), "#004D00") << "views keep the last accepted value";
    EXPECT_EQ(MainControl("hsG").value(), 77);

    User().Press(Key::Tab);
    EXPECT_EQ(User().FocusedName(), "txtB");
    ExpectMainColour(Main(), User(), 0, 77, 0);
}

// Leaving by a click on a box that is not a channel must refill just as Tab does.
TEST_F(ChannelEdit, AnEmptiedBoxLeftForTheHtmlBoxIsRefilled) {
    Clear();
    User().Type(u"200");
    Clear();
    User().Click(Main(), "txtHtml");
    EXPECT_EQ(Text("txtR"), "200");
    ExpectMainColour(Main(), User(), 200, 0, 0);
}

// The steps build on one another, so their order matters. From 0, an arrow moves by 1 and the
// track by 32: 1, 33, 32. After the drags, the arrow at 255 stays there, and the track goes back
// to 223.
TEST_F(ChannelEdit, SlidersEditTheirChannel) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int green;
    };
    const Step steps[] = {
        {"arrow right", [&] { User().ClickSliderArrow(Main(), "hsG", +1); }, 1},
        {"track right", [&] { User().ClickSliderTrack(Main(), "hsG", +1); }, 33},
        {"arrow left", [&] { User().ClickSliderArrow(Main(), "hsG", -1); }, 32},
        // 201 is a value the thumb can land on at 96 dpi in every toolkit: a
        // 253-pixel bar cannot reach all 256 values.
        {"thumb drag", [&] { User().DragSliderThumb(Main(), "hsG", 201); }, 201},
        {"drag to the end", [&] { User().DragSliderThumb(Main(), "hsG", 255); }, 255},
        {"arrow at the end", [&] { User().ClickSliderArrow(Main(), "hsG", +1); }, 255},
        {"track left", [&] { User().ClickSliderTrack(Main(), "hsG", -1); }, 223},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(User().FocusedName(), "hsG");
        ExpectMainColour(Main(), User(), 0, step.green, 0);
    }
}

// Focus starts in txtR, and each Tab moves on to the next channel box. The values 10, 20 and 30
// are 0A, 14 and 1E in the code.
TEST_F(ChannelEdit, TypingMovesEverySlider) {
    Clear();
    User().Type(u"10");
    User().Press(Key::Tab);
    Clear();
    User().Type(u"20");
    User().Press(Key::Tab);
    Clear();
    User().Type(u"30");
    ExpectMainColour(Main(), User(), 10, 20, 30);
    EXPECT_EQ(Text("txtHtml"), "#0A141E");
}

}  // namespace
}  // namespace prt::scenario
