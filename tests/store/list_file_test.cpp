// The list file on disk: created by the load, rewritten over its start by
// the save, never shortened, and kept aside before a save that follows a
// failed load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "store/color_list.h"
#include "store/leftover_files.h"
#include "tests/os/refusing_folder.h"
#include "tests/os/temp_folder.h"
#include <random>

namespace prt {
namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;

std::string Record(const std::string& nameBytes, std::int16_t r, std::int16_t g, std::int16_t b) {
    std::string out;
    auto put = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    put(static_cast<std::uint16_t>(nameBytes.size()));
    out += nameBytes;
    for (std::int16_t v : {r, g, b}) put(static_cast<std::uint16_t>(v));
    return out;
}

struct Fixture {
    TempFolder dir;
    ColorList list;
    Fixture() { list.ListPath = dir.Os("PRTintwise.cpr"); }
    std::string File() const { return dir.Read("PRTintwise.cpr"); }
    void SetFile(const std::string& bytes) const { dir.Write("PRTintwise.cpr", bytes); }
};

TEST(ListFile, NoFileAtStartUpGivesAnEmptyListAndEightHundredZeroBytesAtExit) {
    Fixture f;
    EXPECT_EQ(f.list.LoadColorList(), 1);
    EXPECT_EQ(f.File(), "") << "the load creates the file empty";
    EXPECT_EQ(f.list.Count, 0);
    EXPECT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.File(), std::string(800, '\0'));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr");
}

TEST(ListFile, OneSavedColourMakesTheEightHundredAndThreeByteFile) {
    Fixture f;
    ASSERT_EQ(f.list.LoadColorList(), 1);
    f.list.AddColor(u"abc", 255, 0, 128);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.File(), std::string("\x03\x00\x61\x62\x63\xFF\x00\x00\x00\x80\x00", 11) + std::string(792, '\0'));

    ColorList again;
    again.ListPath = f.list.ListPath;
    ASSERT_EQ(again.LoadColorList(), 1);
    EXPECT_EQ(again.Count, 1);
    EXPECT_EQ(again.Slot(1).Name, u"abc");
    EXPECT_EQ(again.Slot(1).B, 128);
}

TEST(ListFile, AShortFileFillsWhatItHoldsAndCountsUpToTheFirstEmptyName) {
    Fixture f;
    f.SetFile(Record("a", 1, 2, 3) + Record("b", 4, 5, 6) + Record("", 0, 0, 0) + Record("d", 7, 8, 9));
    ASSERT_EQ(f.list.LoadColorList(), 1);
    EXPECT_EQ(f.list.Count, 2);
    EXPECT_EQ(f.list.Slot(4).Name, u"d") << "slots behind the count keep what the file held";
    EXPECT_EQ(f.list.Slot(5).Name, u"");
}

TEST(ListFile, LoadAndSaveLeaveAFileWithTrailingBytesByteIdentical) {
    Fixture f;
    std::string records;
    for (int k = 0; k < 100; ++k)
        records += Record(k % 3 ? "\x90\x46\xFF" : "  ", static_cast<std::int16_t>(-k), 1000, 32767);
    const std::string file = records + "trailing bytes the list never reads";
    f.SetFile(file);
    ASSERT_EQ(f.list.LoadColorList(), 1);
    EXPECT_EQ(f.list.Count, 0);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.File(), file);
}

TEST(ListFile, AShorterSaveKeepsTheOldBytesBehindTheNewHundredthRecord) {
    Fixture f;
    std::string old;
    for (int k = 0; k < 100; ++k) old += Record("name" + std::to_string(k), 1, 2, 3);
    f.SetFile(old);
    ASSERT_EQ(f.list.LoadColorList(), 1);
    ASSERT_EQ(f.list.Count, 100);
    for (int k = 0; k < 100; ++k) f.list.DeleteColor(1);
    f.list.AddColor(u"x", 9, 9, 9);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    std::string image = Record("x", 9, 9, 9) + std::string(99 * 8, '\0');
    EXPECT_EQ(f.File(), image + old.substr(image.size()));
}

TEST(ListFile, AHugeSparseFileIsReadOnlyAsFarAsItsRecordsAndKeepsItsLength) {
    Fixture f;
    const std::uintmax_t size = 1ull << 30;
    f.SetFile(Record("big", 1, 2, 3));
    fs::resize_file(f.dir / "PRTintwise.cpr", size);
    ASSERT_EQ(f.list.LoadColorList(), 1);
    EXPECT_EQ(f.list.Count, 1);
    EXPECT_EQ(f.list.Slot(2).Name, u"");
    f.list.AddColor(u"new", 4, 5, 6);
#ifndef _WIN32
    // Under Wine the tail is copied through the Windows API, a gigabyte of
    // it; the os tests cover that path with a smaller file.
    ASSERT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(fs::file_size(f.dir / "PRTintwise.cpr"), size);
    ColorList again;
    again.ListPath = f.list.ListPath;
    ASSERT_EQ(again.LoadColorList(), 1);
    EXPECT_EQ(again.Count, 2);
    EXPECT_EQ(again.Slot(2).Name, u"new");
#endif
}

TEST(ListFile, AFolderWhereTheFileShouldBeFailsBothAndIsLeftAlone) {
    Fixture f;
    fs::create_directory(f.dir / "PRTintwise.cpr");
    f.list.AddColor(u"kept", 1, 1, 1);
    EXPECT_EQ(f.list.LoadColorList(), 0);
    EXPECT_EQ(f.list.Count, 1) << "a failed load leaves Count as it was";
    EXPECT_EQ(f.list.Slot(1).Name, u"kept");
    EXPECT_EQ(f.list.SaveColorList(), 0) << "the earlier content could not be kept aside";
    EXPECT_TRUE(fs::is_directory(f.dir / "PRTintwise.cpr"));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr");
}

TEST(ListFile, AfterAFailedLoadTheSaveKeepsTheEarlierFileAsBakFirst) {
    Fixture f;
    // The load fails (its folder is missing then); by the save a file with
    // the user's earlier colours is there.
    fs::create_directory(f.dir / "prog");
    f.list.ListPath = f.dir.Os("prog") + os::kPathSeparator + u"missing" + os::kPathSeparator + u"PRTintwise.cpr";
    EXPECT_EQ(f.list.LoadColorList(), 0);
    fs::create_directory(f.dir / "prog" / "missing");
    const std::string earlier = Record("earlier", 1, 2, 3) + std::string(792, '\0') + "tail";
    {
        std::ofstream(f.dir / "prog" / "missing" / "PRTintwise.cpr", std::ios::binary) << earlier;
    }
    f.list.AddColor(u"new", 4, 5, 6);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.dir.Read("prog/missing/PRTintwise.cpr.bak"), earlier);
    std::string saved = f.dir.Read("prog/missing/PRTintwise.cpr");
    EXPECT_EQ(saved.substr(0, 11), Record("new", 4, 5, 6));
    EXPECT_EQ(saved.size(), earlier.size());

    // A second save in the same run keeps the copy as it is.
    f.list.AddColor(u"more", 0, 0, 0);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.dir.Read("prog/missing/PRTintwise.cpr.bak"), earlier);
}

TEST(ListFile, WhenTheBakCannotBeMadeTheSaveFailsAndTouchesNothing) {
    Fixture f;
    fs::create_directory(f.dir / "sub");
    f.list.ListPath = f.dir.Os("sub") + os::kPathSeparator + u"PRTintwise.cpr";
    EXPECT_EQ(f.list.LoadColorList(), 1);  // creates the file
    fs::remove(f.dir / "sub" / "PRTintwise.cpr");
    // Now a load that fails: the path is a folder for a moment.
    fs::create_directory(f.dir / "sub" / "PRTintwise.cpr");
    EXPECT_EQ(f.list.LoadColorList(), 0);
    fs::remove(f.dir / "sub" / "PRTintwise.cpr");
    const std::string earlier = Record("earlier", 1, 2, 3);
    f.dir.Write("sub/PRTintwise.cpr", earlier);
    // Every backup name is taken by a folder, so no copy can go anywhere.
    for (int n = 1; n <= kListBackups; ++n)
        fs::create_directory(f.dir / "sub" / ("PRTintwise.cpr.bak" + (n > 1 ? std::to_string(n) : "")));
    f.list.AddColor(u"new", 4, 5, 6);
    EXPECT_EQ(f.list.SaveColorList(), 0);
    EXPECT_EQ(f.dir.Read("sub/PRTintwise.cpr"), earlier);
}

TEST(ListFile, ANameTheCodePageCannotHoldFailsTheSaveWithoutTouchingTheFile) {
    Fixture f;
    f.SetFile(Record("old", 1, 1, 1));
    ASSERT_EQ(f.list.LoadColorList(), 1);
    f.list.AddColor(u"\U0001F600", 0, 0, 0);
    EXPECT_EQ(f.list.SaveColorList(), 0);
    EXPECT_EQ(f.File(), Record("old", 1, 1, 1));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr");
}

// A record that the end of the file cuts through makes the file damaged: the
// records before it are in their slots, the load fails (so start-up says the
// list was not read), and the save that follows keeps the file as .bak first.
TEST(ListFile, ADamagedFileFailsTheLoadKeepsWhatCameBeforeAndIsKeptAsBak) {
    const std::string one = Record("one", 1, 2, 3), two = Record("two", 4, 5, 6);
    std::mt19937 random(8);
    std::string noise;
    for (int i = 0; i < 800; ++i) noise += static_cast<char>(random() & 0xFF);
    struct Case {
        const char* what;
        std::string file;
        std::int16_t result;
        std::vector<Text> names;  // slots 1, 2, 3 after the load
    } cases[] = {
        {"length past the end", one + two + std::string("@\0" "abc", 5), 0, {u"one", u"two", u""}},
        {"length field cut", one + two + std::string("", 1), 0, {u"one", u"two", u""}},
        {"name cut", one + Record("three", 7, 8, 9).substr(0, 5), 0, {u"one", u"", u""}},
        {"values cut", one + two.substr(0, two.size() - 1), 0, {u"one", u"", u""}},
        {"random bytes", noise, 0, {u"", u"", u""}},
        {"0 bytes", "", 1, {u"", u"", u""}},
        {"two whole records", one + two, 1, {u"one", u"two", u""}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.SetFile(c.file);
        EXPECT_EQ(f.list.LoadColorList(), c.result) << c.what;
        EXPECT_EQ(f.list.Count, c.result ? CountNamedSlots(f.list) : 0) << c.what << ": a failed load keeps Count";
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(f.list.Slot(k).Name, c.names[k - 1]) << c.what << " slot " << k;
        f.list.AddColor(u"new", 1, 1, 1);
        ASSERT_EQ(f.list.SaveColorList(), 1) << c.what;
        if (c.result == 0) EXPECT_EQ(f.dir.Read("PRTintwise.cpr.bak"), c.file) << c.what;
        else EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr") << c.what << ": no copy of a file that was read";
    }
}

// However many runs in a row fail to load, the file from before the first
// stays: each such run keeps the file it found under the next free name.
TEST(ListFile, FailedLoadsInARowNeverReplaceAnEarlierBackup) {
    TempFolder dir;
    const std::string original = Record("mine", 1, 2, 3) + Record("cut", 0, 0, 0).substr(0, 4);
    dir.Write("PRTintwise.cpr", original);
    std::vector<std::string> found;  // what each run found before its save
    for (int run = 1; run <= 3; ++run) {
        found.push_back(dir.Read("PRTintwise.cpr"));
        ColorList list;
        list.ListPath = dir.Os("PRTintwise.cpr");
        EXPECT_EQ(list.LoadColorList(), 0) << run;
        list.AddColor(u"run" + DecimalText(run), 0, 0, 0);
        ASSERT_EQ(list.SaveColorList(), 1) << run;
        // The next run meets a damaged file again: the values of its first
        // record cut off.
        dir.Write("PRTintwise.cpr", dir.Read("PRTintwise.cpr").substr(0, 7));
    }
    EXPECT_EQ(dir.Read("PRTintwise.cpr.bak"), original);
    EXPECT_EQ(dir.Read("PRTintwise.cpr.bak2"), found[1]);
    EXPECT_EQ(dir.Read("PRTintwise.cpr.bak3"), found[2]);
}

// A folder that takes no new file: the list is written where it stands and
// keeps its old bytes behind the records; after a failed load the .bak cannot
// be made, so nothing is written.
TEST(ListFile, AFolderThatRefusesNewFilesGetsTheListWrittenInPlace) {
    Fixture f;
    std::string old;
    for (int k = 0; k < 100; ++k) old += Record("old name " + std::to_string(k), 1, 2, 3);
    f.SetFile(old);
    prt::testing::RefusingFolder refusing(f.dir.path());
    if (!refusing.ok()) GTEST_SKIP() << refusing.why();

    ASSERT_EQ(f.list.LoadColorList(), 1);
    f.list.DeleteColor(1);
    ASSERT_EQ(f.list.SaveColorList(), 1);
    std::string saved = f.File();
    EXPECT_EQ(saved.size(), old.size()) << "never shortened";
    EXPECT_EQ(saved.substr(0, 18), Record("old name 1", 1, 2, 3));

    f.SetFile(old.substr(0, 30));  // damaged now
    ColorList again;
    again.ListPath = f.list.ListPath;
    EXPECT_EQ(again.LoadColorList(), 0);
    again.AddColor(u"new", 4, 5, 6);
    EXPECT_EQ(again.SaveColorList(), 0) << "no backup can be made here";
    EXPECT_EQ(f.File(), old.substr(0, 30));
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr");
}

// A failed load followed by a path the system cannot even look up: the save
// cannot know the file is not there, so it writes nothing.
TEST(ListFile, AfterAFailedLoadALookThatFailsIsNoMissingFile) {
    Fixture f;
#ifdef _WIN32
    f.list.ListPath = f.dir.Os("a<b");
#else
    f.list.ListPath = f.dir.Os(std::string(300, 'n'));
#endif
    EXPECT_EQ(f.list.LoadColorList(), 0);
    EXPECT_EQ(f.list.SaveColorList(), 0);
    EXPECT_EQ(f.dir.Listing(), "");
}

// What saves cut short by a kill leave: the temporary files of both files
// and of their backups, and nothing the user keeps.
TEST(LeftoverFiles, AStartRemovesTheTemporaryFilesOfKilledSavesOnly) {
    TempFolder dir;
    for (const char* name : {"PRTintwise.cpr", "PRTintwise.ini", "PRTintwise.cpr.bak", "PRTintwise.cpr.tmp41-0",
                             "PRTintwise.ini.tmp7-11", "PRTintwise.cpr.bak.tmp8-1", "PRTintwise.cpr.bak2.tmp9-0",
                             "PRTintwise.ini.bak.tmp1-1", "PRTintwise.cpr.tmp", "notes.tmp1-1"})
        dir.Write(name, "x");
    EXPECT_EQ(RemoveLeftoverSaveFiles(dir.Os()), 5);
    EXPECT_EQ(dir.Listing(), "PRTintwise.cpr PRTintwise.cpr.bak PRTintwise.cpr.tmp PRTintwise.ini notes.tmp1-1");
}

#ifdef _WIN32
// Another program holding the file open without sharing makes it unreadable
// and unwritable for the moment, even to an administrator.
TEST(ListFile, AFileHeldByAnotherProgramFailsTheLoadAndThenTheSaveLeavesIt) {
    Fixture f;
    const std::string earlier = Record("earlier", 1, 2, 3);
    f.SetFile(earlier);
    std::wstring path = (f.dir / "PRTintwise.cpr").wstring();
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(f.list.LoadColorList(), 0);
    f.list.AddColor(u"new", 4, 5, 6);
    EXPECT_EQ(f.list.SaveColorList(), 0) << "no copy of the earlier file could be made";
    ::CloseHandle(held);
    EXPECT_EQ(f.File(), earlier);
    EXPECT_EQ(f.dir.Listing(), "PRTintwise.cpr");
    // Once it is free again, the save keeps the copy and writes.
    EXPECT_EQ(f.list.SaveColorList(), 1);
    EXPECT_EQ(f.dir.Read("PRTintwise.cpr.bak"), earlier);
    EXPECT_EQ(f.File().substr(0, 11), Record("new", 4, 5, 6));
}
#endif

}  // namespace
}  // namespace prt
