// The single-instance lock on Linux: a listening socket bound to a name in
// the abstract namespace. The kernel drops the name when the last
// descriptor closes, so a crashed copy never leaves a stale lock, and no
// file is created anywhere. The same socket carries a later copy's request
// to bring the running one forward.
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "core/colour.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

// A request is a short token; anything longer is not one of ours.
constexpr std::size_t kMaxRequest = 1024;
// A sender writes its token at once and closes; one that stalls is dropped
// rather than freezing the window that waits on it.
constexpr int kRequestWaitMs = 500;

class SocketLock final : public InstanceLock {
public:
    explicit SocketLock(int fd) : fd_(fd) {}
    ~SocketLock() override {
        if (fd_ >= 0) ::close(fd_);
    }
    int RequestHandle() const override { return fd_; }
    std::optional<std::string> TakeForwardRequest() override;

private:
    int fd_;
};

std::optional<std::string> SocketLock::TakeForwardRequest() {
    if (fd_ < 0) return std::nullopt;
    int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return std::nullopt;
    std::string token;
    char buffer[256];
    for (;;) {
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, kRequestWaitMs) <= 0) break;
        ssize_t n = ::read(peer, buffer, sizeof buffer);
        if (n <= 0) break;
        token.append(buffer, static_cast<std::size_t>(n));
        if (token.size() > kMaxRequest) break;
    }
    ::close(peer);
    if (token.size() > kMaxRequest) return std::nullopt;
    return token;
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

sockaddr_un AddressFor(const Path& folder, socklen_t& length) {
    const std::string name = InstanceLockName(folder);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path[0] stays NUL: the abstract namespace.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return addr;
}

}  // namespace

std::string InstanceLockName(const Path& programFolder) { return detail::LockNameFor(FolderKey(programFolder)); }

std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder) {
    socklen_t len = 0;
    sockaddr_un addr = AddressFor(programFolder, len);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::make_unique<SocketLock>(-1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EADDRINUSE) return nullptr;
        return std::make_unique<SocketLock>(-1);
    }
    // A lock that cannot listen still holds; only the requests are lost.
    (void)::listen(fd, 8);
    return std::make_unique<SocketLock>(fd);
}

bool AskRunningCopyForward(const Path& programFolder, std::string_view token) {
    socklen_t len = 0;
    sockaddr_un addr = AddressFor(programFolder, len);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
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

}  // namespace prt::os
