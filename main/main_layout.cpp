/*
 * Describes the main window as constant tables: one for the controls, one for the menu bar, and a
 * form record that ties them to the window's caption, size and border. MainFormSpec hands out that
 * record, and MainWindow returns it as its own Spec. No behaviour lives here. The link to the code
 * is by name, since MainWindow and the menu commands look up controls and entries by these
 * strings, so a rename has to be made on both sides.
 */
#include "main/main_layout.h"

#include "core/version.h"

namespace prt {
namespace {

using forms::Align;
using forms::ControlSpec;
using forms::Kind;
using forms::MenuSpec;

constexpr double kLabelPoints = 9.75;

// Builds one channel box; only the name, the row and the tab position differ. Three characters are
// enough for the largest channel value, 255.
constexpr ControlSpec Channel(std::string_view name, int top, int tabIndex) {
    return {.kind = Kind::TextBox, .name = name, .left = 765, .top = top, .width = 510, .height = 315,
            .tabIndex = tabIndex, .align = Align::Centre, .maxLength = 3, .imeOff = true};
}

constexpr ControlSpec Slider(std::string_view name, int top, int tabIndex) {
    // The tag "1" marks a control as a slider: MainWindow::RefreshFromChannels tests it on the
    // focused control, so that a slider being moved is not written back to. The range 0 to 255
    // matches a channel's.
    return {.kind = Kind::Slider, .name = name, .left = 1395, .top = top, .width = 3795, .height = 330,
            .tabIndex = tabIndex, .tag = "1", .value = 0, .min = 0, .max = 255, .smallChange = 1,
            .largeChange = 32};
}

// Each channel row sits 450 twips below the one before (90, 540, 990). The tab order runs through
// the three boxes and the HTML box first, then the sliders. The HTML box holds seven characters,
// "#" and six hex digits.
constexpr ControlSpec kControls[] = {
    {.kind = Kind::Label, .name = "Label1", .caption = u"R:", .left = 270, .top = 135, .width = 285,
     .height = 195, .fore = 0, .fontPoints = kLabelPoints},
    Channel("txtR", 90, 0),
    Slider("hsR", 90, 4),
    {.kind = Kind::Label, .name = "Label2", .caption = u"G:", .left = 270, .top = 585, .width = 285,
     .height = 195, .fontPoints = kLabelPoints},
    Channel("txtG", 540, 1),
    Slider("hsG", 540, 5),
    {.kind = Kind::Label, .name = "Label3", .caption = u"B:", .left = 270, .top = 1035, .width = 285,
     .height = 195, .fontPoints = kLabelPoints},
    Channel("txtB", 990, 2),
    Slider("hsB", 990, 6),
    {.kind = Kind::Label, .name = "Label4", .caption = u"HTML:", .left = 90, .top = 1485, .width = 645,
     .height = 240, .fontPoints = kLabelPoints},
    {.kind = Kind::TextBox, .name = "txtHtml", .left = 765, .top = 1440, .width = 1005, .height = 330,
     .tabIndex = 3, .align = Align::Centre, .maxLength = 7, .imeOff = true},
    {.kind = Kind::Label, .name = "Label6", .caption = u"←先頭に＃をつけてください。", .left = 2025,
     .top = 1485, .width = 2760, .height = 195, .fontPoints = kLabelPoints},
    // The preview has no label; it is read out by what it shows, in the
    // words the settings dialog uses for the same colour.
    {.kind = Kind::Picture, .name = "picCol", .left = 225, .top = 1935, .width = 4920, .height = 1545,
     .tabIndex = 7, .accessibleName = u"表示中の色"},
};

// The third field names the parent entry, which stands earlier in the table; entries without one
// are on the bar itself. A caption of "-" makes a separator. "mhv" is on the bar yet has no
// children, so it acts as a command.
constexpr MenuSpec kMenus[] = {
    {"ma", u"ｱﾌﾟﾘｹｰｼｮﾝ(&A)"},
    {"mas", u"ｱﾌﾟﾘｹｰｼｮﾝの設定(&O)", "ma"},
    {"oabar", u"-", "ma"},
    {"mce", u"終了(&E)", "ma"},
    {"mi", u"色情報(&I)"},
    {"mis", u"現在の色情報を追加(&A)", "mi"},
    {"mih", u"保存した色一覧から選択(&S)", "mi"},
    {"mc", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)"},
    {"mchtml", u"HTMLの形式でｺﾋﾟｰ(&H)", "mc"},
    {"mcrgb", u"RGB(R,G,B)の形式でｺﾋﾟｰ(&R)", "mc"},
    {"mcbar", u"-", "mc"},
    {"mcr", u"R値をｺﾋﾟｰ(&R)", "mc"},
    {"mcg", u"G値をｺﾋﾟｰ(&G)", "mc"},
    {"mcb", u"B値をｺﾋﾟｰ(&B)", "mc"},
    {"mcbar2", u"-", "mc"},
    {"mccl", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞｸﾘｱ(&C)", "mc"},
    {"mhv", u"ﾊﾞｰｼﾞｮﾝ情報(&A)"},
};

constexpr forms::FormSpec kMainForm{
    .name = "frmMain",
    .caption = u"Tintwise ver" PRT_VERSION,
    .left = 2130,
    .top = 1560,
    .clientWidth = 5370,
    .clientHeight = 3630,
    .border = forms::Border::FixedSingle,
    .minButton = true,
    .maxButton = false,
    .taskbar = true,
    // The start-up window keeps its designed place until the settings move it.
    .centreOnOwner = false,
    .fontPoints = 11.25,
    .controls = kControls,
    .menus = kMenus,
};

}  // namespace

const forms::FormSpec& MainFormSpec() { return kMainForm; }

}  // namespace prt
