// N4: a box's maximum length limits typing and pasting, never assignments;
// a code-page-932 box counts bytes and refuses what the code page cannot
// store.
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

using ::testing::ElementsAre;

using InputLimitTest = ContractTest;

TEST_F(InputLimitTest, TypingStopsAtTheLimitWhileAssignedTextsStayWhole) {
    StartMain();
    driver().Press(Key::Tab);  // txtB, limit 3
    Take();
    driver().Type(u"1234");
    EXPECT_THAT(Take(), ElementsAre("txtB.Change=1", "txtB.Change=12", "txtB.Change=123"));

    Control& box = mainControl("txtB");
    box.setText(u"12345");
    EXPECT_EQ(box.text(), u"12345");
    driver().Type(u"6");  // still over the limit: refused
    driver().Press(Key::Backspace);  // shortening an over-long text is allowed
    EXPECT_THAT(Take(), ElementsAre("txtB.Change=12345", "txtB.Change=1234"));
}

TEST_F(InputLimitTest, PasteInsertsTheLongestLeadingPartThatFits) {
    StartMain();
    driver().Press(Key::Tab);
    Control& box = mainControl("txtB");
    const struct {
        const char16_t* before;
        bool selectAll;
        const char16_t* pasted;
        const char16_t* after;
    } cases[] = {
        {u"", false, u"98765", u"987"},
        {u"1", false, u"2345", u"123"},
        {u"123", false, u"4", u"123"},
        {u"999", true, u"45", u"45"},          // the selection makes room
        {u"", false, u"7\r\n8", u"7"},           // one line only
    };
    for (const auto& each : cases) {
        box.setText(each.before);
        if (each.selectAll) driver().Press(Key::SelectAll);
        Take();
        driver().Paste(each.pasted);
        EXPECT_EQ(box.text(), each.after) << "pasting into \"" << ToUtf8(each.before) << "\"";
        const bool changed = Text(each.before) != Text(each.after);
        EXPECT_EQ(Take().size(), changed ? 1u : 0u) << "one Change per paste";
        EXPECT_EQ(driver().ClipboardText(), each.pasted);
    }
}

TEST_F(InputLimitTest, CodePage932BoxCountsBytesAndRefusesWhatItCannotStore) {
    StartMain();
    driver().Click(mainWindow(), "txtName");  // limit 8 bytes
    Control& box = mainControl("txtName");
    const struct {
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {
        {u"あいうえお", u"あいうえ"},                // two bytes each
        {u"ｱｲｳｴｵｶｷｸｹ", u"ｱｲｳｴｵｶｷｸ"},             // half-width katakana: one byte each
        {u"abcdefgあ", u"abcdefg"},                 // the last would need two bytes
        {u"ab한cd", u"abcd"},                       // Hangul is not in the code page
        {u"x\U0001F600y", u"xy"},                  // nor is an emoji (a surrogate pair)
    };
    for (const auto& each : cases) {
        box.setText(u"");
        driver().Type(each.typed);
        EXPECT_EQ(box.text(), each.shown) << "typing \"" << ToUtf8(each.typed) << "\"";
    }

    box.setText(u"ab");
    driver().Press(Key::End);
    Take();
    driver().Paste(u"c한");  // a paste with a refused character goes in not at all
    EXPECT_EQ(box.text(), u"ab");
    driver().Paste(u"かきくけ");
    EXPECT_EQ(box.text(), u"abかきく");
    EXPECT_THAT(Take(), ElementsAre("txtName.Change=abかきく"));

    // An assigned name is kept whole, even past the limit.
    box.setText(u"あいうえおか");
    EXPECT_EQ(box.text(), u"あいうえおか");
}

TEST_F(InputLimitTest, ABoxWithoutALimitTakesAnyLength) {
    StartMain();
    const Text longText(300, u'7');
    driver().Paste(longText);
    EXPECT_EQ(mainControl("txtA").text(), longText);
    EXPECT_THAT(Take(), ElementsAre("txtA.Change=" + std::string(300, '7')));
    driver().Type(u"8");
    EXPECT_EQ(mainControl("txtA").text().size(), 301u);
}

}  // namespace
}  // namespace prt::forms::contract
