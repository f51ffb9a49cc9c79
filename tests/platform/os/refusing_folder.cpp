/*
 * Makes a folder refuse new files for as long as the object lives, and records how, or why it
 * could not. The constructor tries the immutable flag first and then the write permissions,
 * testing each with a real probe file, because a step that reports success may still not stop this
 * user. The destructor reads how_ to undo the step that worked.
 */
#include "tests/platform/os/refusing_folder.h"

#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace prt::testing {
namespace {

namespace fs = std::filesystem;

// Whether a new file can be made in the folder right now.
bool AcceptsNewFiles(const fs::path& folder) {
    const fs::path probe = folder / ".probe";
    // The stream closes at the end of this statement, before the probe is removed.
    bool made = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    fs::remove(probe, ec);
    return made;
}

// True only when the command exits with status 0; its output is dropped.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

RefusingFolder::RefusingFolder(const fs::path& folder) : folder_(folder) {
#ifdef _WIN32
    why_ = "Wine does not apply folder permissions, and the immutable flag is a Linux file system's";
#else
    if (Run("chattr +i " + Quoted(folder_))) {
        how_ = How::Immutable;
        // A successful chattr is not enough: if the probe can still be made, the flag is taken off
        // again and the permissions are tried.
        if (!AcceptsNewFiles(folder_)) return;
        Run("chattr -i " + Quoted(folder_));
        how_ = How::None;
    }
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    // Root can write despite the missing permission bits, so the probe decides here too.
    if (!ec && !AcceptsNewFiles(folder_)) {
        how_ = How::NoWritePermission;
        return;
    }
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
    why_ = ::geteuid() == 0 ? "chattr +i is refused here (no ext2/3/4-style file system, or no chattr), and root "
                              "ignores folder permissions; run as an ordinary user to test this"
                            : "neither chattr +i nor removing the folder's write permission stops new files here";
#endif
}

RefusingFolder::~RefusingFolder() {
    // The error code overload keeps a failed restore from throwing out of the destructor.
    std::error_code ec;
    if (how_ == How::Immutable) Run("chattr -i " + Quoted(folder_));
    if (how_ == How::NoWritePermission) fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace prt::testing
