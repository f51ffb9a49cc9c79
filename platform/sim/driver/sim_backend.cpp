// MakeBackend for the test executables that run on the simulation. Every
// misuse the simulation notices (an unscripted message box, a dialog left
// open by its script, a click on a blocked window) fails the running test.
#include <gtest/gtest.h>

#include "platform/sim/driver/sim_backend.h"

namespace prt::forms {

std::unique_ptr<Backend> MakeBackend(const std::string& programFolderUtf8) {
    return std::make_unique<sim::SimBackend>(programFolderUtf8, [](const std::string& message) {
        ADD_FAILURE() << "simulation: " << message;
    });
}

}  // namespace prt::forms
