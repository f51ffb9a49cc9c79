// The single-instance lock: one holder per program folder, whatever the
// folder's spelling, across processes that start at the same moment, and
// gone with its process however that process ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/colour.h"
#include "platform/os/os.h"
#include "tests/platform/os/child_process.h"
#include "tests/platform/os/temp_folder.h"

namespace prt::os {
namespace {

namespace fs = std::filesystem;
using prt::testing::ChildProcess;
using prt::testing::TempFolder;

// The helper is looked for beside the running test program, so both must be built into one folder.
Path HelperProgram() {
#ifdef _WIN32
    return ExecutableFolder() + u"\\os_lock_helper.exe";
#else
    return ExecutableFolder() + u"/os_lock_helper";
#endif
}

// Goes through UTF-16 so that folder names outside the narrow character set reach the helper
// unchanged.
std::string Utf8(const fs::path& p) { return prt::ToUtf8(p.u16string()); }

TEST(InstanceLock, OneHolderPerFolderWithinOneProcess) {
    TempFolder a, b;
    auto first = AcquireInstanceLock(a.Os());
    ASSERT_NE(first, nullptr);
    // The lock is not re-entrant: a second request is refused even within the process that holds
    // it.
    EXPECT_EQ(AcquireInstanceLock(a.Os()), nullptr);
    auto other = AcquireInstanceLock(b.Os());
    EXPECT_NE(other, nullptr) << "another folder has a lock of its own";
    first.reset();
    // The returned holder is a temporary, so this lock is released again at the end of the
    // statement.
    EXPECT_NE(AcquireInstanceLock(a.Os()), nullptr) << "released with its holder";
    EXPECT_EQ(a.Listing(), "") << "the lock creates no file in the program folder";
}

TEST(InstanceLock, TwoSpellingsOfOneFolderShareTheLock) {
    TempFolder dir;
    // The folder must exist for "sub" followed by ".." to lead back to the program folder, and it
    // also houses the link below.
    fs::create_directory(dir / "sub");
    auto held = AcquireInstanceLock(dir.Os());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(AcquireInstanceLock(dir.Os() + kPathSeparator), nullptr);
    EXPECT_EQ(AcquireInstanceLock(dir.Os(std::string("sub") + char(kPathSeparator) + "..")), nullptr);
#ifdef _WIN32
    // Windows ignores case in file names, so the upper-case path names the same folder. Only a to
    // z are changed.
    Path upper = dir.Os();
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    EXPECT_EQ(AcquireInstanceLock(upper), nullptr);
#else
    // The link points back at the program folder, so "sub/link" is that folder by another route.
    fs::create_directory_symlink(dir.path(), dir / "sub" / "link");
    EXPECT_EQ(AcquireInstanceLock(dir.Os("sub/link")), nullptr);
#endif
}

TEST(InstanceLock, OfManyProcessesStartingAtOnceExactlyOneHoldsIt) {
    TempFolder dir;
    constexpr int kCopies = 8;
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < kCopies; ++i) {
        // Each helper waits for a line of input, so starting them one after another does not give
        // the first a head start on the lock.
        copies.push_back(ChildProcess::Start(HelperProgram(), {Utf8(dir.path()), "hold"}));
        ASSERT_NE(copies.back(), nullptr) << "cannot start " << prt::ToUtf8(HelperProgram());
    }
    // All are running and waiting; release them together.
    for (auto& c : copies) ASSERT_TRUE(c->Send("g"));
    int holders = 0;
    for (auto& c : copies) {
        // Every copy has made its attempt by the time its answer arrives, and the holder keeps the
        // lock because its input is still open.
        std::string answer = c->ReadLine();
        ASSERT_TRUE(answer == "0" || answer == "1") << "helper said '" << answer << "'";
        holders += answer == "1";
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(AcquireInstanceLock(dir.Os()), nullptr) << "held by the one copy still running";
    // All inputs are closed before any wait, since a copy goes on holding until its input ends.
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
    // The helper must be gone before the next attempt. It ends without its input being closed, and
    // the lock has to go with the process.
    EXPECT_EQ(copy->Wait(), 0);
    EXPECT_NE(AcquireInstanceLock(dir.Os()), nullptr);
}

}  // namespace
}  // namespace prt::os
