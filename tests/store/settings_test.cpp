// The settings file on disk through a fake main window: the defaults, the
// load with its order and its stop at the first failed read, and the save.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <functional>

#include "store/settings.h"
#include "tests/os/refusing_folder.h"
#include "tests/os/temp_folder.h"

namespace prt {
namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;

// Written out here in full, not built with ErrorText, so that the tests compare the program's text
// with an independent copy. The break inside it is a line feed followed by a carriage return.
const Text kLoadFailedMessage = u"ｴﾗｰが発生しました。初期設定情報が正しく読み込まれていない可能性があります！\n\r"
                                u"(何度もこのｴﾗｰが表示されるようでしたらPondreedまでご連絡下さい)";

// The bytes of a freshly written file, compared whole. WinTop and WinLeft follow from the sizes in
// FakeHost: 11520 / 2 - 4365 / 2 = 5760 - 2182 = 3578, and 15360 / 2 - 5460 / 2 = 7680 - 2730 =
// 4950. A change to those sizes has to be made here too.
const std::string kDefaultsFile =
    "[Appli]\r\nSet=0\r\n"
    "[Dialog]\r\nEndDialog=1\r\nKDialog=1\r\n"
    "[Window]\r\nWindowSet=0\r\nWinTop=3578\r\nWinLeft=4950\r\nRGB=0\r\nFront=0\r\n"
    "[RGB]\r\nRGB=0\r\nR=0\r\nG=0\r\nB=0\r\n";

// Records what the settings code does to the main window, in order.
class FakeHost : public SettingsHost {
public:
    // One entry for each setter call and each message. Tests compare the whole list or index into
    // it, so a new entry or another order shifts their expectations; a load that runs to its end
    // leaves seven.
    std::vector<std::string> calls;
    // Width first, then height.
    TwipsSize screen{15360, 11520};
    // The setters below record their call and leave these alone, so a save sees the edges the test
    // put here, not the ones a load applied.
    double top = 100, left = 200, width = 5460, height = 4365;
    // Replaceable, so that a test can make a file that is on disk count as not existing.
    std::function<bool(const Text&)> fileExists = [](const Text& p) { return os::IsOrdinaryFile(p); };
    // Runs before the size is handed out, which lets a test change the disk in the middle of a
    // write of the defaults.
    std::function<void()> onScreenSize = [] {};

    bool FileExists(const Text& path) override { return fileExists(path); }
    TwipsSize ScreenSize() override {
        onScreenSize();
        return screen;
    }
    // The call list gets a bare word and the text goes to messages, so tests of the order need not
    // repeat the message.
    void ShowCritical(const Text& text) override {
        calls.push_back("critical");
        messages.push_back(text);
    }
    double WindowTop() override { return top; }
    double WindowLeft() override { return left; }
    bool WindowPlaceKnown() override { return placeKnown; }
    // Set to false, it makes top and left numbers that the save must not store.
    bool placeKnown = true;
    double WindowWidth() override { return width; }
    double WindowHeight() override { return height; }
    // Recorded through SingleText, so an edge of 2400.5 appears as "left 2400.5" and a whole one
    // without a point.
    void SetWindowTop(float twips) override { calls.push_back("top " + Num(twips)); }
    void SetWindowLeft(float twips) override { calls.push_back("left " + Num(twips)); }
    void ApplyChannelColors(std::int16_t flag) override { calls.push_back("colors " + std::to_string(flag)); }
    void SetMainTopMost(std::int16_t flag) override { calls.push_back("topmost " + std::to_string(flag)); }
    // Channels 0, 1 and 2 are the boxes for R, G and B of the [RGB] section.
    void SetChannelText(int channel, const Text& text) override {
        calls.push_back("text" + std::to_string(channel) + " " + ToUtf8(text));
    }
    std::vector<Text> messages;

private:
    static std::string Num(float v) { return ToUtf8(SingleText(v)); }
};

// The order of the members matters: they are built from top to bottom, and file is given settings
// and host, so both must stand before it. Building a fixture sets the path but creates no settings
// file; a test does that with SetIni or WriteIniDefaults.
struct Fixture {
    TempFolder dir;
    AppSettings settings;
    FakeHost host;
    SettingsFile file{settings, host};
    Fixture() { file.IniPath = dir.Os("PRTintwise.ini"); }
    std::string Ini() const { return dir.Read("PRTintwise.ini"); }
    void SetIni(const std::string& text) const { dir.Write("PRTintwise.ini", text); }
};

// The order is that of the keys in the file, leaving out WinTop and WinLeft. Index 4 is therefore
// RGB of [Window] and index 6 is RGB of [RGB].
std::vector<std::int16_t> Fields(const AppSettings& s) {
    return {s.Set, s.EndDialog, s.KDialog, s.WindowSet, s.WindowRGB, s.Front, s.StartRGB, s.StartR, s.StartG, s.StartB};
}

using Calls = std::vector<std::string>;

TEST(Settings, FirstRunWritesTheDefaultsAndLoadsThem) {
    Fixture f;
    ASSERT_EQ(f.file.WriteIniDefaults(), 1);
    EXPECT_EQ(f.Ini(), kDefaultsFile);
    f.file.LoadSettings();
    // Set, EndDialog, KDialog and WindowSet are read without a call to the window. The edges are
    // applied even though WindowSet is 0.
    EXPECT_EQ(f.host.calls, (Calls{"top 3578", "left 4950", "colors 0", "topmost 0", "text0 0", "text1 0", "text2 0"}));
    EXPECT_EQ(Fields(f.settings), (std::vector<std::int16_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.ini") << "no temporary file stays behind";
}

TEST(Settings, AReadOfAMissingFileWritesTheDefaultsFirst) {
    Fixture f;
    Text value = u"untouched";
    // The read creates the whole file and then answers from it, so the caller gets 1 as for a file
    // that was there before.
    EXPECT_EQ(f.file.ReadIniValue("Dialog", "EndDialog", value), 1);
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(f.Ini(), kDefaultsFile);
}

TEST(Settings, CentredPositionTruncatesTheHalvesOfRoundedOperands) {
    Fixture f;
    EXPECT_EQ(f.file.CenteredTop(), 3578);
    EXPECT_EQ(f.file.CenteredLeft(), 4950);
    f.host.height = 4365.5;  // rounds to 4366 (ties to even), half 2183
    // 15361.5 rounds to 15362, half 7681; 11520.5 rounds to the even 11520, half 5760.
    f.host.screen = {15361.5, 11520.5};
    EXPECT_EQ(f.file.CenteredTop(), 5760 - 2183);
    EXPECT_EQ(f.file.CenteredLeft(), 7681 - 2730);
    f.host.width = 20000;  // a window wider than the screen goes left of it
    // 7681 - 10000 = -2319: the result is not held at the screen's edge.
    EXPECT_EQ(f.file.CenteredLeft(), 7681 - 10000);
    f.host.screen = {1e30, 60000};  // beyond 32 bits: saturated, not undefined
    // The operand is not cut to 32 bits before it is halved; that would give 1073741823 - 10000
    // here. The limit shows in the result.
    EXPECT_EQ(f.file.CenteredLeft(), 2147483647);
    EXPECT_EQ(f.file.CenteredTop(), 30000 - 2183);
}

TEST(Settings, CentredPositionRoundsEachOperandThenTruncatesEachHalfTowardZero) {
    // Round first, halve second, subtract last. 15360.4 and 5461.6 become 15360 and 5462, so 7680
    // - 2731 = 4949. For -15361 the half is -7680, not -7681, and -7680 - 2730 = -10410. For -1
    // and -3 the halves are 0 and -1, which gives 1.
    struct Case {
        double screen, window;
        std::int32_t centred;
    } cases[] = {
        {15360, 5460, 4950},     {11520, 4365, 3578},     {15361, 5461, 4950},   // odd halves truncated
        {15360.5, 5460, 4950},   {15361.5, 5460, 4951},   {15360.4, 5461.6, 4949},  // ties to even
        {-15361, 5460, -10410},  {1000, -4365, 2682},      {1000, -4364.5, 2682},  // toward zero, not down
        {0, 0, 0},               {1, 1, 0},               {-1, -3, 1},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The same pair serves both directions, so one expected number checks the left and the top
        // edge.
        f.host.screen = {c.screen, c.screen};
        f.host.width = f.host.height = c.window;
        EXPECT_EQ(f.file.CenteredLeft(), c.centred) << c.screen << " " << c.window;
        EXPECT_EQ(f.file.CenteredTop(), c.centred) << c.screen << " " << c.window;
    }
}

TEST(Settings, AnEmptyValueStopsTheLoadWithTheMessageAndKeepsWhatWasApplied) {
    Fixture f;
    f.SetIni(
        "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=1\r\nKDialog=0\r\n"
        "[Window]\r\nWindowSet=1\r\nWinTop=1200\r\nWinLeft=2400.5\r\nRGB=1\r\nFront=\r\n"
        "[RGB]\r\nRGB=1\r\nR=10\r\nG=20\r\nB=30\r\n");
    f.file.LoadSettings();
    // Front is the empty key. What was read before it has already reached the window and stays;
    // the topmost call and the three channel texts are missing, although [RGB] is filled in.
    EXPECT_EQ(f.host.calls, (Calls{"top 1200", "left 2400.5", "colors 1", "critical"}));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], kLoadFailedMessage);
    // WindowRGB, read just before Front, is 1; the fields behind the stop keep their initial 0 and
    // not the 10, 20 and 30 in the file.
    EXPECT_EQ(Fields(f.settings), (std::vector<std::int16_t>{1, 1, 0, 1, 1, 0, 0, 0, 0, 0}));
}

// One stored value each, the rest as the defaults have them.
TEST(Settings, StoredNumbersRoundToEvenAndNumbersThatDoNotFitFailTheRead) {
    // For a row that fails, value is the 0 the field had before the load, not the default 1 of
    // EndDialog. 32767.5 fails because it rounds to 32768 before the range is checked, while "abc"
    // loads as 0. The edges have no field in AppSettings, so the WinTop rows name WindowSet, which
    // is 0 in the defaults; 3e9 would fit a float and is refused all the same.
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        bool loads;
        std::int16_t AppSettings::*field;
        std::int16_t value;
    } cases[] = {
        {"Dialog", "EndDialog", "2.5", true, &AppSettings::EndDialog, 2},
        {"Dialog", "EndDialog", "3.5", true, &AppSettings::EndDialog, 4},
        {"Dialog", "EndDialog", "  7  ", true, &AppSettings::EndDialog, 7},
        {"Dialog", "EndDialog", "-0", true, &AppSettings::EndDialog, 0},
        {"Dialog", "EndDialog", "\"5\"", true, &AppSettings::EndDialog, 5},
        {"Dialog", "EndDialog", "abc", true, &AppSettings::EndDialog, 0},
        {"Dialog", "EndDialog", "32767", true, &AppSettings::EndDialog, 32767},
        {"Dialog", "EndDialog", "-32768", true, &AppSettings::EndDialog, -32768},
        {"Dialog", "EndDialog", "32768", false, &AppSettings::EndDialog, 0},
        {"Dialog", "EndDialog", "-32769", false, &AppSettings::EndDialog, 0},
        {"Dialog", "EndDialog", "1e400", false, &AppSettings::EndDialog, 0},
        {"Dialog", "EndDialog", "32767.5", false, &AppSettings::EndDialog, 0},
        {"RGB", "B", "1e5", false, &AppSettings::StartB, 0},
        {"Window", "WinTop", "1e400", false, &AppSettings::WindowSet, 0},
        {"Window", "WinTop", "3e9", false, &AppSettings::WindowSet, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_EQ(f.file.WriteIniDefaults(), 1);
        // Widens byte by byte, which is right for ASCII; the rows must stay within it.
        Text stored(c.stored, c.stored + std::strlen(c.stored));
        ASSERT_EQ(f.file.WriteIniValue(c.section, c.key, stored), 1) << c.stored;
        f.file.LoadSettings();
        // The message ends the load, so it is the last call if it was shown. The test for an empty
        // list has to come first, as back() on an empty vector is undefined.
        bool failed = !f.host.calls.empty() && f.host.calls.back() == "critical";
        EXPECT_EQ(!failed, c.loads) << c.key << "=" << c.stored;
        EXPECT_EQ(f.settings.*c.field, c.value) << c.key << "=" << c.stored;
    }
}

TEST(Settings, AChannelBoxGetsTheStoredTextAsItIsAndTheFieldItsNumber) {
    Fixture f;
    ASSERT_EQ(f.file.WriteIniDefaults(), 1);
    ASSERT_EQ(f.file.WriteIniValue("RGB", "R", u"12abc"), 1);
    // 200 characters, more than one read returns. The first 127 are "12" and 125 times x, so the
    // number at the front survives the cut.
    std::string longValue = "12" + std::string(198, 'x');
    ASSERT_EQ(f.file.WriteIniValue("RGB", "G", Text(longValue.begin(), longValue.end())), 1);
    f.file.LoadSettings();
    EXPECT_EQ(f.settings.StartR, 12);
    EXPECT_EQ(f.settings.StartG, 12);
    // Stops the test before the indexing below: entries 0 to 3 are the edges, the colours and the
    // topmost flag, and the channel texts start at 4.
    ASSERT_EQ(f.host.calls.size(), 7u);
    EXPECT_EQ(f.host.calls[4], "text0 12abc");
    EXPECT_EQ(f.host.calls[5], "text1 " + longValue.substr(0, 127)) << "a value is read as its first 127 bytes";
}

TEST(Settings, TopMostOnlyForFrontExactlyOne) {
    for (const char16_t* front : {u"1", u"2", u"-1", u"0"}) {
        Fixture f;
        ASSERT_EQ(f.file.WriteIniDefaults(), 1);
        ASSERT_EQ(f.file.WriteIniValue("Window", "Front", front), 1);
        f.file.LoadSettings();
        ASSERT_EQ(f.host.calls.size(), 7u);
        // The comparison with 1 is made before the host is called: a stored 2 or -1 arrives here
        // as 0, not as itself.
        EXPECT_EQ(f.host.calls[3], Text(front) == u"1" ? "topmost 1" : "topmost 0");
    }
}

TEST(Settings, AnUnwritableFolderFailsTheDefaultsAndTheLoadShowsTheMessageOnce) {
    Fixture f;
    // The parent folder does not exist, so the file can be neither read nor created.
    f.file.IniPath = f.dir.Os("no-such-folder") + os::kPathSeparator + u"PRTintwise.ini";
    EXPECT_EQ(f.file.WriteIniDefaults(), 0);
    Text value = u"untouched";
    EXPECT_EQ(f.file.ReadIniValue("Appli", "Set", value), 0);
    // When the defaults cannot be written, the read gives up before it touches the caller's value.
    // A file that exists but is too large sets it to the empty text instead.
    EXPECT_EQ(value, u"untouched");
    f.file.LoadSettings();
    // One message for the whole load, since it ends at the first read that fails.
    EXPECT_EQ(f.host.calls, (Calls{"critical"}));
    EXPECT_EQ(Fields(f.settings), std::vector<std::int16_t>(10, 0));
    EXPECT_EQ(f.file.SaveSettingsAtExit(), 0);
}

TEST(Settings, AFolderWhereTheFileShouldBeFailsEveryOperationAndStays) {
    Fixture f;
    fs::create_directory(f.dir / "PRTintwise.ini");
    EXPECT_EQ(f.file.WriteIniDefaults(), 0);
    f.file.LoadSettings();
    EXPECT_EQ(f.host.calls, (Calls{"critical"}));
    // Set 1 sends the save down the path that writes the fields; the path that writes the defaults
    // was tried above.
    f.settings.Set = 1;
    EXPECT_EQ(f.file.SaveSettingsAtExit(), 0);
    EXPECT_TRUE(fs::is_directory(f.dir / "PRTintwise.ini"));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.ini");
}

// Files the program did not write: what each read gives and where the load
// stops. No defaults are written into a file that exists.
TEST(Settings, DamagedOrHandEditedFilesLoadAsFarAsTheirKeysAllow) {
    // Joined in as a string of its own, because a literal converted to std::string ends at its
    // first NUL. The binary row gives its length for the same reason.
    const std::string nul(1, '\0');
    // Keys are found by name, whatever their place or case: the lower-case row has windowset
    // behind the edges, yet the calls come in the usual order. A Front holding just a NUL loads as
    // 0, where a Front with nothing behind the equals sign stops the load.
    struct Case {
        const char* what;
        std::string file;
        Calls calls;
        std::vector<std::int16_t> fields;
    } cases[] = {
        {"empty file", "", {"critical"}, std::vector<std::int16_t>(10, 0)},
        {"binary garbage", std::string("\xFF\xFE\x00\x01[\x80\x81]=\r\r\n==\n", 15) + nul + "[Appli", {"critical"},
         std::vector<std::int16_t>(10, 0)},
        {"LF only, lower case, no final line end",
         "[appli]\nset=1\n[dialog]\nenddialog=0\nkdialog=1\n[window]\nwintop=10\nwinleft=20\n"
         "windowset=1\nrgb=1\nfront=1\n[rgb]\nrgb=1\nr=1\ng=2\nb=3",
         {"top 10", "left 20", "colors 1", "topmost 1", "text0 1", "text1 2", "text2 3"},
         {1, 0, 1, 1, 1, 1, 1, 1, 2, 3}},
        // The value is seen up to its first NUL; the read still counts the
        // bytes behind it, so a value of a NUL alone is read as empty text.
        {"NUL inside values",
         "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=1\r\nKDialog=1\r\n[Window]\r\nWindowSet=0\r\n"
         "WinTop=5" + nul + "9\r\nWinLeft=6\r\nRGB=0\r\nFront=" + nul + "\r\n[RGB]\r\nRGB=0\r\nR=12" + nul +
             "abc\r\nG=0\r\nB=0\r\n",
         {"top 5", "left 6", "colors 0", "topmost 0", "text0 12", "text1 0", "text2 0"},
         {1, 1, 1, 0, 0, 0, 0, 12, 0, 0}},
        {"a key missing in the middle",
         "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=1\r\nKDialog=1\r\n[Window]\r\nWinTop=5\r\n",
         {"top 5", "critical"}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.SetIni(c.file);
        f.file.LoadSettings();
        EXPECT_EQ(f.host.calls, c.calls) << c.what;
        EXPECT_EQ(Fields(f.settings), c.fields) << c.what;
        EXPECT_EQ(f.Ini(), c.file) << c.what << ": a load writes nothing into an existing file";
    }
}

TEST(Settings, AHugeFileIsRefusedRatherThanReadWhole) {
    Fixture f;
    // The file starts with valid values and is then stretched, so its size alone makes the read
    // fail.
    f.SetIni(kDefaultsFile);
    fs::resize_file(f.dir / "PRTintwise.ini", 1ull << 30);
    Text value = u"untouched";
    EXPECT_EQ(f.file.ReadIniValue("Appli", "Set", value), 0);
    EXPECT_EQ(value, u"") << "an unreadable file reads as the default, the empty text";
    EXPECT_EQ(f.file.WriteIniValue("Appli", "Set", u"1"), 0);
    EXPECT_EQ(fs::file_size(f.dir / "PRTintwise.ini"), 1ull << 30);
}

// A file over the limit fails the start's load once; the exit keeps it as
// .bak and writes a fresh file, which the next start reads without an error.
TEST(Settings, AFileOverTheLimitIsKeptAsBakAtExitAndAFreshOneWritten) {
    // 0 makes the exit write the defaults, 1 the fields; both have to get past the file that is
    // too large.
    for (std::int16_t set : {0, 1}) {
        Fixture f;
        // Over the limit by exactly the length of the defaults, with readable keys in front.
        const std::string huge = kDefaultsFile + std::string(SettingsFile::kMaxFileBytes, ';');
        f.SetIni(huge);
        f.file.LoadSettings();
        EXPECT_EQ(f.host.calls, (Calls{"critical"}));
        f.settings.Set = set;
        ASSERT_EQ(f.file.SaveSettingsAtExit(), 1);
        EXPECT_EQ(f.dir.Read("PRTintwise.ini.bak"), huge);
        // After the failed load the fields are 0, so with Set 1 the file differs from the
        // defaults. The first 16 bytes, up to the end of the Set line, are enough to tell the two
        // paths apart.
        if (set == 0) EXPECT_EQ(f.Ini(), kDefaultsFile);
        else EXPECT_EQ(f.Ini().substr(0, 16), "[Appli]\r\nSet=1\r\n");

        // A new host and new settings play the next start, so the message from the first load is
        // not counted again.
        FakeHost host;
        AppSettings loaded;
        SettingsFile next(loaded, host);
        next.IniPath = f.file.IniPath;
        next.LoadSettings();
        EXPECT_EQ(host.messages.size(), 0u) << "the error is shown at one start only";
    }
}

// Notepad's "Unicode": the start reads the values, the exit writes them back
// into the same UTF-16LE file where they stand.
TEST(Settings, AUtf16FileIsReadAndWrittenAsUtf16) {
    Fixture f;
    // The byte order mark FF FE, then each character as its byte followed by a zero byte. This
    // holds for ASCII text.
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    std::string text = kDefaultsFile;
    // With Set 0 the exit would write the defaults and lose the change to Front. The search finds
    // the line in [Appli] because it comes before WindowSet=0, which contains the same five
    // characters.
    text.replace(text.find("Set=0"), 5, "Set=1");
    f.SetIni(utf16("; \x7f\r\n" + text));
    f.file.LoadSettings();
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(f.settings.Set, 1);
    EXPECT_EQ(f.settings.EndDialog, 1);
    f.settings.Front = 1;
    ASSERT_EQ(f.file.SaveSettingsAtExit(), 1);
    text.replace(text.find("Front=0"), 7, "Front=1");
    // WindowSet is 0, so the exit writes the centred edges again, and they equal the stored ones.
    // Front is thus the one value that differs, and the comment line in front must come through
    // unchanged.
    EXPECT_EQ(f.Ini(), utf16("; \x7f\r\n" + text));
}

// A folder that takes no new file: the exit rewrites the file where it
// stands, whole, and cut to its new length.
TEST(Settings, AFolderThatRefusesNewFilesGetsTheFileRewrittenInPlace) {
    Fixture f;
    f.SetIni(kDefaultsFile + "; a long comment the defaults do not keep, and more than they take\r\n");
    f.file.LoadSettings();
    // Made after the file is in place, since from here on a new file in the folder is refused.
    // SetIni below still works because it writes over a file that exists.
    prt::testing::RefusingFolder refusing(f.dir.path());
    if (!refusing.ok()) GTEST_SKIP() << refusing.why();
    f.settings.Set = 0;
    ASSERT_EQ(f.file.SaveSettingsAtExit(), 1);
    EXPECT_EQ(f.Ini(), kDefaultsFile + "; a long comment the defaults do not keep, and more than they take\r\n");
    f.settings = AppSettings{1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    // The stored value is nine characters longer than the new one. If the rewrite did not cut the
    // file, nine old bytes would stay at its end.
    f.SetIni("[Appli]\r\nSet=0000000001\r\n; gone\r\n");
    ASSERT_EQ(f.file.WriteIniValue("Appli", "Set", u"1"), 1);
    EXPECT_EQ(f.Ini(), "[Appli]\r\nSet=1\r\n; gone\r\n");
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.ini");
}

TEST(Settings, AFileThatDoesNotCountAsExistingGetsTheDefaultsAtEveryRead) {
    Fixture f;
    f.SetIni("; mine\r\n[Appli]\r\nSet=1\r\n[Window]\r\nFront=1\r\n");
    // Each read finds no file and writes the defaults first, so Set=1 and Front=1 are overwritten
    // before they can be loaded. The missing file is decided by the host's answer, not by the
    // disk.
    f.host.fileExists = [](const Text&) { return false; };  // hidden or system
    f.file.LoadSettings();
    EXPECT_EQ(Fields(f.settings), (std::vector<std::int16_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.Ini().substr(0, 8), "; mine\r\n") << "lines the program does not write stay";
}

TEST(Settings, SaveWithSetZeroWritesTheDefaultsWhateverWindowSetSays) {
    Fixture f;
    f.SetIni(kDefaultsFile);
    // The values run in the order of Fields. Set is 0 and the others differ from the defaults, so
    // a single field that got through would show; with WindowSet 1 and the top at 77, so would a
    // WinTop of 77.
    f.settings = AppSettings{0, 0, 0, 1, 1, 1, 1, 9, 9, 9};
    f.host.top = 77;
    EXPECT_EQ(f.file.SaveSettingsAtExit(), 1);
    EXPECT_EQ(f.Ini(), kDefaultsFile);
}

TEST(Settings, SaveWritesTheFieldsAndTheWindowEdgesOrTheCentre) {
    // The window's own edges are stored for a WindowSet of exactly 1. A 2 is written back as 2,
    // but the edges beside it are the centred ones. 0.1 comes out as "0.1", without the extra
    // digits of a widened single.
    struct Case {
        std::int16_t windowSet;
        double top, left;
        const char* winTop;
        const char* winLeft;
    } cases[] = {
        {1, 600, -45, "600", "-45"},
        {1, 1234.5, 0.1, "1234.5", "0.1"},
        {0, 600, -45, "3578", "4950"},
        {2, 600, -45, "3578", "4950"},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The 2, the -20 and the 300 are there to show that the save writes the fields as they are
        // and does not force them into 0 to 255 or to a yes or no.
        f.settings = AppSettings{1, 2, 0, c.windowSet, 1, 1, 1, 10, -20, 300};
        f.host.top = c.top;
        f.host.left = c.left;
        ASSERT_EQ(f.file.SaveSettingsAtExit(), 1);
        std::string expected = "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=2\r\nKDialog=0\r\n[Window]\r\nWindowSet=" +
                               std::to_string(c.windowSet) + "\r\nWinTop=" + c.winTop + "\r\nWinLeft=" + c.winLeft +
                               "\r\nRGB=1\r\nFront=1\r\n[RGB]\r\nRGB=1\r\nR=10\r\nG=-20\r\nB=300\r\n";
        EXPECT_EQ(f.Ini(), expected);

        // What was saved loads back.
        AppSettings loaded;
        FakeHost host;
        SettingsFile again(loaded, host);
        again.IniPath = f.file.IniPath;
        again.LoadSettings();
        EXPECT_EQ(Fields(loaded), Fields(f.settings));
        // The top edge is the first call of a load, and it is applied for each WindowSet in the
        // table, 0 and 2 included.
        EXPECT_EQ(host.calls[0], std::string("top ") + c.winTop);
    }
}

// A window that cannot tell where it stands (0, 0 is all it reads) never
// writes that over the kept position: the edges go back as the load read
// them, and every other key is saved as usual.
TEST(Settings, AWindowThatCannotTellItsPlaceKeepsTheStoredEdges) {
    // Ends right behind the equals sign: a row that adds "1" loads in full, and the one that adds
    // nothing has an empty EndDialog, where the load stops. The edge "-70abc" is not a clean
    // number, so it shows that the text goes back and not the number -70.
    const std::string head = "[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=";
    const std::string window = "\r\nKDialog=1\r\n[Window]\r\nWindowSet=1\r\nWinTop=1234.5\r\nWinLeft=-70abc\r\n";
    const std::string tail = "RGB=0\r\nFront=0\r\n[RGB]\r\nRGB=0\r\nR=0\r\nG=0\r\nB=0\r\n";
    struct Case {
        const char* what;
        std::string stored;
        std::int16_t windowSet;
        bool deleteBeforeExit;
        std::string winTop, winLeft;  // as saved; empty: no such line
    } cases[] = {
        {"read by the load", head + "1" + window + tail, 1, false, "1234.5", "-70abc"},
        {"file gone before the exit", head + "1" + window + tail, 1, true, "1234.5", "-70abc"},
        // The load stopped at the empty EndDialog, before the edges.
        {"never read", head + window + tail, 1, false, "1234.5", "-70abc"},
        {"not kept: centred as ever", head + "1" + window + tail, 0, false, "3578", "4950"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.SetIni(c.stored);
        f.file.LoadSettings();
        // With the file gone, the edges can come from nowhere but what the load kept in f.file.
        if (c.deleteBeforeExit) fs::remove(f.dir / "PRTintwise.ini");
        f.host.placeKnown = false;
        f.host.top = 0;
        f.host.left = 0;
        // Set 1 selects the save of the fields; with 0 the centred defaults would replace the kept
        // edges. EndDialog and Front below get values that differ from the stored ones, so that
        // finding them proves they were saved.
        f.settings.Set = 1;
        f.settings.EndDialog = 0;
        f.settings.WindowSet = c.windowSet;
        f.settings.Front = 1;
        ASSERT_EQ(f.file.SaveSettingsAtExit(), 1);
        const std::string saved = f.Ini();
        // The line end is part of the search, so a longer value that merely starts the same does
        // not pass.
        EXPECT_NE(saved.find("WinTop=" + c.winTop + "\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("WinLeft=" + c.winLeft + "\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("EndDialog=0\r\n"), std::string::npos) << "the rest is saved: " << saved;
        EXPECT_NE(saved.find("Front=1\r\n"), std::string::npos) << saved;
    }
}

TEST(Settings, ASettingsFileDeletedWhileRunningIsWrittenAgainAtExit) {
    Fixture f;
    f.file.WriteIniDefaults();
    f.file.LoadSettings();
    fs::remove(f.dir / "PRTintwise.ini");
    // Needed for Front to be saved at all, because a Set of 0 writes the defaults.
    f.settings.Set = 1;
    f.settings.Front = 1;
    EXPECT_EQ(f.file.SaveSettingsAtExit(), 1);
    EXPECT_NE(f.Ini().find("Front=1\r\n"), std::string::npos);
    // B is the last key, so its line shows that the new file was written to its end.
    EXPECT_NE(f.Ini().find("B=0\r\n"), std::string::npos);
}

// The keys of one save go to the file in one replacement: when the file
// cannot be replaced at that moment, none of them is written and the old
// file stays whole (a kill at any moment leaves it old or new likewise).
TEST(Settings, AFailedWriteOfTheDefaultsLeavesTheOldFileWhole) {
    Fixture f;
    // Each value differs from its default, so even one key written on its own would change these
    // bytes.
    const std::string old =
        "[Appli]\r\nSet=5\r\n[Dialog]\r\nEndDialog=5\r\nKDialog=5\r\n[Window]\r\nWindowSet=5\r\nWinTop=5\r\n";
    f.SetIni(old);
    // The centred edges ask for the screen size; at that moment the file is
    // moved aside and a folder takes its place.
    f.host.onScreenSize = [&] {
        fs::rename(f.dir / "PRTintwise.ini", f.dir / "moved.ini");
        fs::create_directory(f.dir / "PRTintwise.ini");
        // Acts once: a second call would try to rename the folder over moved.ini and throw. It
        // stays the last statement because the assignment replaces the very function that is
        // running.
        f.host.onScreenSize = [] {};
    };
    EXPECT_EQ(f.file.WriteIniDefaults(), 0);
    EXPECT_EQ(f.dir.Read("moved.ini"), old);
    // The folder still stands under the file's name, and no temporary file is left beside it.
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.ini moved.ini");
}

TEST(SettingsTexts, ErrorTextPutsLineFeedBeforeCarriageReturn) {
    EXPECT_EQ(ErrorText(kSettingsNotReadLine), kLoadFailedMessage);
    // The order is the given line, a line feed, a carriage return, then the contact line.
    EXPECT_EQ(ErrorText(u"x"), Text(u"x\n\r") + kContactLine);
}

TEST(SettingsTexts, SingleTextWritesWholeValuesWithoutAPointAndOthersWithSevenDigits) {
    // Negative zero loses its sign. Among small values -0.0001 is still written out and 1.5e-5
    // gets an exponent; among whole ones the ten digits of -2147483648 stay and 1e20 becomes
    // 1E+20. 1234567.9f rounds to seven digits as 1234568.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {600, "600"},   {-45, "-45"},        {0, "0"},           {-0.0f, "0"},        {1234.5f, "1234.5"},
        {0.1f, "0.1"},  {1234567.9f, "1234568"}, {-3.25f, "-3.25"}, {1e20f, "1E+20"}, {1e-5f, "1E-05"},
        {-1234.5f, "-1234.5"}, {0.5f, "0.5"}, {-0.5f, "-0.5"}, {-0.0001f, "-0.0001"}, {1.5e-5f, "1.5E-05"},
        // Seven significant digits of the single value, not of the double
        // it widens to (123456.79f is 123456.7890625).
        {123456.79f, "123456.8"}, {0.3f, "0.3"}, {99999.99f, "99999.99"}, {8388607.5f, "8388608"},
        // Whole values keep every digit and no point.
        {16777216.0f, "16777216"}, {-2147483648.0f, "-2147483648"}, {-1e20f, "-1E+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(SingleText(c.value)), c.text) << c.value;
    // Not a number is written as 0, so the text can still be read back as a number.
    EXPECT_EQ(SingleText(std::numeric_limits<float>::quiet_NaN()), u"0");
    // 1234.5 is exact in a single and in a double, so the way to text and back can be compared for
    // equality.
    EXPECT_EQ(NumericValue(SingleText(1234.5f)), 1234.5);
}

}  // namespace
}  // namespace prt
