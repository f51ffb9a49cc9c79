#include "platform/program_files.h"

#include <utility>

namespace prt::forms {

namespace {

// "C:\" is a folder by itself; without its separator it would name the
// drive's current folder instead.
Text WithoutTrailingSeparator(Text folder) {
    while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/') &&
           !(folder.size() == 3 && folder[1] == u':'))
        folder.pop_back();
    return folder;
}

}  // namespace

ProgramFiles::ProgramFiles(Text given) : folder_(WithoutTrailingSeparator(std::move(given))) {}

const Text& ProgramFiles::Folder() {
    if (folder_.empty()) folder_ = WithoutTrailingSeparator(os::ChooseDataFolder(os::ExecutableFolder()));
    return folder_;
}

bool ProgramFiles::PreviousInstanceRunning() {
    if (lock_) return false;
    lock_ = os::AcquireInstanceLock(Folder());
    refused_ = lock_ == nullptr;
    return refused_;
}

}  // namespace prt::forms
