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
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#endif

#include "core/colour.h"
#include "os/os.h"
#include "tests/os/temp_folder.h"

namespace prt::os {
namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;
using prt::testing::ToOsPath;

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
    program.Write("Readme.txt", "");  // the program's other files do not make a portable copy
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
    user_.Write("blocked", "");
    SetVariable("HOME", (user_ / "blocked").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), program.Os());
}

// Where the files go from an installed copy, for each state the user's
// places can be in: each place in turn, the first that can hold them; one
// that others could write is passed over and left as it is.
TEST_F(DataFolderTest, EveryPlaceOfTheUserIsTriedInTurnAndOnlyAPrivateOneIsUsed) {
    struct Case {
        const char* what;
        // Sets up the places under `root` and the variables; may return
        // something to keep alive while the choice is made.
        std::function<std::shared_ptr<void>(const fs::path& root)> prepare;
        const char* expected;  // under root; nullptr: the program folder
        // The mode the chosen-against folder still has afterwards (0: none checked).
        const char* untouched = nullptr;
        mode_t untouchedMode = 0;
    };
    auto env = [](const fs::path& root, const char* xdg, const char* home) {
        auto set = [&](const char* name, const char* value) {
            if (!value) return ClearVariable(name);
            SetVariable(name, value[0] == '~' ? (root / (value + 1)).string() : std::string(value));
        };
        set("XDG_CONFIG_HOME", xdg);
        set("HOME", home);
    };
    auto folder = [](const fs::path& p, mode_t mode) {
        fs::create_directories(p);
        ::chmod(p.c_str(), mode);
    };
    auto file = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::FILE* f = std::fopen(p.c_str(), "w");
        if (f) std::fclose(f);
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME can be used",
         [&](const fs::path& r) { env(r, "~config", "~home"); return nullptr; }, "config/PRTintwise"},
        {"XDG_CONFIG_HOME is a file: ~/.config next",
         [&](const fs::path& r) { file(r / "config"); env(r, "~config", "~home"); return nullptr; },
         "home/.config/PRTintwise"},
        {"XDG_CONFIG_HOME takes no new folder: ~/.config next",
         [&](const fs::path& r) -> std::shared_ptr<void> {
             folder(r / "config", 0755);
             env(r, "~config", "~home");
             // The same file system as the program folder, which closed.
             return std::make_shared<ClosedFolder>(r / "config");
         },
         "home/.config/PRTintwise"},
        {"XDG_CONFIG_HOME relative: ignored",
         [&](const fs::path& r) { env(r, "config", "~home"); return nullptr; }, "home/.config/PRTintwise"},
        {"the folder in XDG_CONFIG_HOME open to everyone (0777): ~/.config next",
         [&](const fs::path& r) { folder(r / "config/PRTintwise", 0777); env(r, "~config", "~home"); return nullptr; },
         "home/.config/PRTintwise", "config/PRTintwise", 0777},
        {"the folder in XDG_CONFIG_HOME writable by its group (0770): ~/.config next",
         [&](const fs::path& r) { folder(r / "config/PRTintwise", 0770); env(r, "~config", "~home"); return nullptr; },
         "home/.config/PRTintwise", "config/PRTintwise", 0770},
        {"the folder in XDG_CONFIG_HOME a link to a folder open to everyone: ~/.config next",
         [&](const fs::path& r) {
             folder(r / "open", 01777);
             fs::create_directories(r / "config");
             fs::create_directory_symlink(r / "open", r / "config/PRTintwise");
             env(r, "~config", "~home");
             return nullptr;
         },
         "home/.config/PRTintwise", "open", 01777},
        {"the folder in XDG_CONFIG_HOME a link to a private folder of the user: used",
         [&](const fs::path& r) {
             folder(r / "mine", 0700);
             fs::create_directories(r / "config");
             fs::create_directory_symlink(r / "mine", r / "config/PRTintwise");
             env(r, "~config", "~home");
             return nullptr;
         },
         "config/PRTintwise"},
        {"~/.config a file and no XDG_CONFIG_HOME: nowhere else, the program folder",
         [&](const fs::path& r) { file(r / "home/.config"); env(r, nullptr, "~home"); return nullptr; }, nullptr},
        {"both places files: the program folder",
         [&](const fs::path& r) {
             file(r / "config");
             file(r / "home/.config");
             env(r, "~config", "~home");
             return nullptr;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder program, root;
        ClosedFolder closedProgram(program.path());
        if (!closedProgram.closed()) GTEST_SKIP() << "this file system cannot close a folder";
        std::shared_ptr<void> kept = c.prepare(root.path());
        const Path chosen = ChooseDataFolder(program.Os());
        kept.reset();
        EXPECT_EQ(prt::ToUtf8(chosen), c.expected ? (root.path() / c.expected).string() : program.path().string());
        struct stat st {};
        if (c.expected && ::stat((root.path() / c.expected).c_str(), &st) == 0) {
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_mode & 022, 0u) << "the chosen folder is the user's alone";
        }
        if (c.untouched) {
            EXPECT_EQ(::stat((root.path() / c.untouched).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.untouchedMode) << "a folder passed over keeps its mode";
            EXPECT_EQ(root.Listing().find(".PRTintwise-probe"), std::string::npos);
        }
    }
}

// A second account, made for the test and removed with it, whose home lies
// in a temporary folder; the choice is made in a child process running as
// that account.
class OtherAccount {
public:
    OtherAccount(const fs::path& home) {
        std::random_device rd;
        name_ = "prtdf" + std::to_string(::getpid()) + "x" + std::to_string(rd() % 100000);
        const std::string command = "useradd -M -N -s /usr/sbin/nologin -d '" + home.string() + "' " + name_ +
                                    " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        made_ = true;
        struct passwd* entry = ::getpwnam(name_.c_str());
        if (!entry) return;
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
    }
    ~OtherAccount() {
        if (made_) [[maybe_unused]] int rc = std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str());
    }
    bool made() const { return made_ && uid_ != 0; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

    // ChooseDataFolder as the account would run it: XDG_CONFIG_HOME and
    // HOME as given (nullptr: unset).
    std::string Choose(const fs::path& program, const char* xdg, const char* home) const {
        int ends[2];
        if (::pipe(ends) != 0) return "<no pipe>";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0) ::_exit(3);
            xdg ? ::setenv("XDG_CONFIG_HOME", xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
            home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
            const std::string chosen = prt::ToUtf8(ChooseDataFolder(ToOsPath(program)));
            const bool written = ::write(ends[1], chosen.data(), chosen.size()) == static_cast<ssize_t>(chosen.size());
            ::_exit(written ? 0 : 4);
        }
        ::close(ends[1]);
        std::string out;
        char buffer[512];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        ::close(ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
        return out;
    }

private:
    std::string name_;
    bool made_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// Needs root (run by os_data_folder_accounts_tests, skipped elsewhere).
TEST_F(DataFolderTest, OtherAccountWithoutAUsableHomeVariableGetsTheHomeOnRecordAndNoOtherAccountsFolder) {
    TempFolder base;  // the program folder inside is root's: the account cannot write there
    fs::create_directories(base / "program");
    const fs::path home = base / "home";
    OtherAccount account(home);
    ASSERT_TRUE(account.made()) << "useradd failed";
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), account.uid(), account.gid()), 0);
    ::chmod(home.c_str(), 0700);
    // Someone else's folder open to everyone, where XDG_CONFIG_HOME points.
    fs::create_directories(base / "shared/PRTintwise");
    ::chmod((base / "shared/PRTintwise").c_str(), 0777);

    const std::string expected = (home / ".config/PRTintwise").string();
    struct Case {
        const char* what;
        const char* xdg;
        const char* home;
    };
    const std::string shared = (base / "shared").string();
    const Case cases[] = {
        {"HOME unset", nullptr, nullptr},
        {"HOME relative", nullptr, "home"},
        {"HOME empty", nullptr, ""},
        {"XDG_CONFIG_HOME at another account's folder open to everyone, HOME unset", shared.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / ".config");
        EXPECT_EQ(account.Choose(base / "program", c.xdg, c.home), expected);
        struct stat st {};
        if (::stat(expected.c_str(), &st) != 0) continue;  // reported above
        EXPECT_EQ(st.st_uid, account.uid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_TRUE(fs::is_empty(base / "shared/PRTintwise")) << "nothing written into the other account's folder";
}

// Needs root: a private folder handed to another account (nobody) is not
// the user's any more, though root could still write into it.
TEST_F(DataFolderTest, OtherAccountsPrivateFolderIsNotUsedEvenWhereItCouldBeWritten) {
    struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempFolder program, root;
    ClosedFolder closedProgram(program.path());
    if (!closedProgram.closed()) GTEST_SKIP() << "this file system cannot close a folder";
    fs::create_directories(root / "config/PRTintwise");
    ::chmod((root / "config/PRTintwise").c_str(), 0700);
    ASSERT_EQ(::chown((root / "config/PRTintwise").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    SetVariable("XDG_CONFIG_HOME", (root / "config").string());
    SetVariable("HOME", (root / "home").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), root.Os("home/.config/PRTintwise"));
    struct stat st {};
    ASSERT_EQ(::stat((root / "config/PRTintwise").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid) << "left to its owner";
    EXPECT_TRUE(fs::is_empty(root / "config/PRTintwise"));
}

// Either file marks the copy the user's files belong to: a list whose
// settings file was deleted, or that was unpacked onto a locked share, stays
// where its colours are instead of a fresh empty list taking its place.
TEST_F(DataFolderTest, AClosedFolderThatHoldsEitherFileKeepsThem) {
    const struct {
        const char* held;
        bool portable;
    } cases[] = {
        {"PRTintwise.ini", true},
        {"PRTintwise.cpr", true},
        {"PRTintwise.ini PRTintwise.cpr", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        TempFolder program, user;
        for (const char* name : {"PRTintwise.ini", "PRTintwise.cpr"})
            if (std::string(c.held).find(name) != std::string::npos) program.Write(name, "x");
        ClosedFolder closed(program.path());
        if (!closed.closed()) GTEST_SKIP() << "this file system cannot close a folder";
        SetVariable("XDG_CONFIG_HOME", (user / "config").string());
        EXPECT_EQ(ChooseDataFolder(program.Os()), c.portable ? program.Os() : user.Os("config/PRTintwise"));
        EXPECT_EQ(fs::exists(user / "config"), !c.portable) << "the user's folder made only when used";
    }
    // A folder named like the list is no list.
    TempFolder program;
    fs::create_directory(program / "PRTintwise.cpr");
    ClosedFolder closed(program.path());
    SetVariable("XDG_CONFIG_HOME", (user_ / "config").string());
    EXPECT_EQ(ChooseDataFolder(program.Os()), user_.Os("config/PRTintwise"));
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

// The cases with a second account need root and run on their own
// (os_data_folder_accounts_tests, "--accounts"): skipped with 77 elsewhere.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const bool accounts = argc > 1 && std::string(argv[1]) == "--accounts";
#ifdef _WIN32
    if (accounts) {
        std::puts("skipped: accounts are tested on POSIX systems");
        return 77;
    }
#else
    if (accounts && ::geteuid() != 0) {
        std::puts("skipped: a second account needs root");
        return 77;
    }
#endif
    ::testing::GTEST_FLAG(filter) = accounts ? "*.OtherAccount*" : "-*.OtherAccount*";
    return RUN_ALL_TESTS();
}
