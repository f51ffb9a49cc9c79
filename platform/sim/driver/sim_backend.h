// The simulation as one Backend: a toolkit and the user who drives it. The
// sim's own tests build one directly to hear its errors; every other test
// executable gets one through MakeBackend (sim_backend.cpp).
#pragma once

#include <string>

#include "core/colour.h"
#include "platform/driver.h"
#include "platform/sim/driver/sim_driver.h"
#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

class SimBackend final : public Backend {
public:
    SimBackend(const std::string& programFolderUtf8, SimToolkit::ErrorSink sink)
        : toolkit_(FromUtf8(programFolderUtf8), std::move(sink)), driver_(toolkit_) {}

    Toolkit& toolkit() override { return toolkit_; }
    UserDriver& driver() override { return driver_; }
    SimToolkit& sim() { return toolkit_; }

private:
    SimToolkit toolkit_;
    SimDriver driver_;
};

}  // namespace prt::forms::sim
