// prtintwise-palette, run in-process on real files in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/color_list.h"
#include "tests/os/temp_folder.h"
#include "tools/palette/palette_command.h"
#include "tools/palette/palette_formats.h"

namespace prt::palette {
namespace {

using prt::testing::TempFolder;

// Expected values in plain form. The channels are int so that tests can write literals, and
// out-of-range ones such as -5 and 300 too; ListFile narrows them to the 16 bits a list stores.
struct Colour {
    Text name;
    int r, g, b;
};

// Builds the bytes of a saved list with the program's own encoder. The result is dereferenced at
// once, so callers must pass colours that EncodeList accepts.
std::string ListFile(const std::vector<Colour>& colours) {
    ColorList list;
    for (const auto& c : colours)
        list.AddColor(c.name, static_cast<std::int16_t>(c.r), static_cast<std::int16_t>(c.g),
                      static_cast<std::int16_t>(c.b));
    return *EncodeList(list);
}

// The way back from ListFile, for comparing a written list with expected colours. Slots count from
// 1, so element 0 of the result is slot 1. The decode check is an EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value.
std::vector<Colour> Colours(const std::string& listBytes) {
    ColorList list;
    EXPECT_TRUE(DecodeList(listBytes, list));
    std::vector<Colour> out;
    for (int k = 1; k <= CountNamedSlots(list); ++k)
        out.push_back({list.Slot(k).Name, list.Slot(k).R, list.Slot(k).G, list.Slot(k).B});
    return out;
}

bool operator==(const Colour& a, const Colour& b) {
    return a.name == b.name && a.r == b.r && a.g == b.g && a.b == b.b;
}
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Colour;
// without it a failed comparison prints raw bytes.
void PrintTo(const Colour& c, std::ostream* os) { *os << ToUtf8(c.name) << " " << c.r << "," << c.g << "," << c.b; }

struct Tool {
    Console console;
    int Run(std::vector<Text> args) {
        // A fresh console for each run, so that Err() holds only the messages of the latest one.
        console = {};
        return RunPalette(args, console);
    }
    std::string Err() const { return ToUtf8(console.err); }
};

// gtest builds a new fixture for each test, so every test starts with its own folder and can
// compare the whole folder listing.
class PaletteTest : public ::testing::Test {
protected:
    TempFolder folder;
    Tool tool;
    Text Path(const std::string& name) const { return folder.Os(name); }
};

// --- export ---

TEST_F(PaletteTest, ExportWritesEachFormatByItsExtension) {
    // The second name holds a blank, quotes and non-ASCII text at once: GIMP's format takes it
    // unchanged, JSON escapes the quotes, and CSS turns blank and quote into one hyphen and drops
    // the closing quote.
    folder.Write("PRTintwise.cpr", ListFile({{u"abc", 255, 0, 128}, {u"色 \"あ\"", 0, 0, 255}}));
    const struct {
        std::string file;
        std::string bytes;
    } cases[] = {
        {"out.gpl", "GIMP Palette\nName: PRTintwise\nColumns: 0\n#\n255   0 128\tabc\n  0   0 255\t色 \"あ\"\n"},
        {"OUT.CSS", ":root {\n  --abc: #FF0080;\n  --色-あ: #0000FF;\n}\n"},
        {"out.json",
         "[\n  {\"name\": \"abc\", \"hex\": \"#FF0080\", \"r\": 255, \"g\": 0, \"b\": 128},\n"
         "  {\"name\": \"色 \\\"あ\\\"\", \"hex\": \"#0000FF\", \"r\": 0, \"g\": 0, \"b\": 255}\n]\n"},
    };
    // OUT.CSS is in capitals because the extension has to be recognised in either case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path(c.file)}), 0) << tool.Err();
        EXPECT_EQ(folder.Read(c.file), c.bytes);
    }
}

TEST_F(PaletteTest, ExportAseIsAdobeSwatchExchange) {
    folder.Write("PRTintwise.cpr", ListFile({{u"abc", 255, 0, 128}, {u"色", 0, 0, 0}}));
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.ase")}), 0) << tool.Err();
    // Numbers are big-endian, and names are UTF-16 with a closing null that the length counts:
    // "abc" has length 4. The block's 28 bytes are 2 for that length, 8 for the name, 4 for the
    // model, 12 for three floats and 2 for the colour type. The explicit string lengths are needed
    // because a literal would otherwise end at its first null byte.
    const std::string first =
        std::string("ASEF\0\1\0\0\0\0\0\2", 12) +                        // signature, 1.0, two blocks
        std::string("\0\1\0\0\0\x1c\0\4\0a\0b\0c\0\0RGB ", 20) +         // colour entry, 28 bytes, name
        std::string("\x3f\x80\0\0\0\0\0\0\x3f\x00\x80\x81\0\2", 14);     // 1.0, 0.0, 128/255, normal
    // A one-character name makes the block 4 bytes shorter, 24 in all; black is three zero floats.
    const std::string second = std::string("\0\1\0\0\0\x18\0\2\x82\x72\0\0RGB ", 16) + std::string(12, '\0') +
                               std::string("\0\2", 2);
    EXPECT_EQ(folder.Read("out.ase"), first + second);
}

TEST_F(PaletteTest, CssNamesAreIdentifiersAndNeverShared) {
    // Shared by all the cases, so their order matters: the second "abc" gets -2 because the first
    // took the name, and "a-b" gets it because "a--b" had already shrunk to the same property.
    std::vector<std::string> taken;
    const struct {
        Text name;
        std::string property;
    } cases[] = {
        {u"abc", "--abc"},       {u"abc", "--abc-2"},       {u"a b;c", "--a-b-c"}, {u" x ", "--x"},
        {u"!!!", "--color-5"},   {u"1番", "--1番"},         {u"a--b", "--a-b"},    {u"a-b", "--a-b-2"},
    };
    // Zero-based position in the list. "!!!" leaves no usable character and stands at index 4, so
    // it is named color-5.
    std::size_t index = 0;
    for (const auto& c : cases) EXPECT_EQ(CssPropertyName(c.name, index++, taken), c.property) << ToUtf8(c.name);
}

TEST_F(PaletteTest, ExportKeepsValuesInRangeAndSaysSo) {
    folder.Write("PRTintwise.cpr", ListFile({{u"odd", -5, 300, 7}}));
    // Clamping is a warning and not a failure: the status stays 0, -5 becomes 0, 300 becomes 255,
    // and the message names the colour.
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.gpl")}), 0);
    EXPECT_NE(folder.Read("out.gpl").find("  0 255   7\todd\n"), std::string::npos);
    EXPECT_NE(tool.Err().find("odd"), std::string::npos);
}

// --- import ---

TEST_F(PaletteTest, ExportThenImportGivesTheSameColours) {
    // Names at the edges of the 8-byte limit: outer blanks have to survive, four full-width
    // characters fill it with two bytes each, and half-width katakana take one byte each.
    const std::vector<Colour> saved = {
        {u"abc", 255, 0, 128}, {u" sp ", 1, 2, 3}, {u"あいうえ", 0, 0, 255}, {u"12345678", 9, 8, 7}, {u"ｶﾀｶﾅ", 4, 5, 6}};
    folder.Write("PRTintwise.cpr", ListFile(saved));
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("p.gpl")}), 0) << tool.Err();
    // An empty second folder, so the import has to create the list and nothing can come from the
    // original.
    TempFolder other;
    ASSERT_EQ(tool.Run({u"import", Path("p.gpl"), other.Os("PRTintwise.cpr")}), 0) << tool.Err();
    EXPECT_EQ(Colours(other.Read("PRTintwise.cpr")), saved);
    // The list is written with all 100 slots, used or not, each with 8 fixed bytes: a 2-byte name
    // length and three 2-byte values. The five names add 27 bytes.
    EXPECT_EQ(other.Read("PRTintwise.cpr").size(), 800u + 3 + 4 + 8 + 8 + 4);
}

TEST_F(PaletteTest, ImportReadsGimpsOwnFilesAndAddsBehindTheSavedColours) {
    folder.Write("PRTintwise.cpr", ListFile({{u"old", 1, 1, 1}}));
    // Covers CRLF line ends, header fields, a comment, an empty line, tabs between numbers and a
    // row without a name.
    folder.Write("gimp.gpl",
                 "GIMP Palette\r\nName: Web\r\nColumns: 16\r\n#\r\n# a comment\r\n\r\n"
                 "255 255 255\tWhite\r\n  0\t 0\t0\tBlack ink\r\n128 128 128\r\n 10  20  30   Untitled\r\n");
    ASSERT_EQ(tool.Run({u"import", Path("gimp.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
    // "Black ink" is cut to 8 bytes, and the nameless row is named after its hex value.
    const std::vector<Colour> expected = {{u"old", 1, 1, 1},         {u"White", 255, 255, 255}, {u"Black in", 0, 0, 0},
                                          {u"#808080", 128, 128, 128}, {u"Untitled", 10, 20, 30}};
    EXPECT_EQ(Colours(folder.Read("PRTintwise.cpr")), expected);
    // The count reported is of the colours added, not of the five now in the list.
    EXPECT_NE(ToUtf8(tool.console.out).find("4色"), std::string::npos);
}

TEST_F(PaletteTest, ImportedNamesAreWhatTheNameBoxTakes) {
    const struct {
        std::string gplName;
        Text stored;
        std::string note;  // part of the message, "" when none is due
    } cases[] = {
        {"あいうえお", u"あいうえ", "8ﾊﾞｲﾄ"},       // 10 bytes: cut after the fourth character
        {"abcdefgあ", u"abcdefg", "8ﾊﾞｲﾄ"},        // the ninth byte would split a character
        {"x\xF0\x9F\x98\x80y", u"x?y", "\"?\""},    // no such character in the code page
        {"ü", u"?", "\"?\""},
        {"   ", u"#0A141E", ""},                  // a blank name would end the list at the next load
        {"丸", u"丸", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gplName);
        // A new folder for each case, so that the import starts without a list and stores exactly
        // one colour.
        TempFolder f;
        f.Write("p.gpl", "GIMP Palette\n10 20 30\t" + c.gplName + "\n");
        ASSERT_EQ(tool.Run({u"import", f.Os("p.gpl"), f.Os("PRTintwise.cpr")}), 0) << tool.Err();
        const auto colours = Colours(f.Read("PRTintwise.cpr"));
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(ToUtf8(colours[0].name), ToUtf8(c.stored));
        // Replacing a blank name by the hex value is silent, so those cases require that nothing
        // at all was reported.
        if (c.note.empty()) EXPECT_EQ(tool.Err(), "");
        else EXPECT_NE(tool.Err().find(c.note), std::string::npos) << tool.Err();
    }
}

TEST_F(PaletteTest, ImportStopsAtAHundredAndSaysHowManyWereLeftOut) {
    std::vector<Colour> saved;
    // 98 saved colours leave two free slots for the five in the palette: a and b go in, c, d and e
    // are left out, and the status is still 0.
    for (int i = 0; i < 98; ++i) saved.push_back({u"c" + DecimalText(i), i, 0, 0});
    folder.Write("PRTintwise.cpr", ListFile(saved));
    folder.Write("p.gpl", "GIMP Palette\n1 1 1 a\n2 2 2 b\n3 3 3 c\n4 4 4 d\n5 5 5 e\n");
    ASSERT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0);
    const auto colours = Colours(folder.Read("PRTintwise.cpr"));
    ASSERT_EQ(colours.size(), 100u);
    EXPECT_EQ(colours[99], (Colour{u"b", 2, 2, 2}));
    EXPECT_NE(tool.Err().find("3色は追加しませんでした"), std::string::npos) << tool.Err();
}

// --- failures: a message, a non-zero status, and no file touched ---

TEST_F(PaletteTest, EveryFailureSaysWhyAndTouchesNothing) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    folder.Write("PRTintwise.cpr", list);
    folder.Write("bad-line.gpl", "GIMP Palette\n# ok\n255 0\tshort\n");
    // A good row comes before the bad one, so an import that stored rows as it read them would
    // change the list.
    folder.Write("bad-value.gpl", "GIMP Palette\n1 2 3 ok\n256 0 0 big\n");
    folder.Write("no-header.gpl", "1 2 3 x\n");
    folder.Write("p.txt", "GIMP Palette\n1 2 3 x\n");
    // Status 2 means the command line itself is wrong and the usage is shown; status 1 means the
    // command was understood but could not be carried out.
    const struct {
        std::vector<Text> args;
        int status;
        std::string message;
    } cases[] = {
        {{}, 2, "使い方"},
        {{u"convert", Path("a"), Path("b")}, 2, "使い方"},
        {{u"export", Path("PRTintwise.cpr")}, 2, "使い方"},
        {{u"export", Path("missing.cpr"), Path("out.gpl")}, 1, "ﾌｧｲﾙがありません"},
        {{u"export", Path("PRTintwise.cpr"), Path("out.png")}, 1, "拡張子"},
        {{u"export", Path("PRTintwise.cpr"), Path("no-such-folder") + os::kPathSeparator + u"out.gpl"}, 1,
         "書き込めません"},
        {{u"import", Path("bad-line.gpl"), Path("PRTintwise.cpr")}, 1, "3行目"},
        {{u"import", Path("bad-value.gpl"), Path("PRTintwise.cpr")}, 1, "3行目"},
        {{u"import", Path("no-header.gpl"), Path("PRTintwise.cpr")}, 1, "1行目"},
        {{u"import", Path("p.txt"), Path("PRTintwise.cpr")}, 1, ".gpl"},
        {{u"import", Path("missing.gpl"), Path("PRTintwise.cpr")}, 1, "ﾌｧｲﾙがありません"},
        {{u"import", Path("bad-line.gpl"), Path("new.cpr")}, 1, "3行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(tool.Run(c.args), c.status);
        EXPECT_NE(tool.Err().find(c.message), std::string::npos) << tool.Err();
    }
    // Checked once after all the cases, since they share the folder: the list is unchanged byte
    // for byte, and no out.gpl, out.png or new.cpr was left behind.
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
    EXPECT_EQ(folder.Listing(), "PRTintwise.cpr bad-line.gpl bad-value.gpl no-header.gpl p.txt");
}

TEST_F(PaletteTest, ImportRefusesWhileTheProgramRunsFromThatFolder) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    folder.Write("PRTintwise.cpr", list);
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    // Holds the lock that a running program would hold on this folder; it lasts as long as this
    // object.
    auto running = os::AcquireInstanceLock(folder.Os());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 1);
    EXPECT_NE(tool.Err().find("起動中"), std::string::npos) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
    // The same import succeeds once the lock is released, which shows that the lock alone caused
    // the refusal.
    running.reset();
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
}

TEST_F(PaletteTest, ImportRefusesADamagedList) {
    // The second record's name runs past the end of the file.
    const std::string damaged = std::string("\3\0abc\1\0\2\0\3\0\x09\0xy", 15);
    // The first record is whole and takes 11 bytes; the second announces a 9-byte name with only 2
    // bytes left.
    folder.Write("PRTintwise.cpr", damaged);
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 1);
    EXPECT_NE(tool.Err().find("変更していません"), std::string::npos) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), damaged);
    EXPECT_EQ(folder.Listing(), "PRTintwise.cpr p.gpl");
    // Export refuses the list too, although its first colour is readable. This comes after the
    // listing check, which covers the import alone.
    EXPECT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.gpl")}), 1);
    EXPECT_NE(tool.Err().find("壊れています"), std::string::npos) << tool.Err();
}

}  // namespace
}  // namespace prt::palette
