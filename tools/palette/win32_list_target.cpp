// Windows: the system follows the links (symbolic links, junctions) and
// names the file it reached, and it lists every name of a file with more
// than one hard link; where it cannot, the other names stay unknown.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "tools/palette/list_target.h"

namespace prt::palette {
namespace {

// Converts one code unit at a time with no re-encoding, so both sides must hold UTF-16, as wchar_t
// does on Windows.
std::wstring Wide(const os::Path& p) { return std::wstring(p.begin(), p.end()); }
os::Path Narrow(const std::wstring& p) { return os::Path(p.begin(), p.end()); }

// Cuts at the last separator of either kind: "C:\a\b.txt" gives "C:\a", and a bare "b.txt" gives
// ".", the current folder.
std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    // "C:\" and "\" keep their separator: without it they name another place.
    if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// "\\?\C:\a" and "\\?\UNC\server\share\a" as other programs spell them.
std::wstring Plain(const std::wstring& path) {
    // The UNC form must be tested first, since the shorter prefix below matches it too:
    // "\\?\UNC\srv\s\a" becomes "\\srv\s\a".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

// Asks for no read or write access, which is enough to query attributes and identity.
// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. The caller closes the handle.
HANDLE OpenAny(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Volume serial number and file index together identify a folder, so two spellings of one folder
// compare equal; the path kept is the first spelling added.
struct Folder {
    std::wstring path;
    DWORD volume;
    unsigned long long index;
};

class Finder {
public:
    enum class Added { Yes, Missing, Failed };
    // Yes also covers a folder already in the list. Missing means that nothing exists at that
    // path; any other error, or something that is not a folder, is Failed.
    Added Add(const std::wstring& folder) {
        HANDLE h = OpenAny(folder);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Added::Missing : Added::Failed;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL ok = ::GetFileInformationByHandle(h, &info);
        ::CloseHandle(h);
        if (!ok || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Added::Failed;
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 2 give 0x100000002.
        const unsigned long long index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        for (const Folder& f : folders_)
            if (f.volume == info.dwVolumeSerialNumber && f.index == index) return Added::Yes;
        folders_.push_back({folder, info.dwVolumeSerialNumber, index});
        return Added::Yes;
    }
    std::vector<os::Path> Paths() const {
        std::vector<os::Path> out;
        for (const Folder& f : folders_) out.push_back(Narrow(f.path));
        return out;
    }

private:
    std::vector<Folder> folders_;
};

// Returns an empty string on failure. The result still carries the "\\?\" prefix, which Plain
// removes.
std::wstring FinalPath(HANDLE h) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        // On success n excludes the terminating NUL and so is below the buffer size; otherwise it
        // is the size needed. A reported 300 gives a buffer of 301 for the second and last
        // attempt.
        if (n < buffer.size()) return buffer.substr(0, n);
        buffer.assign(n + 1, L'\0');
    }
    return {};
}

// Every name of the file, each as a path from the root of its volume; false
// when the system cannot list them all.
// Looked up when needed: Wine, for one, has neither function, and a
// program that imported them would not even start there.
using FindFirstName = HANDLE(WINAPI*)(LPCWSTR, DWORD, LPDWORD, PWSTR);
using FindNextName = BOOL(WINAPI*)(HANDLE, LPDWORD, PWSTR);

bool AddEveryName(Finder& finder, const std::wstring& path, const std::wstring& volume, DWORD links) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return false;
    const auto findFirst = reinterpret_cast<FindFirstName>(
        reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "FindFirstFileNameW")));
    const auto findNext = reinterpret_cast<FindNextName>(
        reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "FindNextFileNameW")));
    if (!findFirst || !findNext) return false;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = static_cast<DWORD>(name.size());
    HANDLE find = findFirst(path.c_str(), 0, &length, name.data());
    if (find == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_MORE_DATA) {
        // After ERROR_MORE_DATA, length holds the size that the name needs.
        name.assign(length, L'\0');
        find = findFirst(path.c_str(), 0, &length, name.data());
    }
    if (find == INVALID_HANDLE_VALUE) return false;
    DWORD found = 0;
    bool ok = true;
    for (;;) {
        ++found;
        // A folder that cannot be added spoils the result, but the loop goes on so that the
        // remaining folders are still collected.
        if (finder.Add(FolderOf(volume + name.substr(0, length))) != Finder::Added::Yes) ok = false;
        // The call reads length as the buffer's capacity, so the previous name's length must not
        // be left in it.
        length = static_cast<DWORD>(name.size());
        if (findNext(find, &length, name.data())) continue;
        // The end of the list and a real error both leave the loop here; the count below tells a
        // list that stopped short.
        if (::GetLastError() != ERROR_MORE_DATA) break;
        name.assign(length, L'\0');
        if (!findNext(find, &length, name.data())) break;
    }
    ::FindClose(find);
    // With 3 links and only 2 names listed, the answer is false.
    return ok && found >= links;
}

}  // namespace

ListTarget FindListTarget(const os::Path& listPath) {
    ListTarget result;
    Finder finder;
    const std::wstring path = Wide(listPath);
    const Finder::Added added = finder.Add(FolderOf(path));
    // The early returns leave the status as ListTarget sets it and the folder list empty.
    if (added == Finder::Added::Failed) return result;
    if (added == Finder::Added::Yes) {
        HANDLE h = OpenAny(path);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A file that does not exist yet is no failure: its folder alone is the answer.
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return result;
        } else {
            BY_HANDLE_FILE_INFORMATION info{};
            const BOOL ok = ::GetFileInformationByHandle(h, &info);
            const std::wstring final = Plain(FinalPath(h));
            ::CloseHandle(h);
            // The folder of the file actually reached joins the one of the path as given; without
            // a link they are the same folder, and Add keeps one entry.
            if (!ok || final.empty() || finder.Add(FolderOf(final)) != Finder::Added::Yes) return result;
            if (info.nNumberOfLinks > 1) {
                // The listed names start at the volume's root, so the drive goes in front:
                // "C:\a\b.txt" gives "C:", and the name "\d\c.txt" then adds "C:\d".
                const std::wstring volume = final.substr(0, final.find_first_of(L"\\", 2));
                if (!AddEveryName(finder, path, volume, info.nNumberOfLinks)) {
                    result.status = ListTarget::Status::NamesElsewhere;
                    // The folders found so far are still handed over, though the list may be
                    // incomplete.
                    result.folders = finder.Paths();
                    return result;
                }
            }
        }
    }
    // A missing folder also ends here, with no folders listed.
    result.status = ListTarget::Status::Known;
    result.folders = finder.Paths();
    return result;
}

}  // namespace prt::palette
