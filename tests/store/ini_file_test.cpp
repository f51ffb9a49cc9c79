// The INI reader and writer on file texts in memory.
#include <gtest/gtest.h>

#include "store/ini_file.h"

namespace prt::ini {
namespace {

TEST(IniRead, FindsKeysWithoutRegardToCaseAndCleansTheValue) {
    // The line ends are mixed on purpose: CRLF and LF both end a line, and the last line counts
    // without one.
    const std::string file =
        "; a comment\r\n"
        "[Appli]\r\n"
        "Set=1\r\n"
        "[ window ]\n"
        "  WinTop =  3578  \n"
        "Quoted=\"  12 \"\n"
        "Single='x'\r\n"
        "Half=\"x\n"
        "Mixed=\"x'\n"
        "Two==b=c\n"
        "Empty=\n"
        "NoEquals\n"
        "Tabbed=\t5\t\n"
        "[RGB]\n"
        "R=12abc";  // no final line end
    // A value runs from the first "=" to the line's end, so "Two==b=c" gives "=b=c". Outer blanks
    // go first, then one matching pair of quotes, and blanks inside the quotes stay. A quote
    // without its partner is part of the value.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Appli", "Set", "1"},       {"APPLI", "set", "1"},      {"Window", "WinTop", "3578"},
        {"window", "Quoted", "  12 "}, {"Window", "Single", "x"}, {"Window", "Half", "\"x"},
        {"Window", "Mixed", "\"x'"}, {"Window", "Two", "=b=c"},  {"Window", "Empty", ""},
        {"Window", "NoEquals", ""},  {"Window", "Tabbed", "5"},  {"RGB", "R", "12abc"},
        {"RGB", "G", ""},            {"Dialog", "Set", ""},      {"Appli", "WinTop", ""},
    };
    // A missing key, a missing section and an empty value all read as empty text, so the result
    // alone does not tell them apart.
    for (const auto& c : cases) EXPECT_EQ(ReadValue(file, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniRead, CutsLongValuesAt127BytesAndTakesTheFirstOfTwins) {
    std::string longValue(200, 'v');
    EXPECT_EQ(ReadValue("[A]\nk=" + longValue + "\n", "A", "k"), std::string(127, 'v'));
    // The quotes go before the cut. Cutting first would leave the opening quote and only 126
    // letters.
    EXPECT_EQ(ReadValue("[A]\nk=\"" + longValue + "\"\n", "A", "k"), std::string(127, 'v'));
    EXPECT_EQ(ReadValue("[A]\nk=1\nk=2\n[A]\nk=3\n", "A", "k"), "1");
    EXPECT_EQ(ReadValue("[A]\nx=1\n[A]\nk=3\n", "A", "k"), "") << "only the first section of a name is read";
    EXPECT_EQ(ReadValue("", "A", "k"), "");
    EXPECT_EQ(ReadValue("k=1\n[A]\n", "A", "k"), "") << "a key above every section belongs to none";
}

TEST(IniWrite, ReplacesInPlaceAndKeepsEveryOtherLineByteForByte) {
    const std::string file = "; keep me\n[Window]\nWinTop = 1  \r\nFront=0\n\n[RGB]\nR=5\n";
    auto out = WriteValue(file, "window", "wintop", "3578");
    ASSERT_TRUE(out);
    // The line is built anew as key=value in the caller's spelling, without the old blanks. The
    // header keeps its own spelling and the line keeps its own CRLF.
    EXPECT_EQ(*out, "; keep me\n[Window]\nwintop=3578\r\nFront=0\n\n[RGB]\nR=5\n");
    EXPECT_EQ(ReadValue(*out, "Window", "WinTop"), "3578");
}

TEST(IniWrite, AddsMissingKeysToTheirSectionAndMissingSectionsAtTheEnd) {
    // A new key goes behind the section's last line that is not blank, so y lands before the empty
    // line that separates [A] from [B]. Added lines end in CRLF even in a file that uses LF, and a
    // last line without an end gets one first. A replaced last line stays without: "x=1" becomes
    // "x=0" and nothing more.
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    } cases[] = {
        {"", "Appli", "Set", "[Appli]\r\nSet=0\r\n"},
        {"[Appli]\r\nSet=1\r\n", "Dialog", "EndDialog", "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=0\r\n"},
        {"[Appli]\r\nSet=1", "Dialog", "K", "[Appli]\r\nSet=1\r\n[Dialog]\r\nK=0\r\n"},
        {"[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "y", "[A]\r\nx=1\r\ny=0\r\n\r\n[B]\r\n"},
        {"[A]\n[B]\n", "A", "y", "[A]\ny=0\r\n[B]\n"},
        {"[A]", "A", "y", "[A]\r\ny=0\r\n"},
        {"[A]\nx=1", "A", "y", "[A]\nx=1\r\ny=0\r\n"},
        {"[A]\nx=1", "A", "x", "[A]\nx=0"},
        {"[A]\r", "A", "y", "[A]\ry=0\r\n"},  // a lone CR ends the last line
        {"[A]\nx=1\r", "A", "y", "[A]\nx=1\ry=0\r\n"},
        {"[A]\r", "B", "y", "[A]\r[B]\r\ny=0\r\n"},
    };
    for (const auto& c : cases) {
        auto out = WriteValue(c.before, c.section, c.key, "0");
        ASSERT_TRUE(out) << c.before;
        EXPECT_EQ(*out, c.after) << c.before;
        EXPECT_EQ(ReadValue(*out, c.section, c.key), "0");
    }
}

// UTF-16LE with its byte-order mark, from ASCII text.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    // Low byte first, then a zero high byte, which is right for ASCII only.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Files that the Windows profile functions read otherwise than a plain line
// reader would: what a read gives and what a write of one key leaves.
TEST(IniAsTheProfileFunctions, ReadAndWriteTheseFilesAsWindowsDoes) {
    // The texts that may hold zero bytes are std::string, since a C string would end at the first
    // one. Values of a UTF-16 file come back as UTF-8: the bytes AC 20 are U+20AC and read as E2
    // 82 AC. An odd byte behind the last whole unit is kept at the end by a write.
    struct Case {
        std::string file;
        const char* section;
        const char* key;
        const char* read;
        const char* write;  // nullptr: no write
        std::string after;
    } cases[] = {
        // A CR alone ends a line, and the write then replaces in place.
        {"[Appli]\rSet=0", "Appli", "Set", "0", "1", "[Appli]\rSet=1"},
        {"[Appli]\rSet=0\r[Window]\rFront=0\r", "Window", "Front", "0", "1", "[Appli]\rSet=0\r[Window]\rFront=1\r"},
        {"[Appli]\rSet=0\r[Window]\rFront=0\r", "Window", "RGB", "", "0",
         "[Appli]\rSet=0\r[Window]\rFront=0\rRGB=0\r\n"},
        {"[A]\r\r\nk=1\r\n", "A", "k", "1", "2", "[A]\r\r\nk=2\r\n"},
        // FF FE: UTF-16LE, read and written as such.
        {Utf16("[Appli]\r\nSet=0\r\n"), "appli", "set", "0", "1", Utf16("[Appli]\r\nset=1\r\n")},
        {Utf16("[Appli]\r\nSet=0\r\n"), "RGB", "R", "", "5", Utf16("[Appli]\r\nSet=0\r\n[RGB]\r\nR=5\r\n")},
        {Utf16("[A]\nk=\"x\"") + "\x01", "A", "k", "x", "y", Utf16("[A]\nk=y") + "\x01"},
        {"\xFF\xFE" + std::string("[\0A\0]\0\n\0k\0=\0\xAC\x20", 14), "A", "k", "\xE2\x82\xAC", nullptr, ""},
        // "[" without "]" is no header; a header's name ends at its last "]".
        {"[Appli]\n[\nSet=1", "Appli", "Set", "1", "2", "[Appli]\n[\nSet=2"},
        {"[A]]\nk=1", "A]", "k", "1", nullptr, ""},
        {"[A]]\nk=1", "A", "k", "", "2", "[A]]\nk=1\r\n[A]\r\nk=2\r\n"},
        {"[ A ] x ]\nk=1\n", "A ] x", "k", "1", nullptr, ""},
        // VT, FF and Ctrl-Z are blanks.
        {"[A]\nSet=\x1a", "A", "Set", "", nullptr, ""},
        {"[\x1a A \x0b]\n\x0bk\x0c=\x1a" "5\x1a\n", "A", "k", "5", "6", "[\x1a A \x0b]\nk=6\n"},
        {"[A]\nk=1\n\x1a\x0c\n[B]\n", "A", "j", "", "2", "[A]\nk=1\nj=2\r\n\x1a\x0c\n[B]\n"},
        // A line without "=" that is a key's name: that key, empty.
        {"[Window]\nWinTop\nWinTop=5", "Window", "WinTop", "", "7", "[Window]\nWinTop=7\nWinTop=5"},
        {"[Window]\n  WinTop \t\r\n", "window", "wintop", "", "7", "[Window]\nwintop=7\r\n"},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the control bytes, so a failing case can be told from the others
        // in the log.
        SCOPED_TRACE(::testing::PrintToString(c.file) + " " + c.section + "/" + c.key);
        EXPECT_EQ(ReadValue(c.file, c.section, c.key), c.read);
        // A case without a write checks the read alone, and its last field is not looked at.
        if (!c.write) continue;
        auto out = WriteValue(c.file, c.section, c.key, c.write);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, c.after);
        // The written value must be found by the same lookup, which for twins means that the write
        // changed the one a read takes.
        EXPECT_EQ(ReadValue(*out, c.section, c.key), c.write);
    }
}

TEST(IniWrite, RefusesWhatCouldNotBeReadBackAsWritten) {
    // The line break would end the value early and start a section [B] of its own.
    EXPECT_FALSE(WriteValue("", "A", "k", "1\r\n[B]"));
    // The length 2 keeps the zero byte in the value; without it the string would be a plain "1".
    EXPECT_FALSE(WriteValue("", "A", "k", std::string("1\0", 2)));
    // Refused here, although a read finds the section "A]" in a file that already has the header
    // "[A]]".
    EXPECT_FALSE(WriteValue("", "A]", "k", "1"));
    // The line would be "k==1", which reads back as the key k with the value "=1".
    EXPECT_FALSE(WriteValue("", "A", "k=", "1"));
    // Blanks before a key are dropped by a read, so this key would come back as "k".
    EXPECT_FALSE(WriteValue("", "A", " k", "1"));
    EXPECT_FALSE(WriteValue("", "", "k", "1"));
    EXPECT_FALSE(WriteValue("", "A", "", "1"));
    EXPECT_FALSE(WriteValue("", "A", "[k", "1"));
}

}  // namespace
}  // namespace prt::ini
