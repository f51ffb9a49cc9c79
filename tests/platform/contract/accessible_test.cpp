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

// Both tests below open this one form, and the naming rules depend on the order and parents of the
// entries in its table. Moving a label, or adding a captioned one, can therefore change the name
// of a control further down.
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

// Each name is checked twice: first as AccessibleName works it out from the table, then as the
// toolkit reports it for the running form. A failure of the first points at the shared naming
// rule, a failure of the second alone at the toolkit's side.
TEST_F(AccessibleTest, EveryFocusableControlIsNamedAsTheTableSays) {
    RecordingForm named(kNamedSpec, log, toolkit());
    ASSERT_TRUE(toolkit().Start(named));
    // "&Red:" serves both txtRed and hsRed, since a text box in between does not end the search
    // for a label. txtName passes over the empty lblCount to lblPrompt. lstAll gets lblList
    // although lblY stands nearer, because lblY belongs to the frame. In "&Check && go" the single
    // mark goes and the doubled one becomes a plain "&".
    const std::pair<std::string_view, Text> expected[] = {
        {"txtRed", u"Red"}, {"hsRed", u"Red"},        {"txtName", u"名前をつけてください！"},
        {"txtX", u"X"},     {"txtY", u"Y"},           {"lstAll", u"一覧"},
        {"chkGo", u"Check & go"}, {"optOne", u"One"}, {"cmdOpen", u"Open"},
        {"picShown", u"見本"},
    };
    int focusable = 0;
    for (const ControlSpec& entry : kNamedSpec.controls) focusable += TakesFocus(entry) ? 1 : 0;
    // A focusable control added to the table without a row above stops the test here, before the
    // loop could pass without looking at it.
    ASSERT_EQ(focusable, static_cast<int>(std::size(expected))) << "each focusable control has its case";
    for (const auto& [name, text] : expected) {
        const ControlSpec* entry = FindControl(kNamedSpec, name);
        // Has to be an ASSERT, as the entry is dereferenced just below.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(AccessibleName(kNamedSpec, *entry), text) << name << " in the table";
        const AccessibleView seen = driver().Accessible(named.live(), name);
        EXPECT_EQ(ToUtf8(seen.name), ToUtf8(text)) << name << " as the toolkit reports it";
        EXPECT_EQ(seen.role, entry->kind) << name << "'s role";
    }
}

// What is read after the name follows the control as it changes: a check
// box's or option button's mark, a slider's value, the preview's colour as
// "#RRGGBB" (channels in the code's order, not Colour's), a list's lines.
TEST_F(AccessibleTest, ControlsReportTheirStateValueAndLinesAsTheyChange) {
    RecordingForm named(kNamedSpec, log, toolkit());
    ASSERT_TRUE(toolkit().Start(named));
    // Asks the toolkit afresh on every call, so each expectation sees the state after the latest
    // change and not an earlier snapshot.
    const auto seen = [&](std::string_view name) { return driver().Accessible(named.live(), name); };
    const auto lines = [&] {
        std::vector<std::string> read;
        for (const Text& line : seen("lstAll").lines) read.push_back(ToUtf8(line));
        return read;
    };

    EXPECT_FALSE(seen("chkGo").checked) << "designed unticked";
    EXPECT_TRUE(seen("optOne").checked) << "designed selected";
    // Starting from unticked, every step is a real change, so ticking, unticking and ticking again
    // must each reach the toolkit.
    for (int value : {1, 0, 1}) {
        named.control("chkGo").setValue(value);
        EXPECT_EQ(seen("chkGo").checked, value == 1) << "chkGo set to " << value;
    }

    EXPECT_EQ(ToUtf8(seen("hsRed").value), "0");
    // All within the table's range of 0 to 255, with its upper end included; going from 255 to 7
    // also shows that no digits of the longer text stay behind.
    for (const auto& [value, text] : std::initializer_list<std::pair<int, const char*>>{
             {200, "200"}, {255, "255"}, {7, "7"}}) {
        named.control("hsRed").setValue(value);
        EXPECT_EQ(ToUtf8(seen("hsRed").value), text);
    }

    // Colour keeps red in its lowest byte: 0x8000FF has red FF, green 00 and blue 80, hence
    // "#FF0080". Black and white read the same in either order, while 0x0A0B0C has three different
    // channels and needs its leading zeros kept.
    const std::pair<Colour, const char*> colours[] = {
        {0x8000FF, "#FF0080"}, {0x000000, "#000000"}, {0xFFFFFF, "#FFFFFF"}, {0x0A0B0C, "#0C0B0A"}};
    for (const auto& [colour, code] : colours) {
        named.control("picShown").setBackColour(colour);
        EXPECT_EQ(ToUtf8(seen("picShown").value), code) << std::hex << colour;
    }

    // The table gives the list no lines, so it has to start empty for the exact comparisons below
    // to hold.
    EXPECT_TRUE(lines().empty());
    Control& list = named.control("lstAll");
    list.addItem(u" 1:#FF0080 空");
    list.addItem(u" 2:#000000 黒");
    list.addItem(u" 3:#FFFFFF");
    // Comparing whole vectors checks number, order and text together, including the leading space
    // of each line.
    EXPECT_EQ(lines(), (std::vector<std::string>{" 1:#FF0080 空", " 2:#000000 黒", " 3:#FFFFFF"}));
    // Indexes count from 0, so this takes out the " 2:" line. The last line moves up but keeps its
    // own text, " 3:" included.
    list.removeItem(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{" 1:#FF0080 空", " 3:#FFFFFF"}));
}

}  // namespace
}  // namespace prt::forms::contract
