// Runs one of the program's saves on a folder, as whichever user starts it:
//   save_as_user list FOLDER      loads the list, adds a colour, saves it
//   save_as_user settings FOLDER  saves the options as the exit does (an
//                                 oversized settings file is kept as .bak)
// Prints the save's result and exits 0 when it succeeded, 1 when it failed,
// as the program would report it.
#include <cstdio>
#include <string>

#include "core/colour.h"
#include "os/os.h"
#include "store/color_list.h"
#include "store/settings.h"

namespace {

// The options' window, as far as the exit asks about it.
class Host : public prt::SettingsHost {
public:
    bool FileExists(const prt::Text& path) override { return prt::os::IsOrdinaryFile(path); }
    prt::TwipsSize ScreenSize() override { return {15360, 11520}; }
    void ShowCritical(const prt::Text&) override {}
    double WindowTop() override { return 100; }
    double WindowLeft() override { return 200; }
    double WindowWidth() override { return 5460; }
    double WindowHeight() override { return 4365; }
    void SetWindowTop(float) override {}
    void SetWindowLeft(float) override {}
    void ApplyChannelColors(std::int16_t) override {}
    void SetMainTopMost(std::int16_t) override {}
    void SetChannelText(int, const prt::Text&) override {}
};

}  // namespace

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
        list.ListPath = folder + u"/PRTintwise.cpr";
        list.LoadColorList();
        list.AddColor(u"saved", 1, 2, 3);
        result = list.SaveColorList();
    } else if (what == "settings") {
        prt::AppSettings settings;
        settings.Set = 1;
        Host host;
        prt::SettingsFile file(settings, host);
        file.IniPath = folder + u"/PRTintwise.ini";
        result = file.SaveSettingsAtExit();
    } else {
        return 2;
    }
    std::printf("%s save: %s\n", what.c_str(), result == 1 ? "done" : "failed");
    return result == 1 ? 0 : 1;
}
