// Files on POSIX systems: reads that never hang on a pipe or a device, and
// atomic replacement by a flushed temporary file renamed over the target.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "core/colour.h"
#include "os/os.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

std::string Native(const Path& path) { return prt::ToUtf8(path); }

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // The close result matters after writes (some file systems report
    // deferred write errors only there).
    bool Close() {
        if (fd_ < 0) return true;
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

// O_NONBLOCK keeps open() from waiting on a FIFO; the caller then refuses
// anything but a regular file.
int OpenRegular(const std::string& path, int flags, bool* missing = nullptr) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool ReadUpTo(int fd, std::size_t maxBytes, std::string& out) {
    out.clear();
    constexpr std::size_t kChunk = 1 << 16;
    while (out.size() < maxBytes) {
        std::size_t want = std::min(kChunk, maxBytes - out.size());
        std::size_t at = out.size();
        out.resize(at + want);
        ssize_t n = ::read(fd, out.data() + at, want);
        if (n < 0 && errno == EINTR) {
            out.resize(at);
            continue;
        }
        if (n < 0) return false;
        out.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = detail::PwriteCall(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Copies source bytes [from, end) to the same offsets of `to`, skipping the
// holes of a sparse source so that a 1 GB file of holes costs almost nothing.
bool CopyRange(int source, int to, off_t from, off_t end) {
    std::vector<char> buffer(1 << 20);
    off_t pos = from;
    while (pos < end) {
        off_t data = ::lseek(source, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) return true;  // only a hole remains
            data = pos;                       // no hole support: copy it all
        }
        if (data >= end) return true;
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        if (hole < 0 || hole > end) hole = end;
        for (off_t p = data; p < hole;) {
            std::size_t want = static_cast<std::size_t>(std::min<off_t>(hole - p, static_cast<off_t>(buffer.size())));
            ssize_t n = ::pread(source, buffer.data(), want, p);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n), p)) return false;
            p += n;
        }
        pos = hole;
    }
    return true;
}

// A symbolic link is followed, so that the link stays and the file it names
// is replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string r = real;
            ::free(real);
            return r;
        }
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse fsync on a folder; the rename is done by then,
    // so this only narrows the window after a power loss.
    ::fsync(fd);
    ::close(fd);
}

// What a write puts into its target: `head` from offset 0, then the bytes of
// `source` behind head.size() (when source >= 0). The result is as long as
// the longer of the two. `sourceIsTarget` marks a tail that is already where
// it belongs (the list file's own bytes behind its records).
struct Content {
    std::string_view head;
    int source = -1;
    bool sourceIsTarget = false;
};

// Fills `out` (a new file, or the target itself) with the content and
// flushes it. `truncate` cuts the file to the content's length, for an
// existing file that may be longer.
bool WriteContent(int out, const Content& c, bool truncate) {
    if (!WriteAll(out, c.head.data(), c.head.size(), 0)) return false;
    off_t length = static_cast<off_t>(c.head.size());
    if (c.source >= 0) {
        struct stat st;
        if (::fstat(c.source, &st) != 0) return false;
        off_t from = static_cast<off_t>(c.head.size());
        if (st.st_size > from) {
            if (!c.sourceIsTarget && !CopyRange(c.source, out, from, st.st_size)) return false;
            length = st.st_size;
        }
    }
    // The holes at the end of a sparse tail are not written; the length
    // makes them. A file the tail already fills is left at its length.
    if (truncate || c.source >= 0) {
        struct stat st;
        if (::fstat(out, &st) != 0) return false;
        if (st.st_size != length && detail::FtruncateCall(out, length) != 0) return false;
    }
    return detail::FsyncCall(out) == 0;
}

// For a folder that refuses new files: the existing target written where it
// stands. Never shorter than the content, and exactly its length when
// `truncate` is set.
bool WriteInPlace(const std::string& target, const Content& c) {
    Fd out(OpenRegular(target, O_WRONLY));
    if (!out.ok()) return false;
    bool ok = WriteContent(out.get(), c, !c.sourceIsTarget);
    return out.Close() && ok;
}

// The owner and group come first: a change of owner clears the set-id bits
// that the mode then puts back. Where the process may not give the file its
// owner (not root, not the owner), the group alone is tried, which an owner
// may set to any group of theirs; what cannot be kept is let go.
void KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Writes the content into a new temporary file and renames it over
// `target`; an in-place write where the folder refuses the temporary file.
bool WriteReplacement(const std::string& requested, const Content& content) {
    const std::string target = ResolveTarget(requested);
    struct stat old;
    bool exists = false;
    if (::lstat(target.c_str(), &old) == 0) {
        // The target must be a file this program may write, as an
        // in-place write would need.
        int fd = OpenRegular(target, O_WRONLY);
        if (fd < 0) return false;
        ::close(fd);
        if (::stat(target.c_str(), &old) != 0) return false;
        exists = true;
    }
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return exists && WriteInPlace(target, content);
    }
    if (fd < 0) return false;
    Fd out(fd);

    bool ok = true;
    if (exists) {
        KeepOwner(out.get(), old);
        ok = ::fchmod(out.get(), old.st_mode & 07777) == 0;
    }
    Content copy = content;
    copy.sourceIsTarget = false;  // the new file needs the tail copied
    if (ok) ok = WriteContent(out.get(), copy, false);
    ok = out.Close() && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

// A name the writes above give a temporary file of `name` or of a file named
// after it (its backup): name, anything, ".tmp", digits, "-", digits.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() <= name.size() || entry.substr(0, name.size()) != name) return false;
    auto tmp = entry.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < name.size()) return false;
    entry.remove_prefix(tmp + 4);
    auto dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == entry.size()) return false;
    for (std::size_t i = 0; i < entry.size(); ++i)
        if (i != dash && (entry[i] < '0' || entry[i] > '9')) return false;
    return true;
}

}  // namespace

bool IsOrdinaryFile(const Path& path) {
    struct stat st;
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const Path& path) {
    struct stat st;
    return ::lstat(Native(path).c_str(), &st) == 0;
}

PathStatus ProbePath(const Path& path) {
    struct stat st;
    if (::lstat(Native(path).c_str(), &st) == 0) return PathStatus::Present;
    return errno == ENOENT ? PathStatus::Absent : PathStatus::Unknown;
}

ReadResult ReadFilePrefix(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    bool missing = false;
    Fd fd(OpenRegular(Native(path), O_RDONLY, &missing));
    if (!fd.ok()) {
        r.status = missing ? ReadStatus::Missing : ReadStatus::Failed;
        return r;
    }
    r.status = ReadUpTo(fd.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

ReadResult ReadFileForUpdate(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    Fd fd(OpenRegular(Native(path), O_RDWR | O_CREAT));
    if (!fd.ok()) return r;
    r.status = ReadUpTo(fd.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

bool ReplaceWholeFile(const Path& path, std::string_view bytes) {
    return WriteReplacement(Native(path), Content{bytes});
}

bool ReplaceFileHead(const Path& path, std::string_view head) {
    std::string target = ResolveTarget(Native(path));
    bool missing = false;
    Fd old(OpenRegular(target, O_RDWR, &missing));
    if (!old.ok() && !missing) return false;
    return WriteReplacement(target, Content{head, old.get(), true});
}

bool CopyFileContents(const Path& from, const Path& to) {
    Fd source(OpenRegular(Native(from), O_RDONLY));
    if (!source.ok()) return false;
    return WriteReplacement(Native(to), Content{{}, source.get(), false});
}

int RemoveLeftoverTemporaries(const Path& folder, const std::u16string_view* names, std::size_t count) {
    DIR* dir = ::opendir(Native(folder).c_str());
    if (!dir) return 0;
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < count; ++i) wanted.push_back(prt::ToUtf8(names[i]));
    const std::string prefix = Native(folder) + "/";
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        for (const std::string& name : wanted) {
            if (!IsTemporaryOf(e->d_name, name)) continue;
            if (::unlink((prefix + e->d_name).c_str()) == 0) ++removed;
            break;
        }
    }
    ::closedir(dir);
    return removed;
}

Path ExecutableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return Path();
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<std::size_t>(n));
            auto slash = exe.rfind('/');
            return prt::FromUtf8(slash == std::string::npos ? std::string() : exe.substr(0, slash));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace prt::os
