// Files on POSIX systems: reads that never hang on a pipe or a device, and
// atomic replacement by a flushed temporary file renamed over the target,
// reached through symbolic links only where no other user can have made
// them.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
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

// Anything but a regular file is closed and refused; O_NONBLOCK kept open()
// from waiting on a FIFO and is taken off again.
int KeepRegular(int fd) {
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int OpenRegular(const std::string& path, int flags, bool* missing = nullptr) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0 && missing) *missing = errno == ENOENT;
    return KeepRegular(fd);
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

// Bytes [0, size) of the file, whatever its position.
bool ReadHead(int fd, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    std::size_t at = 0;
    while (at < size) {
        ssize_t n = ::pread(fd, out.data() + at, size - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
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

// Copies source bytes [from, end) to the same offsets of `to`. A new file
// skips the holes of a sparse source, so that a 1 GB file of holes costs
// almost nothing; an existing one (`skipHoles` false) gets them as zeros
// over its old bytes.
bool CopyRange(int source, int to, off_t from, off_t end, bool skipHoles) {
    std::vector<char> buffer(1 << 20);
    off_t pos = from;
    while (pos < end) {
        off_t data = pos;
        off_t hole = end;
        if (skipHoles) {
            data = ::lseek(source, pos, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO) return true;  // only a hole remains
                data = pos;                       // no hole support: copy it all
            }
            if (data >= end) return true;
            hole = ::lseek(source, data, SEEK_HOLE);
            if (hole < 0 || hole > end) hole = end;
        }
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

// Whether users other than this one (root aside) can put names into the
// folder: a shared, sticky or group folder, or someone else's.
bool OthersCanWrite(int folder) {
    struct stat st;
    if (::fstat(folder, &st) != 0) return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0);
}

// Whether the system stops a user from hard-linking a file that user may
// not both read and write (Linux fs.protected_hardlinks).
bool HardLinksProtected() {
    Fd fd(::open("/proc/sys/fs/protected_hardlinks", O_RDONLY | O_CLOEXEC));
    char c = 0;
    return fd.ok() && ::read(fd.get(), &c, 1) == 1 && c == '1';
}

// A file with a second name in a folder others can write is written through
// only where nobody but this user can have given it that name: the user's
// own file, writable by nobody else, on a system that protects hard links.
// Anything else may be another user's link to a file this program must not
// touch.
bool MayWriteThroughHardLink(int folder, const struct stat& file) {
    if (!OthersCanWrite(folder)) return true;
    return file.st_uid == ::geteuid() && (file.st_mode & (S_IWGRP | S_IWOTH)) == 0 && HardLinksProtected();
}

// How a write may reach its file through symbolic links: a save follows
// the user's own links, and any link in a folder nobody else can write
// (what the system does for the shared folders it protects, done here
// because the links are resolved here); a backup follows none.
enum class Links { Trusted, None };

// The file a write goes to: its folder, held open so that every step after
// the look at its name works in that same folder, and its name there.
struct Place {
    Fd folder;
    std::string name;
};

std::string ReadLinkAt(int folder, const std::string& name) {
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;) {
        ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n <= 0) return std::string();
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Follows the symbolic links at the path's last name as `links` allows,
// one at a time, so that the owner of each and the folder it lies in are
// looked at; the folders on the way are the system's to follow. False when
// a link is refused, a folder cannot be opened or the links go round.
bool Locate(const std::string& path, Links links, Place& place) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        auto slash = current.rfind('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") return false;
        Fd dir(::open(folder.c_str(), kFolderFlags));
        if (!dir.ok()) return false;
        struct stat st;
        if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            if (links == Links::None) return false;
            if (st.st_uid != ::geteuid() && OthersCanWrite(dir.get())) return false;
            std::string target = ReadLinkAt(dir.get(), name);
            if (target.empty()) return false;
            current = target[0] == '/' ? target : folder + "/" + target;
            continue;
        }
        place.folder = std::move(dir);
        place.name = name;
        return true;
    }
    return false;
}

// The located file itself, never through a link: one put at its name since
// Locate looked is refused (O_NOFOLLOW), not followed.
int OpenAt(const Place& place, int flags, bool* missing = nullptr) {
    int fd = ::openat(place.folder.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0 && missing) *missing = errno == ENOENT;
    return KeepRegular(fd);
}

void SyncFolder(const Place& place) {
    int fd = ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse fsync on a folder; the rename is done by then,
    // so this only narrows the window after a power loss.
    detail::FsyncCall(fd);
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

bool ContentLength(const Content& c, off_t& length) {
    length = static_cast<off_t>(c.head.size());
    if (c.source < 0) return true;
    struct stat st;
    if (::fstat(c.source, &st) != 0) return false;
    length = std::max(length, st.st_size);
    return true;
}

// Fills `out` with the content and cuts or stretches it to the content's
// length; a tail that is the target's own is left where it is.
bool Fill(int out, const Content& c, off_t length, bool skipHoles) {
    if (!WriteAll(out, c.head.data(), c.head.size(), 0)) return false;
    off_t from = static_cast<off_t>(c.head.size());
    if (c.source >= 0 && !c.sourceIsTarget && length > from &&
        !CopyRange(c.source, out, from, length, skipHoles))
        return false;
    // The holes at the end of a sparse tail are not written; the length
    // makes them.
    struct stat st;
    if (::fstat(out, &st) != 0) return false;
    return st.st_size == length || detail::FtruncateCall(out, length) == 0;
}

// Room for `length` bytes, taken before a file is written where it stands,
// so that a full disk refuses the write before it changes a byte. A system
// that cannot reserve room leaves the undo below to catch a full disk.
bool Reserve(int fd, off_t length) {
    if (length == 0 || detail::ReserveCall(fd, length) == 0) return true;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

// For a folder that refuses new files, or a file written through its hard
// links: the existing target written where it stands. The bytes it changes
// are kept first and put back, with the old length, when any later step
// fails, so the file is the new one or the old one. The list file's tail is
// never touched, so only its head is kept.
bool WriteInPlace(int fd, const Content& c) {
    struct stat st;
    off_t length = 0;
    if (::fstat(fd, &st) != 0 || !ContentLength(c, length)) return false;
    const off_t oldLength = st.st_size;
    std::string old;
    off_t kept = c.sourceIsTarget ? std::min(oldLength, static_cast<off_t>(c.head.size())) : oldLength;
    if (!ReadHead(fd, static_cast<std::size_t>(kept), old)) return false;
    if (!Reserve(fd, length)) return false;
    if (Fill(fd, c, length, false) && detail::FsyncCall(fd) == 0) return true;
    WriteAll(fd, old.data(), old.size(), 0);
    if (::fstat(fd, &st) != 0 || st.st_size != oldLength) detail::FtruncateCall(fd, oldLength);
    detail::FsyncCall(fd);
    return false;
}

// The owner and group come first: a change of owner clears the set-id bits
// that the mode then puts back. Where the process may not give the file its
// owner (not root, not the owner), the group alone is tried, which an owner
// may set to any group of theirs; what cannot be kept is let go.
void KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Writes the content into a new temporary file beside the target and
// renames it over the target; in place where the folder refuses the
// temporary file. A file with a second name is written through it, where
// that is safe, so that the names stay one file, except by a backup, which
// never writes through a link and replaces its name instead. `target` is
// the target opened for writing, or -1 when there is none yet.
bool WriteReplacement(const Place& place, int target, const Content& content, Links links) {
    struct stat old;
    const bool exists = target >= 0;
    if (exists && ::fstat(target, &old) != 0) return false;
    const bool linked = exists && old.st_nlink > 1;
    if (linked && links != Links::None) {
        if (!MayWriteThroughHardLink(place.folder.get(), old)) return false;
        return WriteInPlace(target, content);
    }
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = place.name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::openat(place.folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return exists && !linked && WriteInPlace(target, content);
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
    off_t length = 0;
    ok = ok && ContentLength(copy, length) && Fill(out.get(), copy, length, true) && detail::FsyncCall(out.get()) == 0;
    ok = out.Close() && ok;
    if (ok) ok = ::renameat(place.folder.get(), temp.c_str(), place.folder.get(), place.name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(place.folder.get(), temp.c_str(), 0);
        return false;
    }
    SyncFolder(place);
    return true;
}

// Opens the target of a write, when there is one, for reading (the list's
// tail, the undo of an in-place write) and writing; a file that may only be
// written can still be replaced whole.
bool OpenTarget(const Place& place, Fd& target) {
    bool missing = false;
    target = Fd(OpenAt(place, O_RDWR, &missing));
    if (target.ok() || missing) return true;
    if (errno != EACCES) return false;
    target = Fd(OpenAt(place, O_WRONLY));
    return target.ok();
}

bool Replace(const Path& path, Links links, Content content, bool tailIsTarget) {
    Place place;
    Fd target;
    if (!Locate(Native(path), links, place) || !OpenTarget(place, target)) return false;
    if (tailIsTarget) {
        content.source = target.get();
        content.sourceIsTarget = true;
    }
    return WriteReplacement(place, target.get(), content, links);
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

// The list is opened for writing, so its links are followed as a save
// follows them.
ReadResult ReadFileForUpdate(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    Place place;
    if (!Locate(Native(path), Links::Trusted, place)) return r;
    Fd fd(OpenAt(place, O_RDWR | O_CREAT));
    if (!fd.ok()) return r;
    r.status = ReadUpTo(fd.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

bool ReplaceWholeFile(const Path& path, std::string_view bytes) {
    return Replace(path, Links::Trusted, Content{bytes}, false);
}

bool ReplaceFileHead(const Path& path, std::string_view head) {
    return Replace(path, Links::Trusted, Content{head}, true);
}

// The source is read as a save would write it: a copy of a file that another
// user's link leads to could hand that file to them.
bool CopyFileContents(const Path& from, const Path& to) {
    Place place;
    if (!Locate(Native(from), Links::Trusted, place)) return false;
    Fd source(OpenAt(place, O_RDONLY));
    if (!source.ok()) return false;
    return Replace(to, Links::None, Content{{}, source.get(), false}, false);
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
