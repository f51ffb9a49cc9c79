/*
 * Shows the saved colours as lines of text and lets the user send one to the main window or delete
 * one. Loading adds the lines in slot order, so the line at index n stands for slot n + 1, and
 * choosing and deleting both rely on that match. Choosing closes the form, while deleting keeps it
 * open and settles the buttons and selection again.
 */
#include "dialogs/info_dialog.h"

#include "core/colour.h"
#include "main/main_window.h"
#include "store/color_list.h"
#include "store/settings.h"

namespace prt {
namespace {

using forms::ControlSpec;
using forms::Kind;

constexpr ControlSpec kControls[] = {
    {.kind = Kind::Label, .name = "Label2", .caption = u"最大100件中現在0件", .left = 180, .top = 90,
     .width = 1815, .height = 240, .widestText = u"最大100件中現在100件"},
    {.kind = Kind::Label, .name = "Label1", .caption = u"色情報一覧:", .left = 180, .top = 405, .width = 1320,
     .height = 240},
    {.kind = Kind::ListBox, .name = "lstL", .left = 135, .top = 675, .width = 4020, .height = 2400,
     .tabIndex = 0},
    {.kind = Kind::Button, .name = "cmdOk", .caption = u"決定", .left = 4275, .top = 135, .width = 1005,
     .height = 375, .tabIndex = 2},
    {.kind = Kind::Button, .name = "cmdDel", .caption = u"削除", .left = 4275, .top = 585, .width = 1005,
     .height = 420, .tabIndex = 3},
    {.kind = Kind::Button, .name = "cmdCan", .caption = u"閉じる", .left = 4275, .top = 1080, .width = 1005,
     .height = 420, .tabIndex = 4},
};

constexpr forms::FormSpec kForm{
    .name = "frmInfo",
    .caption = u"Tintwise ver1.0",
    .clientWidth = 5400,
    .clientHeight = 3210,
    .border = forms::Border::FixedDialog,
    .taskbar = false,
    .centreOnOwner = true,
    .fontPoints = 9.75,
    .controls = kControls,
};

constexpr char16_t kDeleteQuestion[] = u"現在の選択している色情報を削除してもよろしいですか？";

}  // namespace

const forms::FormSpec& InfoDialog::Spec() const { return kForm; }

void InfoDialog::Attach(forms::Form& live) {
    forms::Form* form = &live;
    live.onLoad = [this, form] { Load(*form); };
    live.onActivate = [this, form] { FollowFrontOption(context_, *form); };
    live.control("cmdOk").onClick = [this, form] { ChooseClick(*form); };
    live.control("cmdDel").onClick = [this, form] { DeleteClick(*form); };
    live.control("cmdCan").onClick = [this, form] { context_.services.CloseForm(*form); };
}

void InfoDialog::Load(forms::Form& live) {
    const ColorList& list = context_.list;
    live.setCaption(u"色情報読み込み");
    live.control("Label2").setText(u"最大100件中現在" + DecimalText(list.Count) + u"件");
    forms::Control& lines = live.control("lstL");
    for (int k = 1; k <= list.Count; ++k) {
        const ColorEntry& entry = list.Slot(k);
        lines.addItem(FormatListLine(entry.Name, entry.R, entry.G, entry.B));
    }
    SettleButtons(live);
}

void InfoDialog::SettleButtons(forms::Form& live) {
    forms::Control& lines = live.control("lstL");
    const bool any = lines.listCount() > 0;
    live.control("cmdOk").setEnabled(any);
    live.control("cmdDel").setEnabled(any);
    if (any) lines.setListIndex(0);
}

void InfoDialog::ChooseClick(forms::Form& live) {
    const int line = live.control("lstL").listIndex();
    if (line >= 0) {
        // Each changed text runs the main window's channel rule, which brings
        // the code, the sliders and the preview along.
        const ColorEntry& entry = context_.list.Slot(line + 1);
        // The order 0, 1, 2 for red, green, blue is the same one the save dialog reads the
        // channels in.
        context_.main.SetChannelText(0, DecimalText(entry.R));
        context_.main.SetChannelText(1, DecimalText(entry.G));
        context_.main.SetChannelText(2, DecimalText(entry.B));
    }
    context_.services.CloseForm(live);
}

void InfoDialog::DeleteClick(forms::Form& live) {
    forms::Control& lines = live.control("lstL");
    const int line = lines.listIndex();
    if (line < 0) return;
    // Asked before anything is changed, so No leaves both the list and the lines as they were.
    if (context_.settings.KDialog == 1 &&
        context_.services.ShowMessage(kDeleteQuestion, forms::MessageKind::Question) == forms::Answer::No) {
        return;
    }
    context_.list.DeleteColor(static_cast<std::int16_t>(line + 1));
    lines.removeItem(line);
    // Label2 keeps the count of the opening on purpose; only the lines follow.
    SettleButtons(live);
}

}  // namespace prt
