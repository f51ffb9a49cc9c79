// Runs one of the program's saves on a folder, as whichever user starts it:
//   save_as_user list FOLDER      loads the list, adds a colour, saves it
//   save_as_user settings FOLDER  saves the options as the exit does (an
//                                 oversized settings file is kept as .bak)
// Prints the save's result and exits 0 when it succeeded, 1 when it failed,
// as the program would report it.
#include <cstdio>
#include <string>

#include "core/colour.h"
#include "os/file_names.h"
#include "os/os.h"
#include "store/color_list.h"
#include "store/settings.h"
#include "tests/store/windowless_host.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_as_user list|settings FOLDER\n");
        return 2;
    }
    const std::string what = argv[1];
    const prt::Text folder = prt::FromUtf8(argv[2]);
    int result = 0;
    if (what == "list") {
        prt::ColorList list;
        list.ListPath = folder + prt::os::kPathSeparator + prt::kListFileName;
        list.LoadColorList();
        list.AddColor(u"saved", 1, 2, 3);
        result = list.SaveColorList();
    } else if (what == "settings") {
        prt::AppSettings settings;
        settings.Set = 1;
        prt::testing::WindowlessHost host(100, 200);
        prt::SettingsFile file(settings, host);
        file.IniPath = folder + prt::os::kPathSeparator + prt::kIniFileName;
        result = file.SaveSettingsAtExit();
    } else {
        return 2;
    }
    std::printf("%s save: %s\n", what.c_str(), result == 1 ? "done" : "failed");
    return result == 1 ? 0 : 1;
}
