/*
 * Edits the program's options: Load shows the stored settings in the controls, and OkClick writes
 * the controls back and applies two of them to the main window at once. Until then the shared
 * settings stay untouched, so Cancel merely closes the form. The start-colour boxes are checked on
 * each change: ChannelChange accepts a text or rolls it back to Last(channel), the last accepted
 * number, and ChannelLostFocus refills an emptied box. The two option buttons switch the colour
 * controls on or off.
 */
#include "dialogs/settei_dialog.h"

#include "core/colour.h"
#include "main/main_window.h"
#include "store/settings.h"

namespace prt {
namespace {

using forms::Align;
using forms::ControlSpec;
using forms::Kind;

// Positions count from the frame named as parent, which is why chkSet and chkWindow can both have
// top 270.
constexpr ControlSpec Check(std::string_view name, std::string_view frame, std::u16string_view caption, int top,
                            int width, int height, int tabIndex) {
    return {.kind = Kind::CheckBox, .name = name, .caption = caption, .left = 180, .top = top, .width = width,
            .height = height, .tabIndex = tabIndex, .parent = frame};
}

constexpr ControlSpec Frame(std::string_view name, std::u16string_view caption, int top, int height) {
    return {.kind = Kind::Frame, .name = name, .caption = caption, .left = 90, .top = top, .width = 6225,
            .height = height};
}

constexpr ControlSpec ColourLabel(std::string_view name, std::u16string_view caption, int left) {
    return {.kind = Kind::Label, .name = name, .caption = caption, .left = left, .top = 855, .width = 510,
            .height = 195, .parent = "Frame2", .align = Align::Centre};
}

// The three labels stand above their boxes but come before all three in the
// table, so each box names its own.
constexpr ControlSpec ColourBox(std::string_view name, int left, int tabIndex, std::string_view label) {
    return {.kind = Kind::TextBox, .name = name, .left = left, .top = 1080, .width = 510, .height = 285,
            .tabIndex = tabIndex, .parent = "Frame2", .align = Align::Centre, .imeOff = true, .labelledBy = label};
}

// Each frame stands before the controls that name it as parent. tabIndex follows its own order:
// chkSet is near the top of the table but, with 20, last in the tab order.
constexpr ControlSpec kControls[] = {
    Frame("Frame4", u"設定", 45, 690),
    Check("chkSet", "Frame4", u"次回起動時にはこの設定で起動（選択しない場合はﾃﾞﾌｫﾙﾄ値）", 270, 5865, 240, 20),
    Frame("Frame3", u"ﾀﾞｲｱﾛｸﾞ", 810, 960),
    {.kind = Kind::CheckBox, .name = "chkEnd", .caption = u"終了の確認ﾀﾞｲｱﾛｸﾞを表示", .left = 180, .top = 270,
     .width = 3480, .height = 195, .tabIndex = 0, .parent = "Frame3", .value = 1},
    Check("chkKakunin", "Frame3", u"追加・削除などの確認ﾀﾞｲｱﾛｸﾞの表示", 585, 4155, 240, 1),
    Frame("Frame1", u"ｳｨﾝﾄﾞｳ設定", 1890, 1275),
    Check("chkWindow", "Frame1", u"ｱﾌﾟﾘｹｰｼｮﾝ終了時のｳｨﾝﾄﾞｳ位置の保存", 270, 3705, 240, 2),
    Check("chkWindowRGB", "Frame1", u"RGB値の表示をそれぞれの色で表示", 585, 3525, 240, 3),
    Check("chkFront", "Frame1", u"常に前に表示", 945, 3390, 195, 4),
    Frame("Frame2", u"起動時色設定", 3285, 1545),
    {.kind = Kind::Option, .name = "optDef", .caption = u"RGB(0,0,0)に設定", .left = 180, .top = 270,
     .width = 1995, .height = 240, .tabIndex = 5, .parent = "Frame2", .value = 1},
    {.kind = Kind::Option, .name = "optSet", .caption = u"色を指定する", .left = 180, .top = 585, .width = 1860,
     .height = 240, .tabIndex = 6, .parent = "Frame2"},
    ColourLabel("Label1", u"R", 945),
    ColourLabel("Label2", u"G", 1485),
    ColourLabel("Label3", u"B", 2025),
    ColourBox("txtR", 945, 7, "Label1"),
    ColourBox("txtG", 1485, 8, "Label2"),
    ColourBox("txtB", 2025, 9, "Label3"),
    {.kind = Kind::Button, .name = "cmdNowCol", .caption = u"表示中の色", .left = 2880, .top = 1035,
     .width = 1320, .height = 375, .tabIndex = 10, .parent = "Frame2"},
    {.kind = Kind::Button, .name = "cmdOk", .caption = u"設定", .left = 4005, .top = 4950, .width = 1140,
     .height = 375, .tabIndex = 11},
    {.kind = Kind::Button, .name = "cmdCan", .caption = u"Cancel", .left = 5175, .top = 4950, .width = 1140,
     .height = 375, .tabIndex = 12},
};

constexpr forms::FormSpec kForm{
    .name = "frmSettei",
    .caption = u"ｱﾌﾟﾘｹｰｼｮﾝの設定",
    .clientWidth = 6405,
    .clientHeight = 5385,
    .border = forms::Border::FixedSingle,
    .minButton = false,
    .maxButton = false,
    .taskbar = true,
    .centreOnOwner = true,
    .fontPoints = 9.75,
    .controls = kControls,
};

// The position is the channel number, 0 for red to 2 for blue, and is also used for the main
// window's ChannelText; reordering would mix up the channels.
constexpr std::string_view kBoxes[] = {"txtR", "txtG", "txtB"};
// The labels are listed too, so the whole group greys out together under optDef.
constexpr std::string_view kColourControls[] = {"Label1", "Label2", "Label3", "cmdNowCol", "txtR", "txtG", "txtB"};

std::size_t Index(int channel) { return static_cast<std::size_t>(channel); }

// A field shows as ticked only when it is exactly 1; any other stored value
// shows cleared, and OK then stores what the box shows.
int CheckState(std::int16_t field) { return field == 1 ? 1 : 0; }
std::int16_t Field(const forms::Control& box) { return box.value() == 1 ? 1 : 0; }

}  // namespace

const forms::FormSpec& SetteiDialog::Spec() const { return kForm; }

void SetteiDialog::Attach(forms::Form& live) {
    forms::Form* form = &live;
    live.onLoad = [this, form] { Load(*form); };
    live.onActivate = [this, form] { FollowFrontOption(context_, *form); };
    live.control("optDef").onClick = [this, form] { EnableColourControls(*form, false); };
    live.control("optSet").onClick = [this, form] { EnableColourControls(*form, true); };
    // ch is captured by value, so each box's handlers keep their own channel; a reference would
    // dangle after the loop.
    for (int ch = 0; ch < 3; ++ch) {
        forms::Control& box = live.control(kBoxes[Index(ch)]);
        box.onChange = [this, form, ch] { ChannelChange(*form, ch); };
        box.onLostFocus = [this, form, ch] { ChannelLostFocus(*form, ch); };
    }
    live.control("cmdNowCol").onClick = [this, form] { NowColourClick(*form); };
    live.control("cmdOk").onClick = [this, form] { OkClick(*form); };
    live.control("cmdCan").onClick = [this, form] { context_.services.CloseForm(*form); };
}

void SetteiDialog::Load(forms::Form& live) {
    const AppSettings& s = context_.settings;
    live.control("chkSet").setValue(CheckState(s.Set));
    live.control("chkEnd").setValue(CheckState(s.EndDialog));
    live.control("chkKakunin").setValue(CheckState(s.KDialog));
    live.control("chkWindow").setValue(CheckState(s.WindowSet));
    live.control("chkWindowRGB").setValue(CheckState(s.WindowRGB));
    live.control("chkFront").setValue(CheckState(s.Front));
    // Selecting by assignment raises no Click, so the option's rule is run here.
    const bool own = s.StartRGB != 0;
    // Any StartRGB other than 0 selects optSet, unlike the tick boxes, where just 1 counts: a
    // stored 5 selects optSet here but would leave chkFront cleared.
    live.control(own ? "optSet" : "optDef").setValue(1);
    EnableColourControls(live, own);
    live.control("txtR").setText(DecimalText(s.StartR));
    live.control("txtG").setText(DecimalText(s.StartG));
    live.control("txtB").setText(DecimalText(s.StartB));
}

void SetteiDialog::EnableColourControls(forms::Form& live, bool enabled) {
    for (std::string_view name : kColourControls) live.control(name).setEnabled(enabled);
}

void SetteiDialog::ChannelChange(forms::Form& live, int channel) {
    forms::Control& box = live.control(kBoxes[Index(channel)]);
    // Trimming comes before the tests, so a box of blanks alone counts as empty below. A second
    // run over the trimmed text changes nothing more.
    box.setText(Trim(box.text()));
    // An empty box is let through so the user can clear it and type anew; Last keeps the old
    // number meanwhile.
    if (box.text().empty()) return;
    std::int16_t accepted = 0;
    if (IsChannelText(box.text(), &accepted)) {
        // The text stays as typed (007 stays 007); only the value is kept.
        Last(channel) = accepted;
        return;
    }
    // The edit is undone by value, not by text: with 25 accepted, typing 256 brings back 25, but
    // 007 followed by a wrong key comes back as 7.
    box.setText(DecimalText(Last(channel)));
    // The caret goes behind the restored digits, so typing carries on at their end.
    box.setSelStart(static_cast<int>(box.text().size()));
}

void SetteiDialog::ChannelLostFocus(forms::Form& live, int channel) {
    forms::Control& box = live.control(kBoxes[Index(channel)]);
    // Last still holds the number from before the box was cleared, so leaving the box brings it
    // back.
    if (box.text().empty()) box.setText(DecimalText(Last(channel)));
}

void SetteiDialog::NowColourClick(forms::Form& live) {
    // The text is copied as it stands, not as a number, so an empty box in the main window is
    // passed on empty.
    for (int ch = 0; ch < 3; ++ch) live.control(kBoxes[Index(ch)]).setText(context_.main.ChannelText(ch));
}

void SetteiDialog::OkClick(forms::Form& live) {
    AppSettings& s = context_.settings;
    s.Set = Field(live.control("chkSet"));
    s.EndDialog = Field(live.control("chkEnd"));
    s.KDialog = Field(live.control("chkKakunin"));
    s.WindowSet = Field(live.control("chkWindow"));
    s.WindowRGB = Field(live.control("chkWindowRGB"));
    // Takes effect at once from the value just stored, while this form is still open.
    context_.main.ApplyChannelColors(s.WindowRGB);
    s.Front = Field(live.control("chkFront"));
    // The main window is switched here, whereas a dialog picks up Front in FollowFrontOption at
    // its next activation.
    context_.main.SetMainTopMost(s.Front == 1 ? 1 : 0);
    if (live.control("optDef").value() == 1) {
        s.StartRGB = 0;
        // Numbers left in the disabled boxes are dropped: the next Load shows 0 in each.
        s.StartR = s.StartG = s.StartB = 0;
    } else {
        s.StartRGB = 1;
        // The boxes are read afresh rather than through Last, so an empty one counts as 0.
        // Fractions are rounded, ties to even: 12.5 is stored as 12 and 13.5 as 14.
        s.StartR = RoundHalfEven(NumericValue(live.control("txtR").text()));
        s.StartG = RoundHalfEven(NumericValue(live.control("txtG").text()));
        s.StartB = RoundHalfEven(NumericValue(live.control("txtB").text()));
    }
    context_.services.CloseForm(live);
}

}  // namespace prt
