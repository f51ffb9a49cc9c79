// Files on Windows through the wide-character API, with atomic replacement by
// a flushed temporary file moved over the target.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/os_internal.h"

namespace prt::os {
namespace {

std::wstring Native(const Path& path) { return std::wstring(path.begin(), path.end()); }

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE get() const { return h_; }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    bool Close() {
        if (!ok()) return true;
        BOOL r = ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return r != 0;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only disk files: a folder cannot be opened this way, and a device or pipe is
// refused after opening.
HANDLE OpenRegular(const std::wstring& path, DWORD access, DWORD disposition, bool* missing = nullptr) {
    HANDLE h = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = ::GetLastError();
        if (missing) *missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool ReadUpTo(HANDLE h, std::size_t maxBytes, std::string& out) {
    out.clear();
    constexpr std::size_t kChunk = 1 << 16;
    while (out.size() < maxBytes) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, maxBytes - out.size()));
        std::size_t at = out.size();
        out.resize(at + want);
        DWORD got = 0;
        if (!::ReadFile(h, out.data() + at, want, &got, nullptr)) return false;
        out.resize(at + got);
        if (got == 0) break;
    }
    return true;
}

bool WriteAll(HANDLE h, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        unsigned long put = 0;
        if (!detail::WriteFileCall(h, data, want, &put) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

bool CopyTail(HANDLE source, HANDLE to, std::uint64_t from) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(source, &size)) return false;
    if (static_cast<std::uint64_t>(size.QuadPart) <= from) return true;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(from);
    if (!::SetFilePointerEx(source, at, nullptr, FILE_BEGIN)) return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
        if (got == 0) return true;
        if (!WriteAll(to, buffer.data(), got)) return false;
    }
}

// What a write puts into its target: `head` from offset 0, then the bytes of
// `source` behind head.size(). `sourceIsTarget` marks a tail that is already
// where it belongs (the list file's own bytes behind its records).
struct Content {
    std::string_view head;
    Handle* source = nullptr;
    bool sourceIsTarget = false;
};

bool HasSource(const Content& c) { return c.source && c.source->ok(); }

bool Seek(HANDLE h, std::uint64_t at) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    return ::SetFilePointerEx(h, to, nullptr, FILE_BEGIN) != 0;
}

bool FileSize(HANDLE h, std::uint64_t& size) {
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(h, &s)) return false;
    size = static_cast<std::uint64_t>(s.QuadPart);
    return true;
}

// Bytes [0, size) of the file.
bool ReadHead(HANDLE h, std::size_t size, std::string& out) {
    if (!Seek(h, 0) || !ReadUpTo(h, size, out)) return false;
    return out.size() == size;
}

// Room on the disk for a file growing to `size`, taken before it is written
// where it stands, so that a full disk refuses the write before it changes
// a byte. A file system that cannot reserve room leaves the undo below to
// catch a full disk. Only a growing file: a smaller allocation would cut it.
bool Reserve(HANDLE h, std::uint64_t oldSize, std::uint64_t size) {
    if (size <= oldSize || detail::ReserveFileCall(h, static_cast<long long>(size))) return true;
    DWORD err = ::GetLastError();
    return err != ERROR_DISK_FULL && err != ERROR_HANDLE_DISK_FULL;
}

// For a folder that refuses new files: the existing target written where it
// stands, from offset 0, flushed; a whole file is cut to its new length, the
// list file is never shortened. The bytes it changes are kept first and put
// back, with the old length, when any later step fails, so the file is the
// new one or the old one; of the list file only the head is kept, its tail
// is never touched.
bool WriteInPlace(const std::wstring& target, const Content& c) {
    Handle out(OpenRegular(target, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    if (!out.ok()) return false;
    std::uint64_t oldSize = 0, size = c.head.size();
    if (!FileSize(out.get(), oldSize)) return false;
    if (c.sourceIsTarget) {
        size = std::max<std::uint64_t>(size, oldSize);
    } else if (HasSource(c)) {
        std::uint64_t sourceSize = 0;
        if (!FileSize(c.source->get(), sourceSize)) return false;
        size = std::max<std::uint64_t>(size, sourceSize);
    }
    std::string old;
    std::uint64_t kept = c.sourceIsTarget ? std::min<std::uint64_t>(oldSize, c.head.size()) : oldSize;
    if (!ReadHead(out.get(), static_cast<std::size_t>(kept), old)) return false;
    if (!Reserve(out.get(), oldSize, size)) return false;
    bool ok = Seek(out.get(), 0) && WriteAll(out.get(), c.head.data(), c.head.size());
    if (ok && HasSource(c) && !c.sourceIsTarget) ok = CopyTail(c.source->get(), out.get(), c.head.size());
    if (ok && !c.sourceIsTarget) ok = Seek(out.get(), size) && detail::SetEndOfFileCall(out.get()) != 0;
    if (ok) ok = detail::FlushFileBuffersCall(out.get()) != 0;
    if (!ok) {
        if (Seek(out.get(), 0)) WriteAll(out.get(), old.data(), old.size());
        std::uint64_t now = 0;
        if (!FileSize(out.get(), now) || now != oldSize) {
            if (Seek(out.get(), oldSize)) detail::SetEndOfFileCall(out.get());
        }
        detail::FlushFileBuffersCall(out.get());
    }
    return out.Close() && ok;
}

// ReplaceFileW keeps the replaced file's ACL, attributes, creation time and
// short name, which a move would take from the temporary file. Where it is
// refused (a file system or a share without it) the move is the way; it also
// puts the temporary file in place when ReplaceFileW got as far as removing
// the old file.
bool MoveOver(const std::wstring& temp, const std::wstring& target, bool targetExists) {
    if (targetExists &&
        ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// `source` is closed before the replacement: Windows refuses to replace a
// file that is still open.
bool WriteReplacement(const std::wstring& target, const Content& content) {
    DWORD oldAttributes = ::GetFileAttributesW(target.c_str());
    const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        // As an in-place write would need: a file, writable, not held
        // exclusively by another program.
        if (oldAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
        Handle probe(OpenRegular(target, GENERIC_WRITE, OPEN_EXISTING));
        if (!probe.ok()) return false;
    }
    static std::atomic<unsigned> counter{0};
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = target + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        h = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
        DWORD err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
        if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            if (!exists) return false;
            bool ok = WriteInPlace(target, content);
            if (content.source) content.source->Close();
            return ok;
        }
    }
    Handle out(h);
    if (!out.ok()) return false;
    bool ok = WriteAll(out.get(), content.head.data(), content.head.size());
    if (ok && HasSource(content)) ok = CopyTail(content.source->get(), out.get(), content.head.size());
    if (content.source) content.source->Close();
    if (ok) ok = detail::FlushFileBuffersCall(out.get()) != 0;
    ok = out.Close() && ok;
    // A hidden or system settings file stays so (FileExists keeps not
    // counting it) also where the move, not ReplaceFileW, puts it in place.
    if (ok && exists) {
        DWORD keep = oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        if (keep) ::SetFileAttributesW(temp.c_str(), keep);
    }
    if (ok) ok = MoveOver(temp, target, exists);
    if (!ok) {
        ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp.c_str());
    }
    return ok;
}

// A name the writes above give a temporary file of `name` or of a file named
// after it (its backup): name, anything, ".tmp", digits, "-", digits, letter
// case aside as the file system sees names.
bool IsTemporaryOf(std::wstring_view entry, std::wstring_view name) {
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    if (entry.size() <= name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower(entry[i]) != lower(name[i])) return false;
    std::size_t tmp = std::wstring_view::npos;
    for (std::size_t i = name.size(); i + 4 <= entry.size(); ++i)
        if (lower(entry[i]) == L'.' && lower(entry[i + 1]) == L't' && lower(entry[i + 2]) == L'm' &&
            lower(entry[i + 3]) == L'p')
            tmp = i;
    if (tmp == std::wstring_view::npos) return false;
    entry.remove_prefix(tmp + 4);
    auto dash = entry.find(L'-');
    if (dash == std::wstring_view::npos || dash == 0 || dash + 1 == entry.size()) return false;
    for (std::size_t i = 0; i < entry.size(); ++i)
        if (i != dash && (entry[i] < L'0' || entry[i] > L'9')) return false;
    return true;
}

}  // namespace

bool IsOrdinaryFile(const Path& path) {
    DWORD a = ::GetFileAttributesW(Native(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool PathExists(const Path& path) { return ::GetFileAttributesW(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

PathStatus ProbePath(const Path& path) {
    if (::GetFileAttributesW(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES) return PathStatus::Present;
    DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? PathStatus::Absent : PathStatus::Unknown;
}

ReadResult ReadFilePrefix(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    bool missing = false;
    Handle h(OpenRegular(Native(path), GENERIC_READ, OPEN_EXISTING, &missing));
    if (!h.ok()) {
        // A folder fails to open with "access denied"; only a path with
        // nothing at it is missing.
        r.status = missing && !PathExists(path) ? ReadStatus::Missing : ReadStatus::Failed;
        return r;
    }
    r.status = ReadUpTo(h.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

ReadResult ReadFileForUpdate(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    Handle h(OpenRegular(Native(path), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!h.ok()) return r;
    r.status = ReadUpTo(h.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

bool ReplaceWholeFile(const Path& path, std::string_view bytes) {
    return WriteReplacement(Native(path), Content{bytes});
}

bool ReplaceFileHead(const Path& path, std::string_view head) {
    bool missing = false;
    Handle old(OpenRegular(Native(path), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, &missing));
    if (!old.ok() && !(missing && !PathExists(path))) return false;
    return WriteReplacement(Native(path), Content{head, &old, true});
}

bool CopyFileContents(const Path& from, const Path& to) {
    Handle source(OpenRegular(Native(from), GENERIC_READ, OPEN_EXISTING));
    if (!source.ok()) return false;
    return WriteReplacement(Native(to), Content{{}, &source, false});
}

int RemoveLeftoverTemporaries(const Path& folder, const std::u16string_view* names, std::size_t count) {
    const std::wstring base = Native(folder) + L"\\";
    int removed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring name(names[i].begin(), names[i].end());
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((base + name + L"*.tmp*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!IsTemporaryOf(found.cFileName, name)) continue;
            const std::wstring path = base + found.cFileName;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (::DeleteFileW(path.c_str())) ++removed;
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    return removed;
}

Path ExecutableFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return Path();
        if (n < buffer.size()) {
            std::wstring exe(buffer.data(), n);
            auto sep = exe.find_last_of(L"\\/");
            std::wstring folder = sep == std::wstring::npos ? std::wstring() : exe.substr(0, sep);
            return Path(folder.begin(), folder.end());
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace prt::os
