// The user's own folder and the folder probes on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/colour.h"
#include "os/os.h"

namespace prt::os {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Path UserDataFolder() {
    // The XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return prt::FromUtf8(std::string(config) + "/PRTintwise");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return prt::FromUtf8(std::string(home) + "/.config/PRTintwise");
    return Path();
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
