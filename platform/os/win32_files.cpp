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

#include "platform/os/os.h"

namespace prt::os {
namespace {

// Reads files and replaces them whole through Win32 handles. Paths are widened by Native, opened
// through OpenRegular and owned by a Handle, which closes them on every return. All writing
// functions end in WriteReplacement: it fills a temporary file next to the target from a head in
// memory and, if given a source, that file's bytes past the head, then flushes, closes and moves
// it over the target. The target's own bytes are not touched before that move, so a failure on the
// way leaves them as they were.
std::wstring Native(const Path& path) { return std::wstring(path.begin(), path.end()); }

// Owns one HANDLE and closes it once. Copying is deleted because two owners would close the same
// handle twice.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE get() const { return h_; }
    // Both values count as no handle, since Win32 calls differ in which one they return on
    // failure.
    bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    // Resets h_, so the destructor or a second call does nothing. Returns true when there was
    // nothing to close.
    bool Close() {
        if (!ok()) return true;
        BOOL r = ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return r != 0;
    }

private:
    HANDLE h_;
};

// WriteReplacement probes the target while ReplaceFileHead still has it open for reading and
// writing; without full sharing that second open would fail.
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

// Reads until maxBytes or the end of the file. With maxBytes 100000 it asks for 65536 bytes, then
// at most 34464; a limit of 0 reads nothing and succeeds.
bool ReadUpTo(HANDLE h, std::size_t maxBytes, std::string& out) {
    out.clear();
    constexpr std::size_t kChunk = 1 << 16;
    while (out.size() < maxBytes) {
        DWORD want = static_cast<DWORD>(std::min(kChunk, maxBytes - out.size()));
        std::size_t at = out.size();
        out.resize(at + want);
        DWORD got = 0;
        if (!::ReadFile(h, out.data() + at, want, &got, nullptr)) return false;
        // A read may return less than asked, so the string is cut back to what arrived before the
        // next round appends.
        out.resize(at + got);
        if (got == 0) break;
    }
    return true;
}

bool WriteAll(HANDLE h, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        DWORD put = 0;
        // A write that succeeds with zero bytes counts as failure, or the loop would never end.
        if (!::WriteFile(h, data, want, &put, nullptr) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

// Appends what `source` holds from offset `from` on. With `from` 100, a source of 250 bytes gives
// its last 150, and one of 80 gives nothing and still succeeds.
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

// `source` is closed before the move: Windows refuses to replace a file that
// is still open.
bool WriteReplacement(const std::wstring& target, std::string_view head, Handle* source) {
    DWORD oldAttributes = ::GetFileAttributesW(target.c_str());
    if (oldAttributes != INVALID_FILE_ATTRIBUTES) {
        // As an in-place write would need: a file, writable, not held
        // exclusively by another program.
        if (oldAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
        Handle probe(OpenRegular(target, GENERIC_WRITE, OPEN_EXISTING));
        if (!probe.ok()) return false;
    }
    static std::atomic<unsigned> counter{0};
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    // CREATE_NEW never opens an existing file, so a leftover with the same name only costs an
    // attempt and the counter moves on. Any other error ends the search at once.
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = target + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        h = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    Handle out(h);
    if (!out.ok()) return false;
    bool ok = WriteAll(out.get(), head.data(), head.size());
    // The head's size is the offset where the old content resumes; an empty head therefore copies
    // the whole source.
    if (ok && source && source->ok()) ok = CopyTail(source->get(), out.get(), head.size());
    if (source) source->Close();
    if (ok) ok = ::FlushFileBuffers(out.get()) != 0;
    // Close stands first so that it runs even after a failure: the temporary file was opened
    // without sharing and could be neither moved nor deleted while open.
    ok = out.Close() && ok;
    // A hidden or system settings file stays so: FileExists keeps not
    // counting it, as before the write.
    if (ok && oldAttributes != INVALID_FILE_ATTRIBUTES) {
        // Set before the move, so the target never appears without them.
        DWORD keep = oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        if (keep) ::SetFileAttributesW(temp.c_str(), keep);
    }
    if (ok)
        ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp.c_str());
    }
    return ok;
}

}  // namespace

bool IsOrdinaryFile(const Path& path) {
    DWORD a = ::GetFileAttributesW(Native(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool PathExists(const Path& path) { return ::GetFileAttributesW(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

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

// OPEN_ALWAYS creates an absent file, which then reads as Ok with no bytes. Asking for write
// access makes a read-only file fail here already.
ReadResult ReadFileForUpdate(const Path& path, std::size_t maxBytes) {
    ReadResult r;
    Handle h(OpenRegular(Native(path), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!h.ok()) return r;
    r.status = ReadUpTo(h.get(), maxBytes, r.bytes) ? ReadStatus::Ok : ReadStatus::Failed;
    if (r.status != ReadStatus::Ok) r.bytes.clear();
    return r;
}

bool ReplaceWholeFile(const Path& path, std::string_view bytes) {
    return WriteReplacement(Native(path), bytes, nullptr);
}

bool ReplaceFileHead(const Path& path, std::string_view head) {
    bool missing = false;
    Handle old(OpenRegular(Native(path), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, &missing));
    // Only a file that is really absent may go on without a source, and the result is then the
    // head alone. Any other failure stops here, as the old tail would be lost.
    if (!old.ok() && !(missing && !PathExists(path))) return false;
    return WriteReplacement(Native(path), head, &old);
}

bool CopyFileContents(const Path& from, const Path& to) {
    Handle source(OpenRegular(Native(from), GENERIC_READ, OPEN_EXISTING));
    if (!source.ok()) return false;
    return WriteReplacement(Native(to), {}, &source);
}

Path ExecutableFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return Path();
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and on, until it fits.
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
