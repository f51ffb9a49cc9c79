// The single-instance lock on Linux. Its name is the user's own: a lock file
// and a socket in a folder nobody else can enter ($XDG_RUNTIME_DIR, or a
// folder of the user's own made for it), so another user can neither
// compute a name that reaches it nor bind it first. The lock is flock(2) on
// the file, which the kernel drops with the last descriptor, so a crashed
// copy never leaves a stale lock; the holder binds the socket anew beside it
// and carries a later copy's request to come forward over it. Both ends ask
// the kernel who the other is and talk only to the same user.
//
// The folder guard below serialises the saves of several users' copies that
// run from one shared folder.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/colour.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

// A request is a short token; anything longer is not one of ours.
constexpr std::size_t kMaxRequest = 1024;
// A sender writes its token at once and closes. One that has not finished
// by then is dropped; until then it costs the window nothing, since no read
// ever waits for it.
constexpr std::int64_t kRequestDeadlineMs = 2000;
// Senders being read at one time; a later one is turned away.
constexpr std::size_t kMaxPending = 8;
// Events handled by one TakeForwardRequest, so a busy channel cannot keep
// the window's thread in one call; what is left stays ready for the next.
constexpr int kEventsPerCall = 16;
// How long an asking copy waits for the running one to take its request.
constexpr int kAskTimeoutMs = 2000;

std::int64_t NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
           cred.uid == ::geteuid();
}

// Ours alone: a real folder (not a link), owned by this user, that nobody
// else may enter, list or write.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

// Every copy of this user must find the same folder, so the places are
// tried in a fixed order and the first that is private wins: the session's
// runtime folder, the one the login manager makes for the user even where
// the variable is not set, a folder of the user's own in /tmp, and, when
// someone else took that name first, one in the home folder.
std::string PrivateFolder() {
    const std::string uid = std::to_string(::geteuid());
    if (const char* runtime = ::getenv("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(runtime)) return runtime;
    if (const std::string run = "/run/user/" + uid; IsPrivateFolder(run)) return run;
    if (const std::string tmp = "/tmp/prtintwise-" + uid; MakePrivateFolder(tmp)) return tmp;
    const std::string home = detail::RecordedHome();
    if (home.empty()) return {};
    const std::string cache = home + "/.cache";
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (const std::string own = cache + "/prtintwise-" + uid; MakePrivateFolder(own)) return own;
    return {};
}

std::string CanonicalPath(const Path& folder) {
    std::string native = prt::ToUtf8(folder);
    if (char* real = ::realpath(native.c_str(), nullptr)) {
        native = real;
        ::free(real);
    }
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

// The folder itself rather than a way to it: a bind mount or any other
// second path to the same folder gives the same device and inode.
std::u16string FolderKey(const Path& folder) {
    const std::string path = CanonicalPath(folder);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return prt::FromUtf8("inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
    return prt::FromUtf8(path);
}

bool SocketAddress(const std::string& path, sockaddr_un& addr, socklen_t& length) {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

class FileLock final : public InstanceLock {
public:
    // lockFd -1: a lock that holds nothing.
    FileLock(int lockFd, std::string socketPath) : lockFd_(lockFd), socketPath_(std::move(socketPath)) {}
    ~FileLock() override;
    // The listening socket and every sender being read are in one epoll
    // set, whose descriptor is readable whenever any of them is.
    void Listen();
    int RequestHandle() const override { return epoll_; }
    std::optional<std::string> TakeForwardRequest() override;

private:
    struct Sender {
        int fd;
        std::int64_t deadline;
        std::string bytes;
    };
    void Drop(std::size_t index);
    void DropOverdue(std::int64_t now);
    void Accept(std::int64_t now);
    // The whole token once its sender has closed; nothing while it is still
    // coming or when the sender went wrong.
    std::optional<std::string> ReadFrom(int fd);

    int lockFd_;
    std::string socketPath_;
    int listen_ = -1;
    int epoll_ = -1;
    std::vector<Sender> senders_;
};

FileLock::~FileLock() {
    for (const Sender& s : senders_) ::close(s.fd);
    if (epoll_ >= 0) ::close(epoll_);
    // The name goes while the lock is still held: a later holder binds its
    // own socket there, and this one must not take that away.
    if (listen_ >= 0) {
        ::unlink(socketPath_.c_str());
        ::close(listen_);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

void FileLock::Listen() {
    sockaddr_un addr{};
    socklen_t length = 0;
    if (!SocketAddress(socketPath_, addr, length)) return;
    // A copy that ended without tidying up left its socket behind.
    ::unlink(socketPath_.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    listen_ = fd;
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listen_;
    if (epoll_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev) != 0) {
        // The lock still holds; only the requests are lost.
        if (epoll_ >= 0) ::close(epoll_);
        epoll_ = -1;
    }
}

void FileLock::Drop(std::size_t index) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, senders_[index].fd, nullptr);
    ::close(senders_[index].fd);
    senders_.erase(senders_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FileLock::DropOverdue(std::int64_t now) {
    for (std::size_t i = senders_.size(); i-- > 0;)
        if (now >= senders_[i].deadline) Drop(i);
}

void FileLock::Accept(std::int64_t now) {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Another user is not heard at all, not even its first byte.
    if (!PeerIsThisUser(fd) || senders_.size() >= kMaxPending) {
        ::close(fd);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        ::close(fd);
        return;
    }
    senders_.push_back({fd, now + kRequestDeadlineMs, {}});
}

std::optional<std::string> FileLock::ReadFrom(int fd) {
    std::size_t index = 0;
    while (index < senders_.size() && senders_[index].fd != fd) ++index;
    if (index == senders_.size()) return std::nullopt;
    Sender& s = senders_[index];
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            s.bytes.append(buffer, static_cast<std::size_t>(n));
            if (s.bytes.size() > kMaxRequest) break;  // not one of ours
            continue;
        }
        if (n == 0) {
            std::string token = std::move(s.bytes);
            Drop(index);
            return token;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;  // more to come
        break;
    }
    Drop(index);
    return std::nullopt;
}

std::optional<std::string> FileLock::TakeForwardRequest() {
    if (epoll_ < 0) return std::nullopt;
    const std::int64_t now = NowMs();
    DropOverdue(now);
    for (int i = 0; i < kEventsPerCall; ++i) {
        epoll_event ev{};
        if (::epoll_wait(epoll_, &ev, 1, 0) != 1) break;
        if (ev.data.fd == listen_) {
            Accept(now);
        } else if (auto token = ReadFrom(ev.data.fd)) {
            return token;
        }
    }
    return std::nullopt;
}

struct LockFiles {
    std::string lock, socket;
};

std::optional<LockFiles> FilesFor(const Path& programFolder) {
    const std::string folder = PrivateFolder();
    if (folder.empty()) return std::nullopt;
    const std::string base = folder + "/" + InstanceLockName(programFolder);
    return LockFiles{base + ".lock", base + ".sock"};
}

class FolderGuard final : public FolderWriteGuard {
public:
    explicit FolderGuard(int fd) : fd_(fd) {}
    ~FolderGuard() override {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
};

}  // namespace

namespace detail {
std::optional<std::string> InstanceSocketPath(const Path& programFolder) {
    auto files = FilesFor(programFolder);
    if (!files) return std::nullopt;
    return files->socket;
}
}  // namespace detail

std::string InstanceLockName(const Path& programFolder) { return detail::LockNameFor(FolderKey(programFolder)); }

std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder) {
    const auto files = FilesFor(programFolder);
    if (!files) return std::make_unique<FileLock>(-1, std::string());
    // The folder is this user's alone, so the name is no link of anyone
    // else's; O_NOFOLLOW all the same.
    int fd = ::open(files->lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::make_unique<FileLock>(-1, std::string());
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return nullptr;
        return std::make_unique<FileLock>(-1, std::string());
    }
    auto lock = std::make_unique<FileLock>(fd, files->socket);
    lock->Listen();
    return lock;
}

bool AskRunningCopyForward(const Path& programFolder, std::string_view token) {
    const auto files = FilesFor(programFolder);
    sockaddr_un addr{};
    socklen_t length = 0;
    if (!files || !SocketAddress(files->socket, addr, length)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A holder too busy to take the connection, or to read, costs this
    // copy a bounded wait, never its end.
    timeval limit{kAskTimeoutMs / 1000, (kAskTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 && PeerIsThisUser(fd);
    while (sent && !token.empty()) {
        ssize_t n = ::send(fd, token.data(), token.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            sent = false;
            break;
        }
        token.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return sent;
}

std::unique_ptr<FolderWriteGuard> GuardFolderWrites(const Path& folder, int waitMs) {
    int fd = ::open(prt::ToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Only this user writes in a folder of its own that no one else may
    // write, and this user's copies already exclude each other. Taking the
    // guard there would only let any reader of the folder hold up the saves.
    if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        ::close(fd);
        return std::make_unique<FolderGuard>(-1);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<FolderGuard>(fd);
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    return nullptr;
}

}  // namespace prt::os
