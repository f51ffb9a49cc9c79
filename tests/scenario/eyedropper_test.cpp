// The eyedropper's rules on the simulation, whose screen is a queue of the
// user's picks: a taken colour becomes the current colour as if typed, a
// cancel changes nothing, and the two ways in reach the same rule.
#include "platform/sim/driver/sim_driver.h"
#include "platform/sim/sim_toolkit.h"
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Key;
using forms::PickStart;
using forms::ScreenPick;

constexpr forms::Colour kPicked = 0x563412;  // #123456

struct MainState {
    std::string r, g, b, html;
    forms::Colour htmlBack;
    int sliders[3];
    forms::Colour drawn;
    std::string focused;
    bool operator==(const MainState&) const = default;
};

void PrintTo(const MainState& s, std::ostream* os) {
    *os << s.r << "," << s.g << "," << s.b << " " << s.html << " focus " << s.focused;
}

class Eyedropper : public Scenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Type("txtR", u"200");
        Type("txtG", u"100");
        Type("txtB", u"50");
        iniBefore_ = ReadFile("PRTintwise.ini");
        listBefore_ = ReadFile("PRTintwise.cpr");
    }
    void TearDown() override {
        EXPECT_EQ(ReadFile("PRTintwise.ini"), iniBefore_) << "a pick writes no file";
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), listBefore_);
    }
    forms::sim::SimToolkit& Sim() { return dynamic_cast<forms::sim::SimToolkit&>(Services()); }
    forms::sim::SimDriver& SimUser() { return dynamic_cast<forms::sim::SimDriver&>(User()); }
    void Type(std::string_view box, std::u16string_view text) {
        User().Click(Main(), box);
        User().Press(Key::SelectAll);
        User().Type(text);
    }
    void Pick(PickStart start, ScreenPick pick) {
        Sim().QueuePick(pick);
        if (start == PickStart::Menu) User().ChooseMenu(Main(), "mip");
        else SimUser().PressPicture(Main(), "picCol");
        ASSERT_FALSE(Sim().PickStarts().empty());
        EXPECT_EQ(Sim().PickStarts().back(), start);
    }
    MainState State() {
        return {Utf8(MainControl("txtR").text()), Utf8(MainControl("txtG").text()), Utf8(MainControl("txtB").text()),
                Utf8(MainControl("txtHtml").text()), MainControl("txtHtml").backColour(),
                {MainControl("hsR").value(), MainControl("hsG").value(), MainControl("hsB").value()},
                User().DrawnColour(Main(), "picCol"), User().FocusedName()};
    }

    std::optional<std::string> iniBefore_, listBefore_;
};

TEST_F(Eyedropper, TheMenuEntryComesLastInTheColourMenuAfterASeparator) {
    std::vector<forms::MenuSpec> entries;
    for (const forms::MenuSpec& m : Main().layout().menus) {
        if (m.parent == "mi") entries.push_back(m);
    }
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "mis");
    EXPECT_EQ(entries[1].name, "mih");
    EXPECT_EQ(Utf8(entries[2].caption), "-");
    EXPECT_EQ(entries[3].name, "mip");
    EXPECT_EQ(Utf8(entries[3].caption), "ｽﾎﾟｲﾄで画面の色を取得(&P)");
    // Its key is its own in the drop-down, so Alt+I P runs it at once.
    Sim().QueuePick({ScreenPick::Outcome::Taken, kPicked});
    User().PressKeys("Alt+I P");
    ASSERT_EQ(Sim().PickStarts().size(), 1u);
    ExpectMainColour(Main(), User(), 0x12, 0x34, 0x56);
}

// Wherever the focus stands, even in a half-typed code or on a slider, the
// boxes take the colour and every view follows; the focus stays. The HTML
// box's background is left as it stood, as typing the three numbers leaves
// it: it turns white only when a valid code is typed into it.
TEST_F(Eyedropper, ATakenColourIsTypedIntoTheBoxesWhereverTheFocusIs) {
    constexpr forms::Colour kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
    struct Case {
        PickStart start;
        std::u16string_view code;  // typed into the HTML box first, if any
        const char* focus;
        std::u16string_view typed;
        forms::Colour back;  // the HTML box's background after the pick; -1: as before
    };
    const Case cases[] = {
        {PickStart::Menu, u"", "txtR", u"", -1},
        {PickStart::Menu, u"", "txtHtml", u"#12", kYellow},
        {PickStart::Menu, u"", "hsG", u"", -1},
        {PickStart::Menu, u"", "txtB", u"7", -1},
        {PickStart::ButtonHeld, u"", "txtR", u"", -1},
        {PickStart::Menu, u"#AB", "txtG", u"", kYellow},
        {PickStart::ButtonHeld, u"#AB", "txtR", u"", kYellow},
        {PickStart::Menu, u"#0A0B0C", "txtR", u"", kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + (c.start == PickStart::Menu ? " menu " : " drag ") + Utf8(c.code));
        if (!c.code.empty()) Type("txtHtml", c.code);
        Type("txtR", u"200");
        if (std::string_view(c.focus).starts_with("hs")) User().Click(Main(), c.focus);
        else if (!c.typed.empty()) Type(c.focus, c.typed);
        else User().Click(Main(), c.focus);
        const forms::Colour before = MainControl("txtHtml").backColour();
        Pick(c.start, {ScreenPick::Outcome::Taken, kPicked});
        ExpectMainColour(Main(), User(), 0x12, 0x34, 0x56);
        EXPECT_EQ(MainControl("txtHtml").backColour(), c.back == -1 ? before : c.back);
        EXPECT_EQ(User().FocusedName(), c.start == PickStart::Menu ? c.focus : "picCol");
    }
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(User().ClipboardEmpty());
}

TEST_F(Eyedropper, AnEmptiedBoxGetsThePickedValueBackWhenLeft) {
    Pick(PickStart::Menu, {ScreenPick::Outcome::Taken, kPicked});
    User().Click(Main(), "txtG");
    User().Press(Key::SelectAll);
    User().Press(Key::Backspace);
    User().Click(Main(), "txtB");
    EXPECT_EQ(Utf8(MainControl("txtG").text()), "52");
}

TEST_F(Eyedropper, ACancelOrAnUnreadableScreenChangesNothing) {
    Type("txtHtml", u"#AB");  // a yellow code stays yellow and as typed
    const MainState before = State();
    Pick(PickStart::Menu, {ScreenPick::Outcome::Cancelled});
    EXPECT_EQ(State(), before);

    // A message box takes the focus for a moment, and a yellow code is
    // rewritten then as it is for any message; so from a channel box.
    User().Click(Main(), "txtR");
    const MainState inBox = State();
    User().AnswerNextMessage(forms::Answer::Ok);
    Pick(PickStart::Menu, {ScreenPick::Outcome::Unavailable});
    EXPECT_EQ(State(), inBox);
    const std::vector<forms::ShownMessage> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Information(u"この環境では画面の色を取得できません。"));

    // Pressing on the preview focuses it as a click does; the cancelled drag
    // adds nothing to that.
    User().Click(Main(), "picCol");
    const MainState clicked = State();
    Pick(PickStart::ButtonHeld, {ScreenPick::Outcome::Cancelled});
    EXPECT_EQ(State(), clicked);
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace prt::scenario
