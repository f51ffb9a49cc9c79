// A window system that keeps its windows' places to itself (a Wayland
// compositor): the simulation's window then reads 0, 0 wherever it stands.
// The exit must not store that over the position the user kept.
#include "platform/sim/sim_toolkit.h"
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

TEST_F(Scenario, AnUnknownPlaceLeavesTheStoredPositionAndSavesTheRest) {
    IniValues ini;
    ini.Set = "1";
    ini.EndDialog = "0";
    ini.WindowSet = "1";
    ini.WinTop = "1000";
    ini.WinLeft = "-2000.5";
    ini.R = "12abc";  // written back as the field's number
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    dynamic_cast<forms::sim::SimToolkit&>(Services()).KeepPlacesToItself();
    ASSERT_EQ(Main().top(), 0) << "the window no longer tells where it stands";

    CloseMain(std::nullopt);
    ASSERT_TRUE(Ended());
    IniValues expected = ini;
    expected.R = "12";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(expected));

    // The next start, where places are known, stands where the user left it.
    ASSERT_TRUE(Restart());
    EXPECT_EQ(Main().top(), 1000);
    EXPECT_EQ(Main().left(), -2000.5);
}

}  // namespace
}  // namespace prt::scenario
