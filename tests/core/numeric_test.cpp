// Reading numbers from texts, rounding, and the channel-text test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/colour.h"

namespace prt {
namespace {

// Spaces, tabs and newlines are skipped wherever they stand, so "12 3" reads as 123 and "- 5" as
// -5, but a carriage return ends the number. D marks an exponent as E does, and a mark with no
// digits behind it is dropped: "1e+" is 1.
TEST(NumericValue, ReadsTheLeadingNumberAndStopsAtTheFirstForeignCharacter) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"", 0},          {u"abc", 0},        {u"12abc", 12},     {u"1e2", 100},     {u"2.5.1", 2.5},
        {u"12 3", 123},    {u"\t1\n2 3 ", 123}, {u"- 5", -5},       {u"+7", 7},        {u"1D2", 100},
        {u"1d-2", 0.01},   {u"1E+2", 100},     {u".5", 0.5},       {u"5.", 5},        {u"-.25", -0.25},
        {u"1e", 1},        {u"1e+", 1},        {u"3ex", 3},        {u"+", 0},         {u"-", 0},
        {u".", 0},         {u"1 e 2", 100},    {u"007", 7},        {u"0x1F", 0},      {u"1,000", 1},
        {u"\r5", 0},       {u"5\r", 5},        {u"１２", 0},       {u"1e-2e3", 0.01}, {u"--1", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << ToUtf8(c.text);
}

TEST(NumericValue, HugeAndTinyNumbersSaturateInsteadOfFailing) {
    EXPECT_EQ(NumericValue(u"1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumericValue(u"-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumericValue(u"1e-400"), 0.0);
    EXPECT_EQ(NumericValue(u"0.0000001e-400"), 0.0);
    // The exponent has twenty digits, more than a 64-bit integer holds. A zero in front must still
    // give 0, and a 1 infinity.
    EXPECT_EQ(NumericValue(u"0e99999999999999999999"), 0.0);
    EXPECT_EQ(NumericValue(u"1e99999999999999999999"), std::numeric_limits<double>::infinity());
    // Many digits with a balancing exponent stay exact.
    Text many = u"1" + Text(400, u'0') + u"e-400";
    // The digits alone stand for 1e400, beyond the largest double of about 1.8e308, so the
    // exponent has to count before the value becomes a double.
    EXPECT_DOUBLE_EQ(NumericValue(many), 1.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(NumericValue(u"-0")));
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        int out;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},     {3.5, 4},       {-2.5, -2},   {-3.5, -4},
                 {2.4999, 2}, {2.5001, 3}, {-0.5, 0},   {254.6, 255},   {0.0, 0},     {-0.0, 0},
                 {32767.4, 32767}, {-32768.5, -32768}, {-32767.5, -32768}};
    // Both forms must agree inside the range. -32768.5 still belongs to it, because the tie goes
    // to the even -32768 and not to -32769.
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
        ASSERT_TRUE(RoundHalfEvenChecked(c.in).has_value()) << c.in;
        EXPECT_EQ(*RoundHalfEvenChecked(c.in), c.out) << c.in;
    }
}

TEST(RoundHalfEven, OutOfRangeIsReportedByTheCheckedFormAndClampedByThePlainOne) {
    const double inf = std::numeric_limits<double>::infinity();
    // The range is judged after rounding: 32767.5 is a tie that goes to the even 32768, one too
    // many for a signed 16-bit value.
    for (double v : {32767.5, 32768.0, -32768.6, -32769.0, 1e300, inf, -inf, std::nan("")})
        EXPECT_FALSE(RoundHalfEvenChecked(v).has_value()) << v;
    EXPECT_EQ(RoundHalfEven(40000), 32767);
    EXPECT_EQ(RoundHalfEven(-inf), -32768);
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundToEven(1e20 + 0.0), 1e20);
    EXPECT_EQ(RoundToEven(4365.5), 4366);
    EXPECT_EQ(RoundToEven(-4364.5), -4364);
}

// Stricter than NumericValue: the whole text must be one number, so "12abc" and "1 2" are refused.
// The range is tested before rounding: 255.4 and -0.4 are refused although they would round to 255
// and 0, while 254.6 passes and gives 255.
TEST(IsChannelText, AcceptsOneNumberInRangeAndGivesItsRoundedValue) {
    struct Case {
        const char16_t* text;
        int value;  // -1: refused
    } cases[] = {
        {u"", -1},      {u"   ", -1},   {u"-5", -1},    {u"256", -1},   {u"255.4", -1}, {u"255", 255},
        {u" 7 ", 7},    {u"2.5", 2},    {u"3.5", 4},    {u"0.5", 0},    {u"1e2", 100},  {u"1e3", -1},
        {u"+5", 5},     {u"1 2", -1},   {u"abc", -1},   {u"1e", -1},    {u".", -1},     {u"007", 7},
        {u"254.6", 255}, {u"-0", 0},    {u"12abc", -1}, {u"\t7", -1},   {u"7\t", -1},   {u"1D2", 100},
        {u"2.5e1", 25}, {u"+", -1},     {u"1e+", -1},   {u"0", 0},      {u"-0.4", -1},  {u"1e400", -1},
        {u"\u30007", -1},  // the ideographic space is not trimmed
    };
    for (const auto& c : cases) {
        // -99 is no channel value, so a write made on refusal would show.
        std::int16_t accepted = -99;
        bool ok = IsChannelText(c.text, &accepted);
        EXPECT_EQ(ok, c.value >= 0) << ToUtf8(c.text);
        if (ok) {
            EXPECT_EQ(accepted, c.value) << ToUtf8(c.text);
        } else {
            EXPECT_EQ(accepted, -99) << "a refused text leaves the out value alone";
        }
    }
}

TEST(Trim, RemovesOnlyTheAsciiSpace) {
    EXPECT_EQ(Trim(u"  a b  "), u"a b");
    EXPECT_EQ(Trim(u"    "), u"");
    EXPECT_EQ(Trim(u"\u3000a\u3000"), u"\u3000a\u3000");
    EXPECT_EQ(Trim(u"\ta\t"), u"\ta\t");
}

TEST(DecimalText, HasNoPlusSignAndNoLeadingZeros) {
    EXPECT_EQ(DecimalText(0), u"0");
    EXPECT_EQ(DecimalText(-5), u"-5");
    EXPECT_EQ(DecimalText(255), u"255");
    // The magnitude 32768 does not fit in a signed 16-bit number, so the sign cannot simply be
    // flipped in that type.
    EXPECT_EQ(DecimalText(-32768), u"-32768");
}

}  // namespace
}  // namespace prt
