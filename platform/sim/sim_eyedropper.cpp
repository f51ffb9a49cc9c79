// The eyedropper on the simulation: the screen is not simulated, so what
// the user picks comes from the driver's queue, like a message box's answer.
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

}  // namespace prt::forms::sim
