// POSIX systems: the chain of symbolic links followed by hand, and a file
// with more than one hard link looked for in every folder already known,
// since the system names no other place that holds one of its names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/colour.h"
#include "tools/palette/list_target.h"

namespace prt::palette {
namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

struct Folder {
    std::string path;
    dev_t dev;
    ino_t ino;
};

class Finder {
public:
    enum class Added { Yes, Missing, Failed };
    Added Add(const std::string& folder) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) return errno == ENOENT ? Added::Missing : Added::Failed;
        if (!S_ISDIR(st.st_mode)) return Added::Failed;
        for (const Folder& f : folders_)
            if (f.dev == st.st_dev && f.ino == st.st_ino) return Added::Yes;
        folders_.push_back({folder, st.st_dev, st.st_ino});
        return Added::Yes;
    }

    // The names of the file (dev, ino) found in the known folders. A folder
    // that cannot be listed hides what it holds, which makes the count fall
    // short: never an answer that no other name exists.
    nlink_t NamesFound(dev_t dev, ino_t ino) const {
        nlink_t found = 0;
        for (const Folder& f : folders_) {
            if (f.dev != dev) continue;
            DIR* dir = ::opendir(f.path.c_str());
            if (!dir) continue;
            while (const dirent* e = ::readdir(dir)) {
                struct stat st;
                if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev &&
                    st.st_ino == ino && S_ISREG(st.st_mode))
                    ++found;
            }
            ::closedir(dir);
        }
        return found;
    }

    std::vector<os::Path> Paths() const {
        std::vector<os::Path> out;
        for (const Folder& f : folders_) out.push_back(FromUtf8(f.path));
        return out;
    }

private:
    std::vector<Folder> folders_;
};

}  // namespace

ListTarget FindListTarget(const os::Path& listPath) {
    ListTarget result;
    Finder finder;
    std::string path = ToUtf8(listPath);
    for (int links = 0;; ++links) {
        if (links > kMaxLinks) return result;
        const Finder::Added added = finder.Add(FolderOf(path));
        if (added == Finder::Added::Failed) return result;
        // No such folder: no file there and no copy running from it; the
        // save will say that it cannot write.
        if (added == Finder::Added::Missing) {
            result.status = ListTarget::Status::Known;
            break;
        }
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            // Nothing there yet: the save creates the file in this folder.
            if (errno != ENOENT) return result;
            result.status = ListTarget::Status::Known;
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return result;
            target.resize(static_cast<std::size_t>(n));
            // A relative link is read from the folder that holds it.
            path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
            continue;
        }
        // Only a file's links count: a folder's count is its subfolders, and
        // anything but a file fails at the read anyway.
        result.status = S_ISREG(st.st_mode) && st.st_nlink > 1 && finder.NamesFound(st.st_dev, st.st_ino) < st.st_nlink
                            ? ListTarget::Status::NamesElsewhere
                            : ListTarget::Status::Known;
        break;
    }
    result.folders = finder.Paths();
    return result;
}

}  // namespace prt::palette
