#include "dialogs/about_dialog.h"

#include "core/colour.h"
#include "core/version.h"

#ifndef PRT_NOTICE
#error "PRT_NOTICE must come from the build (the About box's notice line)"
#endif
#ifndef PRT_HOMEPAGE
#error "PRT_HOMEPAGE must come from the build (the About box's home page)"
#endif

namespace prt {
namespace {

using forms::Align;
using forms::ControlSpec;
using forms::Kind;

// The build settings are UTF-8 narrow literals; joined to u"" they become
// UTF-16 literals, so the table can hold them as it holds every caption.
constexpr std::u16string_view kNotice = u"" PRT_NOTICE;
constexpr std::u16string_view kHomePage = u"" PRT_HOMEPAGE;

constexpr ControlSpec kControls[] = {
    {.kind = Kind::Picture, .name = "picIcon", .left = 105, .top = 105, .width = 540, .height = 540,
     .icon = true},
    {.kind = Kind::Label, .name = "lblTitle", .caption = u"ﾀｲﾄﾙ", .left = 780, .top = 105, .width = 3885,
     .height = 255, .fore = 0},
    {.kind = Kind::Label, .name = "lblVersion", .caption = u"ﾊﾞｰｼﾞｮﾝ", .left = 810, .top = 360, .width = 3840,
     .height = 225},
    {.kind = Kind::Label, .name = "Label1", .caption = u"使用方法はReadme.txtをご覧下さい!", .left = 765,
     .top = 675, .width = 3345, .height = 240, .fore = PackColor(255, 0, 0)},
    {.kind = Kind::Label, .name = "lblPr", .left = 720, .top = 990, .width = 3570, .height = 195,
     .align = Align::Centre},
    {.kind = Kind::Label, .name = "lblHomePage", .caption = kHomePage, .left = 945, .top = 1215, .width = 2895,
     .height = 195, .align = Align::Centre, .fore = PackColor(0, 0, 255), .underline = true, .link = true},
    {.kind = Kind::Button, .name = "cmdOK", .caption = u"OK", .left = 3240, .top = 1530, .width = 1380,
     .height = 345, .tabIndex = 0, .cancel = true},
};

constexpr forms::FormSpec kForm{
    .name = "frmAbout",
    .caption = u"ﾊﾞｰｼﾞｮﾝ情報",
    .clientWidth = 4800,
    .clientHeight = 1950,
    .border = forms::Border::FixedDialog,
    .taskbar = false,
    .centreOnOwner = true,
    .fontPoints = 9.75,
    .controls = kControls,
};

}  // namespace

const forms::FormSpec& AboutDialog::Spec() const { return kForm; }

void AboutDialog::Attach(forms::Form& live) {
    forms::Form* form = &live;
    live.onLoad = [form] {
        // The design word stays in front: each opening starts from the
        // designed caption, so the title never doubles.
        forms::Control& title = form->control("lblTitle");
        title.setText(title.text() + u"   " + u"PRTintwise for Windows");
        form->control("lblVersion").setText(Text(19, u' ') + u"Version " PRT_VERSION);
        form->control("lblPr").setText(Text(kNotice));
    };
    live.onActivate = [this, form] { FollowFrontOption(context_, *form); };
    live.control("lblHomePage").onClick = [this, form] {
        // Whether a browser opened is not examined: nothing to tell the user.
        context_.services.OpenWebAddress(form->control("lblHomePage").text());
    };
    live.control("cmdOK").onClick = [this, form] { context_.services.CloseForm(*form); };
}

}  // namespace prt
