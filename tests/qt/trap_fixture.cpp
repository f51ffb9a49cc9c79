/*
 * Turns the events of a live form into text entries in one shared log. Attaching a form installs
 * its handlers, and both forms of the fixture write to the same log, so entries from the window
 * and the dialog keep their relative order. A case first starts the main window, which discards
 * the start-up entries, then acts as the user, and then takes the log, which empties it for the
 * next step.
 */
#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {

using forms::ControlSpec;
using forms::Kind;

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
    // Must follow the loop, because it replaces the plain logging handler given to cmdClose there;
    // it logs the click itself before closing the dialog.
    if (layout_.name == kDialogSpec.name)
        live.control("cmdClose").onClick = [this] {
            log_.push_back("cmdClose.Click");
            toolkit_.CloseForm(*live_);
        };
}

QtTrapTest::QtTrapTest()
    : backend_(forms::MakeBackend(folder_.string())),
      main(kTestSpec, backend_->toolkit(), log),
      dialog(kDialogSpec, backend_->toolkit(), log) {}

// By member order the forms and the log would be destroyed before the backend. Resetting it here
// keeps them alive for handlers that run during its teardown.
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
