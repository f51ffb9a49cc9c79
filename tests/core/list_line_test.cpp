// The list dialog's line and the full-width conversion behind its name
// column.
#include <gtest/gtest.h>

#include "core/colour.h"

namespace prt {
namespace {

const Text kIdeoSpace = u"\u3000";

Text Repeat(const Text& t, int n) {
    Text r;
    for (int i = 0; i < n; ++i) r += t;
    return r;
}

TEST(FormatListLine, MatchesTheKnownLines) {
    EXPECT_EQ(FormatListLine(u"sky", 135, 206, 235),
              u"\uFF53\uFF4B\uFF59" + Repeat(kIdeoSpace, 6) + u" 135 206 235 #87CEEB");
    EXPECT_EQ(FormatListLine(u"abcdefghij", 0, 0, 0),
              u"\uFF41\uFF42\uFF43\uFF44\uFF45\uFF46\uFF47\uFF48\uFF49   0   0   0 #000000");
}

TEST(FormatListLine, KeepsItsColumnsForLongNamesAndWideValues) {
    Text eight = FormatListLine(u"abcdefgh", 1, 2, 3);
    EXPECT_EQ(eight.substr(0, 9), ToFullWidth(u"abcdefgh") + kIdeoSpace);
    EXPECT_EQ(eight.size(), 9u + 12u + 8u);
    EXPECT_EQ(FormatListLine(u"x", 1000, -5, 32767).substr(9), u"1000  -52767 #E8FBFF");
    EXPECT_EQ(FormatListLine(u"", -32768, 0, 0).substr(9), u"2768   0   0 #000000");
    // The name keeps spaces of its own; they show as ideographic spaces.
    EXPECT_EQ(FormatListLine(u" a", 0, 0, 0).substr(0, 3), kIdeoSpace + u"\uFF41" + kIdeoSpace);
}

TEST(ToFullWidth, MapsAsciiSpaceAndHalfWidthKatakana) {
    EXPECT_EQ(ToFullWidth(u"!~ Az09"), u"\uFF01\uFF5E\u3000\uFF21\uFF5A\uFF10\uFF19");
    EXPECT_EQ(ToFullWidth(u"ｱｲｳｴｵ"), u"アイウエオ");
    EXPECT_EQ(ToFullWidth(u"｡｢｣､･ｦｧｯｰﾝ"), u"。「」、・ヲァッーン");
    EXPECT_EQ(ToFullWidth(u"ﾃﾞｰﾀ"), u"データ");
    EXPECT_EQ(ToFullWidth(u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"), u"パピプペポ");
    EXPECT_EQ(ToFullWidth(u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ"),
              u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ");
    EXPECT_EQ(ToFullWidth(u"ｳﾞﾜﾞｦﾞ"), u"ヴヷヺ");
    // No combined letter exists: the mark stays a character of its own.
    EXPECT_EQ(ToFullWidth(u"ｱﾞｶﾟﾞﾟｯﾞ"), u"ア゛カ゜゛゜ッ゛");
    // Everything else passes unchanged.
    EXPECT_EQ(ToFullWidth(u"色\u3000ＡÀ\u007F"), u"色\u3000ＡÀ\u007F");
}

}  // namespace
}  // namespace prt
