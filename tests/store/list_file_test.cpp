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
#include "tests/platform/os/temp_folder.h"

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
