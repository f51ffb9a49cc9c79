// Operating-system services below the window toolkits: files, the code page
// of the stored names and the single-instance lock. One implementation for
// POSIX systems (posix_*.cpp) and one for Windows (win32_*.cpp), with the
// code-page segmentation shared (cp932.cpp); the rules above never include a
// system header.
#pragma once

#include <cstddef>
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

// Anything at all at the path: file, folder, device.
bool PathExists(const Path& path);

// Whether anything is at the path, where a failed look (a read error, a
// refused folder) is neither answer: only Absent promises there is nothing.
enum class PathStatus { Present, Absent, Unknown };
PathStatus ProbePath(const Path& path);

enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};
// Reads at most maxBytes from the start of the file; never more, whatever the
// file's size. Anything but an ordinary readable file (a folder, a device, a
// pipe) is Failed; Missing only when nothing is at the path.
ReadResult ReadFilePrefix(const Path& path, std::size_t maxBytes);

// Opens the file for reading and writing, creating it empty when missing and
// never truncating it, and reads at most maxBytes from its start. A file that
// cannot be opened for writing is Failed, as is anything but an ordinary file
// and a symbolic link that the writes below would not follow. Never Missing.
ReadResult ReadFileForUpdate(const Path& path, std::size_t maxBytes);

// The writes below replace the target atomically: a temporary file in the
// same folder is written, flushed to disk and renamed over the target, so a
// crash or a failed write leaves the old file or the new one, never a torn
// one. An existing target must be an ordinary file that can be opened for
// writing, else nothing is touched and the result is false. On failure the
// temporary file is removed. The new file keeps the old one's permissions
// (and, on Windows, its hidden and system attributes). The replaced file
// keeps what the user set on it where the system lets this program keep it:
// on POSIX systems owner, group and mode; on Windows its ACL, attributes,
// creation time and short name.
//
// On POSIX systems a symbolic link is followed, so the link stays, but only
// a link that no other user can have put there: the user's own, or any in a
// folder that no one else can write (not group- or world-writable, owned by
// the user or root). Another user's link in a shared folder, sticky or not,
// fails the write and leaves the file it names alone, as the system does for
// the sticky folders it protects; the final file is opened without following
// a link, so a link put there after the look fails too. A file with a second
// (hard) name is written through, so the names stay one file; in a folder
// others can write, only where nobody but the user can have given it that
// name (the user's own file, writable by no one else, on a system that
// stops users from linking files they may not write), else the write fails.
//
// A folder that refuses new files while its files stay writable gets an
// in-place write instead (as does a file written through its hard link):
// the existing file is written from offset 0 and flushed (and, for a whole
// file, cut to its new length). Room for a growing file is reserved first,
// and the bytes the write changes are kept in memory and put back, with the
// old length, when a later step fails, so a failed write leaves the old
// file; only a crash or power loss in the middle can tear it, and it is the
// only write such a folder allows. The result is false only when it fails.
// A missing target in such a folder cannot be made.

// The whole file becomes `bytes`. (Not "ReplaceFile": <windows.h> makes that
// name a macro.)
bool ReplaceWholeFile(const Path& path, std::string_view bytes);

// The first head.size() bytes become `head`; whatever the old file held
// behind them stays, byte for byte, so the file never gets shorter. The old
// tail is streamed (holes of a sparse file are skipped where the system
// allows), never held in memory.
bool ReplaceFileHead(const Path& path, std::string_view head);

// Copies a file byte for byte, replacing `to` atomically; streamed like the
// tail above. False when `from` is not an ordinary readable file (reached
// through links as a write would be). A backup: `to` is never written
// through a link of either kind; a symbolic link there fails the copy, and
// a hard-linked `to` is replaced by the new file, never written in place.
bool CopyFileContents(const Path& from, const Path& to);

// The temporary files the writes above name after their target: target name,
// ".tmp", process id, "-", a counter. A write cut short by a kill leaves one
// behind; this removes those in the folder whose target is one of the given
// names or a file named after one (a backup: name, then any suffix), and
// nothing else, for a start that knows no other copy is writing there.
// Returns how many were removed.
int RemoveLeftoverTemporaries(const Path& folder, const std::u16string_view* names, std::size_t count);

// The folder of the running executable, without a trailing separator.
Path ExecutableFolder();

// The folder that keeps the two files, chosen once at start-up from the
// executable's folder: that folder itself when it already holds
// PRTintwise.ini or PRTintwise.cpr or takes a new file (a portable copy, as before); else the
// first of the user's own folders for the program that can hold them,
// created when missing, so that an installed program in a read-only folder
// still keeps its files. On POSIX systems these are
// $XDG_CONFIG_HOME/PRTintwise (an absolute XDG_CONFIG_HOME only), then
// ~/.config/PRTintwise, the home folder taken from an absolute HOME, else
// from the account's entry in the password database; a folder that another
// account owns, or that its group or others may write (also through a link),
// is passed over and left as it is. On Windows it is %APPDATA%\PRTintwise.
// When none works the program folder is kept, and the file errors say so.
Path ChooseDataFolder(const Path& programFolder);

// The first of the user's own folders for the program (see
// ChooseDataFolder), whether or not it can be used. Empty when the system
// names no such place. Nothing is created.
Path UserDataFolder();

// True when a new file can be created in the folder right now. Tried for
// real, so read-only mounts, access lists and immutable folders all count;
// nothing is left behind.
bool CanCreateFileIn(const Path& folder);

// Creates the folder and any missing parents (private to the user where the
// system has such a notion); true when it exists as a folder afterwards.
bool CreateFolders(const Path& folder);

// Code page 932 as the target systems convert it. Decode turns every byte
// sequence into text (an invalid byte becomes U+FFFD); Encode gives bytes only
// when the text survives the round trip exactly, so a stored name always reads
// back as it was typed.
std::u16string DecodeCp932(std::string_view bytes);
std::optional<std::string> EncodeCp932(std::u16string_view text);
// Strict decoding: nullopt when any byte sequence is not valid code page 932.
std::optional<std::u16string> DecodeCp932Strict(std::string_view bytes);

// Held while the program runs; the system drops it when the process ends, so a
// crashed copy never blocks the next start. Keyed by the folder that keeps
// the two files, the folder whose files a second copy would overwrite, and
// by the user: it is each user's own, so another user can neither hold it
// nor reach the copy that does. (POSIX systems: a lock file and a socket in
// a folder only the user can enter, the first of $XDG_RUNTIME_DIR,
// /run/user/<uid>, /tmp/prtintwise-<uid> and ~/.cache/prtintwise-<uid> that
// is a real folder of the user's with no access for anyone else; Windows: a
// mutex in the session's own namespace.) Two users of one shared folder
// each run their own copy; GuardFolderWrites keeps their saves apart.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // POSIX systems: a descriptor that becomes readable when a later copy
    // asks this one to come forward (see TakeForwardRequest); -1 when the
    // lock cannot carry requests. Windows carries them by window message.
    virtual int RequestHandle() const { return -1; }
    // A waiting request, when one is complete: the later copy's activation
    // token (see AskRunningCopyForward). Never blocks, however slowly a
    // sender writes: a request is read as it arrives, over as many calls as
    // it takes, and dropped when it is not complete within a short deadline.
    // Only a copy of the same user is heard.
    virtual std::optional<std::string> TakeForwardRequest() { return std::nullopt; }
};
// nullptr when another process (or this one) holds the lock for this folder.
// The lock is keyed by what identifies the folder itself (device and inode;
// on Windows the volume serial and file index), so every way of reaching
// one folder (a trailing separator, "..", a symbolic link, a bind mount, and
// on Windows letter case) names the same lock; a path that cannot be opened
// falls back to its canonical spelling. When the system cannot provide a
// lock at all, a lock that holds nothing is returned: a second copy may then
// start, which is better than no copy starting.
std::unique_ptr<InstanceLock> AcquireInstanceLock(const Path& programFolder);

// The name under which the system knows the lock of this folder: short,
// fixed-length and made of letters, digits and "-", the same for every path
// to the folder. A running copy can publish itself under it.
std::string InstanceLockName(const Path& programFolder);

// Asks the copy holding the lock of this folder to bring its window forward,
// passing `token` (the launch's activation token or timestamp, at most a few
// hundred bytes) along. False when no copy took the request; the token goes
// only to a copy of the same user, and the wait for it is bounded. Windows
// asks by window message instead (the Win32 backend).
#ifndef _WIN32
bool AskRunningCopyForward(const Path& programFolder, std::string_view token);
#endif

// Held around each save to a folder, so that the copies of two users running
// from one shared folder never write its files at the same time. Released
// with the object (and by the system when the process ends).
class FolderWriteGuard {
public:
    virtual ~FolderWriteGuard() = default;
};
// How long a save waits for another user's save to end.
inline constexpr int kFolderGuardWaitMs = 2000;
// Waits at most waitMs for the folder's guard; nullptr when it stays taken
// or the folder cannot be opened, and the save is then a failed one. Where
// only this user can write the folder (its own, with no write access for
// others) nothing is taken and a guard that holds nothing is returned at
// once, so a mere reader of the folder cannot hold up the saves.
// Windows: not yet carried out; a guard that holds nothing.
std::unique_ptr<FolderWriteGuard> GuardFolderWrites(const Path& folder, int waitMs = kFolderGuardWaitMs);

}  // namespace prt::os
