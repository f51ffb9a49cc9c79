// What each system's implementation supplies to the shared parts of the OS
// layer (the code-page segmentation and the lock's name).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace prt::os::detail {

// Decodes a run of code page 932 with the system's converter; false when any
// byte sequence in it is invalid. Only whole characters are passed.
bool SystemDecodeCp932(std::string_view bytes, std::u16string& out);
// Encodes with the system's converter, refusing (nullopt) any character the
// code page lacks; no look-alike substitution.
std::optional<std::string> SystemEncodeCp932(std::u16string_view text);

// The lock's system-wide name part for a folder's key: its identity on the
// file system (device and inode, volume serial and file index), or its
// canonical spelling when that cannot be read.
std::string LockNameFor(std::u16string_view folderKey);

// The calls that change a file's bytes or its length, each system's in a
// file of their own (posix_write_calls.cpp, win32_write_calls.cpp), so that a
// test can link its own in their place and fail any one of them; the
// program calls nothing else to write a file. Each behaves as the system
// call it names: -1 (POSIX, with errno) or 0 (Windows, with the last error)
// on failure.
#ifdef _WIN32
int WriteFileCall(void* handle, const void* data, unsigned long size, unsigned long* written);
int SetEndOfFileCall(void* handle);
int FlushFileBuffersCall(void* handle);
// Reserves room on the disk for a file of `size` bytes without changing
// its length or bytes.
int ReserveFileCall(void* handle, long long size);
#else
long PwriteCall(int fd, const void* data, std::size_t size, long long at);
int FtruncateCall(int fd, long long length);
int FsyncCall(int fd);
// Reserves room on the disk for the file's first `length` bytes without
// changing its length or bytes (Linux fallocate with FALLOC_FL_KEEP_SIZE);
// -1 with EOPNOTSUPP where the system cannot.
int ReserveCall(int fd, long long length);
#endif

// The user's own folders for the program, in the order they are tried
// (UserDataFolder is the first). Nothing is created.
std::vector<Path> UserDataFolderCandidates();
// Makes the folder when missing; true when it can then take the two files
// for this user alone: a folder that takes a new file and, on POSIX
// systems, belongs to the user and is writable by nobody else (followed
// through a link). A folder that fails is left as it was.
bool CanHoldTheUsersFiles(const Path& folder);

#ifndef _WIN32
// The home folder the system has on record for this account (getpwuid_r),
// for a process started without a usable HOME (a service, `env -i`, a cron
// job); empty when there is none or it is not absolute.
std::string RecordedHome();
// Where the holder of a folder's lock listens for this user, so tests can
// talk to it as a stranger would; nullopt when the user has no private
// folder for it.
std::optional<std::string> InstanceSocketPath(const Path& programFolder);
#endif

}  // namespace prt::os::detail
