// UTF-8 and UTF-16 conversions used for paths.
#include <gtest/gtest.h>

#include "core/colour.h"

namespace prt {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
    Text t = u"a\u00E9\u8272\U0001F600z";
    // The characters take one, two, three, four and one bytes; U+1F600 is a surrogate pair in
    // UTF-16 and must come out as a single four-byte sequence.
    EXPECT_EQ(ToUtf8(t), "a\xC3\xA9\xE8\x89\xB2\xF0\x9F\x98\x80z");
    EXPECT_EQ(FromUtf8(ToUtf8(t)), t);
}

TEST(Utf, BrokenInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        Text text;
    } cases[] = {
        {"\x80", u"\uFFFD"},
        {"\xC3", u"\uFFFD"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a\xE8\x89", u"a\uFFFD\uFFFD"},
    };
    // In these cases each rejected byte gives its own U+FFFD, so the cut sequence E8 89 yields
    // two.
    for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.text);
    EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace prt
