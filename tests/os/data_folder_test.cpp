// Where the two files are kept: beside the program while its folder holds
// the settings file or takes a new one, else in the user's own folder, made
// when missing; and the probe of the program folder leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "os/os.h"
#include "tests/os/temp_folder.h"

namespace prt::os {
namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;

#ifdef _WIN32
void SetVariable(const char* name, const std::string& value) { ::SetEnvironmentVariableA(name, value.c_str()); }
void ClearVariable(const char* name) { ::SetEnvironmentVariableA(name, nullptr); }
const char* kUserVariable = "APPDATA";
#else
void SetVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
void ClearVariable(const char* name) { ::unsetenv(name); }
const char* kUserVariable = "XDG_CONFIG_HOME";
#endif

// The variables the choice reads, restored after each test.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) value ? SetVariable(name, *value) : ClearVariable(name);
    }

    TempFolder user_;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

#ifndef _WIN32
// A folder that refuses new files even to root, whose files stay writable:
// an installed program's folder as its user meets it.
class ClosedFolder {
public:
    explicit ClosedFolder(const fs::path& p) : path_(p) {
        if (::geteuid() != 0) {
            closed_ = ::chmod(p.c_str(), 0555) == 0;
            return;
        }
        int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            closed_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
    }
    ~ClosedFolder() {
        if (!closed_) return;
        if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0755);
            return;
        }
        int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    bool closed() const { return closed_; }

private:
    fs::path path_;
    bool closed_ = false;
};

TEST_F(DataFolderTest, AClosedProgramFolderSendsTheFilesToTheUsersFolderUnlessItHoldsTheSettings) {
    TempFolder program;
    program.Write("PRTintwise.cpr", "");  // a list alone does not make a portable copy
    ClosedFolder closed(program.path());
    if (!closed.closed()) GTEST_SKIP() << "this file system cannot close a folder";
    ASSERT_FALSE(CanCreateFileIn(program.Os()));

    SetVariable("XDG_CONFIG_HOME", (user_ / "config").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), user_.Os("config/PRTintwise"));
    struct stat st {};
    ASSERT_EQ(::stat((user_ / "config" / "PRTintwise").c_str(), &st), 0) << "made with its parent";
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    SetVariable("XDG_CONFIG_HOME", "relative");
    SetVariable("HOME", (user_ / "home").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), user_.Os("home/.config/PRTintwise"));

    // Nowhere else to go: the program folder, whose errors then tell the user.
    ClearVariable("XDG_CONFIG_HOME");
    ClearVariable("HOME");
    EXPECT_EQ(ChooseDataFolder(program.Os()), program.Os());
}

TEST_F(DataFolderTest, AClosedFolderThatHoldsTheSettingsKeepsThem) {
    TempFolder program;
    program.Write("PRTintwise.ini", "[Appli]\r\nSet=1\r\n");
    ClosedFolder closed(program.path());
    if (!closed.closed()) GTEST_SKIP() << "this file system cannot close a folder";
    SetVariable("XDG_CONFIG_HOME", (user_ / "config").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), program.Os());
    EXPECT_FALSE(fs::exists(user_ / "config")) << "nothing made in the user's folder";
}
#endif

TEST_F(DataFolderTest, AWritableProgramFolderKeepsTheFilesAndTheProbeLeavesNothing) {
    TempFolder program;
    SetVariable(kUserVariable, user_.path().string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), program.Os());
    EXPECT_EQ(program.Listing(), "");
    EXPECT_EQ(user_.Listing(), "") << "the user's folder is not made for a portable copy";
}

TEST_F(DataFolderTest, TheUsersFolderIsNamedAfterTheProgramAndMadeWithItsParents) {
    SetVariable(kUserVariable, (user_ / "a" / "b").string());
    const Path expected = user_.Os(std::string("a") + char(kPathSeparator) + "b" + char(kPathSeparator) +
                                   "PRTintwise");
    EXPECT_EQ(UserDataFolder(), expected);
    EXPECT_FALSE(PathExists(expected)) << "naming it makes nothing";
    EXPECT_TRUE(CreateFolders(expected));
    EXPECT_TRUE(fs::is_directory(user_ / "a" / "b" / "PRTintwise"));
    EXPECT_TRUE(CreateFolders(expected)) << "an existing folder is fine";
    EXPECT_TRUE(CanCreateFileIn(expected));

    user_.Write("file", "x");
    EXPECT_FALSE(CreateFolders(user_.Os("file"))) << "a file is not a folder";
    EXPECT_FALSE(CanCreateFileIn(user_.Os("missing"))) << "a folder that is not there takes no file";
}

}  // namespace
}  // namespace prt::os
