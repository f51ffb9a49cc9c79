// The single-instance lock: one holder per program folder, whatever the
// folder's spelling, across processes that start at the same moment, and
// gone with its process however that process ends; its request channel,
// which never keeps the window waiting; and the guard around the saves.
// Other users' attempts on both are in two_user_lock_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#endif

#include "core/colour.h"
#include "os/os.h"
#include "os/os_internal.h"
#include "tests/os/child_process.h"
#include "tests/os/temp_folder.h"

namespace prt::os {
namespace {

namespace fs = std::filesystem;
using prt::testing::ChildProcess;
using prt::testing::TempFolder;

Path HelperProgram() {
#ifdef _WIN32
    return ExecutableFolder() + u"\\os_lock_helper.exe";
#else
    return ExecutableFolder() + u"/os_lock_helper";
#endif
}

std::string Utf8(const fs::path& p) { return prt::ToUtf8(p.u16string()); }

TEST(InstanceLock, OneHolderPerFolderWithinOneProcess) {
    TempFolder a, b;
    auto first = AcquireInstanceLock(a.Os());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireInstanceLock(a.Os()), nullptr);
    auto other = AcquireInstanceLock(b.Os());
    EXPECT_NE(other, nullptr) << "another folder has a lock of its own";
    first.reset();
    EXPECT_NE(AcquireInstanceLock(a.Os()), nullptr) << "released with its holder";
    EXPECT_EQ(a.Listing(), "") << "the lock creates no file in the program folder";
}

TEST(InstanceLock, TwoSpellingsOfOneFolderShareTheLock) {
    TempFolder dir;
    fs::create_directory(dir / "sub");
    auto held = AcquireInstanceLock(dir.Os());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(AcquireInstanceLock(dir.Os() + kPathSeparator), nullptr);
    EXPECT_EQ(AcquireInstanceLock(dir.Os(std::string("sub") + char(kPathSeparator) + "..")), nullptr);
#ifdef _WIN32
    Path upper = dir.Os();
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    EXPECT_EQ(AcquireInstanceLock(upper), nullptr);
#else
    fs::create_directory_symlink(dir.path(), dir / "sub" / "link");
    EXPECT_EQ(AcquireInstanceLock(dir.Os("sub/link")), nullptr);
#endif
}

// The same folder reached by a second path that no spelling rule can see
// through: a bind mount on Linux, a drive letter made for the folder on
// Windows (Wine's Z: drive under Wine). Two copies there would write the
// same two files.
#ifdef _WIN32
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Wine reaches every folder of its C: drive through Z: too, from the Unix
// root: a second path of its own.
std::wstring WineUnixDrivePath(const fs::path& folder) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    auto unixName =
        reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(folder.wstring().c_str()) : nullptr;
    if (!name) return {};
    std::wstring path = L"Z:";
    for (const char* c = name; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    ::HeapFree(::GetProcessHeap(), 0, name);
    return path;
}
#endif

// A second path to a folder, undone however the test ends.
class SecondPath {
public:
    explicit SecondPath(const fs::path& folder, const fs::path& spare) : spare_(spare) {
#ifdef _WIN32
        // A drive letter made for the folder; Wine makes the letter but
        // opens nothing through it, and has a second path anyway.
        defined_ = ::DefineDosDeviceW(0, L"Q:", folder.wstring().c_str()) != 0;
        if (defined_ && IsFolder(L"Q:\\")) {
            made_ = true;
            path_ = u"Q:\\";
            return;
        }
        const std::wstring wine = WineUnixDrivePath(folder);
        made_ = !wine.empty() && IsFolder(wine);
        path_.assign(wine.begin(), wine.end());
#else
        fs::create_directory(spare);
        made_ = ::mount(folder.c_str(), spare.c_str(), nullptr, MS_BIND, nullptr) == 0;
        path_ = spare.u16string();
#endif
    }
    ~SecondPath() {
#ifdef _WIN32
        if (defined_) ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, L"Q:", nullptr);
#else
        if (made_) ::umount2(spare_.c_str(), MNT_DETACH);
#endif
    }
    bool made() const { return made_; }
    const Path& path() const { return path_; }

private:
    fs::path spare_;
    Path path_;
    bool made_ = false;
    bool defined_ = false;  // the drive letter, made even where it fails to work
};

// The same folder reached by a second path that no spelling rule can see
// through: a bind mount on Linux, a drive letter made for the folder on
// Windows (Wine's Z: drive under Wine). Two copies there would write the
// same two files.
TEST(InstanceLock, ASecondPathToTheSameFolderSharesTheLock) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    SecondPath second(dir / "real", dir / "mount");
    if (!second.made()) GTEST_SKIP() << "cannot make a second path to a folder here";
    {
        auto held = AcquireInstanceLock(dir.Os("real"));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(AcquireInstanceLock(second.path()), nullptr);
    }
    EXPECT_NE(AcquireInstanceLock(second.path()), nullptr) << "and it is free once released";
}

#ifndef _WIN32
TEST(InstanceLock, CarriesALaterCopysRequestToTheHolder) {
    TempFolder dir, other;
    EXPECT_FALSE(AskRunningCopyForward(dir.Os(), "t")) << "nobody to ask";
    auto held = AcquireInstanceLock(dir.Os());
    ASSERT_NE(held, nullptr);
    ASSERT_GE(held->RequestHandle(), 0);
    EXPECT_EQ(held->TakeForwardRequest(), std::nullopt) << "no request yet, and no waiting for one";

    const std::string token = "openbox-1234-host_TIME5678";
    ASSERT_TRUE(AskRunningCopyForward(dir.Os() + kPathSeparator, token));
    pollfd p{held->RequestHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the holder's handle wakes up";
    EXPECT_EQ(held->TakeForwardRequest(), token);
    ASSERT_TRUE(AskRunningCopyForward(dir.Os(), ""));
    EXPECT_EQ(held->TakeForwardRequest(), "") << "a request without a token";
    EXPECT_FALSE(AskRunningCopyForward(other.Os(), "t")) << "another folder's copy is not asked";
}
#endif

#ifndef _WIN32
// A raw connection to the holder's channel, as a sender that writes at its
// own pace would make one.
int ConnectToHolder(const Path& folder) {
    const auto path = detail::InstanceSocketPath(folder);
    if (!path) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path->c_str(), sizeof addr.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// The window's loop as the Qt backend runs it: wait for the handle, take
// what is there. Returns the tokens taken before `until` says stop, and the
// longest single TakeForwardRequest.
struct LoopRun {
    std::vector<std::string> tokens;
    std::chrono::milliseconds longestCall{0};
};
template <class Until>
LoopRun RunWindowLoop(InstanceLock& held, Until until, std::chrono::milliseconds bound) {
    LoopRun run;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!until(run) && std::chrono::steady_clock::now() < end) {
        pollfd p{held.RequestHandle(), POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        const auto start = std::chrono::steady_clock::now();
        auto token = held.TakeForwardRequest();
        run.longestCall = std::max(run.longestCall, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::steady_clock::now() - start));
        if (token) run.tokens.push_back(*token);
    }
    return run;
}

// Each call returns at once, whatever a sender does: the window never waits
// for a byte. (The bound is far above a call's real cost, leaves room for a
// busy machine's scheduler, and is half of what a read waiting for a single
// byte would cost.)
constexpr std::chrono::milliseconds kLongestCall{250};

TEST(InstanceLock, ASenderThatTricklesNeverHoldsUpTheWindow) {
    TempFolder dir;
    auto held = AcquireInstanceLock(dir.Os());
    ASSERT_NE(held, nullptr);
    ASSERT_GE(held->RequestHandle(), 0);

    // One byte every 100 ms, never finishing: dropped at the deadline.
    int trickle = ConnectToHolder(dir.Os());
    ASSERT_GE(trickle, 0);
    std::atomic<bool> dropped{false};
    std::thread sender([trickle, &dropped] {
        for (int i = 0; i < 60; ++i) {
            if (::send(trickle, "x", 1, MSG_NOSIGNAL) != 1) {
                dropped = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Meanwhile a well-behaved copy's request gets through at once.
    ASSERT_TRUE(AskRunningCopyForward(dir.Os(), "prompt"));
    LoopRun run = RunWindowLoop(
        *held, [](const LoopRun& r) { return !r.tokens.empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(run.tokens, std::vector<std::string>{"prompt"});
    // Keep serving until the trickling sender has been cut off.
    run = RunWindowLoop(*held, [&dropped](const LoopRun&) { return dropped.load(); }, std::chrono::seconds(6));
    sender.join();
    ::close(trickle);
    EXPECT_TRUE(dropped) << "a sender that never finishes is dropped at its deadline";
    EXPECT_TRUE(run.tokens.empty()) << "its bytes are no request";
    EXPECT_LT(run.longestCall, kLongestCall);

    // A request cut in two halves, the second a while later: read over
    // several calls, none of which waits for the rest.
    int halves = ConnectToHolder(dir.Os());
    ASSERT_GE(halves, 0);
    ASSERT_EQ(::send(halves, "two-", 4, MSG_NOSIGNAL), 4);
    run = RunWindowLoop(*held, [](const LoopRun&) { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(run.tokens.empty());
    ASSERT_EQ(::send(halves, "halves", 6, MSG_NOSIGNAL), 6);
    ::close(halves);
    LoopRun rest = RunWindowLoop(
        *held, [](const LoopRun& r) { return !r.tokens.empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(rest.tokens, std::vector<std::string>{"two-halves"});
    EXPECT_LT(std::max(run.longestCall, rest.longestCall), kLongestCall);
}

TEST(InstanceLock, ARequestTooLongForATokenIsDropped) {
    TempFolder dir;
    auto held = AcquireInstanceLock(dir.Os());
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(AskRunningCopyForward(dir.Os(), std::string(1025, 't')));
    ASSERT_TRUE(AskRunningCopyForward(dir.Os(), std::string(1024, 'k')));
    LoopRun run = RunWindowLoop(
        *held, [](const LoopRun& r) { return !r.tokens.empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(run.tokens, std::vector<std::string>{std::string(1024, 'k')});
}

// Who else could reach the lock depends on the folder it lives in: only a
// real folder of the user's with no access for anyone else will do, else
// the next place is taken (and the lock still holds).
TEST(InstanceLock, LivesOnlyInAFolderNoOneElseCanEnter) {
    TempFolder dir, place;
    fs::create_directory(place / "private");
    fs::permissions(place / "private", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory(place / "open");
    fs::permissions(place / "open", fs::perms::all, fs::perm_options::replace);
    fs::create_directory(place / "group");
    fs::permissions(place / "group", fs::perms::owner_all | fs::perms::group_exec, fs::perm_options::replace);
    fs::create_directory_symlink(place / "private", place / "link");
    fs::create_directory(place / "stranger");
    fs::permissions(place / "stranger", fs::perms::owner_all, fs::perm_options::replace);
    const bool chowned = ::chown((place / "stranger").c_str(), 65534, 65534) == 0;
    const char* saved = ::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    struct Case {
        std::string runtime;
        bool used;
    };
    std::vector<Case> cases = {
        {(place / "private").string(), true}, {(place / "open").string(), false},
        {(place / "group").string(), false},  {(place / "link").string(), false},
        {"relative/run", false},              {(place / "missing").string(), false},
    };
    if (chowned) cases.push_back({(place / "stranger").string(), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        const auto socket = detail::InstanceSocketPath(dir.Os());
        ASSERT_TRUE(socket.has_value()) << "some private place is always found";
        EXPECT_EQ(socket->rfind(c.runtime + "/", 0) == 0, c.used) << *socket;
        struct stat st {};
        const std::string folder = socket->substr(0, socket->rfind('/'));
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) << folder;
        auto held = AcquireInstanceLock(dir.Os());
        EXPECT_NE(held, nullptr);
        EXPECT_EQ(AcquireInstanceLock(dir.Os()), nullptr);
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(fs::is_empty(place / "open"), true) << "nothing left in a folder that was refused";
}

TEST(FolderWriteGuard, OneSaverAtATimeInAFolderOthersCanWrite) {
    TempFolder dir;
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    auto first = GuardFolderWrites(dir.Os("shared"));
    ASSERT_NE(first, nullptr);
    // A second open of the folder is a second saver, as another process is.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GuardFolderWrites(dir.Os("shared")), nullptr) << "taken: the save fails rather than waits for ever";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kFolderGuardWaitMs + 2000));
    first.reset();
    EXPECT_NE(GuardFolderWrites(dir.Os("shared")), nullptr) << "free once released";
    EXPECT_EQ(GuardFolderWrites(dir.Os("missing")), nullptr);

    // A folder of this user's that no one else may write needs no guard, so
    // no reader of it can hold up the saves there.
    fs::permissions(dir / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    auto own = GuardFolderWrites(dir.Os("shared"));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(GuardFolderWrites(dir.Os("shared")), nullptr);
}

#endif

TEST(InstanceLock, OfManyProcessesStartingAtOnceExactlyOneHoldsIt) {
    TempFolder dir;
    constexpr int kCopies = 8;
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < kCopies; ++i) {
        copies.push_back(ChildProcess::Start(HelperProgram(), {Utf8(dir.path()), "hold"}));
        ASSERT_NE(copies.back(), nullptr) << "cannot start " << prt::ToUtf8(HelperProgram());
    }
    // All are running and waiting; release them together.
    for (auto& c : copies) ASSERT_TRUE(c->Send("g"));
    int holders = 0;
    for (auto& c : copies) {
        std::string answer = c->ReadLine();
        ASSERT_TRUE(answer == "0" || answer == "1") << "helper said '" << answer << "'";
        holders += answer == "1";
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(AcquireInstanceLock(dir.Os()), nullptr) << "held by the one copy still running";
    for (auto& c : copies) c->CloseInput();
    for (auto& c : copies) EXPECT_EQ(c->Wait(), 0);
    EXPECT_NE(AcquireInstanceLock(dir.Os()), nullptr) << "free once every copy has ended";
}

TEST(InstanceLock, AProcessThatEndsWithoutReleasingItFreesItAnyway) {
    TempFolder dir;
    auto copy = ChildProcess::Start(HelperProgram(), {Utf8(dir.path()), "vanish"});
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Send("g"));
    EXPECT_EQ(copy->ReadLine(), "1");
    EXPECT_EQ(copy->Wait(), 0);
    auto next = AcquireInstanceLock(dir.Os());
    ASSERT_NE(next, nullptr);
#ifndef _WIN32
    // What the vanished copy left behind does not stand in the next one's way.
    ASSERT_TRUE(AskRunningCopyForward(dir.Os(), "next"));
    LoopRun run = RunWindowLoop(
        *next, [](const LoopRun& r) { return !r.tokens.empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(run.tokens, std::vector<std::string>{"next"});
#endif
}

}  // namespace
}  // namespace prt::os
