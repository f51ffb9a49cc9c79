// The eyedropper's effect on the main window. The toolkit runs the pick
// itself; what a taken colour does is decided here once for every toolkit.
#include "core/colour.h"
#include "main/main_window.h"

namespace prt {
namespace {

constexpr TextView kNoScreenAccess = u"この環境では画面の色を取得できません。";

}  // namespace

void MainWindow::PickFromScreen(forms::PickStart start) {
    const forms::ScreenPick pick = services_.PickScreenColour(start);
    switch (pick.outcome) {
        case forms::ScreenPick::Outcome::Taken: TakeColour(pick.colour); break;
        case forms::ScreenPick::Outcome::Cancelled: break;
        case forms::ScreenPick::Outcome::Unavailable:
            services_.ShowMessage(Text(kNoScreenAccess), forms::MessageKind::Information);
            break;
    }
}

void MainWindow::TakeColour(forms::Colour colour) {
    const std::int16_t values[] = {static_cast<std::int16_t>(colour & 0xFF),
                                   static_cast<std::int16_t>((colour >> 8) & 0xFF),
                                   static_cast<std::int16_t>((colour >> 16) & 0xFF)};
    // Each box takes its value through its own change rule, as a typed
    // number would; that rule also records the accepted value.
    for (int ch = 0; ch < 3; ++ch) Box(ch).setText(DecimalText(values[ch]));
    // The channel rule leaves the views to the HTML box's or a slider's own
    // rule while one of them has the focus; the boxes are the edit's source
    // now, so the views follow them as they do for a number typed there.
    // The background is the HTML box's flag of what was typed into it, and
    // a number typed into a channel box leaves it as it stands: with the
    // focus in the HTML box the new code would read as typed there.
    const forms::Colour htmlBack = Html().backColour();
    ChannelsToHtml();
    if (Html().backColour() != htmlBack) Html().setBackColour(htmlBack);
    ChannelsToScrollBars();
    live_->control("picCol").setBackColour(PreviewColour());
}

}  // namespace prt
