/*
 * Stores the main window's current colour in the saved list under a typed name. The menu entry
 * turns a full list away before a form exists; otherwise the form opens modally, and loading
 * writes its caption and the count of saved colours. Typing decides whether the save button can be
 * pressed. A save optionally asks first, then takes three channel values from the main window,
 * hands them with the name to the list, reports and closes.
 */
#include "dialogs/hozon_dialog.h"

#include "core/colour.h"
#include "main/main_window.h"
#include "store/color_list.h"
#include "store/settings.h"

namespace prt {
namespace {

using forms::Align;
using forms::ControlSpec;
using forms::Kind;

// Four of the five controls state this size; the name box states none, while the form's own is
// 11.25.
constexpr double kSmall = 9.75;

constexpr ControlSpec kControls[] = {
    {.kind = Kind::Label, .name = "Label1", .caption = u"保存する色情報に名前をつけてください！", .left = 225,
     .top = 135, .width = 3705, .height = 240, .align = Align::Right, .fontPoints = kSmall},
    {.kind = Kind::Label, .name = "Label2", .left = 225, .top = 360, .width = 3705, .height = 240,
     .align = Align::Right, .fontPoints = kSmall, .widestText = u"現在(100/100)"},
    // The limit counts bytes of code page 932, and a character the code page
    // cannot hold is refused, so every name typed here can be stored.
    {.kind = Kind::TextBox, .name = "txtname", .left = 225, .top = 675, .width = 3705, .height = 330,
     .tabIndex = 0, .align = Align::Left, .maxLength = 8, .lengthUnit = forms::LengthUnit::Cp932Bytes},
    {.kind = Kind::Button, .name = "cmdOk", .caption = u"保存", .left = 4140, .top = 135, .width = 1230,
     .height = 375, .tabIndex = 1, .enabled = false, .fontPoints = kSmall},
    {.kind = Kind::Button, .name = "cmdCancel", .caption = u"Cancel", .left = 4140, .top = 585, .width = 1230,
     .height = 375, .tabIndex = 2, .fontPoints = kSmall},
};

constexpr forms::FormSpec kForm{
    .name = "frmHozon",
    .caption = u"Tintwise ver1.0",
    .clientWidth = 5520,
    .clientHeight = 1155,
    .border = forms::Border::FixedDialog,
    .taskbar = false,
    .centreOnOwner = true,
    .fontPoints = 11.25,
    .controls = kControls,
};

constexpr char16_t kListFull[] =
    u"現在すでに100件保存されています。保存したい場合は1件削除してからやり直して下さい！";
constexpr char16_t kSaveQuestion[] = u"現在の色情報を保存してもよろしいですか？";
constexpr char16_t kSaved[] = u"正常に保存を終了しました。";

}  // namespace

const forms::FormSpec& HozonDialog::Spec() const { return kForm; }

// The handlers keep this dialog and the form's address, so both must outlive every event the form
// can raise.
void HozonDialog::Attach(forms::Form& live) {
    forms::Form* form = &live;
    live.onLoad = [this, form] { Load(*form); };
    live.onActivate = [this, form] { FollowFrontOption(context_, *form); };
    live.control("txtname").onChange = [this, form] { NameChange(*form); };
    live.control("cmdOk").onClick = [this, form] { SaveClick(*form); };
    live.control("cmdCancel").onClick = [this, form] { context_.services.CloseForm(*form); };
}

void HozonDialog::OpenFromMenu() {
    // SaveClick doesn't look at the count again, so opening the form by another way would skip
    // this limit.
    if (context_.list.Count >= kListSlots) {
        context_.services.ShowMessage(kListFull, forms::MessageKind::Information);
        return;
    }
    context_.services.ShowModal(*this);
}

void HozonDialog::Load(forms::Form& live) {
    live.setCaption(u"色情報名前設定");
    // The 100 is plain text here and in kListFull, not taken from kListSlots, so a new limit must
    // be changed in each place.
    live.control("Label2").setText(u"現在(" + DecimalText(context_.list.Count) + u"/100)");
}

void HozonDialog::NameChange(forms::Form& live) {
    // Trim strips only U+0020: a name of ordinary spaces keeps the button disabled, while one
    // ideographic space enables it.
    live.control("cmdOk").setEnabled(!Trim(live.control("txtname").text()).empty());
}

std::int16_t HozonDialog::ChannelValue(int channel) const {
    // The lost-focus rule normally refills an emptied box before this dialog
    // opens; should one still be empty (or unreadable), the box's last
    // accepted value is what the user last saw there.
    const Text text = Trim(context_.main.ChannelText(channel));
    std::int16_t value = 0;
    // "12.5" is accepted and gives 12 (ties go to even); "300" or "1 2" is refused and gives the
    // last value.
    if (!IsChannelText(text, &value)) return context_.main.LastValue(channel);
    return value;
}

void HozonDialog::SaveClick(forms::Form& live) {
    forms::WindowServices& services = context_.services;
    // With KDialog other than 1 the question is never shown. Answering No leaves the form open
    // with the typed name intact.
    if (context_.settings.KDialog == 1 &&
        services.ShowMessage(kSaveQuestion, forms::MessageKind::Question) == forms::Answer::No) {
        return;
    }
    const std::int16_t r = ChannelValue(0);
    const std::int16_t g = ChannelValue(1);
    const std::int16_t b = ChannelValue(2);
    // The name goes in as typed, leading and trailing spaces included; trimming only served to
    // enable the button.
    context_.list.AddColor(live.control("txtname").text(), r, g, b);
    services.ShowMessage(kSaved, forms::MessageKind::Information);
    services.CloseForm(live);
}

}  // namespace prt
