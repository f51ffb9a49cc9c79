// Operating-system services below the window toolkits: files, the code page
// of the stored names and the single-instance lock. One implementation for
// POSIX systems (posix.cpp) and one for Windows (win32.cpp); the rules above
// never include a system header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace prt::os {

using Path = std::u16string;

// The separator that joins the program folder and a file name: "\" on
// Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// An ordinary file: exists, is not a folder and (on Windows) has neither the
// hidden nor the system attribute.
bool IsOrdinaryFile(const Path& path);

enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};
// Reads at most maxBytes from the start of the file; never more, whatever the
// file's size.
ReadResult ReadFilePrefix(const Path& path, std::size_t maxBytes);

// Replaces the whole file atomically: writes a temporary file in the same
// folder, flushes it to disk and renames it over the target. On failure the
// target is unchanged and the temporary file is removed.
bool ReplaceFile(const Path& path, std::string_view bytes);

// Copies a file byte for byte, replacing `to` atomically.
bool CopyFileContents(const Path& from, const Path& to);

// The folder of the running executable, without a trailing separator.
Path ExecutableFolder();

// Code page 932 as the target systems convert it. Decode turns every byte
// sequence into text (an invalid byte becomes U+FFFD); Encode gives bytes only
// when the text survives the round trip exactly, so a stored name always reads
// back as it was typed.
std::u16string DecodeCp932(std::string_view bytes);
std::optional<std::string> EncodeCp932(std::u16string_view text);
// Strict decoding: nullopt when any byte sequence is not valid code page 932.
std::optional<std::u16string> DecodeCp932Strict(std::string_view bytes);

// Held while the program runs; the system drops it when the process ends, so a
// crashed copy never blocks the next start. Keyed by the program folder, the
// folder whose two files a second copy would overwrite.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
};
// nullptr when another process holds the lock for this folder.
std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder);

}  // namespace prt::os
