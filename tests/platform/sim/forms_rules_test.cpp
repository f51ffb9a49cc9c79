// The forms layer's own rules, the same on every backend: twips and pixels,
// and the one test of a user edit (N4).
#include <gtest/gtest.h>

#include "core/colour.h"
#include "platform/forms.h"

namespace prt::forms {
namespace {

TEST(TwipsTest, PixelsRoundToNearestWithHalvesAwayFromZero) {
    const struct {
        int twips;
        int dpi;
        int pixels;
    } cases[] = {
        {1440, 96, 96}, {15, 96, 1},   {7, 96, 0},     {8, 96, 1},      {5, 144, 1},
        {-5, 144, -1},  {5460, 96, 364}, {5460, 120, 455}, {4365, 144, 437}, {1440, 0, 96},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TwipsToPixels(each.twips, each.dpi), each.pixels) << each.twips << " twips at " << each.dpi;
    EXPECT_EQ(TwipsToPixels(2'000'000'000, 192), 266'666'667) << "no overflow on the way";
    EXPECT_DOUBLE_EQ(PixelsToTwips(364, 96), 5460);
    EXPECT_DOUBLE_EQ(PixelsToTwips(1, 120), 12);
}

constexpr ControlSpec kThree{.kind = Kind::TextBox, .name = "txtR", .maxLength = 3};
constexpr ControlSpec kFree{.kind = Kind::TextBox, .name = "txtFree"};
constexpr ControlSpec kName{.kind = Kind::TextBox, .name = "txtname", .maxLength = 8,
                            .lengthUnit = LengthUnit::Cp932Bytes};

TEST(AcceptEditTest, LimitsGrowthOnlyAndRefusesWhatCodePage932CannotStore) {
    const struct {
        const ControlSpec& layout;
        const char16_t* before;
        const char16_t* after;
        bool accepted;
    } cases[] = {
        {kThree, u"12", u"123", true},
        {kThree, u"123", u"1234", false},
        {kThree, u"12345", u"1234", true},    // shortening an assigned, over-long text
        {kThree, u"12345", u"12346", false},  // still over the limit and no shorter
        {kThree, u"", u"", true},
        {kFree, u"", u"a long text without any limit", true},
        {kName, u"", u"あいうえ", true},
        {kName, u"あいうえ", u"あいうえa", false},
        {kName, u"ｱｲｳｴｵｶｷ", u"ｱｲｳｴｵｶｷｸ", true},
        {kName, u"", u"한", false},
        {kName, u"ab", u"a한b", false},
        {kName, u"x", u"x\U0001F600", false},
        {kName, u"a한b", u"ab", true},   // an assigned name may lose what it could not store
        {kName, u"a한b", u"a한bc", true},  // and may grow by what it can
        {kFree, u"", u"한\U0001F600", true},  // a character box stores anything
    };
    for (const auto& each : cases)
        EXPECT_EQ(AcceptEdit(each.layout, each.before, each.after), each.accepted)
            << each.layout.name << ": \"" << ToUtf8(each.before) << "\" -> \"" << ToUtf8(each.after) << "\"";
}

TEST(FitPasteTest, KeepsTheLeadingPartThatFitsOnTheFirstLine) {
    const struct {
        const ControlSpec& layout;
        const char16_t* before;
        std::size_t start;
        std::size_t replaced;
        const char16_t* pasted;
        const char16_t* fitted;
    } cases[] = {
        {kThree, u"1", 1, 0, u"2345", u"23"},
        {kThree, u"123", 0, 3, u"45", u"45"},
        {kThree, u"123", 3, 0, u"4", u""},
        {kThree, u"", 0, 0, u"12\n3", u"12"},
        {kFree, u"", 0, 0, u"abc\r\ndef", u"abc"},
        {kFree, u"x", 1, 0, u"", u""},
        {kThree, u"a", 1, 0, u"b\U0001F600", u"b"},  // never half a surrogate pair
        {kName, u"ab", 2, 0, u"かきくけ", u"かきく"},
        {kName, u"abcdefg", 7, 0, u"あ", u""},
        {kName, u"", 0, 0, u"c한", u""},           // a refused character refuses the paste
        {kName, u"", 0, 0, u"ok\n한", u"ok"},       // unless it lies past the first line
    };
    for (const auto& each : cases)
        EXPECT_EQ(FitPaste(each.layout, each.before, each.start, each.replaced, each.pasted), each.fitted)
            << each.layout.name << ": \"" << ToUtf8(each.pasted) << "\" into \"" << ToUtf8(each.before) << "\"";
}

TEST(FitPasteTest, ReplacesTheSelectionWhereItStands) {
    // "aあb" holds 4 of the 8 bytes; which character is selected decides
    // how much room a paste over it has.
    EXPECT_EQ(FitPaste(kName, u"aあb", 1, 1, u"かきく"), u"かきく");
    EXPECT_EQ(FitPaste(kName, u"aあb", 0, 1, u"かきく"), u"かき");
    EXPECT_EQ(FitPaste(kThree, u"1234", 1, 2, u"56789"), u"5") << "over-long text, selection inside";
    EXPECT_EQ(FitPaste(kThree, u"12", 9, 9, u"345"), u"3") << "a selection past the end is clamped";
}

TEST(FindControlTest, FindsByExactName) {
    constexpr ControlSpec controls[] = {{.kind = Kind::Label, .name = "Label1"},
                                        {.kind = Kind::TextBox, .name = "txtR"}};
    const FormSpec form{.name = "frmMain", .caption = u"main", .controls = controls};
    ASSERT_NE(FindControl(form, "txtR"), nullptr);
    EXPECT_EQ(FindControl(form, "txtR")->kind, Kind::TextBox);
    EXPECT_EQ(FindControl(form, "txtr"), nullptr);
    EXPECT_EQ(FindControl(form, "txtG"), nullptr);
}

TEST(AccessKeyTest, TheLetterAfterTheFirstSingleAmpersandInUpperCase) {
    const std::pair<std::u16string_view, char16_t> cases[] = {
        {u"ｱﾌﾟﾘｹｰｼｮﾝ(&A)", u'A'}, {u"&file", u'F'}, {u"R&&D &go", u'G'},
        {u"no key", 0},          {u"ends in &", 0}, {u"&&", 0},
    };
    for (const auto& [caption, key] : cases)
        EXPECT_EQ(static_cast<int>(AccessKey(caption)), static_cast<int>(key)) << "caption " << caption.size();
}

}  // namespace
}  // namespace prt::forms
