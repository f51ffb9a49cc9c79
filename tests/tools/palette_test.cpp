// prtintwise-palette, run in-process on real files in a temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifndef _WIN32
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "store/color_list.h"
#include "tests/os/temp_folder.h"
#include "tools/palette/palette_command.h"
#include "tools/palette/palette_formats.h"

namespace prt::palette {
namespace {

using namespace std::string_literals;
using prt::testing::TempFolder;

// One colour as a test states it. The channels are plain ints, so cases can hold out-of-range
// values such as -5 or 300 without narrowing; ListFile casts them to the 16-bit fields a list slot
// takes.
struct Colour {
    Text name;
    int r, g, b;
};

// Builds a list file's bytes by filling a ColorList and passing it through EncodeList, so fixtures
// follow the encoder's layout instead of repeating it. The result is dereferenced unchecked: pass
// only colours that can be encoded.
std::string ListFile(const std::vector<Colour>& colours) {
    ColorList list;
    for (const auto& c : colours)
        list.AddColor(c.name, static_cast<std::int16_t>(c.r), static_cast<std::int16_t>(c.g),
                      static_cast<std::int16_t>(c.b));
    return *EncodeList(list);
}

// The reverse of ListFile: decodes the bytes and copies the named slots, which are numbered from
// 1, in order. A decode failure is recorded with EXPECT_TRUE and does not stop the caller, so a
// later size or content check may fail as well.
std::vector<Colour> Colours(const std::string& listBytes) {
    ColorList list;
    EXPECT_TRUE(DecodeList(listBytes, list));
    std::vector<Colour> out;
    for (int k = 1; k <= CountNamedSlots(list); ++k)
        out.push_back({list.Slot(k).Name, list.Slot(k).R, list.Slot(k).G, list.Slot(k).B});
    return out;
}

// Lets EXPECT_EQ compare whole vectors of colours. Names must match exactly, spaces included,
// which the round trip of " sp " depends on.
bool operator==(const Colour& a, const Colour& b) {
    return a.name == b.name && a.r == b.r && a.g == b.g && a.b == b.b;
}
// googletest finds this by argument-dependent lookup, so it has to stay in Colour's namespace.
// Without it a failed comparison would print raw bytes instead of the name and channels.
void PrintTo(const Colour& c, std::ostream* os) { *os << ToUtf8(c.name) << " " << c.r << "," << c.g << "," << c.b; }

// Runs the command in-process and keeps what it printed, so that a test can check the status and
// the messages of the same run.
struct Tool {
    Console console;
    int Run(std::vector<Text> args) {
        // Starts each run with an empty console. Otherwise text left by an earlier case could
        // satisfy the message check of a later one.
        console = {};
        return RunPalette(args, console);
    }
    // The messages as UTF-8, to be searched with the narrow string literals the cases use.
    std::string Err() const { return ToUtf8(console.err); }
};

// googletest constructs this anew for each test, so no file or console text passes from one test
// to the next.
class PaletteTest : public ::testing::Test {
protected:
    TempFolder folder;
    Tool tool;
    // The full path of a file in the test's folder, in the form the command takes as an argument.
    Text Path(const std::string& name) const { return folder.Os(name); }
};

// --- export ---

TEST_F(PaletteTest, ExportWritesEachFormatByItsExtension) {
    // The second name holds a space and double quotes, which the formats treat differently: .gpl
    // keeps them as they are, JSON escapes the quotes, and CSS turns the inner run of both into
    // one hyphen and drops the closing quote.
    folder.Write("PRTintwise.cpr", ListFile({{u"abc", 255, 0, 128}, {u"色 \"あ\"", 0, 0, 255}}));
    // The whole file is compared, padding and line ends included. The .gpl channels are
    // right-aligned to three places, and 128 becomes 80 in hex, giving #FF0080. OUT.CSS shows that
    // the case of the extension does not matter.
    const struct {
        std::string file;
        std::string bytes;
    } cases[] = {
        {"out.gpl", "GIMP Palette\nName: out\nColumns: 0\n#\n255   0 128\tabc\n  0   0 255\t色 \"あ\"\n"},
        {"OUT.CSS", "@charset \"UTF-8\";\n:root {\n  --abc: #FF0080;\n  --色-あ: #0000FF;\n}\n"},
        {"out.json",
         "[\n  {\"name\": \"abc\", \"hex\": \"#FF0080\", \"r\": 255, \"g\": 0, \"b\": 128},\n"
         "  {\"name\": \"色 \\\"あ\\\"\", \"hex\": \"#0000FF\", \"r\": 0, \"g\": 0, \"b\": 255}\n]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path(c.file)}), 0) << tool.Err();
        EXPECT_EQ(folder.Read(c.file), c.bytes);
    }
}

// GIMP lists palettes by their Name: line, so each export is named after its
// file; a browser takes a style sheet's encoding from its first line, before
// any name it holds is read.
TEST_F(PaletteTest, ExportsOpenWithTheirOwnNameAndEncoding) {
    folder.Write("PRTintwise.cpr", ListFile({{u"桜色", 254, 244, 244}}));
    std::filesystem::create_directory(folder / "sub.dir");
    // The palette name is the file name without its folder and its last extension only:
    // sub.dir/two.dots.GPL gives "two.dots". A line break in the file name becomes a space,
    // because it would otherwise end the Name: line early.
    const struct {
        std::string file;
        std::string firstLines;
    } cases[] = {
        {"sub.dir/two.dots.GPL", "GIMP Palette\nName: two.dots\n"},
        {"web.css", "@charset \"UTF-8\";\n:root {\n  --桜色: #FEF4F4;\n"},
#ifndef _WIN32
        {"桜.gpl", "GIMP Palette\nName: 桜\n"},
        {"line\nbreak.gpl", "GIMP Palette\nName: line break\n"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Text out = folder.Os() + os::kPathSeparator + FromUtf8(c.file);
        ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), out}), 0) << tool.Err();
        // Only the opening lines are compared; the rest of each format is covered by the test
        // above.
        EXPECT_EQ(folder.Read(c.file).substr(0, c.firstLines.size()), c.firstLines);
    }
}

TEST_F(PaletteTest, ExportAseIsAdobeSwatchExchange) {
    folder.Write("PRTintwise.cpr", ListFile({{u"abc", 255, 0, 128}, {u"色", 0, 0, 0}}));
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.ase")}), 0) << tool.Err();
    // Numbers in the file are big-endian. The 28 bytes counted in the first block are 2 for the
    // name length, 8 for "abc" and its NUL in UTF-16, 4 for "RGB ", 12 for three floats and 2 for
    // the colour type. Each piece is given an explicit size because the literals contain NULs, at
    // which the plain string constructor would stop.
    const std::string first =
        std::string("ASEF\0\1\0\0\0\0\0\2", 12) +                        // signature, 1.0, two blocks
        std::string("\0\1\0\0\0\x1c\0\4\0a\0b\0c\0\0RGB ", 20) +         // colour entry, 28 bytes, name
        std::string("\x3f\x80\0\0\0\0\0\0\x3f\x00\x80\x81\0\2", 14);     // 1.0, 0.0, 128/255, normal
    // A one-character name makes the block 24 bytes: 2 + 4 + 4 + 12 + 2. 色 is the single code unit
    // 8272, so the name length is 2 with its NUL, and black is three zero floats, hence the 12
    // zero bytes.
    const std::string second = std::string("\0\1\0\0\0\x18\0\2\x82\x72\0\0RGB ", 16) + std::string(12, '\0') +
                               std::string("\0\2", 2);
    EXPECT_EQ(folder.Read("out.ase"), first + second);
}

TEST_F(PaletteTest, CssNamesAreIdentifiersAndNeverShared) {
    // Carries the names already given out from one call to the next, so the order of the cases
    // matters: "a--b" shortens to --a-b first, and the later "a-b" then has to become --a-b-2.
    std::vector<std::string> taken;
    const struct {
        Text name;
        std::string property;
    } cases[] = {
        {u"abc", "--abc"},       {u"abc", "--abc-2"},       {u"a b;c", "--a-b-c"}, {u" x ", "--x"},
        {u"!!!", "--color-5"},   {u"1番", "--1番"},         {u"a--b", "--a-b"},    {u"a-b", "--a-b-2"},
    };
    std::size_t index = 0;
    // The index is used when a name leaves nothing usable: "!!!" stands at index 4 and becomes
    // --color-5, counting from 1. A leading digit may stay, as in --1番, because the two hyphens
    // come before it.
    for (const auto& c : cases) EXPECT_EQ(CssPropertyName(c.name, index++, taken), c.property) << ToUtf8(c.name);
}

// Values outside 0 to 255 are moved to the nearer end: -5 is written as 0 and 300 as 255, while 7
// stays. The export still succeeds with status 0, so the message naming the colour is the only
// sign that a value changed.
TEST_F(PaletteTest, ExportKeepsValuesInRangeAndSaysSo) {
    folder.Write("PRTintwise.cpr", ListFile({{u"odd", -5, 300, 7}}));
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.gpl")}), 0);
    EXPECT_NE(folder.Read("out.gpl").find("  0 255   7\todd\n"), std::string::npos);
    EXPECT_NE(tool.Err().find("odd"), std::string::npos);
}

// --- import ---

TEST_F(PaletteTest, ExportThenImportGivesTheSameColours) {
    // The names probe what could be lost on the way: outer spaces, names that fill the eight bytes
    // exactly (four two-byte characters or eight single ones), and half-width katakana, which take
    // one byte each.
    const std::vector<Colour> saved = {
        {u"abc", 255, 0, 128}, {u" sp ", 1, 2, 3}, {u"あいうえ", 0, 0, 255}, {u"12345678", 9, 8, 7}, {u"ｶﾀｶﾅ", 4, 5, 6}};
    folder.Write("PRTintwise.cpr", ListFile(saved));
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("p.gpl")}), 0) << tool.Err();
    // This folder has no list yet, so the import also has to create one.
    TempFolder other;
    ASSERT_EQ(tool.Run({u"import", Path("p.gpl"), other.Os("PRTintwise.cpr")}), 0) << tool.Err();
    EXPECT_EQ(Colours(other.Read("PRTintwise.cpr")), saved);
    // A record is a 2-byte name length, the name and three 2-byte channels, so 100 slots take 800
    // bytes before names. The other terms are the name lengths in bytes: あいうえ counts 8 and ｶﾀｶﾅ
    // counts 4. Empty slots are therefore written too.
    EXPECT_EQ(other.Read("PRTintwise.cpr").size(), 800u + 3 + 4 + 8 + 8 + 4);
}

TEST_F(PaletteTest, ImportReadsGimpsOwnFilesAndAddsBehindTheSavedColours) {
    folder.Write("PRTintwise.cpr", ListFile({{u"old", 1, 1, 1}}));
    // Mixes what the reader has to accept: CRLF line ends, comments, blank lines, channels parted
    // by tabs or several spaces, and a colour with no name.
    folder.Write("gimp.gpl",
                 "GIMP Palette\r\nName: Web\r\nColumns: 16\r\n#\r\n# a comment\r\n\r\n"
                 "255 255 255\tWhite\r\n  0\t 0\t0\tBlack ink\r\n128 128 128\r\n 10  20  30   Untitled\r\n");
    ASSERT_EQ(tool.Run({u"import", Path("gimp.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
    // The saved colour keeps its place and the new ones follow in file order. "Black ink" is nine
    // bytes and loses its last letter, and the unnamed 128 128 128 is called after its hex value,
    // #808080.
    const std::vector<Colour> expected = {{u"old", 1, 1, 1},         {u"White", 255, 255, 255}, {u"Black in", 0, 0, 0},
                                          {u"#808080", 128, 128, 128}, {u"Untitled", 10, 20, 30}};
    EXPECT_EQ(Colours(folder.Read("PRTintwise.cpr")), expected);
    // The count in the message is of the colours added, four here, not of the five now in the
    // list.
    EXPECT_NE(ToUtf8(tool.console.out).find("4色"), std::string::npos);
}

TEST_F(PaletteTest, ImportedNamesAreWhatTheNameBoxTakes) {
    // Each name follows one tab after the channels. That tab ends the numbers, so in "\tx" the
    // second tab belongs to the name and becomes a question mark. The emoji is two UTF-16 units
    // but gives a single question mark. Some literals are split in two so that the characters
    // after a hex escape are not read as part of it, and the s suffix keeps the NUL.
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
        // The name box takes no control character: none is stored.
        {"a\x1b[2Jb", u"a?[2Jb", "制御文字"},
        {"\tx\x7f", u"?x?", "制御文字"},
        {"a\0b"s, u"a?b", "制御文字"},
        {"\xc2\x9b" "1", u"?1", "制御文字"},   // C1 CSI
        {"\xe2\x80\xae" "ab", u"?ab", "\"?\""},  // right-to-left override: not in the code page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gplName);
        // A new folder for each case, so the list holds just the one imported colour and the size
        // check below is exact.
        TempFolder f;
        f.Write("p.gpl", "GIMP Palette\n10 20 30\t" + c.gplName + "\n");
        ASSERT_EQ(tool.Run({u"import", f.Os("p.gpl"), f.Os("PRTintwise.cpr")}), 0) << tool.Err();
        const auto colours = Colours(f.Read("PRTintwise.cpr"));
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(ToUtf8(colours[0].name), ToUtf8(c.stored));
        if (c.note.empty()) {
            // Where no note is due, nothing at all may be printed as an error; a name taken
            // unchanged must not raise a warning.
            EXPECT_EQ(tool.Err(), "");
        } else {
            EXPECT_NE(tool.Err().find(c.note), std::string::npos) << tool.Err();
        }
    }
}

// With 98 colours saved there is room for two of the five: a and b take slots 99 and 100, and c, d
// and e make up the three in the message. A partial import like this still returns 0.
TEST_F(PaletteTest, ImportStopsAtAHundredAndSaysHowManyWereLeftOut) {
    std::vector<Colour> saved;
    for (int i = 0; i < 98; ++i) saved.push_back({u"c" + DecimalText(i), i, 0, 0});
    folder.Write("PRTintwise.cpr", ListFile(saved));
    folder.Write("p.gpl", "GIMP Palette\n1 1 1 a\n2 2 2 b\n3 3 3 c\n4 4 4 d\n5 5 5 e\n");
    ASSERT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0);
    const auto colours = Colours(folder.Read("PRTintwise.cpr"));
    ASSERT_EQ(colours.size(), 100u);
    // Index 99 is slot 100, the last one, so this shows that the colours are taken from the front
    // of the palette.
    EXPECT_EQ(colours[99], (Colour{u"b", 2, 2, 2}));
    EXPECT_NE(tool.Err().find("3色は追加しませんでした"), std::string::npos) << tool.Err();
}

// --- failures: a message, a non-zero status, and no file touched ---

TEST_F(PaletteTest, EveryFailureSaysWhyAndTouchesNothing) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    folder.Write("PRTintwise.cpr", list);
    folder.Write("bad-line.gpl", "GIMP Palette\n# ok\n255 0\tshort\n");
    folder.Write("bad-value.gpl", "GIMP Palette\n1 2 3 ok\n256 0 0 big\n");
    folder.Write("no-header.gpl", "1 2 3 x\n");
    // The contents are a valid palette, so the refusal can only come from the file's extension.
    folder.Write("p.txt", "GIMP Palette\n1 2 3 x\n");
    folder.Write("ok.gpl", "GIMP Palette\n1 2 3 x\n");
    // A folder with a list's name: the path exists but cannot be read as a list, which must not be
    // taken for a list that is not there yet.
    std::filesystem::create_directory(folder / "folder.cpr");
    // Status 2 is for a command line that cannot be understood and comes with the usage text;
    // status 1 is for a command that was understood but failed.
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
        {{u"import", Path("ok.gpl"), Path("folder.cpr")}, 1, "色情報を読み込めません"},
        {{u"import", Path("ok.gpl"), Path("no-such-folder") + os::kPathSeparator + u"PRTintwise.cpr"}, 1,
         "書き込めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(tool.Run(c.args), c.status);
        EXPECT_NE(tool.Err().find(c.message), std::string::npos) << tool.Err();
    }
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
    // Checked once after all the cases, so a file left by any one of them would show: an output
    // such as out.gpl or out.png, the list new.cpr, or a temporary file.
    EXPECT_EQ(folder.Listing(), "PRTintwise.cpr bad-line.gpl bad-value.gpl folder.cpr no-header.gpl ok.gpl p.txt");
}

TEST_F(PaletteTest, ImportRefusesWhileTheProgramRunsFromThatFolder) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    folder.Write("PRTintwise.cpr", list);
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    // Holding the instance lock of the folder stands in for a running program. It is held by the
    // test's own process, so the lock has to refuse a second holder within one process too.
    auto running = os::AcquireInstanceLock(folder.Os());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 1);
    EXPECT_NE(tool.Err().find("起動中"), std::string::npos) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
    // The same import then has to succeed, which shows that the lock was the only thing in its
    // way.
    running.reset();
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
}

#ifndef _WIN32
// In a folder others may write, another user's copy may be saving there; the
// import waits its turn and, when the folder stays taken, changes nothing.
TEST_F(PaletteTest, ImportTakesTurnsWithSavesIntoASharedFolder) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    folder.Write("PRTintwise.cpr", list);
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    // Opens the folder to other users, the condition under which imports and saves take turns. The
    // mode is set outright, so the umask has no say in it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    // Plays the other user's save by holding the folder's write guard through the first import,
    // which has to give up with its own message rather than the one for a running program.
    auto saving = os::GuardFolderWrites(folder.Os(), 0);
    ASSERT_NE(saving, nullptr);
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 1);
    EXPECT_NE(tool.Err().find("書き込み中"), std::string::npos) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
    saving.reset();
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
}
#endif

TEST_F(PaletteTest, ImportRefusesADamagedList) {
    // The second record's name runs past the end of the file.
    const std::string damaged = std::string("\3\0abc\1\0\2\0\3\0\x09\0xy", 15);
    folder.Write("PRTintwise.cpr", damaged);
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    EXPECT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 1);
    EXPECT_NE(tool.Err().find("変更していません"), std::string::npos) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), damaged);
    // Neither a temporary file nor a copy of the list may be left behind by the refusal.
    EXPECT_EQ(folder.Listing(), "PRTintwise.cpr p.gpl");
    EXPECT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.gpl")}), 1);
    EXPECT_NE(tool.Err().find("壊れています"), std::string::npos) << tool.Err();
}

// --- names that leave the list ---

// What a terminal would act on: C0 (but the line ends of the messages
// themselves), DEL, C1, the bidirectional controls.
bool HasRawControl(const Text& text) {
    // Only the line feed is excepted, so a tab or carriage return in a message also counts as raw.
    for (char16_t c : text)
        if ((c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F)
            return true;
    return false;
}

TEST_F(PaletteTest, MessagesShowControlCharactersEscaped) {
    const Text title = u"\x1b]0;owned\x07";
    // The red value of 300 is there to provoke the range note, which quotes the colour's name and
    // so has to escape it.
    folder.Write("PRTintwise.cpr", ListFile({{title, 300, 0, 0}}));
    folder.Write("p.gpl", "GIMP Palette\n1 2 3\t\x1b[2J\xe2\x80\xae\xc2\x9b" "abcdefgh\n");
    const struct {
        std::vector<Text> args;
        std::string shown;  // the escaped form the message holds
    } cases[] = {
        {{u"export", Path("PRTintwise.cpr"), Path("out.gpl")}, "\\x1B]0;owned\\x07"},  // the range note
        {{u"export", Path("gone\x1b[2J.cpr"), Path("out.gpl")}, "gone\\x1B[2J.cpr"},  // a failure
        {{u"import", Path("p.gpl"), Path("new.cpr")}, "\\x1B[2J\\u202E\\x9Babcdefgh"},  // the name notes
        {{u"import", folder.Os() + os::kPathSeparator + u"p\u202e.gpl", Path("new.cpr")}, "p\\u202E.gpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The status is left unchecked because the cases mix runs that succeed with runs that
        // fail.
        tool.Run(c.args);
        EXPECT_FALSE(HasRawControl(tool.console.out + tool.console.err)) << tool.Err();
        EXPECT_NE(ToUtf8(tool.console.out + tool.console.err).find(c.shown), std::string::npos) << tool.Err();
    }
}

TEST_F(PaletteTest, ExportsCarryNoNulAndNoLineBreakInsideAName) {
    // The first name is built with an explicit length; from the bare literal it would end at the
    // NUL and the case would test only "a".
    folder.Write("PRTintwise.cpr", ListFile({{Text(u"a\0b", 3), 1, 2, 3}, {u"x\r\ny", 4, 5, 6}, {u"c:\\d\"", 7, 8, 9}}));
    const struct {
        std::string file;
        std::string bytes;
    } cases[] = {
        {"out.gpl", "GIMP Palette\nName: out\nColumns: 0\n#\n  1   2   3\ta b\n  4   5   6\tx  y\n"
                    "  7   8   9\tc:\\d\"\n"},
        {"out.css", "@charset \"UTF-8\";\n:root {\n  --a-b: #010203;\n  --x-y: #040506;\n  --c-d: #070809;\n}\n"},
        {"out.json",
         "[\n  {\"name\": \"a\\u0000b\", \"hex\": \"#010203\", \"r\": 1, \"g\": 2, \"b\": 3},\n"
         "  {\"name\": \"x\\u000d\\u000ay\", \"hex\": \"#040506\", \"r\": 4, \"g\": 5, \"b\": 6},\n"
         "  {\"name\": \"c:\\\\d\\\"\", \"hex\": \"#070809\", \"r\": 7, \"g\": 8, \"b\": 9}\n]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path(c.file)}), 0) << tool.Err();
        EXPECT_EQ(folder.Read(c.file), c.bytes);
    }
    // In .ase a name ends at its NUL; the one inside became a space.
    ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.ase")}), 0) << tool.Err();
    // Skips the 12-byte file header and takes the block type, the block length, the name length
    // and the name. The name is still four units with its NUL, so the replacement did not shorten
    // it.
    EXPECT_EQ(folder.Read("out.ase").substr(12, 16), std::string("\0\1\0\0\0\x1c\0\4\0a\0 \0b\0\0", 16));
}

// The name length field has 16 bits and counts the closing NUL, so 65534 characters is the longest
// name that fits. One more would make the count 65536, which wraps to 0; the export has to cut the
// name to 65534 characters and say so.
TEST_F(PaletteTest, AseNameLengthsNeverWrap) {
    const struct {
        std::size_t length;     // of the saved name, in single-byte characters
        std::uint16_t written;  // the length field: code units with the NUL
        bool noted;
    } cases[] = {{65533, 65534, false}, {65534, 65535, false}, {65535, 65535, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The second colour is there to be found again: if the first block's length were wrong,
        // the bytes at the computed place would not be its start.
        folder.Write("PRTintwise.cpr", ListFile({{Text(c.length, u'a'), 1, 2, 3}, {u"next", 4, 5, 6}}));
        ASSERT_EQ(tool.Run({u"export", Path("PRTintwise.cpr"), Path("out.ase")}), 0) << tool.Err();
        const std::string ase = folder.Read("out.ase");
        ASSERT_GT(ase.size(), 20u);
        // Reads a big-endian 16-bit number. The casts to unsigned char matter, since a byte of
        // 0x80 or more could otherwise be sign-extended and spoil the upper half.
        auto u16 = [&](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<unsigned char>(ase[at]) << 8 | static_cast<unsigned char>(ase[at + 1]));
        };
        // The block length follows the 12-byte header and the 2-byte block type, so it starts at
        // offset 14 and the name length at 18.
        const std::uint32_t block = static_cast<std::uint32_t>(u16(14)) << 16 | u16(16);
        EXPECT_EQ(u16(18), c.written);
        // Two bytes for the name length, two for each code unit, and 18 for "RGB ", the floats and
        // the colour type. With 65534 units that is 131088, which needs more than 16 bits and so
        // tests the upper half of the length as well.
        EXPECT_EQ(block, 2u + 2u * c.written + 18u);
        // The next block starts where the first one says it ends.
        const std::size_t second = 18 + block;
        ASSERT_LT(second + 18, ase.size());
        EXPECT_EQ(ase.substr(second, 2), std::string("\0\1", 2));
        // Type, block length and name length take the first 8 bytes of a block, so the name starts
        // there.
        EXPECT_EQ(ase.substr(second + 8, 10), std::string("\0n\0e\0x\0t\0\0", 10));
        EXPECT_EQ(tool.Err().find("切り詰めました") != std::string::npos, c.noted) << tool.Err();
    }
}

// --- what an import may touch ---

TEST_F(PaletteTest, ImportOfAPaletteWithoutColoursChangesNothing) {
    folder.Write("empty.gpl", "GIMP Palette\nName: none\nColumns: 4\n# nothing here\n\n");
    EXPECT_EQ(tool.Run({u"import", Path("empty.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
    EXPECT_NE(ToUtf8(tool.console.out).find("色がありません"), std::string::npos) << ToUtf8(tool.console.out);
    // The list named on the command line did not exist, and an import with nothing to add must not
    // create it.
    EXPECT_EQ(folder.Listing(), "empty.gpl");
    // The extra bytes after the encoded list make a needless rewrite visible: saving the decoded
    // colours again without them would change the file even though no colour changed.
    const std::string list = ListFile({{u"keep", 1, 2, 3}}) + "tail";
    folder.Write("PRTintwise.cpr", list);
    EXPECT_EQ(tool.Run({u"import", Path("empty.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), list);
}

// A copy running where another name of the file is would write it at its
// exit. Windows lists a file's names, where the system lets it; elsewhere
// the names outside the folders in sight cannot be known, and the import
// refuses even with no copy running.
TEST_F(PaletteTest, ImportRefusesAHardLinkWhoseOtherNameIsARunningProgramsList) {
    TempFolder other;
    folder.Write("PRTintwise.cpr", ListFile({{u"keep", 1, 2, 3}}));
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    const std::string before = folder.Read("PRTintwise.cpr");
    std::filesystem::create_hard_link(folder / "PRTintwise.cpr", other / "PRTintwise.cpr");
    // `running` is the folder whose instance lock is held, or null for none. In the first two
    // cases it is the folder the import was not pointed at, so checking only the folder of the
    // given path would miss the program.
    const struct {
        std::string how;
        Text path;
        const TempFolder* running;
    } cases[] = {
        {"program runs where the other name is", other.Os("PRTintwise.cpr"), &folder},
        {"program runs where the other name is, seen from there", folder.Os("PRTintwise.cpr"), &other},
#ifndef _WIN32
        {"no program runs: still no way to tell", other.Os("PRTintwise.cpr"), nullptr},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The lock lives for one iteration, so each case starts with both folders free.
        auto lock = c.running ? os::AcquireInstanceLock(c.running->Os()) : nullptr;
        EXPECT_EQ(tool.Run({u"import", folder.Os("p.gpl"), c.path}), 1);
#ifndef _WIN32
        EXPECT_NE(tool.Err().find("ﾊｰﾄﾞﾘﾝｸ"), std::string::npos) << tool.Err();
#else
        EXPECT_TRUE(tool.Err().find("起動中") != std::string::npos || tool.Err().find("ﾊｰﾄﾞﾘﾝｸ") != std::string::npos)
            << tool.Err();
#endif
        EXPECT_EQ(folder.Read("PRTintwise.cpr"), before);
        EXPECT_EQ(other.Read("PRTintwise.cpr"), before);
#ifndef _WIN32  // the C library of MinGW counts one link always
        // Equal contents alone would not show a file put in place of one name; the count would
        // fall to 1 if that had happened.
        EXPECT_EQ(std::filesystem::hard_link_count(folder / "PRTintwise.cpr"), 2u);
#endif
    }
}

#ifndef _WIN32

// Looks at the link itself and does not follow it, so a link whose target is missing still counts
// as one.
bool IsLink(const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }

// What a run in a child process came to. The status stays -1 when the child reported none, so a
// crash cannot pass for either status the command returns on failure.
struct Outcome {
    int status = -1;
    std::string messages;
    bool skipped = false;
};

// Runs the tool in a child process after `prepare` (false: the child cannot
// be set up, and the case is skipped), so that what it changes about the
// process (its user, its mounts) ends with it.
template <typename Prepare>
Outcome InChild(const std::vector<Text>& args, Prepare prepare) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t pid = ::fork();
    // The child leaves only through _exit, so it neither runs the exit handlers copied from the
    // test process nor flushes that process's buffered output a second time.
    if (pid == 0) {
        ::close(pipe[0]);
        // Status 77 is kept for a failed preparation and is looked for again below; the tool's own
        // status travels through the pipe and cannot be confused with it.
        if (!prepare()) ::_exit(77);
        Console console;
        const int status = RunPalette(args, console);
        // The status takes the first line and the messages follow, so the parent splits at the
        // first line break and later breaks stay part of the messages.
        const std::string text = std::to_string(status) + "\n" + ToUtf8(console.out + console.err);
        const ssize_t n = ::write(pipe[1], text.data(), text.size());
        ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[4096];
    // Reading ends only once no writing end is open, which is why the parent closes its own first.
    // It also has to come before waitpid: a child with more text than the pipe holds would block
    // in write while the parent waited for it to exit.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    Outcome out;
    if (WIFEXITED(wait) && WEXITSTATUS(wait) == 77) {
        out.skipped = true;
        return out;
    }
    const auto line = text.find('\n');
    // No complete status line means the child ended before reporting, and the default of -1 is
    // returned.
    if (line == std::string::npos) return out;
    out.status = std::stoi(text.substr(0, line));
    out.messages = text.substr(line + 1);
    return out;
}

TEST_F(PaletteTest, ImportFindsTheRunningProgramWhateverPathLeadsToItsList) {
    // `folder` is the running program's; `other` holds the ways to its list.
    TempFolder other;
    const std::string prog = folder.path().string(), away = other.path().string();
    folder.Write("PRTintwise.cpr", ListFile({{u"keep", 1, 2, 3}}));
    other.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink(folder / "PRTintwise.cpr", other / "absolute.cpr");
    // A relative target is resolved from the folder that holds the link, so this one relies on
    // both temporary folders having the same parent.
    std::filesystem::create_symlink("../" + folder.path().filename().string() + "/PRTintwise.cpr",
                                    other / "relative.cpr");
    std::filesystem::create_symlink(other / "absolute.cpr", other / "chain2.cpr");
    // Three links to follow: chain.cpr, chain2.cpr, absolute.cpr, and then the list.
    std::filesystem::create_symlink("chain2.cpr", other / "chain.cpr");
    std::filesystem::create_directory_symlink(folder.path(), other / "dir");
    // The target does not exist, but its folder is the running program's, so the import has to
    // judge by where the link would lead.
    std::filesystem::create_symlink(folder / "later.cpr", other / "dangling.cpr");
    const struct {
        std::string how;
        std::string path;
        std::string link;  // the link that must stay a link, "" for none
        bool writtenAfter;  // once the program has ended, the import reaches its list
    } cases[] = {
        {"absolute link", away + "/absolute.cpr", "absolute.cpr", true},
        {"relative link", away + "/relative.cpr", "relative.cpr", true},
        {"chain of links", away + "/chain.cpr", "chain.cpr", true},
        {"linked folder", away + "/dir/PRTintwise.cpr", "", true},
        {"..", prog + "/sub/../PRTintwise.cpr", "", true},
        {"linked folder and ..", away + "/dir/sub/../PRTintwise.cpr", "", true},
        {"link to a list not made yet", away + "/dangling.cpr", "", false},
    };
    const std::string before = folder.Read("PRTintwise.cpr");
    auto running = os::AcquireInstanceLock(folder.Os());
    ASSERT_NE(running, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(tool.Run({u"import", other.Os("p.gpl"), FromUtf8(c.path)}), 1);
        EXPECT_NE(tool.Err().find("起動中"), std::string::npos) << tool.Err();
        EXPECT_EQ(folder.Read("PRTintwise.cpr"), before);
    }
    // Writing through the dangling link would have created this file in the program's folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "later.cpr"));
    // The program's own folder is free, but a program running from the
    // folder of a link would write through that link at its exit.
    running.reset();
    {
        auto linkFolder = os::AcquireInstanceLock(other.Os());
        ASSERT_NE(linkFolder, nullptr);
        EXPECT_EQ(tool.Run({u"import", other.Os("p.gpl"), other.Os("absolute.cpr")}), 1);
        EXPECT_NE(tool.Err().find("起動中"), std::string::npos) << tool.Err();
        EXPECT_EQ(folder.Read("PRTintwise.cpr"), before);
    }
    // Both locks are free by now, so the paths refused above have to work. This also shows that
    // the refusals were not due to the paths themselves.
    for (const auto& c : cases) {
        if (!c.writtenAfter) continue;
        SCOPED_TRACE(c.how);
        const std::size_t colours = Colours(folder.Read("PRTintwise.cpr")).size();
        EXPECT_EQ(tool.Run({u"import", other.Os("p.gpl"), FromUtf8(c.path)}), 0) << tool.Err();
        // Every pass adds the same colour again, and an equal name and value is not merged, so the
        // count in the program's own folder grows by one for each path.
        EXPECT_EQ(Colours(folder.Read("PRTintwise.cpr")).size(), colours + 1);
        if (!c.link.empty()) {
            // Saving by renaming a new file over the given path would replace the link with a
            // plain file and cut it off from the program's list.
            EXPECT_TRUE(IsLink(other / c.link));
        }
    }
}

TEST_F(PaletteTest, ImportFindsTheRunningProgramThroughABindMount) {
    TempFolder mountPoint;
    folder.Write("PRTintwise.cpr", ListFile({{u"keep", 1, 2, 3}}));
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    const std::string before = folder.Read("PRTintwise.cpr");
    auto running = os::AcquireInstanceLock(folder.Os());
    ASSERT_NE(running, nullptr);
    // Taken before the fork, so the child has both paths ready for its mount call.
    const std::string from = folder.path().string(), to = mountPoint.path().string();
    // A mount of its own, seen by the child alone.
    const Outcome out = InChild({u"import", folder.Os("p.gpl"), mountPoint.Os("PRTintwise.cpr")}, [&] {
        // The order matters: the child first gets a mount namespace of its own, then marks every
        // mount in it private so that nothing spreads back to the host, and only then binds the
        // program's folder to the second path. If a step fails, the rest are not tried and the
        // case is skipped.
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    });
    if (out.skipped) GTEST_SKIP() << "no mount namespace here (needs root)";
    // The path given lies in another folder by name, with no link to follow, so only the identity
    // of the folder behind it can lead to the lock.
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.messages.find("起動中"), std::string::npos) << out.messages;
    EXPECT_EQ(folder.Read("PRTintwise.cpr"), before);
}

// Both names of a hard link in the folder are in sight, so the import goes
// ahead, and like the program's own save it writes the file both names
// share rather than putting a new file under one of them.
TEST_F(PaletteTest, ImportWritesThroughAHardLinkAsTheProgramDoes) {
    folder.Write("PRTintwise.cpr", ListFile({{u"keep", 1, 2, 3}}));
    folder.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
    std::filesystem::create_hard_link(folder / "PRTintwise.cpr", folder / "also.cpr");
    ASSERT_EQ(tool.Run({u"import", Path("p.gpl"), Path("PRTintwise.cpr")}), 0) << tool.Err();
    EXPECT_EQ(Colours(folder.Read("PRTintwise.cpr")).size(), 2u);
    // Had the import put a new file under the given name, also.cpr would still hold the single old
    // colour.
    EXPECT_EQ(folder.Read("also.cpr"), folder.Read("PRTintwise.cpr"));
    EXPECT_EQ(std::filesystem::hard_link_count(folder / "PRTintwise.cpr"), 2u);
}

// Modes that refuse the reading or the writing. Root is stopped by no mode,
// so the child run as root gives up the capabilities that pass them by and
// is then held to the owner's bits like anyone else.
bool DropPermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface spreads 64 capability bits over two 32-bit elements; with room
    // for one only, capget would write past the end.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // The element is the number divided by 32 and the bit is the remainder: CAP_FOWNER, number
        // 3, is bit 3 of element 0.
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(PaletteTest, ImportSaysWhetherReadingOrWritingFailed) {
    const std::string list = ListFile({{u"keep", 1, 2, 3}});
    // The read-only list in an open folder is the subtle case: the folder would allow a new file
    // to be renamed over it, yet the list's own mode has to be respected. Where there is no list,
    // its mode is not used.
    const struct {
        std::string how;
        bool list;  // a list file is there
        mode_t folderMode, listMode, paletteMode;
        std::string message;
    } cases[] = {
        {"read-only folder and list", true, 0555, 0444, 0444, "書き込めません"},
        {"read-only folder, no list yet", false, 0555, 0, 0444, "書き込めません"},
        {"read-only list", true, 0777, 0444, 0444, "書き込めません"},
        {"unreadable list", true, 0777, 0222, 0444, "色情報を読み込めません"},
        {"unreadable palette", true, 0777, 0666, 0000, "p.gpl: ﾌｧｲﾙを読み込めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder f;
        f.Write("p.gpl", "GIMP Palette\n1 2 3 x\n");
        ::chmod((f / "p.gpl").c_str(), c.paletteMode);
        if (c.list) {
            f.Write("PRTintwise.cpr", list);
            ::chmod((f / "PRTintwise.cpr").c_str(), c.listMode);
        }
        ::chmod(f.path().c_str(), c.folderMode);
        // The folder's mode is set just before this, after the files are written, as a folder
        // without write permission takes no new ones. It is opened again right afterwards, ahead
        // of the assertions, because a failed ASSERT returns at once and the folder could then not
        // be cleaned up.
        const Outcome out =
            InChild({u"import", f.Os("p.gpl"), f.Os("PRTintwise.cpr")}, [] { return DropPermissionOverride(); });
        ::chmod(f.path().c_str(), 0700);
        ASSERT_FALSE(out.skipped);
        EXPECT_EQ(out.status, 1);
        EXPECT_NE(out.messages.find(c.message), std::string::npos) << out.messages;
        if (c.list) {
            ::chmod((f / "PRTintwise.cpr").c_str(), 0600);
            // The list is made readable first, as the mode 0222 of one case would stop the test's
            // own reading when it does not run as root.
            EXPECT_EQ(f.Read("PRTintwise.cpr"), list);
        }
        // A refused import leaves no temporary or lock file, and where there was no list it has
        // not started one.
        EXPECT_EQ(f.Listing(), c.list ? "PRTintwise.cpr p.gpl" : "p.gpl");
    }
}

#endif  // !_WIN32

}  // namespace
}  // namespace prt::palette
