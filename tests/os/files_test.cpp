// Reads that stop where they should, writes that replace files whole or
// keep their tails, and what each does with things that are not files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "os/os.h"
#include "tests/os/refusing_folder.h"
#include "tests/os/temp_folder.h"

namespace prt::os {
namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;

// A file of `size` bytes that holds `head` at its start, `tail` at its end
// and holes (zeros) between, made without writing the zeros.
void MakeSparse(const fs::path& p, std::uintmax_t size, const std::string& head, const std::string& tail) {
    { std::ofstream(p, std::ios::binary) << head; }
    // The inner braces have closed the first stream, so the head is written out before the size is
    // set. Growing a file this way makes the added part read as zeros.
    fs::resize_file(p, size);
    // Opening for both reading and writing keeps the existing content; opening for output alone
    // would cut the file to nothing and lose the head and the size just set.
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    // The tail must not be longer than size, or this unsigned subtraction wraps. With an empty
    // tail the position is the end of the file and nothing is written, so the file ends in a hole.
    f.seekp(static_cast<std::streamoff>(size - tail.size()));
    f << tail;
}

// Reads up to n bytes from offset at, so that a test can check spots in a huge file without
// loading it whole. Near the end of the file the result is cut to the bytes that were really read,
// so a file that is too short shows up as a shorter string.
std::string ReadAt(const fs::path& p, std::uintmax_t at, std::size_t n) {
    std::ifstream f(p, std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    std::string s(n, '\0');
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

TEST(ReadFilePrefix, ReadsAtMostTheLimitAndTellsMissingFromFailed) {
    TempFolder dir;
    dir.Write("a", "0123456789");
    fs::create_directory(dir / "folder");

    auto whole = ReadFilePrefix(dir.Os("a"), 100);
    EXPECT_EQ(whole.status, ReadStatus::Ok);
    EXPECT_EQ(whole.bytes, "0123456789");
    // The limit cuts the ten bytes to the first four.
    EXPECT_EQ(ReadFilePrefix(dir.Os("a"), 4).bytes, "0123");
    EXPECT_EQ(ReadFilePrefix(dir.Os("missing"), 4).status, ReadStatus::Missing);
    // A folder is there but cannot be read as a file, so it counts as Failed and not as Missing.
    EXPECT_EQ(ReadFilePrefix(dir.Os("folder"), 4).status, ReadStatus::Failed);
    // A missing parent folder counts as Missing too, just like a missing file.
    EXPECT_EQ(ReadFilePrefix(dir.Os("no-such-folder") + kPathSeparator + u"x", 4).status, ReadStatus::Missing);
    dir.Write("empty", "");
    // An empty file is a successful read of no bytes; the status, not the empty string, is what
    // tells it from a missing file.
    auto empty = ReadFilePrefix(dir.Os("empty"), 4);
    EXPECT_EQ(empty.status, ReadStatus::Ok);
    EXPECT_EQ(empty.bytes, "");
}

TEST(ReadFilePrefix, OfAHugeSparseFileReadsOnlyThePrefix) {
    TempFolder dir;
    MakeSparse(dir / "huge", 1ull << 30, "head", "tail");
    // The limit is 65536 bytes of a file of 1 GiB, so the result must be exactly as long as the
    // limit.
    auto r = ReadFilePrefix(dir.Os("huge"), 1 << 16);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes.size(), 1u << 16);
    EXPECT_EQ(r.bytes.substr(0, 4), "head");
}

TEST(ReadFileForUpdate, CreatesAMissingFileAndNeverTruncates) {
    TempFolder dir;
    auto created = ReadFileForUpdate(dir.Os("new"), 10);
    EXPECT_EQ(created.status, ReadStatus::Ok);
    EXPECT_EQ(created.bytes, "");
    EXPECT_TRUE(fs::is_regular_file(dir / "new"));

    dir.Write("old", "abcdef");
    EXPECT_EQ(ReadFileForUpdate(dir.Os("old"), 3).bytes, "abc");
    // The read stopped after three bytes; reading the file again shows that the part beyond the
    // limit is still there.
    EXPECT_EQ(dir.Read("old"), "abcdef");

    fs::create_directory(dir / "folder");
    EXPECT_EQ(ReadFileForUpdate(dir.Os("folder"), 3).status, ReadStatus::Failed);
    // ReadFilePrefix reports Missing for such a path, but here the file would have to be created,
    // and without its parent folder that fails.
    EXPECT_EQ(ReadFileForUpdate(dir.Os("gone") + kPathSeparator + u"x", 3).status, ReadStatus::Failed);
}

TEST(ReplaceWholeFile, WritesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder dir;
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), "first, longer content"));
    // The second content is shorter than the first, so bytes left over from the longer one would
    // show in the next check.
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), "second"));
    EXPECT_EQ(dir.Read("f"), "second");
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), ""));
    EXPECT_EQ(dir.Read("f"), "");
    // The listing holds the names in the folder, so a temporary file left by one of the three
    // writes would appear beside f.
    EXPECT_EQ(dir.Listing(), "f");
}

TEST(ReplaceWholeFile, RefusesWhatIsNotAFileAndTouchesNothing) {
    TempFolder dir;
    fs::create_directory(dir / "folder");
    dir.Write("folder/inside", "x");
    EXPECT_FALSE(ReplaceWholeFile(dir.Os("folder"), "data"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(dir.Read("folder/inside"), "x");
    // The missing parent is not created on the way; the listing below would show it.
    EXPECT_FALSE(ReplaceWholeFile(dir.Os("missing-folder") + kPathSeparator + u"f", "data"));
    EXPECT_EQ(dir.Listing(), "folder");
}

// A folder that takes no new file gets the writes in place: whole files cut
// to their new length, heads over a tail that stays, copies onto an existing
// file; a file that is not there yet cannot be made.
TEST(InPlaceWrites, WhereTheFolderRefusesNewFilesTheFilesAreWrittenWhereTheyStand) {
    TempFolder dir;
    dir.Write("whole", "old content, longer than the new");
    dir.Write("head", "0123456789");
    dir.Write("copy", "an old copy, longer than its source");
    dir.Write("source", "source");
    // The files must exist before this line, since afterwards the folder takes no new ones. Being
    // declared after dir, this object is destroyed first, so the folder accepts changes again by
    // the time dir goes.
    prt::testing::RefusingFolder refusing(dir.path());
    if (!refusing.ok()) GTEST_SKIP() << refusing.why();

    EXPECT_TRUE(ReplaceWholeFile(dir.Os("whole"), "new"));
    EXPECT_EQ(dir.Read("whole"), "new");
    // Two bytes replace the first two of ten and the other eight stay. The next head has 13 bytes,
    // more than the file holds, so it becomes the whole content.
    EXPECT_TRUE(ReplaceFileHead(dir.Os("head"), "ab"));
    EXPECT_EQ(dir.Read("head"), "ab23456789");
    EXPECT_TRUE(ReplaceFileHead(dir.Os("head"), "a longer head"));
    EXPECT_EQ(dir.Read("head"), "a longer head");
    EXPECT_TRUE(CopyFileContents(dir.Os("source"), dir.Os("copy")));
    EXPECT_EQ(dir.Read("copy"), "source");
    EXPECT_TRUE(ReplaceWholeFile(dir.Os("whole"), ""));
    EXPECT_EQ(dir.Read("whole"), "");

    // Writing in place needs a file that already exists, so both a write and a copy to a new name
    // must report failure here.
    EXPECT_FALSE(ReplaceWholeFile(dir.Os("new"), "x"));
    EXPECT_FALSE(CopyFileContents(dir.Os("source"), dir.Os("new")));
    EXPECT_EQ(dir.Listing(), "copy head source whole") << "no temporary file, nothing new";
}

TEST(ProbePath, TellsAbsentOnlyWhenNothingIsSurelyThere) {
    TempFolder dir;
    dir.Write("f", "x");
    EXPECT_EQ(ProbePath(dir.Os("f")), PathStatus::Present);
    // Os() without a name is the folder itself: Present covers folders as well as files.
    EXPECT_EQ(ProbePath(dir.Os()), PathStatus::Present);
    EXPECT_EQ(ProbePath(dir.Os("missing")), PathStatus::Absent);
    // A name the file system cannot even look up is no proof of absence.
#ifdef _WIN32
    EXPECT_EQ(ProbePath(dir.Os("a<b")), PathStatus::Unknown);
#else
    // A name of 300 characters is over the usual Linux limit of 255 bytes, so the lookup ends in
    // an error other than "not found".
    EXPECT_EQ(ProbePath(dir.Os(std::string(300, 'n'))), PathStatus::Unknown);
    // Here f is a file, so the system refuses to look below it, which again is an error of its own
    // kind.
    EXPECT_EQ(ProbePath(dir.Os("f") + u"/below"), PathStatus::Unknown);
#endif
}

// What goes is a given name, optionally with .bak or .bak2, followed by .tmp, digits, a dash and
// digits up to the very end. The other names each miss this form in one way: no digits, no dash,
// nothing after the dash, a letter for the number, a further ending, or a different name in front.
TEST(RemoveLeftoverTemporaries, RemovesOnlyTheWritesOwnTemporariesOfTheNamedFiles) {
    TempFolder dir;
    for (const char* name : {"list", "list.tmp123-4", "list.bak.tmp9-10", "list.bak2.tmp1-0", "ini.tmp77-0",
                             "list.tmp", "list.tmp12", "list.tmp12-", "list.tmpx-1", "list.tmp1-2.old", "other.tmp1-2",
                             "xlist.tmp1-2"})
        dir.Write(name, "x");
    // This name fits the pattern, but it belongs to a folder, so it must stay and not be counted.
    fs::create_directory(dir / "list.tmp5-5");
    const std::u16string_view names[] = {u"list", u"ini"};
    // The four are list.tmp123-4, list.bak.tmp9-10, list.bak2.tmp1-0 and ini.tmp77-0. Of the
    // twelve files eight remain, which with the folder makes the nine names below.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.Os(), names, 2), 4);
    EXPECT_EQ(dir.Listing(),
              "list list.tmp list.tmp1-2.old list.tmp12 list.tmp12- list.tmp5-5 list.tmpx-1 other.tmp1-2 "
              "xlist.tmp1-2");
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.Os("missing"), names, 2), 0);
}

#ifndef _WIN32
// Root (or the owner, for the group) may give the new file the old one's
// owner and group, so a replace by root does not take a user's file.
TEST(ReplaceWholeFile, KeepsOwnerAndGroupWhereTheProcessMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder dir;
    dir.Write("f", "old");
    // Any id other than root's 0 serves: a new file made by root would belong to 0 unless the
    // owner is carried over.
    ASSERT_EQ(::chown((dir / "f").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), "new"));
    // The head write has to keep the owner as well; "N" over "new" gives the "New" checked at the
    // end.
    ASSERT_TRUE(ReplaceFileHead(dir.Os("f"), "N"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(dir.Read("f"), "New");
}

TEST(ReplaceWholeFile, KeepsPermissionsAndWritesThroughASymbolicLink) {
    TempFolder dir;
    dir.Write("real", "old");
    fs::permissions(dir / "real", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir / "real", dir / "link");
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(dir.Read("real"), "new");
    EXPECT_EQ(fs::status(dir / "real").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A backup goes to its own name only: a link there, the user's own too, is
// refused and what it names stays as it was. The source may be reached
// through the user's own link.
TEST(CopyFileContents, NeverWritesABackupThroughALink) {
    TempFolder dir;
    dir.Write("settings", "settings");
    dir.Write("elsewhere", "someone's file");
    fs::create_symlink(dir / "elsewhere", dir / "settings.bak");
    fs::create_symlink(dir / "missing", dir / "dangling.bak");
    EXPECT_FALSE(CopyFileContents(dir.Os("settings"), dir.Os("settings.bak")));
    EXPECT_FALSE(CopyFileContents(dir.Os("settings"), dir.Os("dangling.bak")));
    EXPECT_EQ(dir.Read("elsewhere"), "someone's file");
    EXPECT_TRUE(fs::is_symlink(dir / "settings.bak"));
    EXPECT_FALSE(fs::exists(dir / "missing"));

    fs::create_symlink(dir / "settings", dir / "via-link");
    ASSERT_TRUE(CopyFileContents(dir.Os("via-link"), dir.Os("copy")));
    EXPECT_EQ(dir.Read("copy"), "settings");
    EXPECT_EQ(dir.Listing(), "copy dangling.bak elsewhere settings settings.bak via-link");
}

// A file with a second name stays one file: written through, not replaced
// by a new file under one of its names. A backup replaces its own name.
TEST(ReplaceWholeFile, WritesThroughTheUsersOwnHardLink) {
    TempFolder dir;
    // A folder of the user's alone, whatever the umask made of it.
    fs::permissions(dir.path(), fs::perms::owner_all);
    dir.Write("list", "old records and their tail");
    fs::create_hard_link(dir / "list", dir / "other-name");
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("list"), "new"));
    ASSERT_TRUE(ReplaceFileHead(dir.Os("other-name"), "N"));
    EXPECT_EQ(dir.Read("list"), "New");
    EXPECT_EQ(fs::hard_link_count(dir / "list"), 2u);

    dir.Write("source", "copy");
    ASSERT_TRUE(CopyFileContents(dir.Os("source"), dir.Os("other-name")));
    EXPECT_EQ(dir.Read("other-name"), "copy");
    EXPECT_EQ(dir.Read("list"), "New") << "the backup replaced its name, not the file behind it";
    EXPECT_EQ(dir.Listing(), "list other-name source");
}

// Another user's link or hard link is followed only in a folder nobody else
// can write; in a shared folder (open or sticky) the save fails and the
// file it names is untouched. Another user is played by giving the link,
// or the file, to nobody.
TEST(ReplaceWholeFile, FollowsAnotherUsersLinkOnlyWhereNobodyElseCanWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
    TempFolder dir;
    dir.Write("victim", "victim's file");
    for (const char* shared : {"", "open", "sticky"}) {
        const std::string folder = *shared ? shared : "private";
        fs::create_directory(dir / folder);
        ::chmod((dir / folder).c_str(), !*shared ? 0755 : std::string(shared) == "open" ? 0777 : 01777);
        const std::string link = folder + "/PRTintwise.cpr";
        fs::create_symlink(dir / "victim", dir / link);
        ASSERT_EQ(::lchown((dir / link).c_str(), 65534, 65534), 0);
        EXPECT_EQ(ReplaceFileHead(dir.Os(link), "VICTIM"), !*shared) << folder;
        EXPECT_EQ(ReadFileForUpdate(dir.Os(link), 100).status, *shared ? ReadStatus::Failed : ReadStatus::Ok) << folder;
        EXPECT_EQ(dir.Read("victim"), *shared ? "victim's file" : "VICTIM's file") << folder;
        dir.Write("victim", "victim's file");

        const std::string hard = folder + "/PRTintwise.ini";
        dir.Write("others", "another user's file");
        ASSERT_EQ(::chown((dir / "others").c_str(), 65534, 65534), 0);
        fs::create_hard_link(dir / "others", dir / hard);
        EXPECT_EQ(ReplaceWholeFile(dir.Os(hard), "settings"), !*shared) << folder;
        EXPECT_EQ(dir.Read("others"), *shared ? "another user's file" : "settings") << folder;
        fs::remove(dir / "others");
    }
}
#endif

TEST(ReplaceFileHead, KeepsTheOldBytesBehindAShorterHead) {
    TempFolder dir;
    dir.Write("f", "0123456789");
    ASSERT_TRUE(ReplaceFileHead(dir.Os("f"), "abc"));
    EXPECT_EQ(dir.Read("f"), "abc3456789");
    ASSERT_TRUE(ReplaceFileHead(dir.Os("f"), "ABCDEFGHIJKLMN"));
    EXPECT_EQ(dir.Read("f"), "ABCDEFGHIJKLMN");
    ASSERT_TRUE(ReplaceFileHead(dir.Os("new"), "xyz"));
    EXPECT_EQ(dir.Read("new"), "xyz");
    // An empty head changes nothing, whereas ReplaceWholeFile with empty data empties the file.
    ASSERT_TRUE(ReplaceFileHead(dir.Os("new"), ""));
    EXPECT_EQ(dir.Read("new"), "xyz");
    EXPECT_EQ(dir.Listing(), "f new");
}

TEST(ReplaceFileHead, StreamsTheTailOfAHugeSparseFile) {
    TempFolder dir;
    // Under Wine the tail is copied byte by byte through the Windows API;
    // a smaller file keeps that run short and tests the same path.
#ifdef _WIN32
    const std::uintmax_t size = 64ull << 20;
#else
    const std::uintmax_t size = 1ull << 30;
#endif
    MakeSparse(dir / "huge", size, std::string(100, 'h'), "the end");
    // Data in the middle too, between holes.
    {
        std::fstream f(dir / "huge", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f << "middle";
    }
    ASSERT_TRUE(ReplaceFileHead(dir.Os("huge"), "new head"));
    EXPECT_EQ(fs::file_size(dir / "huge"), size);
    // The new head is 8 bytes long, so a read of 12 shows the seam: four of the old h bytes must
    // follow it directly.
    EXPECT_EQ(ReadAt(dir / "huge", 0, 12), std::string("new head") + "hhhh");
    // Ten bytes are two zeros, the six of "middle" and two zeros, which proves that the data kept
    // its offset and the holes around it still read as zeros.
    EXPECT_EQ(ReadAt(dir / "huge", size / 2 - 2, 10), std::string(2, '\0') + "middle" + std::string(2, '\0'));
    EXPECT_EQ(ReadAt(dir / "huge", size - 9, 9), std::string(2, '\0') + "the end");
    EXPECT_EQ(dir.Listing(), "huge");

    // A file that ends in a hole keeps its length too.
    MakeSparse(dir / "hole-at-end", size, "data", "");
    ASSERT_TRUE(ReplaceFileHead(dir.Os("hole-at-end"), "x"));
    // A copy that merely skips over holes would end after the last data; the full length has to be
    // set even when nothing is written there.
    EXPECT_EQ(fs::file_size(dir / "hole-at-end"), size);
    EXPECT_EQ(ReadAt(dir / "hole-at-end", 0, 5), std::string("xata") + '\0');
}

TEST(ReplaceFileHead, RefusesAFolderAndLeavesIt) {
    TempFolder dir;
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(ReplaceFileHead(dir.Os("folder"), "data"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(dir.Listing(), "folder");
}

TEST(CopyFileContents, CopiesByteForByteAndNeedsAReadableSource) {
    TempFolder dir;
    std::string bytes;
    // Since 7 and 256 share no factor, the low byte runs through all 256 values before it repeats.
    // Zero bytes, line ends and other control characters are therefore included, and a copy in
    // text mode would be noticed.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);
    dir.Write("from", bytes);
    dir.Write("to", "old content that is longer than nothing");
    ASSERT_TRUE(CopyFileContents(dir.Os("from"), dir.Os("to")));
    EXPECT_EQ(dir.Read("to"), bytes);
    dir.Write("empty", "");
    // An empty source is a valid one and leaves the target empty.
    ASSERT_TRUE(CopyFileContents(dir.Os("empty"), dir.Os("to")));
    EXPECT_EQ(dir.Read("to"), "");

    fs::create_directory(dir / "folder");
    // A source that cannot be read must fail before the target is made: "to2" is absent from the
    // listing below.
    EXPECT_FALSE(CopyFileContents(dir.Os("missing"), dir.Os("to2")));
    EXPECT_FALSE(CopyFileContents(dir.Os("folder"), dir.Os("to2")));
    EXPECT_FALSE(CopyFileContents(dir.Os("from"), dir.Os("folder")));
    EXPECT_EQ(dir.Listing(), "empty folder from to");
}

TEST(FileQueries, TellFilesFromFoldersAndNothing) {
    TempFolder dir;
    dir.Write("file", "x");
    fs::create_directory(dir / "folder");
    EXPECT_TRUE(IsOrdinaryFile(dir.Os("file")));
    EXPECT_FALSE(IsOrdinaryFile(dir.Os("folder")));
    EXPECT_FALSE(IsOrdinaryFile(dir.Os("missing")));
    EXPECT_TRUE(PathExists(dir.Os("file")));
    EXPECT_TRUE(PathExists(dir.Os("folder")));
    EXPECT_FALSE(PathExists(dir.Os("missing")));
}

TEST(ExecutableFolder, IsTheFolderOfThisTestWithoutATrailingSeparator) {
    Path folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // Callers such as HelperProgram in the lock tests put their own separator after this path.
    EXPECT_NE(folder.back(), kPathSeparator);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "os_files_tests") || fs::exists(fs::path(folder) / "os_files_tests.exe"));
}

#ifdef _WIN32
TEST(FileQueries, AHiddenOrSystemFileIsNoOrdinaryFileAndStaysSoWhenRewritten) {
    TempFolder dir;
    for (DWORD attribute : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
        // In the second round f exists already; its attributes were set back to normal at the end
        // of the first, because Windows can refuse to recreate a hidden or system file by a plain
        // open.
        dir.Write("f", "old");
        std::wstring w = (dir / "f").wstring();
        ASSERT_TRUE(::SetFileAttributesW(w.c_str(), attribute));
        EXPECT_FALSE(IsOrdinaryFile(dir.Os("f")));
        ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), "new"));
        EXPECT_EQ(dir.Read("f"), "new");
        EXPECT_FALSE(IsOrdinaryFile(dir.Os("f"))) << "attribute " << attribute;
        ::SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// The replaced file keeps what a move would take from the temporary file.
TEST(ReplaceWholeFile, KeepsTheCreationTimeOfTheReplacedFile) {
    // Wine's ntdll exports this function and that of Windows does not, so finding it means the
    // test runs under Wine.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine's ReplaceFileW (8.0) succeeds but gives the file the new one's creation time; "
                        "Windows keeps the old one's";
    TempFolder dir;
    dir.Write("f", "old");
    std::wstring w = (dir / "f").wstring();
    FILETIME old{};
    old.dwHighDateTime = 0x01C00000;  // 1990-ish, far from now
    {
        HANDLE h = ::CreateFileW(w.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The two null arguments leave the access and write times as they are; just the creation
        // time is moved.
        ASSERT_TRUE(::SetFileTime(h, &old, nullptr, nullptr));
        ::CloseHandle(h);
    }
    ASSERT_TRUE(ReplaceWholeFile(dir.Os("f"), "new"));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(::GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &data));
    // One step of the high half is 2^32 units of 100 ns, about seven minutes, so comparing it
    // alone is enough to tell the old time from that of a file made just now.
    EXPECT_EQ(data.ftCreationTime.dwHighDateTime, old.dwHighDateTime);
    EXPECT_EQ(dir.Read("f"), "new");
}
#endif

}  // namespace
}  // namespace prt::os
