// The user's own folder and the folder probes on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "os/os.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

std::wstring Native(const Path& path) { return std::wstring(path.begin(), path.end()); }

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

namespace detail {

// %APPDATA% lies in the user's profile, which Windows keeps to its owner by
// its access list; nothing else needs checking here.
std::vector<Path> UserDataFolderCandidates() {
    Path folder = UserDataFolder();
    if (folder.empty()) return {};
    return {folder};
}

bool CanHoldTheUsersFiles(const Path& folder) { return CreateFolders(folder) && CanCreateFileIn(folder); }

}  // namespace detail

Path UserDataFolder() {
    wchar_t buffer[32768];
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
    if (n == 0 || n >= 32768) return Path();
    std::wstring folder(buffer, n);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty()) return Path();
    folder += L"\\PRTintwise";
    return Path(folder.begin(), folder.end());
}

bool CanCreateFileIn(const Path& folder) {
    // Deleted by the system with its handle, so nothing stays behind even if
    // the process dies here.
    const std::wstring probe =
        Native(folder) + L"\\~PRTintwise-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

bool CreateFolders(const Path& folder) {
    const std::wstring native = Native(folder);
    // The leading parts (a drive, a share's server) refuse to be made and
    // need not be: only the end result counts.
    for (std::size_t at = 1; at <= native.size(); ++at) {
        if (at != native.size() && native[at] != L'\\' && native[at] != L'/') continue;
        ::CreateDirectoryW(native.substr(0, at).c_str(), nullptr);
    }
    return IsFolder(native);
}

}  // namespace prt::os
