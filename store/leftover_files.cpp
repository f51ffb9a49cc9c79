/*
 * Hands the stored files' names to the os layer's clean-up and returns its count.
 */
#include "store/leftover_files.h"

#include <string_view>

#include "os/file_names.h"
#include "os/os.h"
#include "store/color_list.h"
#include "store/settings.h"

namespace prt {

int RemoveLeftoverSaveFiles(const Text& programFolder) {
    // A further stored file needs its name here to be covered.
    const std::u16string_view names[] = {kListFileName, kIniFileName};
    return os::RemoveLeftoverTemporaries(programFolder, names, std::size(names));
}

}  // namespace prt
