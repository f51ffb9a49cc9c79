// The eyedropper on the simulation: the screen is not simulated, so what
// the user picks comes from the driver's queue, like a message box's answer.
#include "platform/sim/driver/sim_driver.h"
#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

ScreenPick SimToolkit::PickScreenColour(PickStart start) {
    pickStarts_.push_back(start);
    if (picks_.empty()) {
        Fail("PickScreenColour: no pick queued");
        return {ScreenPick::Outcome::Cancelled};
    }
    const ScreenPick pick = picks_.front();
    picks_.pop_front();
    return pick;
}

void SimDriver::PressPicture(Form& form, std::string_view name) {
    static constexpr Kind kPicture = Kind::Picture;
    Act([&] {
        SimControl* control = Reach(form, name, "PressPicture", &kPicture);
        if (control == nullptr) return;
        if (control->layout().tabIndex >= 0 && !FocusByClick(*control)) return;
        control->notifyMouseDown();
    });
}

}  // namespace prt::forms::sim
