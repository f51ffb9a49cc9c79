// Which running copies of PRTintwise could undo an import into a list file.
// A copy writes the list of its own folder at exit, and that write goes
// through links; so every folder from which some name of the file is reached
// counts, not only the folder the path given spells.
#pragma once

#include <vector>

#include "os/os.h"

namespace prt::palette {

struct ListTarget {
    enum class Status {
        Known,          // `folders` holds every folder that names the file
        NamesElsewhere, // hard links whose other names could not all be found
        Unresolved,     // the way to the file could not be followed
    };
    Status status = Status::Unresolved;
    // Each folder once (by identity, not spelling): the folder of the path
    // given, of every link on the way, of the file itself (or of where it
    // would be created) and of every other name it was found under.
    std::vector<os::Path> folders;
};

ListTarget FindListTarget(const os::Path& listPath);

}  // namespace prt::palette
