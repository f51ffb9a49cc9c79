#include "tests/win32/sequence_fixture.h"

namespace prt::win32::test {

using forms::Kind;

namespace {

constexpr forms::ControlSpec kSeqControls[] = {
    {.kind = Kind::TextBox, .name = "txtA", .left = 120, .top = 120, .width = 1200, .height = 315, .tabIndex = 0},
    {.kind = Kind::TextBox, .name = "txtB", .left = 120, .top = 540, .width = 1200, .height = 315, .tabIndex = 1,
     .maxLength = 3},
    {.kind = Kind::Slider, .name = "hsA", .left = 1440, .top = 120, .width = 3795, .height = 330, .tabIndex = 2,
     .tag = "1", .min = 0, .max = 255, .smallChange = 1, .largeChange = 32},
    {.kind = Kind::Button, .name = "cmdGo", .caption = u"Go", .left = 1440, .top = 540, .width = 1200,
     .height = 375, .tabIndex = 3},
    {.kind = Kind::Frame, .name = "fraO", .caption = u"枠", .left = 120, .top = 1020, .width = 2400, .height = 900},
    {.kind = Kind::Option, .name = "optA", .caption = u"A", .left = 120, .top = 240, .width = 1500, .height = 240,
     .tabIndex = 4, .parent = "fraO", .value = 1},
    {.kind = Kind::Option, .name = "optB", .caption = u"B", .left = 120, .top = 540, .width = 1500, .height = 240,
     .tabIndex = 5, .parent = "fraO"},
    {.kind = Kind::Picture, .name = "picP", .left = 2640, .top = 1020, .width = 1500, .height = 900, .tabIndex = 6},
    {.kind = Kind::Label, .name = "lblL", .caption = u"https://example.org/&a", .left = 120, .top = 2040,
     .width = 3000, .height = 195, .fore = 0xFF0000, .underline = true, .link = true},
};

constexpr forms::MenuSpec kSeqMenus[] = {
    {.name = "mFile", .caption = u"ﾌｧｲﾙ(&F)"},
    {.name = "mGo", .caption = u"実行(&G)", .parent = "mFile"},
    {.name = "mSep", .caption = u"-", .parent = "mFile"},
    {.name = "mDlg", .caption = u"ﾀﾞｲｱﾛｸﾞ(&D)", .parent = "mFile"},
    {.name = "mAsk", .caption = u"質問(&Q)", .parent = "mFile"},
    {.name = "mGo2", .caption = u"実行２(&G)", .parent = "mFile"},  // shares G with mGo
    {.name = "mTop", .caption = u"ﾄｯﾌﾟ(&T)"},
};

constexpr forms::ControlSpec kDlgControls[] = {
    {.kind = Kind::TextBox, .name = "txtD", .caption = u"d", .left = 120, .top = 120, .width = 1800, .height = 315,
     .tabIndex = 0},
    {.kind = Kind::Button, .name = "cmdClose", .caption = u"閉じる", .left = 2040, .top = 120, .width = 1000,
     .height = 375, .tabIndex = 1, .cancel = true},
};

}  // namespace

const forms::FormSpec kSeqSpec{
    .name = "frmSeq",
    .caption = u"Sequence",
    .left = 1500,
    .top = 1500,
    .clientWidth = 5400,
    .clientHeight = 2400,
    .border = forms::Border::FixedSingle,
    .minButton = true,
    .taskbar = true,
    .centreOnOwner = false,
    .fontPoints = 11.25,
    .controls = kSeqControls,
    .menus = kSeqMenus,
};

const forms::FormSpec kDlgSpec{
    .name = "frmDlg",
    .caption = u"ﾀﾞｲｱﾛｸﾞ",
    .clientWidth = 3300,
    .clientHeight = 700,
    .controls = kDlgControls,
};

void LoggingForm::Attach(forms::Form& live) {
    live_ = &live;
    Log(std::string(live.name()) + ".Attach");
    live.onLoad = [this] { Log(std::string(live_->name()) + ".Load"); };
    live.onActivate = [this] { Log(std::string(live_->name()) + ".Activate"); };
    live.onUnload = [this](std::int16_t&) { Log(std::string(live_->name()) + ".Unload"); };
    for (const auto& c : layout_.controls) {
        forms::Control& control = live.control(c.name);
        const std::string name(c.name);
        control.onChange = [this, name, &control] {
            std::string detail = "=" + Utf8(std::wstring(reinterpret_cast<const wchar_t*>(control.text().c_str())));
            if (control.kind() == Kind::Slider) detail = "=" + std::to_string(control.value());
            if (control.kind() == Kind::TextBox) detail += " sel=" + std::to_string(control.selStart());
            Log(name + ".Change", detail);
        };
        control.onClick = [this, name] { Log(name + ".Click"); };
        control.onGotFocus = [this, name] { Log(name + ".GotFocus", " focus=" + Focus()); };
        control.onLostFocus = [this, name] { Log(name + ".LostFocus", " focus=" + Focus()); };
    }
    for (const auto& m : layout_.menus) {
        const std::string name(m.name);
        live.onMenu(m.name, [this, name] { Log(name + ".Click", " focus=" + Focus()); });
    }
}

void LoggingForm::Detach() {
    Log(std::string(live_->name()) + ".Detach");
    live_ = nullptr;
}

std::string LoggingForm::Focus() {
    forms::Control* c = services_.FocusedControl(*live_);
    return c ? std::string(c->name()) : std::string("-");
}

void LoggingForm::Log(const std::string& key, const std::string& detail) {
    log_.Add(key + detail);
    if (auto it = then.find(key); it != then.end()) it->second();
}

SequenceTest::SequenceTest() {
    const std::u8string path = folder_.u8string();
    backend_ = forms::MakeBackend(std::string(path.begin(), path.end()));
    toolkit_ = dynamic_cast<Win32Toolkit*>(&backend_->toolkit());
    driver_ = dynamic_cast<Win32Driver*>(&backend_->driver());
    log_.Watch(*toolkit_);
    main_ = std::make_unique<LoggingForm>(kSeqSpec, log_, *toolkit_);
    dialog_ = std::make_unique<LoggingForm>(kDlgSpec, log_, *toolkit_);
}

SequenceTest::~SequenceTest() {
    log_.Pause(true);
    backend_.reset();
}

void SequenceTest::StartMain() {
    ASSERT_TRUE(toolkit_->Start(*main_));
    driver_->Pump();
    ASSERT_EQ(driver_->ActiveFormName(), "frmSeq");
    ASSERT_EQ(driver_->FocusedName(), "txtA");
    log_.Clear();
}

}  // namespace prt::win32::test
