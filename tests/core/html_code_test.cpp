// HTML codes, hex pairs, the RGB text and the packed colour.
#include <gtest/gtest.h>

#include "core/colour.h"

namespace prt {
namespace {

// The last case starts with a full-width number sign, which must not pass for the ASCII one.
TEST(IsHtmlCode, NeedsHashAndSixUpperCaseHexDigits) {
    struct Case {
        const char16_t* text;
        bool code;
    } cases[] = {
        {u"#FF0080", true}, {u"#000000", true}, {u"#ff0080", false}, {u"#12345G", false}, {u"FF0080#", false},
        {u"#FF008", false}, {u"#FF00800", false}, {u"", false},      {u"#FF 080", false}, {u"＃FF0080", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHtmlCode(c.text), c.code) << ToUtf8(c.text);
}

// A character outside 0-9 and A-F counts as 0 in its place: G1 gives 0 * 16 + 1 = 1.
TEST(HexPairToValue, ReadsUpperCaseDigitsAndCountsOthersAsTheirNumber) {
    struct Case {
        char16_t a, b;
        int value;
    } cases[] = {{u'F', u'F', 255}, {u'8', u'0', 128}, {u'0', u'A', 10}, {u'G', u'1', 1},
                 {u'a', u'0', 0},   {u'-', u'5', 5},   {u'.', u'.', 0},  {u'9', u'9', 153}};
    for (const auto& c : cases) EXPECT_EQ(HexPairToValue(c.a, c.b), c.value) << char(c.a) << char(c.b);
}

TEST(FormatHtmlCode, WritesTwoDigitPairsOfTheRoundedValues) {
    EXPECT_EQ(FormatHtmlCode(u"255", u"0", u"128"), u"#FF0080");
    EXPECT_EQ(FormatHtmlCode(u"5", u"", u"16"), u"#050010");
    // Halves round to the even neighbour, so 2.5 gives 02 and 3.5 gives 04; 12abc counts as its
    // leading number, 12 = 0C.
    EXPECT_EQ(FormatHtmlCode(u"2.5", u"3.5", u"12abc"), u"#02040C");
    // Outside 0..255 the two lowest digits of the two's complement remain.
    EXPECT_EQ(FormatHtmlCode(u"256", u"-1", u"1000"), u"#00FFE8");
    // 70000 is 0x11170, which leaves 70; -32768 ends in 00, and 1e400, too large for a double,
    // also gives 00.
    EXPECT_EQ(FormatHtmlCode(u"-32768", u"1e400", u"70000"), u"#000070");
    EXPECT_EQ(HexPair(u"1e20"), u"00");
}

TEST(FormatRgbText, JoinsTheTextsAsTheyStand) {
    EXPECT_EQ(FormatRgbText(u"255", u"0", u"128"), u"RGB(255, 0, 128)");
    // Nothing is trimmed or parsed: the empty text leaves a gap, and the leading blank and zeros
    // stay.
    EXPECT_EQ(FormatRgbText(u"", u" 7", u"007"), u"RGB(,  7, 007)");
}

TEST(PackColor, PacksRedLowest) {
    // Blue is the highest byte: 128 * 65536 + 0 * 256 + 255 = 8388863.
    EXPECT_EQ(PackColor(255, 0, 128), 8388863);
    EXPECT_EQ(PackColor(255, 0, 128), 0x8000FF);
    EXPECT_EQ(PackColor(255, 255, 255), 0xFFFFFF);
    static_assert(PackColor(1, 2, 3) == 0x030201);
}

}  // namespace
}  // namespace prt
