// Clearing away what saves cut short by a kill leave in the program folder.
#pragma once

#include "core/colour.h"

namespace prt {

// Removes the temporary files that the writes of the two stored files (and
// of their backups) leave behind when the process is killed mid-write. Only
// for a start that holds the single-instance lock: another copy's write in
// progress would lose its file. Returns how many were removed.
int RemoveLeftoverSaveFiles(const Text& programFolder);

}  // namespace prt
