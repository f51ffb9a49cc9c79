// The program's exit saves without a window, for the kill test
// (bench/kill_saves.sh): a start's clearing of leftover temporary files, then
// the list and the settings written as the exit writes them. The variant
// (0 or 1) picks one of two contents of equal length, so that every complete
// save leaves one of two known files.
//   save_driver FOLDER VARIANT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/file_names.h"
#include "os/os.h"
#include "store/color_list.h"
#include "store/leftover_files.h"
#include "store/settings.h"
#include "tests/store/windowless_host.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_driver FOLDER VARIANT\n");
        return 2;
    }
    const prt::Text folder = prt::FromUtf8(argv[1]);
    const int v = std::atoi(argv[2]) ? 1 : 0;
    prt::RemoveLeftoverSaveFiles(folder);

    prt::ColorList list;
    list.ListPath = folder + prt::os::kPathSeparator + prt::kListFileName;
    list.LoadColorList();
    while (list.Count > 0) list.DeleteColor(list.Count);
    // Long names, so that a save takes long enough to be cut anywhere.
    for (int k = 1; k <= prt::kListSlots; ++k)
        list.AddColor(prt::Text(2000, v ? u'b' : u'a') + prt::DecimalText(100 + k), static_cast<std::int16_t>(k),
                      static_cast<std::int16_t>(v), 0);

    prt::AppSettings settings{1, static_cast<std::int16_t>(v), 1, 0, static_cast<std::int16_t>(v), 0, 1,
                              static_cast<std::int16_t>(v), 2, 3};
    prt::testing::WindowlessHost host;
    prt::SettingsFile ini(settings, host);
    ini.IniPath = folder + prt::os::kPathSeparator + prt::kIniFileName;

    int failed = 0;
    if (list.SaveColorList() == 0) failed |= 1;
    if (ini.SaveSettingsAtExit() == 0) failed |= 2;
    return failed;
}
