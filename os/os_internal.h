// What each system's implementation supplies to the shared parts of the OS
// layer (the code-page segmentation and the lock's name).
#pragma once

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

// The user's own folders for the program, in the order they are tried
// (UserDataFolder is the first). Nothing is created.
std::vector<Path> UserDataFolderCandidates();
// Makes the folder when missing; true when it can then take the two files
// for this user alone: a folder that takes a new file and, on POSIX
// systems, belongs to the user and is writable by nobody else (followed
// through a link). A folder that fails is left as it was.
bool CanHoldTheUsersFiles(const Path& folder);

}  // namespace prt::os::detail
