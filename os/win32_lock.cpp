// The single-instance lock on Windows: a named mutex in the session's
// namespace. The system closes it with the last handle, so a crashed copy
// never leaves a stale lock. Another user's session has a namespace of its
// own (Local\ under another session's BaseNamedObjects), so no other user
// can take this name first or hold it; only a process of another account
// started inside this very session (runas, which needs that account's
// password, or an administrator's service) shares it, and a mutex made with
// the default security is not that account's to open. The later copy's
// request reaches the running one by a message-only window of this desktop.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "os/os_internal.h"

namespace prt::os {
namespace {

class NoGuard final : public FolderWriteGuard {};

class MutexLock final : public InstanceLock {
public:
    explicit MutexLock(HANDLE h) : h_(h) {}
    ~MutexLock() override {
        if (h_) ::CloseHandle(h_);
    }

private:
    HANDLE h_;
};

std::wstring FullPath(const std::wstring& path) {
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::vector<wchar_t> buffer(n + 1);
    DWORD got = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (got == 0 || got >= buffer.size()) return path;
    return std::wstring(buffer.data(), got);
}

std::wstring LongPath(const std::wstring& path) {
    DWORD n = ::GetLongPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return path;
    std::vector<wchar_t> buffer(n + 1);
    DWORD got = ::GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0 || got >= buffer.size()) return path;
    return std::wstring(buffer.data(), got);
}

// One spelling per folder: full, long names, no trailing separator, and one
// letter case, since the file system ignores case.
std::u16string CanonicalFolder(const Path& folder) {
    std::wstring p = LongPath(FullPath(std::wstring(folder.begin(), folder.end())));
    for (auto& c : p)
        if (c == L'/') c = L'\\';
    while (p.size() > 3 && p.back() == L'\\') p.pop_back();
    if (!p.empty()) ::CharUpperBuffW(p.data(), static_cast<DWORD>(p.size()));
    return std::u16string(p.begin(), p.end());
}

// The folder itself rather than a way to it: another drive letter, a
// junction or a share reaching the same folder gives the same volume serial
// and file index.
std::u16string FolderKey(const Path& folder, bool& identified) {
    identified = false;
    const std::u16string canonical = CanonicalFolder(folder);
    const std::wstring wide(canonical.begin(), canonical.end());
    HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return canonical;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok) return canonical;
    identified = true;
    const std::string key = "volume " + std::to_string(info.dwVolumeSerialNumber) + ":" +
                            std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) |
                                           info.nFileIndexLow);
    return std::u16string(key.begin(), key.end());
}

}  // namespace

std::string InstanceLockName(const Path& programFolder) {
    // Asked for by the lock and again by the window that publishes it: the
    // folder is opened once, and the window bears the very name the lock
    // took. Only a name from the folder's identity is kept.
    static std::mutex guard;
    static Path knownPath;
    static std::string knownName;
    std::lock_guard<std::mutex> hold(guard);
    if (!knownName.empty() && knownPath == programFolder) return knownName;
    bool identified = false;
    std::string name = detail::LockNameFor(FolderKey(programFolder, identified));
    if (identified) {
        knownPath = programFolder;
        knownName = name;
    }
    return name;
}

std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder) {
    std::string name = "Local\\" + InstanceLockName(programFolder);
    std::wstring wide(name.begin(), name.end());
    HANDLE h = ::CreateMutexW(nullptr, FALSE, wide.c_str());
    DWORD err = ::GetLastError();
    if (!h) {
        // Held by a copy running with other rights.
        if (err == ERROR_ACCESS_DENIED) return nullptr;
        return std::make_unique<MutexLock>(nullptr);
    }
    if (err == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return nullptr;
    }
    return std::make_unique<MutexLock>(h);
}

// Two users in two sessions each hold a mutex of their own, so they can run
// from one shared folder at once here too; a guard for that is still to be
// made (a directory handle cannot be locked, and a global name would be
// anyone's to hold).
std::unique_ptr<FolderWriteGuard> GuardFolderWrites(const Path&, int) { return std::make_unique<NoGuard>(); }

}  // namespace prt::os
