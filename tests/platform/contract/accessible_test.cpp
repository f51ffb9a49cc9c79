// Screen readers: every control that takes the focus is reported by the
// toolkit's accessibility interface with the name the tables give it and the
// role of its kind.
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

// The ways a control gets its name: the label before it (access-key mark and
// prompt colon dropped, a label without a caption passed over), a label named
// explicitly, the nearest label inside the same frame only, its own caption,
// and an explicit name.
constexpr ControlSpec kNamedControls[] = {
    {.kind = Kind::Label, .name = "lblRed", .caption = u"&Red:", .left = 120, .top = 120, .width = 600,
     .height = 195},
    {.kind = Kind::TextBox, .name = "txtRed", .left = 840, .top = 90, .width = 600, .height = 315, .tabIndex = 0},
    {.kind = Kind::Slider, .name = "hsRed", .left = 1560, .top = 90, .width = 2400, .height = 330, .tabIndex = 1,
     .min = 0, .max = 255, .smallChange = 1, .largeChange = 32},
    {.kind = Kind::Label, .name = "lblPrompt", .caption = u"名前をつけてください！", .left = 120, .top = 480,
     .width = 2400, .height = 240},
    {.kind = Kind::Label, .name = "lblCount", .left = 120, .top = 720, .width = 2400, .height = 240},
    {.kind = Kind::TextBox, .name = "txtName", .left = 120, .top = 960, .width = 2400, .height = 330,
     .tabIndex = 2},
    {.kind = Kind::Label, .name = "lblList", .caption = u"一覧：", .left = 120, .top = 1380, .width = 1200,
     .height = 240},
    {.kind = Kind::Frame, .name = "fraXY", .caption = u"&Pair", .left = 2640, .top = 480, .width = 2400,
     .height = 1200},
    {.kind = Kind::Label, .name = "lblX", .caption = u"X", .left = 120, .top = 240, .width = 600, .height = 195,
     .parent = "fraXY"},
    {.kind = Kind::Label, .name = "lblY", .caption = u"Y", .left = 840, .top = 240, .width = 600, .height = 195,
     .parent = "fraXY"},
    {.kind = Kind::TextBox, .name = "txtX", .left = 120, .top = 480, .width = 600, .height = 315, .tabIndex = 3,
     .parent = "fraXY", .labelledBy = "lblX"},
    {.kind = Kind::TextBox, .name = "txtY", .left = 840, .top = 480, .width = 600, .height = 315, .tabIndex = 4,
     .parent = "fraXY"},
    {.kind = Kind::ListBox, .name = "lstAll", .left = 120, .top = 1680, .width = 2400, .height = 900,
     .tabIndex = 5},
    {.kind = Kind::CheckBox, .name = "chkGo", .caption = u"&Check && go", .left = 2640, .top = 1800,
     .width = 2400, .height = 240, .tabIndex = 6},
    {.kind = Kind::Option, .name = "optOne", .caption = u"&One", .left = 2640, .top = 2100, .width = 2400,
     .height = 240, .tabIndex = 7, .value = 1},
    {.kind = Kind::Button, .name = "cmdOpen", .caption = u"&Open", .left = 2640, .top = 2400, .width = 1200,
     .height = 375, .tabIndex = 8},
    {.kind = Kind::Picture, .name = "picShown", .left = 120, .top = 2700, .width = 2400, .height = 600,
     .tabIndex = 9, .accessibleName = u"見本"},
};

// The client area has room for the whole table: the frame's right edge is at 2640 + 2400 = 5040 of
// 5200, and picShown ends at 2700 + 600 = 3300 of 3400.
const FormSpec kNamedSpec{
    .name = "frmNamed",
    .caption = u"named",
    .left = 1500,
    .top = 1200,
    .clientWidth = 5200,
    .clientHeight = 3400,
    .border = Border::FixedSingle,
    .centreOnOwner = false,
    .controls = kNamedControls,
};

using AccessibleTest = ContractTest;

// Each name is checked twice: once as AccessibleName derives it from the table, and once as the
// driver reads it from the running window. If only the second check fails, the naming rule holds
// and the toolkit's report differs from it.
TEST_F(AccessibleTest, EveryFocusableControlIsNamedAsTheTableSays) {
    RecordingForm named(kNamedSpec, log, toolkit());
    ASSERT_TRUE(toolkit().Start(named));
    // Several cases hinge on one rule. hsRed comes after txtRed but still gets lblRed's caption.
    // txtName passes over the empty lblCount and takes lblPrompt. txtX would get Y from the nearer
    // lblY if labelledBy did not name lblX. lstAll ignores X and Y because those labels sit inside
    // fraXY. In chkGo's caption the single & is dropped and the doubled one becomes a plain &.
    const std::pair<std::string_view, Text> expected[] = {
        {"txtRed", u"Red"}, {"hsRed", u"Red"},        {"txtName", u"名前をつけてください！"},
        {"txtX", u"X"},     {"txtY", u"Y"},           {"lstAll", u"一覧"},
        {"chkGo", u"Check & go"}, {"optOne", u"One"}, {"cmdOpen", u"Open"},
        {"picShown", u"見本"},
    };
    // The table has 17 entries; without the six labels and the frame, 10 take the focus, as many
    // as there are expected names. A focusable control added to the table without a case here
    // stops the test at the assertion below.
    int focusable = 0;
    for (const ControlSpec& entry : kNamedSpec.controls) focusable += TakesFocus(entry) ? 1 : 0;
    ASSERT_EQ(focusable, static_cast<int>(std::size(expected))) << "each focusable control has its case";
    for (const auto& [name, text] : expected) {
        // A name that is not in the table must stop the test here, because the entry is
        // dereferenced below.
        const ControlSpec* entry = FindControl(kNamedSpec, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(AccessibleName(kNamedSpec, *entry), text) << name << " in the table";
        const AccessibleView seen = driver().Accessible(named.live(), name);
        EXPECT_EQ(ToUtf8(seen.name), ToUtf8(text)) << name << " as the toolkit reports it";
        // The role is reported as a Kind, so it compares directly with the table's entry.
        EXPECT_EQ(seen.role, entry->kind) << name << "'s role";
    }
}

}  // namespace
}  // namespace prt::forms::contract
