// The INI reader and writer on file texts in memory.
#include <gtest/gtest.h>

#include "store/ini_file.h"

namespace prt::ini {
namespace {

TEST(IniRead, FindsKeysWithoutRegardToCaseAndCleansTheValue) {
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
    for (const auto& c : cases) EXPECT_EQ(ReadValue(file, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniRead, CutsLongValuesAt127BytesAndTakesTheFirstOfTwins) {
    std::string longValue(200, 'v');
    EXPECT_EQ(ReadValue("[A]\nk=" + longValue + "\n", "A", "k"), std::string(127, 'v'));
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
    EXPECT_EQ(*out, "; keep me\n[Window]\nwintop=3578\r\nFront=0\n\n[RGB]\nR=5\n");
    EXPECT_EQ(ReadValue(*out, "Window", "WinTop"), "3578");
}

TEST(IniWrite, AddsMissingKeysToTheirSectionAndMissingSectionsAtTheEnd) {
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
        {"[A]\r", "A", "y", "[A]\r\ny=0\r\n"},  // a lone CR ends the file
        {"[A]\nx=1\r", "A", "y", "[A]\nx=1\r\ny=0\r\n"},
        {"[A]\r", "B", "y", "[A]\r\n[B]\r\ny=0\r\n"},
    };
    for (const auto& c : cases) {
        auto out = WriteValue(c.before, c.section, c.key, "0");
        ASSERT_TRUE(out) << c.before;
        EXPECT_EQ(*out, c.after) << c.before;
        EXPECT_EQ(ReadValue(*out, c.section, c.key), "0");
    }
}

TEST(IniWrite, RefusesWhatCouldNotBeReadBackAsWritten) {
    EXPECT_FALSE(WriteValue("", "A", "k", "1\r\n[B]"));
    EXPECT_FALSE(WriteValue("", "A", "k", std::string("1\0", 2)));
    EXPECT_FALSE(WriteValue("", "A]", "k", "1"));
    EXPECT_FALSE(WriteValue("", "A", "k=", "1"));
    EXPECT_FALSE(WriteValue("", "A", " k", "1"));
    EXPECT_FALSE(WriteValue("", "", "k", "1"));
    EXPECT_FALSE(WriteValue("", "A", "", "1"));
    EXPECT_FALSE(WriteValue("", "A", "[k", "1"));
}

}  // namespace
}  // namespace prt::ini
