/*
 * Starts a test window on the Win32 backend and turns its forms notifications into log entries.
 * Attach hooks the handlers of the live form, its controls and its menus; they end in Log, which
 * adds the entry and then runs the test's own reaction from `then`. Window messages go into the
 * same log, so the order of both kinds can be compared.
 */
#include "tests/win32/sequence_fixture.h"

namespace prt::win32::test {

using forms::Kind;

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
            // The cast relies on wchar_t having 16 bits, as it does on Windows.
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
    // Looked up by key without the detail: "txtA.Change" finds its reaction whatever the text was.
    if (auto it = then.find(key); it != then.end()) it->second();
}

SequenceTest::SequenceTest() {
    const std::u8string path = folder_.u8string();
    backend_ = forms::MakeBackend(std::string(path.begin(), path.end()));
    toolkit_ = dynamic_cast<Win32Toolkit*>(&backend_->toolkit());
    driver_ = dynamic_cast<Win32Driver*>(&backend_->driver());
    log_.Watch(*toolkit_);
    main_ = std::make_unique<LoggingForm>(kTestSpec, log_, *toolkit_);
    dialog_ = std::make_unique<LoggingForm>(kDialogSpec, log_, *toolkit_);
}

SequenceTest::~SequenceTest() {
    // Closing the backend can still send messages, which must not be recorded. It goes first,
    // while the forms and the log exist; member order alone would destroy them before it.
    log_.Pause(true);
    backend_.reset();
}

void SequenceTest::StartMain(const forms::FormSpec& layout) {
    if (&layout != &main_->Spec()) main_ = std::make_unique<LoggingForm>(layout, log_, *toolkit_);
    ASSERT_TRUE(toolkit_->Start(*main_));
    driver_->Pump();
    ASSERT_EQ(driver_->ActiveFormName(), layout.name);
    ASSERT_EQ(driver_->FocusedName(), "txtA");
    // Drops the start-up entries, so a test's first Take holds its own actions only.
    log_.Clear();
}

}  // namespace prt::win32::test
