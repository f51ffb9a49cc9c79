/*
 * Lays out the test windows as constant tables: each FormSpec takes an array of controls, and the
 * main one an array of menu entries as well. Entries are tied together by name, a child naming its
 * frame or menu title in `.parent`, and the tests look controls up by the same names, so a rename
 * has to be made in every place. Tests also rely on sizes, tab indexes and starting values, so a
 * change to one entry can alter what they expect.
 */
#include "tests/platform/test_forms.h"

namespace prt::forms::test_forms {

namespace {

constexpr ControlSpec kTxtA{.kind = Kind::TextBox, .name = "txtA", .left = 120, .top = 120, .width = 1200,
                            .height = 315, .tabIndex = 0};
// Shared, like kTxtA, by the main and the picture window, so its place has to be free in both: it
// runs from 1980 to 2175, below fraA (960 + 900 = 1860) and above lstA at 2280 in one, below picP
// (540 + 900 = 1440) in the other.
constexpr ControlSpec kLblA{.kind = Kind::Label, .name = "lblA", .caption = u"https://example.org/&a", .left = 120,
                            .top = 1980, .width = 3000, .height = 195, .fore = 0xFF0000, .underline = true,
                            .link = true};

// A child's place is counted from its frame: optA's top of 240 in fraA at 960 is 1200 in the
// window, whereas 240 from the window's own top would cover txtA. optC has no parent and so is in
// another group, which lets it start selected beside optA.
constexpr ControlSpec kTestControls[] = {
    kTxtA,
    {.kind = Kind::TextBox, .name = "txtB", .left = 120, .top = 540, .width = 1200, .height = 315, .tabIndex = 1,
     .maxLength = 3},
    // Wide enough (320 pixels at 96 dpi) that a drag can stop on every value
    // 0..255 with real scroll bars; a narrower one has fewer thumb positions.
    {.kind = Kind::Slider, .name = "hsA", .left = 1440, .top = 120, .width = 4800, .height = 330, .tabIndex = 2,
     .tag = "1", .min = 0, .max = 255, .smallChange = 1, .largeChange = 32},
    {.kind = Kind::CheckBox, .name = "chkA", .caption = u"check", .left = 1440, .top = 540, .width = 1500,
     .height = 240, .tabIndex = 3},
    {.kind = Kind::Frame, .name = "fraA", .caption = u"frame", .left = 120, .top = 960, .width = 2400,
     .height = 900},
    {.kind = Kind::Option, .name = "optA", .caption = u"A", .left = 120, .top = 240, .width = 1500, .height = 240,
     .tabIndex = 4, .parent = "fraA", .value = 1},
    {.kind = Kind::Option, .name = "optB", .caption = u"B", .left = 120, .top = 540, .width = 1500, .height = 240,
     .tabIndex = 5, .parent = "fraA"},
    {.kind = Kind::Option, .name = "optC", .caption = u"C", .left = 2640, .top = 1000, .width = 1500,
     .height = 240, .tabIndex = 6, .value = 1},
    {.kind = Kind::Button, .name = "cmdA", .caption = u"A", .left = 2640, .top = 1400, .width = 1000,
     .height = 375, .tabIndex = 7},
    {.kind = Kind::Button, .name = "cmdOff", .caption = u"off", .left = 3720, .top = 1400, .width = 1000,
     .height = 375, .tabIndex = 8, .enabled = false},
    kLblA,
    {.kind = Kind::ListBox, .name = "lstA", .left = 120, .top = 2280, .width = 3000, .height = 900, .tabIndex = 9},
    {.kind = Kind::TextBox, .name = "txtName", .left = 3240, .top = 2280, .width = 1800, .height = 330,
     .tabIndex = 10, .maxLength = 8, .lengthUnit = LengthUnit::Cp932Bytes},
};

// An entry without `.parent` stands on the bar. mFile is a title because four entries name it as
// parent; mFind is named by none and so is a command itself.
constexpr MenuSpec kTestMenus[] = {
    {.name = "mFile", .caption = u"&File"},
    {.name = "mfOpen", .caption = u"&Open", .parent = "mFile"},
    {.name = "mfSep", .caption = u"-", .parent = "mFile"},
    {.name = "mfPlain", .caption = u"&Plain", .parent = "mFile"},
    {.name = "mfOutline", .caption = u"&Outline", .parent = "mFile"},  // shares O with mfOpen
    {.name = "mFind", .caption = u"&Find"},                           // shares F with mFile
};

// A text box takes its starting text from `.caption`, as txtD shows.
constexpr ControlSpec kDialogControls[] = {
    {.kind = Kind::TextBox, .name = "txtD", .caption = u"designed", .left = 120, .top = 120, .width = 1800,
     .height = 315, .tabIndex = 0},
    {.kind = Kind::CheckBox, .name = "chkD", .caption = u"check", .left = 120, .top = 540, .width = 1800,
     .height = 240, .tabIndex = 1},
    {.kind = Kind::Button, .name = "cmdClose", .caption = u"Close", .left = 2040, .top = 120, .width = 1000,
     .height = 375, .tabIndex = 2, .cancel = true},
    {.kind = Kind::Button, .name = "cmdMessage", .caption = u"message", .left = 2040, .top = 540, .width = 1000,
     .height = 375, .tabIndex = 3},
};

// Table order would give the focus to txtLate, and tab index 0 to the disabled button; the first
// control in tab order that can take it is txtEarly at 2.
constexpr ControlSpec kFirstControls[] = {
    {.kind = Kind::Label, .name = "lblX", .caption = u"x", .left = 120, .top = 120, .width = 1000, .height = 195},
    {.kind = Kind::TextBox, .name = "txtLate", .left = 120, .top = 420, .width = 1000, .height = 315,
     .tabIndex = 5},
    {.kind = Kind::Button, .name = "cmdFirstOff", .caption = u"off", .left = 1200, .top = 420, .width = 1000,
     .height = 375, .tabIndex = 0, .enabled = false},
    {.kind = Kind::TextBox, .name = "txtEarly", .left = 120, .top = 840, .width = 1000, .height = 315,
     .tabIndex = 2},
};

constexpr ControlSpec kPictureControls[] = {
    kTxtA,
    {.kind = Kind::Picture, .name = "picP", .left = 120, .top = 540, .width = 1500, .height = 900, .tabIndex = 1},
    kLblA,
};

}  // namespace

// The header's extern declaration gives these constants external linkage; without it a
// namespace-scope const would be private to this file.
const FormSpec kTestSpec{
    .name = "frmTest",
    .caption = u"contract",
    .left = 1500,
    .top = 1200,
    .clientWidth = 6360,
    .clientHeight = 3400,
    .border = Border::FixedSingle,
    .minButton = true,
    .taskbar = true,
    .centreOnOwner = false,
    .controls = kTestControls,
    .menus = kTestMenus,
};

const FormSpec kDialogSpec{
    .name = "frmDlg",
    .caption = u"dialog",
    .clientWidth = 3200,
    .clientHeight = 1000,
    .controls = kDialogControls,
};

const FormSpec kFirstSpec{
    .name = "frmFirst",
    .caption = u"first",
    .left = 1500,
    .top = 1200,
    .clientWidth = 2400,
    .clientHeight = 1400,
    .border = Border::FixedSingle,
    .centreOnOwner = false,
    .controls = kFirstControls,
};

// The height has to leave room for the shared kLblA, which ends at 2175.
const FormSpec kPictureSpec{
    .name = "frmPicture",
    .caption = u"picture",
    .left = 1500,
    .top = 1200,
    .clientWidth = 3360,
    .clientHeight = 2400,
    .border = Border::FixedSingle,
    .centreOnOwner = false,
    .controls = kPictureControls,
};

}  // namespace prt::forms::test_forms
