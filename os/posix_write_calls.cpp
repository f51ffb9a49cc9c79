// The system calls that change a file's bytes or length, alone in this file
// so that a test can link its own in their place (see os_internal.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/os_internal.h"

namespace prt::os::detail {

long PwriteCall(int fd, const void* data, std::size_t size, long long at) {
    return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
}

int FtruncateCall(int fd, long long length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

int FsyncCall(int fd) { return ::fsync(fd); }

int ReserveCall(int fd, long long length) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
#else
    (void)fd;
    (void)length;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

}  // namespace prt::os::detail
