// The folder of the program's two files and its single-instance lock: the
// same on every toolkit, so written once here and held by each one.
#pragma once

#include <memory>

#include "platform/forms.h"
#include "os/os.h"

namespace prt::forms {

class ProgramFiles {
public:
    // `given`: the folder a test names, used as it stands; empty: chosen
    // from the executable's folder at the first question (os::ChooseDataFolder).
    explicit ProgramFiles(Text given = {});

    // Chosen once and kept: the files must not move while the program runs.
    // Never ends in a separator (a drive root "C:\" keeps its own).
    const Text& Folder();

    // Takes the lock at the first call; true when another copy holds it.
    // Once taken the lock is this copy's until released, so asking again
    // does not find this copy itself.
    bool PreviousInstanceRunning();
    // Whether the last PreviousInstanceRunning found another copy.
    bool Refused() const { return refused_; }
    os::InstanceLock* Lock() const { return lock_.get(); }
    void ReleaseLock() { lock_.reset(); }

    static bool FileExists(const Text& path) { return os::IsOrdinaryFile(path); }

private:
    Text folder_;
    std::unique_ptr<os::InstanceLock> lock_;
    bool refused_ = false;
};

}  // namespace prt::forms
