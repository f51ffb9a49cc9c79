// The command line of prtintwise-palette: export the saved colours of a
// PRTintwise.cpr to a palette file, or import a GIMP palette into one. Kept
// apart from main() so that the tests run it in-process.
#pragma once

#include <vector>

#include "core/colour.h"

namespace prt::palette {

struct Console {
    Text out;  // what goes to standard output
    Text err;  // messages to standard error
};

// Exit statuses: 0 done, 1 failed (with a message), 2 wrong use (usage shown).
int RunPalette(const std::vector<Text>& args, Console& console);

}  // namespace prt::palette
