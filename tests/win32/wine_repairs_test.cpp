// What each Wine repair of the Win32 backend is for: the program under Wine
// with the repairs turned off, and what Wine then does in their place. Each
// case here states Wine's own behaviour, so a case that fails means Wine has
// changed and the repair may no longer be needed (or now misfires). The same
// stories with the repairs on are the scenario tests.
#include <gtest/gtest.h>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_wine.h"
#include "store/settings.h"
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Form;

class WineRepairsOff : public Scenario {
protected:
    void SetUp() override {
        if (!win32::UnderWine()) GTEST_SKIP() << "shows Wine's own behaviour; this is not Wine";
        win32::SetWineRepairsForTest(false);
    }
    void TearDown() override { win32::SetWineRepairsForTest(true); }
};

// Repaired in win32_menu_keys.cpp: Windows moves to the next entry with a
// shared key and waits for Enter; Wine runs the first one at once.
TEST_F(WineRepairsOff, ASharedKeyInADropDownRunsTheFirstEntryAtOnce) {
    ASSERT_TRUE(Start());
    for (const auto& [box, value] : {std::pair{"txtR", u"12"}, {"txtG", u"34"}, {"txtB", u"56"}}) {
        User().Click(Main(), box);
        User().Press(forms::Key::SelectAll);
        User().Type(value);
    }
    User().PressKeys("Alt+C R");  // the menus are closed again: nothing waits for Enter
    EXPECT_EQ(Utf8(User().ClipboardText()), "RGB(12, 34, 56)");
}

// Repaired in Win32Toolkit::HoldBandChangeForWine: the main window put into
// the band while a dialog it owns is up stays out of it under Wine.
TEST_F(WineRepairsOff, TheOwnerOfAnOpenDialogStaysOutOfTheBand) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(User().IsTopMost(Main()));
    InDialog("mas", [&](Form& dialog) {
        User().Click(dialog, "chkFront");
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(TheProgram().Settings().Front, 1);
    EXPECT_FALSE(User().IsTopMost(Main()));
}

}  // namespace
}  // namespace prt::scenario
