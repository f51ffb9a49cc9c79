// The choice of the folder that keeps the settings file and the saved
// colours. A copy in a folder of the user's keeps its files beside it, byte
// for byte as it always did; an installed copy, whose folder takes no new
// file, keeps them in the user's own folder instead.
#include "os/os.h"

namespace prt::os {

Path ChooseDataFolder(const Path& programFolder) {
    // An existing settings file marks a portable copy even when its folder
    // has since become read-only: its files are where its user left them.
    if (IsOrdinaryFile(programFolder + kPathSeparator + u"PRTintwise.ini")) return programFolder;
    if (CanCreateFileIn(programFolder)) return programFolder;
    const Path user = UserDataFolder();
    if (!user.empty() && CreateFolders(user)) return user;
    return programFolder;
}

}  // namespace prt::os
