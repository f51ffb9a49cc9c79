#include "tests/qt/trap_fixture.h"

#include <cstdlib>

#include "core/colour.h"

namespace prt::qtk::trap {

using forms::ControlSpec;
using forms::Kind;

namespace {

constexpr ControlSpec kMainControls[] = {
    {.kind = Kind::TextBox, .name = "txtA", .left = 120, .top = 120, .width = 900, .height = 330, .tabIndex = 0,
     .maxLength = 3},
    {.kind = Kind::TextBox, .name = "txtB", .left = 120, .top = 600, .width = 1800, .height = 330, .tabIndex = 1},
    {.kind = Kind::Slider, .name = "hsA", .left = 120, .top = 1080, .width = 3795, .height = 330, .tabIndex = 2,
     .min = 0, .max = 255, .smallChange = 1, .largeChange = 32},
    {.kind = Kind::ListBox, .name = "lstA", .left = 120, .top = 1560, .width = 2400, .height = 1200, .tabIndex = 3},
    {.kind = Kind::Button, .name = "cmdA", .caption = u"実行", .left = 2700, .top = 1560, .width = 1200,
     .height = 375, .tabIndex = 4},
};

constexpr forms::MenuSpec kMainMenus[] = {
    {"mf", u"ﾌｧｲﾙ(&F)"},
    {"mfOne", u"一番目(&O)", "mf"},
    {"mfbar", u"-", "mf"},
    {"mfTwo", u"二番目(&T)", "mf"},
    {"mtop", u"ﾊﾞｰｼﾞｮﾝ情報(&A)"},
};

constexpr ControlSpec kDialogControls[] = {
    {.kind = Kind::TextBox, .name = "txtD", .caption = u"designed", .left = 120, .top = 120, .width = 1800,
     .height = 330, .tabIndex = 0},
    {.kind = Kind::Button, .name = "cmdClose", .caption = u"閉じる", .left = 2100, .top = 120, .width = 1000,
     .height = 375, .tabIndex = 1, .cancel = true},
};

}  // namespace

const forms::FormSpec kMainSpec{
    .name = "frmTrap",
    .caption = u"trap",
    .left = 1500,
    .top = 1500,
    .clientWidth = 4200,
    .clientHeight = 3000,
    .border = forms::Border::FixedSingle,
    .minButton = true,
    .taskbar = true,
    .centreOnOwner = false,
    .fontPoints = 11.25,
    .controls = kMainControls,
    .menus = kMainMenus,
};

const forms::FormSpec kDialogSpec{
    .name = "frmDlg",
    .caption = u"dialog",
    .clientWidth = 3300,
    .clientHeight = 900,
    .border = forms::Border::FixedDialog,
    .controls = kDialogControls,
};

void LoggedForm::Attach(forms::Form& live) {
    live_ = &live;
    const std::string form(live.name());
    live.onLoad = [this, form] {
        log_.push_back(form + ".Load");
        if (onLoad) onLoad(*live_);
    };
    live.onActivate = [this, form] {
        log_.push_back(form + ".Activate");
        if (onActivate) onActivate(*live_);
    };
    live.onUnload = [this, form](std::int16_t&) { log_.push_back(form + ".Unload"); };
    for (const ControlSpec& layout : layout_.controls) {
        forms::Control& control = live.control(layout.name);
        const std::string name(layout.name);
        control.onChange = [this, name] { log_.push_back(name + ".Change"); };
        control.onGotFocus = [this, name] { log_.push_back(name + ".GotFocus"); };
        control.onLostFocus = [this, name] {
            forms::Control* now = toolkit_.FocusedControl(*live_);
            log_.push_back(name + ".LostFocus>" + (now ? std::string(now->name()) : std::string("none")));
        };
        if (layout.kind == Kind::Button) control.onClick = [this, name] { log_.push_back(name + ".Click"); };
    }
    if (layout_.name == kDialogSpec.name)
        live.control("cmdClose").onClick = [this] {
            log_.push_back("cmdClose.Click");
            toolkit_.CloseForm(*live_);
        };
}

QtTrapTest::QtTrapTest()
    : backend_(forms::MakeBackend(folder_.string())),
      main(kMainSpec, backend_->toolkit(), log),
      dialog(kDialogSpec, backend_->toolkit(), log) {}

QtTrapTest::~QtTrapTest() { backend_.reset(); }

void QtTrapTest::StartMain() {
    ASSERT_TRUE(backend_->toolkit().Start(main));
    user().FocusedName();  // lets the activation arrive
    log.clear();
}

Log QtTrapTest::Take() {
    Log taken;
    taken.swap(log);
    return taken;
}

void QtTrapTest::OpenDialogFrom(std::string_view entry) {
    mainWindow().onMenu(entry, [this] { toolkit().ShowModal(dialog); });
}

QWidget* WidgetOf(forms::Control& control) { return dynamic_cast<QtControl&>(control).widget(); }
QWidget* WindowOf(forms::Form& form) { return dynamic_cast<QtForm&>(form).window(); }

}  // namespace prt::qtk::trap
