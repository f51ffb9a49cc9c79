// The user's own folder and the folder probes on POSIX systems.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/colour.h"
#include "os/os.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Absolute(const char* path) { return path && path[0] == '/'; }

}  // namespace

namespace detail {

std::string RecordedHome() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !Absolute(found->pw_dir)) return {};
        return found->pw_dir;
    }
}

std::vector<Path> UserDataFolderCandidates() {
    std::vector<Path> candidates;
    // The XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (Absolute(config)) candidates.push_back(prt::FromUtf8(std::string(config) + "/PRTintwise"));
    const char* home = std::getenv("HOME");
    std::string homeFolder = Absolute(home) ? std::string(home) : RecordedHome();
    if (!homeFolder.empty()) {
        Path folder = prt::FromUtf8(homeFolder + "/.config/PRTintwise");
        if (candidates.empty() || candidates.front() != folder) candidates.push_back(std::move(folder));
    }
    return candidates;
}

bool CanHoldTheUsersFiles(const Path& folder) {
    if (!CreateFolders(folder)) return false;
    struct stat st {};
    // Followed through a link: what counts is the folder the files land in.
    if (::stat(prt::ToUtf8(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Another account's folder, or one that others may write, lets someone
    // else swap or read the user's files. Its mode is the user's to mend,
    // not the program's to change behind their back: it is passed over.
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return CanCreateFileIn(folder);
}

}  // namespace detail

Path UserDataFolder() {
    const std::vector<Path> candidates = detail::UserDataFolderCandidates();
    return candidates.empty() ? Path() : candidates.front();
}

bool CanCreateFileIn(const Path& folder) {
    const std::string native = prt::ToUtf8(folder);
    // An unnamed file leaves nothing behind even if the process dies here;
    // file systems without them get a named probe, removed at once.
    int fd = ::open(native.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    const std::string probe = native + "/.PRTintwise-probe-" + std::to_string(::getpid());
    fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool CreateFolders(const Path& folder) {
    const std::string native = prt::ToUtf8(folder);
    for (std::size_t at = 1; at <= native.size(); ++at) {
        if (at != native.size() && native[at] != '/') continue;
        const std::string part = native.substr(0, at);
        // The settings are the user's own business: 0700, as the XDG rules ask.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(native);
}

}  // namespace prt::os
