// The About box: its texts at every opening, the home-page link, and the
// three ways to close it.
#include "tests/scenario/harness.h"

#include "store/color_list.h"
#include "store/settings.h"

namespace prt::scenario {
namespace {

using forms::Form;
using forms::Key;

// The build's notice line and home page (the build passes the same values to
// the program and to these tests).
constexpr std::u16string_view kNotice = u"" PRT_NOTICE;
// The empty u"" literal joins with the macro's literal and makes the whole a char16_t string,
// which the view needs.
constexpr std::u16string_view kHomePage = u"" PRT_HOMEPAGE;

using AboutBox = Scenario;

// All three ways run in one program, so the second and third openings also show that the previous
// close left the box able to open again with unchanged texts.
TEST_F(AboutBox, EveryOpeningShowsTheSameTextsAndEveryWayCloses) {
    ASSERT_TRUE(Start());
    const struct {
        const char* what;
        std::function<void(Form&)> close;
    } ways[] = {
        {"cmdOK", [&](Form& about) { User().Click(about, "cmdOK"); }},
        {"Esc", [&](Form&) { User().Press(Key::Escape); }},
        {"close box", [&](Form& about) { User().CloseBox(about); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        InDialog("mhv", [&](Form& about) {
            EXPECT_EQ(Utf8(about.caption()), "ﾊﾞｰｼﾞｮﾝ情報");
            EXPECT_EQ(Utf8(about.control("lblTitle").text()), "ﾀｲﾄﾙ   PRTintwise for Windows");
            EXPECT_EQ(Utf8(about.control("lblVersion").text()), std::string(19, ' ') + "Version 1.00");
            EXPECT_EQ(Utf8(about.control("lblPr").text()), Utf8(kNotice));
            EXPECT_EQ(Utf8(about.control("lblHomePage").text()), Utf8(kHomePage));
            EXPECT_FALSE(User().IsTopMost(about));
            // Closing comes last, after the texts have been read from the open box.
            way.close(about);
        });
        EXPECT_EQ(User().ActiveFormName(), "frmMain");
    }
    EXPECT_TRUE(TakeMessages().empty());
    // Opening the box must have no side effects: no list entry is added and the EndDialog setting
    // still reads 1.
    EXPECT_EQ(TheProgram().List().Count, 0);
    EXPECT_EQ(TheProgram().Settings().EndDialog, 1);
}

TEST_F(AboutBox, TheAddressOpensWithoutAMessageAndTheBoxStays) {
    ASSERT_TRUE(Start());
    // With position 0, substr cannot throw; a shorter address gives a shorter view and simply
    // fails the comparison.
    EXPECT_EQ(kHomePage.substr(0, 8), u"https://");
    InDialog("mhv", [&](Form& about) {
        User().Click(about, "lblHomePage");
        EXPECT_EQ(Utf8(User().LastOpenedAddress()), Utf8(kHomePage));
        EXPECT_EQ(User().ActiveFormName(), "frmAbout");
        // The link leaves the box open, so the test has to close it itself.
        User().Click(about, "cmdOK");
    });
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AboutBox, TheBoxFollowsTheFrontOption) {
    IniValues ini;
    ini.Front = "1";
    // The file is written before Start so that the option is there when the program starts;
    // without it, the first test expects the box not to be topmost.
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    InDialog("mhv", [&](Form& about) {
        EXPECT_TRUE(User().IsTopMost(about));
        User().Click(about, "cmdOK");
    });
}

}  // namespace
}  // namespace prt::scenario
