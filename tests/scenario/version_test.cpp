// The version a user reads is the project's one number. The build hands it to
// these cases straight from project(), apart from the program's own header, so
// a text written out by hand fails here once the number moves.
#include "tests/scenario/harness.h"

#include "main/main_layout.h"

namespace prt::scenario {
namespace {

using Version = Scenario;

TEST_F(Version, EveryShownTextCarriesTheProjectsNumber) {
    const std::string version = PRT_PROJECT_VERSION;
    EXPECT_EQ(Utf8(MainFormSpec().caption), "Tintwise ver" + version) << "the designed caption";
    ASSERT_TRUE(Start());
    EXPECT_EQ(Utf8(Main().caption()), "PRTintwise for Windows   Version " + version);
    InDialog("mhv", [&](forms::Form& about) {
        EXPECT_EQ(Utf8(about.control("lblVersion").text()), std::string(19, ' ') + "Version " + version);
        User().Click(about, "cmdOK");
    });
    CloseMain();
}

}  // namespace
}  // namespace prt::scenario
