// The always-on-top band: the main window follows Front when the settings
// load and when 設定 stores it; every dialog follows the stored option each
// time it is activated.
#include "tests/scenario/harness.h"

#include "store/settings.h"

namespace prt::scenario {
namespace {

using forms::Form;

// The four dialogs by their menu entries; each is closed with its close box.
constexpr const char* kDialogEntries[] = {"mas", "mis", "mih", "mhv"};

class TopMost : public Scenario {
protected:
    void ExpectEveryDialog(bool topMost) {
        for (const char* entry : kDialogEntries) {
            SCOPED_TRACE(entry);
            bool opened = false;
            InDialog(entry, [&](Form& dialog) {
                opened = true;
                EXPECT_EQ(User().IsTopMost(dialog), topMost);
                User().CloseBox(dialog);
            });
            EXPECT_TRUE(opened);
            EXPECT_EQ(User().IsTopMost(Main()), topMost) << "a dialog leaves the main window's band alone";
        }
    }
};

TEST_F(TopMost, EveryDialogFollowsTheStoredOptionAtEachActivation) {
    IniValues ini;
    ini.Front = "1";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(User().IsTopMost(Main()));
    ExpectEveryDialog(true);

    InDialog("mas", [&](Form& dialog) {
        User().Click(dialog, "chkFront");
        EXPECT_TRUE(User().IsTopMost(dialog)) << "the stored option decides, not the box";
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(TheProgram().Settings().Front, 0);
    EXPECT_FALSE(User().IsTopMost(Main()));
    ExpectEveryDialog(false);
}

TEST_F(TopMost, OnlyAFrontOfExactlyOneCounts) {
    for (const char* stored : {"2", "-1", "0.5"}) {
        SCOPED_TRACE(stored);
        IniValues ini;
        ini.Front = stored;
        WriteFile("PRTintwise.ini", IniFile(ini));
        ASSERT_TRUE(Start());
        EXPECT_FALSE(User().IsTopMost(Main()));
        ExpectEveryDialog(false);
    }
}

}  // namespace
}  // namespace prt::scenario
