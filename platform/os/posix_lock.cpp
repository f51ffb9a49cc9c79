// The single-instance lock on Linux: a socket bound to a name in the abstract
// namespace. The kernel drops the name when the last descriptor closes, so a
// crashed copy never leaves a stale lock, and no file is created anywhere.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "core/colour.h"
#include "platform/os/os_internal.h"

namespace prt::os {
namespace {

class SocketLock final : public InstanceLock {
public:
    explicit SocketLock(int fd) : fd_(fd) {}
    ~SocketLock() override {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
};

std::u16string CanonicalFolder(const Path& folder) {
    std::string native = prt::ToUtf8(folder);
    if (char* real = ::realpath(native.c_str(), nullptr)) {
        native = real;
        ::free(real);
    }
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return prt::FromUtf8(native);
}

}  // namespace

std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder) {
    std::string name = detail::LockNameFor(CanonicalFolder(programFolder));
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::make_unique<SocketLock>(-1);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path[0] stays NUL: the abstract namespace.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EADDRINUSE) return nullptr;
        return std::make_unique<SocketLock>(-1);
    }
    return std::make_unique<SocketLock>(fd);
}

}  // namespace prt::os
