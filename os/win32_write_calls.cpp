// The Windows calls that change a file's bytes or length, alone in this file
// so that a test can link its own in their place (see os_internal.h).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "os/os_internal.h"

namespace prt::os::detail {

int WriteFileCall(void* handle, const void* data, unsigned long size, unsigned long* written) {
    DWORD put = 0;
    BOOL ok = ::WriteFile(static_cast<HANDLE>(handle), data, size, &put, nullptr);
    *written = put;
    return ok ? 1 : 0;
}

int SetEndOfFileCall(void* handle) { return ::SetEndOfFile(static_cast<HANDLE>(handle)) ? 1 : 0; }

int FlushFileBuffersCall(void* handle) { return ::FlushFileBuffers(static_cast<HANDLE>(handle)) ? 1 : 0; }

int ReserveFileCall(void* handle, long long size) {
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = size;
    return ::SetFileInformationByHandle(static_cast<HANDLE>(handle), FileAllocationInfo, &info, sizeof info) ? 1 : 0;
}

}  // namespace prt::os::detail
