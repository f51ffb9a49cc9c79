// The choice of the folder that keeps the settings file and the saved
// colours. A copy in a folder of the user's keeps its files beside it, byte
// for byte as it always did; an installed copy, whose folder takes no new
// file, keeps them in the user's own folder instead.
#include "os/file_names.h"
#include "os/os.h"
#include "os/os_internal.h"

namespace prt::os {

Path ChooseDataFolder(const Path& programFolder) {
    // Either file marks a portable copy even when its folder has since
    // become read-only (unpacked onto a locked share, the settings file
    // deleted): its files are where its user left them, and a fresh list
    // elsewhere would hide the saved colours at every later start.
    for (const char16_t* name : {kIniFileName, kListFileName})
        if (IsOrdinaryFile(programFolder + kPathSeparator + name)) return programFolder;
    if (CanCreateFileIn(programFolder)) return programFolder;
    // Each of the user's places in turn: an unusable one (a file in the
    // way, a folder that takes nothing, another account's) must not send
    // the files back to a folder where nothing can be saved while another
    // place would do.
    for (const Path& user : detail::UserDataFolderCandidates())
        if (detail::CanHoldTheUsersFiles(user)) return user;
    return programFolder;
}

}  // namespace prt::os
