// The single-instance lock: one holder per program folder, whatever the
// folder's spelling, across processes that start at the same moment, and
// gone with its process however that process ends.
#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

#include "core/colour.h"
#include "os/os.h"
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
    EXPECT_NE(AcquireInstanceLock(dir.Os()), nullptr);
}

}  // namespace
}  // namespace prt::os
